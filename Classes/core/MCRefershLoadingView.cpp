/*
 * Shows one image that follows a pull by rotating and then spins on its own while loading. The
 * pull's rotation sits on the image view, the endless spin on this view's layer, so the two would
 * add up if the first were not cleared before the second starts.
 */
#include "Classes/core/MCRefershLoadingView.h"

#include "Platform/UIKit/CAAnimation.h"

#include <cmath>
#include <limits>
#include <numbers>

MCRefershLoadingView::MCRefershLoadingView(const CGRect& frame) : KTAbstractLoadingView(frame) {
    auto iv = std::make_shared<UIImageView>(UIImage::imageNamed("refershImage"));
    iv->setContentMode(UIViewContentMode::Center);
    addSubview(iv);
    // Held weakly, because the view hierarchy owns the image; hence the lock before each use.
    imageView_ = iv;
}

void MCRefershLoadingView::setShowProgress(double progress) {
    KTAbstractLoadingView::setShowProgress(progress);
    // Reads the progress the base class has stored: 0.25 gives a quarter turn, -π/2.
    if (auto iv = imageView_.lock())
        iv->setTransform(CGAffineTransformMakeRotation(-2 * std::numbers::pi * showProgress_));
}

void MCRefershLoadingView::startAnimation() {
    if (auto iv = imageView_.lock()) iv->setTransform(CGAffineTransformIdentity);
    auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->toValue = static_cast<double>(static_cast<float>(-2 * std::numbers::pi));
    spin->timingFunction = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    spin->repeatCount = std::numeric_limits<double>::infinity();
    spin->duration = 1.0;
    layer()->addAnimation(spin, "rotation");
}

void MCRefershLoadingView::stopAnimation() {
    KTAbstractLoadingView::stopAnimation();
    if (auto iv = imageView_.lock()) iv->setTransform(CGAffineTransformIdentity);
}

void MCRefershLoadingView::layoutSubviews() {
    KTAbstractLoadingView::layoutSubviews();
    if (auto iv = imageView_.lock()) iv->setFrame(bounds());
}
