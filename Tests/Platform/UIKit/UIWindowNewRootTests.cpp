// A new root of the window takes with it what a screen pushed on the old
// root presented (a scanner, a picture chooser), and what that presented in
// turn: each leaves the window, the one on top is told it disappeared
// (where it stops its camera or timers), and each is let go, even while the screen that presented it
// is still held elsewhere (a request's callback, a cell).

#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class DisappearingVC : public UIViewController {
public:
    DisappearingVC(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

} // namespace

TEST(UIWindowNewRoot, WhatAPushedScreenPresentedDisappearsAndIsLetGo) {
    struct Case {
        const char* name;
        bool animated;
        bool chooserOverScanner; // the scanner presents a chooser in turn
    };
    for (const Case& c : {Case{"presented at once", false, false}, Case{"presented with animation", true, false},
                          Case{"a chooser over the scanner", false, true},
                          Case{"a chooser over the scanner, animated", true, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto window = std::make_shared<UIWindow>();
        auto nav = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto pushed = std::make_shared<DisappearingVC>("pushed", &log);
        nav->pushViewController(pushed, false);
        auto scanner = std::make_shared<DisappearingVC>("scanner", &log);
        pushed->presentViewController(scanner, c.animated, nullptr);
        testenv::advance(1);
        std::shared_ptr<DisappearingVC> chooser;
        if (c.chooserOverScanner) {
            chooser = std::make_shared<DisappearingVC>("chooser", &log);
            scanner->presentViewController(chooser, c.animated, nullptr);
            testenv::advance(1);
            ASSERT_EQ(chooser->view()->window(), window.get());
        }
        ASSERT_EQ(pushed->presentedViewController(), scanner);
        ASSERT_EQ(scanner->view()->window(), window.get());
        log.clear();

        window->setRootViewController(std::make_shared<UIViewController>());
        EXPECT_EQ(scanner->view()->window(), nullptr);
        if (chooser) {
            EXPECT_EQ(chooser->view()->window(), nullptr);
        }
        // The one on top is told it disappeared (a screen it covers was told
        // so when it was covered).
        const std::string top = chooser ? "chooser" : "scanner";
        EXPECT_EQ(log, (std::vector<std::string>{top + ".willDisappear", top + ".didDisappear"}));
        EXPECT_FALSE(pushed->presentedViewController()) << "the pushed screen still presents the scanner";
        EXPECT_FALSE(scanner->presentingViewController());
        EXPECT_FALSE(scanner->presentedViewController());

        // The old stack is still held here (as a callback may hold it); the
        // presented screens are not.
        const std::weak_ptr<UIViewController> weakScanner = scanner, weakChooser = chooser;
        scanner.reset();
        chooser.reset();
        testenv::advance(1);
        EXPECT_TRUE(weakScanner.expired()) << "the scanner is kept";
        EXPECT_TRUE(weakChooser.expired()) << "the chooser is kept";
        EXPECT_EQ(nav->topViewController(), pushed);
        window->setRootViewController(nullptr);
    }
}
