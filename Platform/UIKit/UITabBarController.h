#pragma once
// The tab bar and the tab bar controller.
//
// UITabBar: a 49-point bar with one button (a UIControl) per tab item,
// showing the item's image (the selected image when selected), its title and
// its badge; the buttons follow their items' changes. setItems() makes the
// buttons again (apps that draw their own bar over this one remove them).
//
// UITabBarController: its children are the tabs; the selected child's view
// fills the area above the bar. A tap on a tab button asks the delegate's
// shouldSelectViewController first; setSelectedIndex() in code asks no one.
// The bar hides while the selected tab is a navigation controller holding a
// screen with hidesBottomBarWhenPushed, and the tab's view then takes the
// whole height.
//
// A navigation controller made with a root screen shares that screen's tab
// item, so a badge set on either shows.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

class UITabBarController;

// One tab's button in the system bar.
class UITabBarButton : public UIControl {
public:
    explicit UITabBarButton(const std::shared_ptr<UITabBarItem>& item);
    ~UITabBarButton() override;
    const std::shared_ptr<UITabBarItem>& item() const { return item_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& badgeLabel() const { return badgeLabel_; }
    void setSelected(bool selected) override;
    void layoutSubviews() override;
    std::string className() const override { return "UITabBarButton"; }

private:
    void refresh();
    std::shared_ptr<UITabBarItem> item_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> badgeLabel_;
};

class UITabBar : public UIView {
public:
    explicit UITabBar(const CGRect& frame = CGRectMake(0, 0, 320, 49));

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(const std::vector<std::shared_ptr<UITabBarItem>>& items);
    std::shared_ptr<UITabBarItem> selectedItem() const { return selected_.lock(); }
    void setSelectedItem(const std::shared_ptr<UITabBarItem>& item);
    // The buttons made by the last setItems() that are still in the bar.
    std::vector<UITabBarButton*> buttons() const;
    // Called with the index of a tapped button.
    void setTapHandler(std::function<void(std::size_t)> h) { onTap_ = std::move(h); }

    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool v);
    UIImagePtr backgroundImage() const { return background_; }
    void setBackgroundImage(const UIImagePtr& image);
    UIImagePtr shadowImage() const { return shadow_; }
    void setShadowImage(const UIImagePtr& image);
    UIColorPtr barTintColor() const { return barTint_; }
    void setBarTintColor(const UIColorPtr& c);

    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    std::string className() const override { return "UITabBar"; }
    static constexpr double kHeight = 49;

private:
    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::vector<std::weak_ptr<UITabBarButton>> buttons_;
    std::weak_ptr<UITabBarItem> selected_;
    std::function<void(std::size_t)> onTap_;
    bool translucent_ = true;
    UIImagePtr background_, shadow_;
    UIColorPtr barTint_;
};

class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(UITabBarController&, UIViewController&) { return true; }
    virtual void didSelectViewController(UITabBarController&, UIViewController&) {}
};

class UITabBarController : public UIViewController {
public:
    UITabBarController();
    ~UITabBarController() override;

    std::vector<Ptr> viewControllers() const { return childViewControllers(); }
    void setViewControllers(const std::vector<Ptr>& controllers, bool animated = false);
    std::size_t selectedIndex() const { return selectedIndex_; }
    // Selects the tab at once (an index past the tabs changes nothing).
    virtual void setSelectedIndex(std::size_t index);
    Ptr selectedViewController() const;
    void setSelectedViewController(const Ptr& vc);

    const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }
    bool isTabBarHidden() const { return tabBarHidden_; }

    // Held weakly; the plain-pointer form for a delegate that owns this
    // controller or is this controller.
    void setDelegate(std::weak_ptr<UITabBarControllerDelegate> d);
    void setDelegate(UITabBarControllerDelegate* unowned);
    UITabBarControllerDelegate* delegate() const;

    // A tap on the system bar's button for the tab: asks the delegate, then
    // selects.
    void userDidSelectTab(std::size_t index);
    // Hides or shows the bar from the selected tab's stack (navigation
    // controllers call it after each push and pop).
    void updateTabBarVisibility();
    // Gives the system bar one item per child when the children changed.
    void syncTabBarItems();
    void layoutContainer();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    UITabBarController* asTabBarController() override { return this; }
    UIViewController* childViewControllerForStatusBarStyle() const override;
    std::string className() const override { return "UITabBarController"; }

private:
    void showSelected(const Ptr& previous);
    std::shared_ptr<UITabBar> tabBar_;
    std::size_t selectedIndex_ = 0;
    std::weak_ptr<UIViewController> shown_;
    bool tabBarHidden_ = false;
    WeakDelegate<UITabBarControllerDelegate> delegate_;
};
