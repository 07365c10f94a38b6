#pragma once
// The on/off switch (51 x 31 points). A tap toggles it, animated, and sends
// ValueChanged; setOn() changes it silently.

#include "Platform/UIKit/UIControl.h"

class UISwitch : public UIControl {
public:
    explicit UISwitch(const CGRect& frame = CGRectZero);
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    UIColorPtr onTintColor() const { return onTint_; }
    void setOnTintColor(const UIColorPtr& c);
    UIColorPtr thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const UIColorPtr& c);
    // 0 (off) .. 1 (on) as drawn now.
    double thumbPosition() const;

    void setFrame(const CGRect& frame) override;
    CGSize sizeThatFits(const CGSize&) const override { return CGSize{51, 31}; }
    void drawRect(const CGRect& rect) override;
    void touchesEnded(const UITouchList& touches, UIEvent* event) override;
    std::string className() const override { return "UISwitch"; }

    static constexpr double kToggleDuration = 0.25;

private:
    bool on_ = false;
    UIColorPtr onTint_;
    UIColorPtr thumbTint_;
    double switchedAt_ = -1e9;
    bool animatedSwitch_ = false;
};
