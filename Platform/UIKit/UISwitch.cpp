/*
 * Draws a fixed-size switch and flips it when a tracked touch lifts on or near it. The state
 * changes at once; only the drawing lags, as thumbPosition() derives the slide from the time since
 * the last change, and drawRect() uses that one fraction for both track colour and thumb place.
 */
#include "Platform/UIKit/UISwitch.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIBezierPath.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>

// The size is forced here as well as in setFrame(), because a virtual call made during the base
// constructor would not reach this class's override.
UISwitch::UISwitch(const CGRect& frame) : UIControl(CGRect{frame.origin, {51, 31}}) {
    onTint_ = UIColor::colorWithRed(76 / 255.0, 217 / 255.0, 100 / 255.0, 1);
    thumbTint_ = UIColor::whiteColor();
    setOpaque(false);
}

void UISwitch::setFrame(const CGRect& frame) { UIControl::setFrame(CGRect{frame.origin, {51, 31}}); }

void UISwitch::setOn(bool on, bool animated) {
    if (on == on_) return;
    on_ = on;
    animatedSwitch_ = animated;
    switchedAt_ = RunLoop::main().now();
    if (animated) {
        // A short layer animation keeps the backend redrawing while the thumb slides.
        auto a = CABasicAnimation::animationWithKeyPath("opacity");
        a->fromValue = 1.0;
        a->toValue = 1.0;
        a->duration = kToggleDuration;
        layer()->addAnimation(a, "UISwitch.toggle");
    }
    markDisplayChanged();
}

void UISwitch::setOnTintColor(const UIColorPtr& c) {
    onTint_ = c;
    markDisplayChanged();
}
void UISwitch::setThumbTintColor(const UIColorPtr& c) {
    thumbTint_ = c;
    markDisplayChanged();
}

double UISwitch::thumbPosition() const {
    double p = on_ ? 1 : 0;
    if (animatedSwitch_) {
        // Halfway through 0.25 s, t is 0.5; the clamp then holds the thumb at its end.
        const double t = std::clamp((RunLoop::main().now() - switchedAt_) / kToggleDuration, 0.0, 1.0);
        p = on_ ? t : 1 - t;
    }
    return p;
}

void UISwitch::drawRect(const CGRect&) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    const CGRect b = bounds();
    const double p = thumbPosition();
    const UIColorPtr track = UIColorInterpolate(UIColor::colorWithWhite(0.9, 1), onTint_, p);
    ctx->setFillColor(track);
    ctx->fillPath(*UIBezierPath::bezierPathWithRoundedRect(b, b.size.height / 2));
    const double d = b.size.height - 4;
    // At 31 points high the thumb is 27 wide, so x runs from 2 (off) to 2 + 20 = 22 (on), leaving
    // 2 points at either end.
    const double x = 2 + (b.size.width - d - 4) * p;
    ctx->setFillColor(thumbTint_);
    ctx->fillEllipseInRect(CGRectMake(b.origin.x + x, b.origin.y + 2, d, d));
}

void UISwitch::touchesEnded(const UITouchList& touches, UIEvent* event) {
    // The negative inset widens the target by 70 points on each side, so a finger that slid
    // slightly off still toggles.
    const bool inside = !touches.empty() && CGRectContainsPoint(CGRectInset(bounds(), -70, -70), touches.front()->locationInView(this));
    if (isEnabled() && isTracking() && inside) {
        auto keep = self();
        // Flipped before the action is sent, so handlers read the new state from isOn().
        setOn(!on_, true);
        UIControl::touchesEnded(touches, event);
        sendActionsForControlEvents(UIControlEventValueChanged);
        return;
    }
    UIControl::touchesEnded(touches, event);
}
