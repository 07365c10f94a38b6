#pragma once
// Screens of the menu back office under test: the menu fixture (simulator,
// signed-in boss of E1001) plus a window with a navigation controller on a
// plain home screen.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/menu/MenuTestFixture.h"
#include "Tests/support/UITestDriver.h"

class MenuScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
        MenuTest::TearDown();
    }

    void push(const std::shared_ptr<UIViewController>& vc) {
        nav->pushViewController(vc, true);
        settle();
    }
    // Lets the network answer and the animations end.
    static void settle() {
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    // The navigation bar's right button of the top screen.
    void tapRightBarButton() {
        const auto& views = nav->navigationBar()->rightViews();
        ASSERT_FALSE(views.empty());
        uitest::tap(*views.front());
        testenv::runUntilIdle();
    }

    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};
