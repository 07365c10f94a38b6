/*
 * Mirrors a tab item into a button. setTabBarItem moves the observation to the new item and copies
 * its values at once; after that each followed change copies all of them again through
 * observeValueForKeyPath. The observer is registered under this button's address, so it has to be
 * removed before the item is replaced or the button dies.
 */
#include "Classes/kits/KQTabBarButton.h"

#include "Platform/UIKit/UIFont.h"

#include <algorithm>

KQTabBarButton::KQTabBarButton(const CGRect& frame) : UIButton(frame) {
    imageView()->setContentMode(UIViewContentMode::Center);
    titleLabel()->setTextAlignment(NSTextAlignment::Center);
    titleLabel()->setFont(UIFont::systemFontOfSize(11));
    auto badge = std::make_shared<KQBadgeButton>();
    addSubview(badge);
    badge_ = badge;
}

KQTabBarButton::~KQTabBarButton() { removeCurrentTabBarItemKVO(); }

const std::vector<std::string>& KQTabBarButton::tabBarItemKVOKeyPath() {
    if (keyPaths_.empty()) keyPaths_ = {"badgeValue", "title", "image", "selectedImage"};
    return keyPaths_;
}

void KQTabBarButton::setTabBarItem(const std::shared_ptr<UITabBarItem>& item) {
    // Must run while tabBarItem_ still points to the old item, or the old item would keep
    // reporting to this button.
    removeCurrentTabBarItemKVO();
    tabBarItem_ = item;
    addCurrentTabBarItemKVO();
    // The key is not looked at, so this call simply performs the first full copy, and with a null
    // item it clears title, images and badge.
    observeValueForKeyPath("");
}

void KQTabBarButton::addCurrentTabBarItemKVO() {
    if (!tabBarItem_) return;
    const UIWeakView<KQTabBarButton> weakMe(this);
    tabBarItem_->addObserver(this, [weakMe](const std::string& key) {
        auto* me = weakMe.get();
        if (!me) return;
        const auto& keys = me->tabBarItemKVOKeyPath();
        // Changes to properties outside the followed list are dropped here.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) me->observeValueForKeyPath(key);
    });
}

void KQTabBarButton::removeCurrentTabBarItemKVO() {
    if (tabBarItem_) tabBarItem_->removeObserver(this);
}

void KQTabBarButton::setHighlighted(bool) {
    // A touched tab shows no highlighted state.
}

CGRect KQTabBarButton::imageRectForContentRect(const CGRect& contentRect) const {
    return CGRect{CGPointZero, contentRect.size};
}

// An empty rectangle keeps the title from showing although it is still set on the button.
CGRect KQTabBarButton::titleRectForContentRect(const CGRect&) const { return CGRectZero; }

void KQTabBarButton::observeValueForKeyPath(const std::string&) {
    const auto& item = tabBarItem_;
    setTitle(item ? item->title() : std::nullopt, UIControlStateNormal);
    setTitle(item ? item->title() : std::nullopt, UIControlStateSelected);
    setImage(item ? item->image() : nullptr, UIControlStateNormal);
    setImage(item ? item->selectedImage() : nullptr, UIControlStateSelected);
    auto badge = badge_.lock();
    if (!badge) return;
    const std::optional<std::string> value = item ? item->badgeValue() : std::nullopt;
    badge->setBadgeValue(value);
    // A missing value and an empty one both hide the badge.
    badge->setHidden(!value || value->empty());
    const auto shown = imageView()->image();
    CGRect f = badge->frame();
    // Measured from the picture now in the image view: a 25-point image puts the badge at x = 28,
    // no image at x = 3.
    f.origin = CGPoint{(shown ? shown->size().width : 0) + 3, 2};
    badge->setFrame(f);
}
