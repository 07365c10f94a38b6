#pragma once
// What the rows of the day-grouped record lists share (verification records,
// returned-coupon records): the time at the top right, the coupon lines in
// the width the time leaves, and a line at the bottom whose end is the row's
// height. Widths are those of the main screen.

#include "Platform/UIKit/CGGeometry.h"

#include <memory>
#include <string>

class MCCouponRecordFrame {
public:
    virtual ~MCCouponRecordFrame() = default;

    double cellWidth() const { return cellWidth_; }
    const std::string& time() const { return time_; }
    const std::string& content() const { return content_; }
    const CGRect& phoneF() const { return phoneF_; }
    const CGRect& timeF() const { return timeF_; }
    const CGRect& contentF() const { return contentF_; }
    const CGRect& lineF() const { return lineF_; }
    double cellHeight() const { return cellHeight_; }

protected:
    template <class Frame>
    static std::shared_ptr<Frame> makeWithCellWidth(double cellWidth) {
        auto frame = std::make_shared<Frame>();
        frame->cellWidth_ = cellWidth;
        return frame;
    }
    static double screenWidth();
    // The record's time as the row shows it, at the top right.
    void placeTime(const std::string& recordTime);
    // The coupon lines (`content_`) at `y`, as high as they wrap in the width
    // the time leaves.
    void placeContent(double y);
    // The bottom line under `above`; it ends the row.
    void placeLine(const CGRect& above);

    double cellWidth_ = 0;
    std::string time_, content_;
    CGRect phoneF_ = CGRectZero, timeF_ = CGRectZero, contentF_ = CGRectZero, lineF_ = CGRectZero;
    double cellHeight_ = 0;
};
