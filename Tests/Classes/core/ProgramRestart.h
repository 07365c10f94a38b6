#pragma once
// The program killed and started again on the same data, for the tests of
// what outlives it: everything it held in memory goes (its screens, the
// unknown outcomes of the run and what their checks found), what it wrote
// stays (user defaults, read back from their file), and the next start runs
// the whole application from its delegate's launch.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCWelcomeVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/order/MCOrderReduction.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class ProgramRestart {
public:
    explicit ProgramRestart(const StoreSim& sim) : port_(sim.port()) {}
    ~ProgramRestart() {
        quit();
        unsetenv("MERCHANT_PUSH_SERVICE");
        BuildSettings::resetForTesting();
    }

    // The program ends while `window` shows its screens (the test drops its
    // own references to them first).
    static void kill(UIWindow* window) {
        if (window) window->setRootViewController(nullptr);
        testenv::runUntilIdle();
        // Its requests on their way end with it: no answer reaches anything.
        HTTPClient::cancelAllForTesting();
        forget();
    }

    // The program started earlier by `start` ends.
    void quit() {
        UIApplication::sharedApplication().resetForTesting();
        delegate_.reset();
        testenv::runNetworkUntilQuiet(2.0);
        MCCouponManager::resetForTesting();
        forget();
    }

    // The next start, its first answers and what it tells once the window
    // is free.
    void start() {
        quit();
        setenv("MERCHANT_PUSH_SERVICE", ("127.0.0.1:" + std::to_string(port_)).c_str(), 1);
        BuildSettings::resetForTesting();
        NSUserDefaults::standardUserDefaults()->setString("2.3.0", kMCShowWelcomeFlagKey);
        delegate_ = std::make_shared<MCAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate_);
        UIApplication::sharedApplication().launch(nullptr);
        UIApplication::sharedApplication().becomeActive();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
    }

private:
    // What the program held in memory goes; user defaults are read again.
    static void forget() {
        MCRecordOutcome::resetForTesting();
        MCOrderReduction::resetForTesting();
        NSUserDefaults::resetStandardForTesting();
    }

    int port_;
    std::shared_ptr<MCAppDelegate> delegate_;
};
