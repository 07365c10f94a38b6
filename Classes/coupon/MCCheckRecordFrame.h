#pragma once
// The layout of one row of the verification records, computed once when the
// frame gets its record: the desk (or, without a desk, the phone) at the top
// left, the time at the top right, the phone on a second line when there is
// a desk, the coupon lines ("title xN  " each) in the width the time leaves,
// and a line at the bottom. Widths are those of the main screen.

#include "Classes/coupon/MCVertifyCouponInfo.h"
#include "Platform/UIKit/CGGeometry.h"

#include <memory>
#include <string>

class MCCheckRecordFrame {
public:
    MCCheckRecordFrame() = default;
    static std::shared_ptr<MCCheckRecordFrame> frameWithCellWidth(double cellWidth);
    double cellWidth() const { return cellWidth_; }

    const std::shared_ptr<MCVertifyCouponInfo>& info() const { return info_; }
    // Keeps the record and computes the layout.
    void setInfo(const std::shared_ptr<MCVertifyCouponInfo>& info);

    const std::string& time() const { return time_; }
    const std::string& content() const { return content_; }
    const CGRect& deskF() const { return deskF_; }
    const CGRect& phoneF() const { return phoneF_; }
    const CGRect& timeF() const { return timeF_; }
    const CGRect& contentF() const { return contentF_; }
    const CGRect& lineF() const { return lineF_; }
    double cellHeight() const { return cellHeight_; }

private:
    void setupFrames();

    double cellWidth_ = 0;
    std::shared_ptr<MCVertifyCouponInfo> info_;
    std::string time_, content_;
    CGRect deskF_ = CGRectZero, phoneF_ = CGRectZero, timeF_ = CGRectZero, contentF_ = CGRectZero,
           lineF_ = CGRectZero;
    double cellHeight_ = 0;
};
