#pragma once
// The layout of one row of the returned-coupon list, computed once when the
// frame gets its record: the phone at the top left, the time at the top
// right, the coupons returned ("10元代金券 x2  " per coupon line) under them
// in the width the time leaves, the amount spent under that and a line at
// the bottom. Widths are those of the main screen.

#include "Classes/coupon/MCCouponRecordFrame.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"

#include <memory>

class MCReturnRecordFrame : public MCCouponRecordFrame {
public:
    MCReturnRecordFrame() = default;
    static std::shared_ptr<MCReturnRecordFrame> frameWithCellWidth(double cellWidth) {
        return makeWithCellWidth<MCReturnRecordFrame>(cellWidth);
    }

    const std::shared_ptr<MCSendCouponInfo>& info() const { return info_; }
    // Keeps the record and computes the layout.
    void setInfo(const std::shared_ptr<MCSendCouponInfo>& info);

    const CGRect& costF() const { return costF_; }

private:
    void setupFrames();

    std::shared_ptr<MCSendCouponInfo> info_;
    CGRect costF_ = CGRectZero;
};

// The coupon lines of a returned-coupon record: its `coupons` as a list (the
// JSON text the local table keeps, or the list of a reply); entries that are
// no objects are left out, and a text that is no JSON list gives none.
Json MCReturnRecordCouponLines(const MCSendCouponInfo& info);
// How many coupons the record returned: the sum of the lines' whole-number
// "count".
NSInteger MCReturnRecordCouponCount(const MCSendCouponInfo& info);
// What the diner spent, as a whole number (the stored text's leading number:
// "35.5" gives 35).
NSInteger MCReturnRecordConsumeCount(const MCSendCouponInfo& info);
