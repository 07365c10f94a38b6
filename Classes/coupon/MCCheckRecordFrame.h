#pragma once
// The layout of one row of the verification records, computed once when the
// frame gets its record: the desk (or, without a desk, the phone) at the top
// left, the time at the top right, the phone on a second line when there is
// a desk, the coupon lines ("title xN  " each) in the width the time leaves,
// and a line at the bottom. Widths are those of the main screen.

#include "Classes/coupon/MCCouponRecordFrame.h"
#include "Classes/coupon/MCVertifyCouponInfo.h"

#include <memory>

class MCCheckRecordFrame : public MCCouponRecordFrame {
public:
    MCCheckRecordFrame() = default;
    static std::shared_ptr<MCCheckRecordFrame> frameWithCellWidth(double cellWidth) {
        return makeWithCellWidth<MCCheckRecordFrame>(cellWidth);
    }

    const std::shared_ptr<MCVertifyCouponInfo>& info() const { return info_; }
    // Keeps the record and computes the layout.
    void setInfo(const std::shared_ptr<MCVertifyCouponInfo>& info);

    const CGRect& deskF() const { return deskF_; }

private:
    void setupFrames();

    std::shared_ptr<MCVertifyCouponInfo> info_;
    CGRect deskF_ = CGRectZero;
};
