#pragma once
// The dimmed backdrop an ordering screen shows its popups in (the attribute
// sheet, the groups' drop-down): half-black, hidden until a popup shows, and
// clipping the popup as it slides in. A tap on the backdrop around the popup
// calls `tapped`; a touch on the popup over it stays with the popup.

#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>

class MCPopupBackdrop final : public UIGestureRecognizerDelegate {
public:
    static std::shared_ptr<MCPopupBackdrop> make(std::function<void()> tapped);

    const UIView::Ptr& view() const { return view_; }
    UITapGestureRecognizer* tap() const { return tap_.get(); }
    // A popup shows in it.
    bool holdsPopup() const { return !view_->subviews().empty(); }
    // Added to `host` the first time (then left where it is), placed at the frame.
    const UIView::Ptr& placeIn(UIView* host, const CGRect& frame);

    // Only touches on the backdrop itself, not on the popup inside it.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) override;

private:
    UIView::Ptr view_;
    std::shared_ptr<UITapGestureRecognizer> tap_;
};
