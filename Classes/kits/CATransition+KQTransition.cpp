/*
 * Builds a transition from the given type, subtype and duration and adds it to the view's layer;
 * the fade function goes through the same path.
 */
#include "Classes/kits/CATransition+KQTransition.h"

// The key is unnamed because the transition does not store it; it takes effect only in
// addAnimation().
std::shared_ptr<CATransition> kq_transitionWithType(const std::string& type, const std::string& subType, double duration,
                                                    const std::string&) {
    auto t = CATransition::animation();
    t->type = type;
    t->subtype = subType;
    t->duration = duration;
    return t;
}

void kq_startTransitionAniamtionInView(UIView& view, const std::string& type, const std::string& subType,
                                       double duration, const std::string& key) {
    view.layer()->addAnimation(kq_transitionWithType(type, subType, duration, key), key);
}

void kq_startFadeTransitionInView(UIView& view, double duration, const std::string& key) {
    kq_startTransitionAniamtionInView(view, kCATransitionFade, "", duration, key);
}
