#pragma once
// One tab of the kit's tab bar: a button that mirrors a tab item (its image,
// selected image, title and badge) by observing it. It never shows a
// highlight; the image fills the whole button (centred) and the title is not
// drawn. The badge is a KQBadgeButton placed 3 points right of the image's
// width, 2 points from the top.

#include "Classes/kits/KQBadgeButton.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"

#include <memory>
#include <string>
#include <vector>

class KQTabBarButton : public UIButton {
public:
    explicit KQTabBarButton(const CGRect& frame = CGRectZero);
    ~KQTabBarButton() override;

    const std::shared_ptr<UITabBarItem>& tabBarItem() const { return tabBarItem_; }
    void setTabBarItem(const std::shared_ptr<UITabBarItem>& item);
    // The item properties followed: "badgeValue", "title", "image", "selectedImage".
    const std::vector<std::string>& tabBarItemKVOKeyPath();
    KQBadgeButton* badgeButton() const { return badge_.lock().get(); }

    void setHighlighted(bool highlighted) override;
    CGRect imageRectForContentRect(const CGRect& contentRect) const override;
    CGRect titleRectForContentRect(const CGRect& contentRect) const override;
    // Any change of a followed property: the button takes the item's values.
    void observeValueForKeyPath(const std::string& keyPath);
    std::string className() const override { return "KQTabBarButton"; }

private:
    void addCurrentTabBarItemKVO();
    void removeCurrentTabBarItemKVO();
    std::shared_ptr<UITabBarItem> tabBarItem_;
    std::vector<std::string> keyPaths_;
    std::weak_ptr<KQBadgeButton> badge_;
};
