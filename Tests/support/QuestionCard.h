#pragma once
// A card a change asks over its busy HUD (an MCAlertView in a KQPopupView:
// 是否继续 before a send that may be made twice) is answered by its buttons
// only. These find such a card by a text of its own and tap the dimmed area
// beside it, as a person taps next to a popup.

#include "Classes/kits/KQPopupView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <string>
#include <vector>

namespace questioncard {

// The popup that holds the card showing `text`, or nullptr.
inline KQPopupView* popupShowing(const UIView& root, const std::string& text) {
    for (UIView* v = uitest::findViewWithText(root, text); v; v = v->superview())
        if (auto* popup = dynamic_cast<KQPopupView*>(v)) return popup;
    return nullptr;
}

// Taps the dimmed area around the card showing `text`: the popup's corners
// and just beside each edge of the card, 0.3 s apart. True when the card
// still shows after each of them (a test then answers it).
inline bool staysWhenTappedBeside(const UIView& root, const std::string& text) {
    KQPopupView* popup = popupShowing(root, text);
    auto card = popup ? popup->contentView() : nullptr;
    if (!card) return false;
    const CGRect around = popup->bounds(), at = card->frame();
    const std::vector<CGPoint> beside = {
        CGPointMake(3, 3),
        CGPointMake(around.size.width - 3, around.size.height - 3),
        CGPointMake(CGRectGetMidX(at), CGRectGetMinY(at) - 4),
        CGPointMake(CGRectGetMidX(at), CGRectGetMaxY(at) + 4),
        CGPointMake(CGRectGetMinX(at) - 4, CGRectGetMidY(at)),
        CGPointMake(CGRectGetMaxX(at) + 4, CGRectGetMidY(at)),
    };
    for (const CGPoint& point : beside) {
        uitest::tapAt(*popup, point);
        testenv::advance(0.3);
        if (popupShowing(root, text) != popup) return false;
    }
    return true;
}

} // namespace questioncard
