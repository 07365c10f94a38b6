#pragma once
// A key window whose root is a navigation controller on a plain home screen,
// over any fixture: made after the fixture's own set-up, taken down before
// its tear-down.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

template <class Base = ::testing::Test>
class WithNavigationWindow : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        home.reset();
        testenv::runUntilIdle();
        Base::TearDown();
    }

    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};
