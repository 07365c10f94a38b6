/*
 * Stores a loading indicator's progress, keeping 1.3 as 1.0, and stops the indicator by clearing
 * its layer's animations.
 */
#include "Classes/kits/KTAbstractLoadingView.h"

#include <algorithm>

KTAbstractLoadingView::KTAbstractLoadingView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
}

void KTAbstractLoadingView::setShowProgress(double progress) { showProgress_ = std::clamp(progress, 0.0, 1.0); }

void KTAbstractLoadingView::stopAnimation() { layer()->removeAllAnimations(); }
