/*
 * Starts as a hidden button without touches, then shows or hides itself with each badge value.
 */
#include "Classes/kits/KQBadgeButton.h"

#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Platform/UIKit/UIFont.h"

KQBadgeButton::KQBadgeButton(const CGRect& frame) : UIButton(frame) { setup(); }

void KQBadgeButton::setup() {
    setHidden(true);
    setUserInteractionEnabled(false);
    setBackgroundImage(imageFitBackgroundWithName("orderlist_red_dot"), UIControlStateNormal);
    titleLabel()->setFont(UIFont::systemFontOfSize(11));
}

void KQBadgeButton::setBadgeValue(const std::optional<std::string>& value) {
    badgeValue_ = value;
    if (!value || value->empty()) {
        setHidden(true);
        return;
    }
    setHidden(false);
    setTitle(value, UIControlStateNormal);
    CGRect f = frame();
    // Only the size is replaced, so the origin set by the owner stays; without a background image
    // the frame is left unchanged.
    if (auto bg = currentBackgroundImage()) f.size = bg->size();
    setFrame(f);
}
