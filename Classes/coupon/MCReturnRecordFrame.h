#pragma once
// The layout of one row of the returned-coupon list, computed once when the
// frame gets its record: the phone at the top left, the time at the top
// right, the coupons returned ("10元代金券 x2  " per coupon line) under them
// in the width the time leaves, the amount spent under that and a line at
// the bottom. Widths are those of the main screen.

#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Platform/UIKit/CGGeometry.h"

#include <memory>
#include <string>

class MCReturnRecordFrame {
public:
    MCReturnRecordFrame() = default;
    static std::shared_ptr<MCReturnRecordFrame> frameWithCellWidth(double cellWidth);
    double cellWidth() const { return cellWidth_; }

    const std::shared_ptr<MCSendCouponInfo>& info() const { return info_; }
    // Keeps the record and computes the layout.
    void setInfo(const std::shared_ptr<MCSendCouponInfo>& info);

    const std::string& time() const { return time_; }
    const std::string& content() const { return content_; }
    const CGRect& phoneF() const { return phoneF_; }
    const CGRect& timeF() const { return timeF_; }
    const CGRect& costF() const { return costF_; }
    const CGRect& contentF() const { return contentF_; }
    const CGRect& lineF() const { return lineF_; }
    double cellHeight() const { return cellHeight_; }

private:
    void setupFrames();

    double cellWidth_ = 0;
    std::shared_ptr<MCSendCouponInfo> info_;
    std::string time_;
    std::string content_;
    CGRect phoneF_ = CGRectZero, timeF_ = CGRectZero, costF_ = CGRectZero, contentF_ = CGRectZero,
           lineF_ = CGRectZero;
    double cellHeight_ = 0;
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
