#pragma once
// A signed-in store (E1001 of the simulator) with a navigation stack in the
// key window, for the desk choice and the remark screens: loads orders as
// the server has them, pushes a screen and counts "MCOrderStatusChange".

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"
#include "Classes/order/MCGetOrderDetailResult.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

class DeskAndRemarkTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        UIStoryboard::removeAllRegistrationsForTesting();
        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
        ProgressHud::resetLogForTesting();
        statusChanges = 0;
        statusToken = NSNotificationCenter::defaultCenter().addObserverForName(
            "MCOrderStatusChange", nullptr, [this](const NSNotification&) { ++statusChanges; });
        sim->clearRequests();
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(statusToken);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        home.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // The order as the server has it now.
    static std::shared_ptr<MCOrderInfo> loadOrder(const std::string& orderId) {
        std::shared_ptr<MCOrderInfo> order;
        bool done = false;
        MCOrderManager::sharedInstance()->orderDetailWithId(
            orderId, [&](const std::string&, const std::shared_ptr<MCGetOrderDetailResult>& result) {
                order = result ? result->orderInfo : nullptr;
                done = true;
            });
        if (!testenv::runUntil([&] { return done; })) ADD_FAILURE() << "no detail of " << orderId;
        return order;
    }

    // Pushes a screen and lets the push slide end.
    void push(const std::shared_ptr<UIViewController>& screen) {
        nav->pushViewController(screen, true);
        testenv::advance(1);
        testenv::runUntilIdle();
    }
    UIViewController* top() const { return nav->topViewController().get(); }

    // The session ends while a reply is held: the window gets a new root and
    // the stack with the screen goes. True when nothing else keeps the screen.
    template <class Screen>
    bool endSessionDroppingScreen(std::shared_ptr<Screen>& screen) {
        std::weak_ptr<Screen> gone = screen;
        screen.reset();
        nav.reset();
        window->setRootViewController(std::make_shared<MCBaseVC>());
        testenv::advance(1);
        testenv::runUntilIdle();
        return gone.expired();
    }
    // Lets the held reply come and its outcome show.
    void releaseHeldAndSettle() {
        sim->release();
        if (!testenv::runNetworkUntilQuiet()) ADD_FAILURE() << "the network did not go quiet";
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    // The stack back in the window, for the next case.
    void restoreStack() {
        sim->clearRequests();
        nav = std::make_shared<KQNavigationController>(home);
        window->setRootViewController(nav);
        testenv::runUntilIdle();
    }

    // The most recent HUD that showed the text (nullptr when none did).
    static std::shared_ptr<ProgressHud::LogEntry> hudWith(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end()) return *it;
        return nullptr;
    }
    static bool hudShown(const std::string& text) { return hudWith(text) != nullptr; }

    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
    int statusChanges = 0;
    NSNotificationCenter::Token statusToken;
};
