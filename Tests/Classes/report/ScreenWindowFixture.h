#pragma once
// What the report screen tests share: a key window holding a navigation
// controller over a blank home screen, into which the screen under test is
// pushed; after each test the window goes and the run loop runs out.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <memory>

class ScreenWindowTest : public CoreTest {
protected:
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
    }

    // A fresh window and navigation controller, shown.
    void makeWindow() {
        nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // The screen pushed without animation onto a fresh window's controller.
    void pushInNewWindow(const std::shared_ptr<UIViewController>& vc) {
        makeWindow();
        nav->pushViewController(vc, false);
    }

    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};
