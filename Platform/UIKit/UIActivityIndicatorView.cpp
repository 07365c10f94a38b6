/*
 * Draws a ring of twelve spokes whose brightest one is chosen from the run loop's clock. Starting
 * and stopping switch the animating flag, the layer animation and, if wanted, the hidden state,
 * while drawRect works out the current step afresh at each draw and stores nothing.
 */
#include "Platform/UIKit/UIActivityIndicatorView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CGContext.h"

#include <cmath>
#include <numbers>

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : style_(style) {
    setStyle(style);
    // Matches the initial state: not animating, with hidesWhenStopped_ true.
    setHidden(true);
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void UIActivityIndicatorView::setStyle(UIActivityIndicatorViewStyle s) {
    style_ = s;
    // Choosing a style replaces a colour set earlier through setColor, so set the style first. The
    // frame keeps its origin and only its size changes.
    color_ = s == UIActivityIndicatorViewStyle::Gray ? UIColor::grayColor() : UIColor::whiteColor();
    const double side = s == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
    CGRect f = frame();
    f.size = CGSize{side, side};
    setFrame(f);
}

void UIActivityIndicatorView::setColor(const UIColorPtr& c) {
    color_ = c;
    markDisplayChanged();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool v) {
    hidesWhenStopped_ = v;
    // While animating the view stays visible, and stopAnimating applies the new setting later.
    if (!animating_) setHidden(v);
}

void UIActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    // An endless turn keeps the backend redrawing; the spokes step with it.
    auto spin = CABasicAnimation::animationWithKeyPath("opacity");
    spin->fromValue = 1.0;
    spin->toValue = 1.0;
    spin->duration = 1.0;
    spin->repeatCount = INFINITY;
    layer()->addAnimation(spin, "UIActivityIndicatorView.spin");
}

void UIActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    layer()->removeAnimationForKey("UIActivityIndicatorView.spin");
    if (hidesWhenStopped_) setHidden(true);
    markDisplayChanged();
}

void UIActivityIndicatorView::drawRect(const CGRect&) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx || !color_) return;
    const CGRect b = bounds();
    const double cx = CGRectGetMidX(b), cy = CGRectGetMidY(b);
    const double r = std::min(b.size.width, b.size.height) / 2;
    // At 3.25 s the fraction 0.25 gives lead 3. Spoke 3 then has age 0 and full alpha, spoke 2 has
    // age 1, and spoke 4 has age 11 and about 0.15 of the alpha. Adding 12 keeps the remainder
    // from going negative.
    const int lead = animating_ ? static_cast<int>(std::fmod(RunLoop::main().now(), 1.0) * 12) : 0;
    ctx->saveGState();
    ctx->setLineWidth(std::max(1.5, r / 5));
    ctx->setLineCap(CGLineCap::Round);
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        const int age = (lead - i + 12) % 12;
        ctx->setStrokeColor(color_->colorWithAlphaComponent(color_->alpha() * (1.0 - age / 13.0)));
        ctx->strokeLineSegments({{cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45},
                                 {cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9}});
    }
    ctx->restoreGState();
}

CGSize UIActivityIndicatorView::sizeThatFits(const CGSize&) const {
    const double side = style_ == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
    return CGSize{side, side};
}
