/*
 * Builds a hidden, half-black view with a tap recognizer whose delegate is the backdrop itself, so
 * that taps count just on the bare view.
 */
#include "Classes/ordering/MCPopupBackdrop.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UITouch.h"

std::shared_ptr<MCPopupBackdrop> MCPopupBackdrop::make(std::function<void()> tapped) {
    auto backdrop = std::make_shared<MCPopupBackdrop>();
    auto& view = backdrop->view_;
    view = std::make_shared<UIView>();
    view->setHidden(true);
    view->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    view->setClipsToBounds(true);
    auto& tap = backdrop->tap_;
    tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(backdrop.get(), [tapped = std::move(tapped)](UIGestureRecognizer&) {
        if (tapped) tapped();
    });
    // The recognizer holds its delegate weakly, so the caller must keep the returned backdrop.
    tap->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(backdrop));
    view->addGestureRecognizer(tap);
    return backdrop;
}

const UIView::Ptr& MCPopupBackdrop::placeIn(UIView* host, const CGRect& frame) {
    // A view that already has a parent is not moved to another host, but its frame is still
    // updated.
    if (host && !view_->superview()) host->addSubview(view_);
    view_->setFrame(frame);
    return view_;
}

bool MCPopupBackdrop::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) {
    if (&recognizer != tap_.get()) return true;
    return touch.view() == view_.get();
}
