#pragma once
// Whether a navigation slides now. A screen pushed during a push slide is
// dropped (KQNavigationController), and one pushed during a pop is taken
// away again by the pop's end, so a page opened by something that was not
// the person's tap (a finding after a lost answer) waits until no slide
// runs: KQNavigationSlideLook is how often it looks again.

#include "Classes/kits/KQNavigationController.h"
#include "Platform/UIKit/UINavigationController.h"

inline constexpr double KQNavigationSlideLook = 0.05;

inline bool KQNavigationSlides(UINavigationController& nav) {
    if (auto* kq = dynamic_cast<KQNavigationController*>(&nav); kq && (kq->isPushing() || kq->isPopping())) return true;
    return nav.isTransitioning() || (nav.isViewLoaded() && nav.view()->hasRunningAnimations());
}
