#pragma once
// What the coupon screen tests share: a fresh coupon manager and storyboard
// registry around each test, the screen under test (`vc`) instantiated from
// its storyboard, and a key window whose navigation controller shows it.

#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <memory>

template <class VC>
class CouponScreenTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCCouponManager::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        vc.reset();
        testenv::runUntilIdle();
        MCCouponManager::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // The screen of that identifier in the storyboard, as `vc` (nil when it is
    // not of the expected class).
    void instantiate(const char* storyboard, const char* identifier) {
        vc = std::dynamic_pointer_cast<VC>(
            UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier));
    }
    // `vc` on a fresh key window: pushed without animation over a blank home
    // screen, or as the navigation controller's root.
    void showInNewWindow(bool asRoot = false) {
        nav = std::make_shared<KQNavigationController>(asRoot ? std::shared_ptr<UIViewController>(vc)
                                                               : std::make_shared<MCBaseVC>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        if (!asRoot) nav->pushViewController(vc, false);
    }

    std::shared_ptr<VC> vc;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};
