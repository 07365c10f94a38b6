#pragma once
// The kit's tab bar controller: its own KQTabBar lies over the system tab bar
// (the system's own tab buttons are taken away each time the screen
// appears) and the two selections are kept in step. Subclasses add their
// tabs in setupSubControllers() with setupSubContonller(), each wrapped in a
// KQNavigationController, and may refuse a tab in
// shouldSelectViewController() (the phone's
// tabBarController:shouldSelectViewController:), asked on every tap.

#include "Classes/kits/KQTabBar.h"
#include "Platform/UIKit/UITabBarController.h"

#include <memory>
#include <string>

class KQTabBarViewController : public UITabBarController, public KQTabBarDelegate, public UITabBarControllerDelegate {
public:
    KQTabBarViewController() = default;

    using UITabBarController::tabBar;
    using KQTabBarDelegate::tabBar;

    KQTabBar* customTabBar() const { return customTabBar_.lock().get(); }

    void viewDidLoad() override;
    void setup();
    void viewWillAppear(bool animated) override;
    void setupTabBar();
    // Where a subclass adds its tabs (the base adds none).
    virtual void setupSubControllers() {}
    void setupSubContonller(const Ptr& controller, const std::string& title, const std::string& tabItemNormalImageName,
                            const std::string& tabItemSelectedImageName);

    bool tabBar(KQTabBar& bar, int didSelectedFrom, int to) override;
    void setSelectedIndex(std::size_t index) override;
    bool shouldSelectViewController(UITabBarController& tabBarController, UIViewController& viewController) override;

    std::string className() const override { return "KQTabBarViewController"; }

private:
    std::weak_ptr<KQTabBar> customTabBar_;
};
