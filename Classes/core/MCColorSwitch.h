#pragma once
// An on/off control of three plain views with settable colours, borders,
// shape and shadow: the coloured "on" track, the covering "off" track that
// shrinks away when the switch turns on, and the round thumb that slides
// between the ends. A tap on the thumb or the track, or a drag of the thumb,
// toggles it with a 0.3 s slide and reports the finished toggle as one
// value-changed event; setOn() switches silently. The views are made once, at
// the size the control has when it is set up.

#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIGestureRecognizer.h"

#include <cstdint>

class MCColorSwitch : public UIControl, public UIGestureRecognizerDelegate {
public:
    explicit MCColorSwitch(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIView>& onBackgroundView() const { return onBackgroundView_; }
    const std::shared_ptr<UIView>& offBackgroundView() const { return offBackgroundView_; }
    const std::shared_ptr<UIView>& thumbView() const { return thumbView_; }

    bool isOn() const { return on_; }
    void setOn(bool on);
    std::int32_t shape() const { return shape_; }
    void setShape(std::int32_t shape);
    UIColorPtr onTintColor() const { return onTintColor_; }
    void setOnTintColor(const UIColorPtr& c);
    // The off track's colour (in place of the platform's tint colour).
    UIColorPtr tintColor() const { return tintColor_; }
    void setTintColor(const UIColorPtr& c) override;
    UIColorPtr thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(const UIColorPtr& c);
    bool shadow() const { return shadow_; }
    void setShadow(bool shadow);
    UIColorPtr tintBorderColor() const { return tintBorderColor_; }
    void setTintBorderColor(const UIColorPtr& c);
    UIColorPtr onTintBorderColor() const { return onTintBorderColor_; }
    void setOnTintBorderColor(const UIColorPtr& c);

    void animateToDestination(const CGPoint& destination, double withDuration, bool toOn);
    // Stores the state and sends the value-changed event (even unchanged).
    void updateSwitch(bool on);

    void handleSwitchTap(UIGestureRecognizer& g);
    void handleBgTap(UIGestureRecognizer& g);
    void handlePan(UIPanGestureRecognizer& pan);

    // Thumb centre x at the OFF and ON ends.
    double offCenterX() const;
    double onCenterX() const;

    std::string className() const override { return "MCColorSwitch"; }

    static constexpr double kToggleDuration = 0.3;
    static constexpr double kOffTrackDelay = 0.075;
    static constexpr double kBorderWidth = 1.75;

private:
    void setupUI();
    void applyLook(bool on);

    std::shared_ptr<UIView> onBackgroundView_;
    std::shared_ptr<UIView> offBackgroundView_;
    std::shared_ptr<UIView> thumbView_;
    bool on_ = false;
    std::int32_t shape_ = 0;
    UIColorPtr onTintColor_;
    UIColorPtr tintColor_;
    UIColorPtr thumbTintColor_;
    bool shadow_ = false;
    UIColorPtr tintBorderColor_;
    UIColorPtr onTintBorderColor_;
};
