#pragma once
// A fixture for tests that launch the whole application against the store
// simulator: the push channel pointed at the simulator, a fresh application
// delegate per test, and helpers that drive the sign-in screens as a person
// would.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCBossSigninVC.h"
#include "Classes/core/MCEmployeeSigninVC.h"
#include "Classes/core/MCSigninMainVC.h"
#include "Classes/core/MCWelcomeVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Platform/Device/CrashReporter.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIKitTesting.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>

class AppLaunchTest : public CoreTest {
protected:
    static void SetUpTestSuite() {
        CoreTest::SetUpTestSuite();
        setenv("MERCHANT_PUSH_SERVICE", ("127.0.0.1:" + std::to_string(sim->port())).c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        unsetenv("MERCHANT_PUSH_SERVICE");
        CoreTest::TearDownTestSuite();
    }

    void SetUp() override {
        CoreTest::SetUp();
        MCCouponManager::resetForTesting();
        RemoteNotificationService::shared().resetForTesting();
        CrashReporter::shared().resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        posted.clear();
        observer = NSNotificationCenter::defaultCenter().addObserverForName(
            "", nullptr, [this](const NSNotification& n) {
                if (n.name.rfind("UI", 0) != 0) posted.push_back(n.name);
            });
    }
    void TearDown() override {
        // The screens go first; then the answers still on their way land
        // here, not in the next test (one the simulator holds back is
        // cancelled when the next test starts).
        UIApplication::sharedApplication().resetForTesting();
        delegate.reset();
        MCAccount::invalid();
        testenv::runNetworkUntilQuiet(2.0);
        NSNotificationCenter::defaultCenter().removeObserver(observer);
        RemoteNotificationService::shared().resetForTesting();
        MCCouponManager::resetForTesting();
    }

    // The welcome pages already seen (as after the first start).
    static void skipWelcome() { NSUserDefaults::standardUserDefaults()->setString("2.3.0", kMCShowWelcomeFlagKey); }

    void launch(const Json& options = nullptr) {
        delegate = std::make_shared<MCAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        UIApplication::sharedApplication().launch(options);
        UIApplication::sharedApplication().becomeActive();
        testenv::runUntilIdle();
    }

    UIWindow& window() { return *delegate->window; }
    UIViewController::Ptr root() { return delegate->window->rootViewController(); }
    UINavigationController* signinNav() {
        auto r = root();
        return r ? r->asNavigationController() : nullptr;
    }
    template <class T>
    std::shared_ptr<T> top() {
        auto* nav = signinNav();
        return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
    }

    // Whether the storyboard registry was asked for that screen.
    static bool asked(const std::string& storyboard, const std::string& identifier) {
        const auto& r = UIStoryboard::requests();
        return std::any_of(r.begin(), r.end(), [&](const UIStoryboard::Request& q) {
            return q.storyboard == storyboard && q.identifier == identifier;
        });
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(posted.begin(), posted.end(), name));
    }

    // From the staff sign-in: the boss button, then the slide.
    std::shared_ptr<MCBossSigninVC> openBossSignin() {
        auto employee = top<MCEmployeeSigninVC>();
        if (!employee) return nullptr;
        uitest::tap(*employee->bossButton());
        testenv::advance(0.5);
        return top<MCBossSigninVC>();
    }

    // Types the number and code and taps the sign-in button.
    static void typeAndLogin(MCBossSigninVC& vc, const std::string& phone, const std::string& code) {
        uitest::typeText(*vc.phoneField(), phone);
        uitest::typeText(*vc.codeField(), code);
        uitest::tap(*vc.loginBtn());
    }

    bool waitFor(const std::function<bool()>& cond) { return testenv::runUntil(cond, 15.0); }

    std::shared_ptr<MCAppDelegate> delegate;
    std::vector<std::string> posted;
    NSNotificationCenter::Token observer;
};

// The most recent HUD shows `text` (waiting for the answer that makes it) and
// goes after `seconds` on the run loop's clock.
inline ::testing::AssertionResult hudShownFor(const std::string& text, double seconds) {
    if (!testenv::runUntil([&] { return uitest::lastHudText() == text; }, 15.0))
        return ::testing::AssertionFailure() << "last HUD text is \"" << uitest::lastHudText() << "\", not \"" << text
                                             << "\"";
    testenv::advance(seconds + 0.4);
    const double d = uitest::lastHudDuration();
    if (std::abs(d - seconds) > 1e-6)
        return ::testing::AssertionFailure() << "\"" << text << "\" stayed " << d << " s, not " << seconds;
    return ::testing::AssertionSuccess();
}
