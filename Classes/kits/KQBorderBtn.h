#pragma once
// A button that strokes chosen sides of its bounds (borderType bits: 1 top,
// 2 right, 4 bottom, 8 left) in borderColor at borderWidth. No colour, no
// border. The setters only store: set them before the first draw (or ask for
// a redraw).

#include "Platform/UIKit/UIButton.h"

#include <cstdint>

enum KQBorderType : std::int64_t {
    KQBorderTypeTop = 1,
    KQBorderTypeRight = 2,
    KQBorderTypeBottom = 4,
    KQBorderTypeLeft = 8,
};

class KQBorderBtn : public UIButton {
public:
    explicit KQBorderBtn(const CGRect& frame = CGRectZero);

    std::int64_t borderType() const { return borderType_; }
    void setBorderType(std::int64_t t) { borderType_ = t; }
    UIColorPtr borderColor() const { return borderColor_; }
    void setBorderColor(const UIColorPtr& c) { borderColor_ = c; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }

    // The line segments drawRect strokes for a rectangle (pairs of points,
    // in the order top, right, bottom, left); empty without a colour.
    std::vector<CGPoint> borderSegments(const CGRect& rect) const;

    void drawRect(const CGRect& rect) override;
    std::string className() const override { return "KQBorderBtn"; }

private:
    std::int64_t borderType_ = 0;
    UIColorPtr borderColor_;
    double borderWidth_ = 0.5;
};
