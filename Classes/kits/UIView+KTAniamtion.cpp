/*
 * Puts a scale key-frame animation or a fade transition on a view's layer.
 */
#include "Classes/kits/UIView+KTAniamtion.h"

#include "Classes/kits/CATransition+KQTransition.h"

void kt_bubbleAnimationWithScale(UIView& view, const std::vector<double>& scales, double duration) {
    auto a = CAKeyframeAnimation::animationWithKeyPath("transform.scale");
    for (double s : scales) a->values.emplace_back(s);
    a->duration = duration;
    view.layer()->addAnimation(a);
}

// Ending at 1.0 matches an unscaled layer, so nothing jumps once the animation is removed.
void kt_bubbleAnimation(UIView& view) { kt_bubbleAnimationWithScale(view, {0.8, 1.2, 1.0}, 0.3); }

void kt_fadeWithDuration(UIView& view, double duration) { kq_startFadeTransitionInView(view, duration, ""); }
