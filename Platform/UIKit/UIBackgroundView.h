#pragma once
// The background view of a cell or a header/footer view: the owner's
// bottom-most subview, kept at the owner's bounds.

#include "Platform/UIKit/UIView.h"

#include <memory>

// Puts `view` in `slot` as the owner's background: the old one leaves the
// owner, the new one takes the owner's bounds and goes below every other
// subview. False (and nothing done) when it is the one already there.
inline bool UIReplaceBackgroundView(UIView& owner, std::shared_ptr<UIView>& slot, const std::shared_ptr<UIView>& view) {
    if (view == slot) return false;
    if (slot) slot->removeFromSuperview();
    slot = view;
    if (view) {
        view->setFrame(owner.bounds());
        owner.insertSubviewAtIndex(view, 0);
    }
    return true;
}
