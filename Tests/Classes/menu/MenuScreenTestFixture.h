#pragma once
// Screens of the menu back office under test: the menu fixture (simulator,
// signed-in boss of E1001) plus a window with a navigation controller on a
// plain home screen.

#include "Platform/UIKit/UINavigationBar.h"
#include "Tests/Classes/menu/MenuTestFixture.h"
#include "Tests/Classes/ordering/NavigationWindowFixture.h"
#include "Tests/support/UITestDriver.h"

class MenuScreenTest : public WithNavigationWindow<MenuTest> {
protected:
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
};
