/*
 * Registers a frame callback with the popup it enters and removes it on leaving or destruction.
 * The callback captures a raw `this`, so it must not outlive the view.
 */
#include "Classes/kits/KQBaseAlertContentView.h"

#include "Classes/kits/KQPopupView.h"

KQBaseAlertContentView::~KQBaseAlertContentView() {
    if (auto* popup = dynamic_cast<KQPopupView*>(superview())) popup->removeFrameObserver(this);
}

void KQBaseAlertContentView::willMoveToSuperview(UIView* newSuperview) {
    UIView::willMoveToSuperview(newSuperview);
    if (auto* old = dynamic_cast<KQPopupView*>(superview())) old->removeFrameObserver(this);
    if (auto* popup = dynamic_cast<KQPopupView*>(newSuperview)) {
        popup->addFrameObserver(this, [this](const CGRect& f) { KQPopupView::centerContent(*this, f); });
    }
}
