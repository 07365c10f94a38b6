#pragma once
// The return-coupon entry screen in a window, signed in to the demo store
// E1001 (running activity: R11 100/10, R13 200/20; 15 days) against the store
// simulator: pushed over a home screen as the boss opens it, or as the root
// of its navigation as an employee's tab holds it.

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCReturnCouponSuccessVC.h"
#include "Classes/returncoupon/MCReturnCouponVC.h"
#include "Classes/returncoupon/MCSendCouponVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <cmath>

class ReturnCouponScreenTest : public ActivityTest {
protected:
    static constexpr const char* kSendPath = "/web/catering/uploadCouponRuleRecord.action";

    void SetUp() override {
        ActivityTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCReturnCouponVC::registerStoryboard();
        MCReturnCouponSuccessVC::registerStoryboard();
        ProgressHud::resetLogForTesting();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        tabs.reset();
        entry.reset();
        home.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
        UIScreen::mainScreen().resetForTesting();
        ActivityTest::TearDown();
    }

    // Signs in to E1001 and keeps the session with this role and rights.
    void signInAs(NSInteger loginType, NSInteger rights) {
        ASSERT_TRUE(signInOneStoreBoss());
        auto account = MCAccount::currentAccount();
        account->loginType = loginType;
        account->accountRights = rights;
        ASSERT_TRUE(account->save());
    }

    // The entry screen as the boss home pushes it (an employee's: the root of
    // a tab's navigation), after its first layout.
    std::shared_ptr<MCReturnCouponVC> openEntry(bool asTabRoot = false) {
        entry = std::dynamic_pointer_cast<MCReturnCouponVC>(
            UIStoryboard::storyboardWithName("returncoupon")->instantiateViewControllerWithIdentifier("MCReturnCouponVC"));
        EXPECT_TRUE(entry);
        if (!entry) return nullptr;
        window = std::make_shared<UIWindow>();
        if (asTabRoot) {
            nav = std::make_shared<KQNavigationController>(entry);
            tabs = std::make_shared<UITabBarController>();
            tabs->setViewControllers({nav});
            window->setRootViewController(tabs);
        } else {
            home = std::make_shared<MCBaseVC>();
            nav = std::make_shared<KQNavigationController>(home);
            window->setRootViewController(nav);
        }
        window->makeKeyAndVisible();
        const auto before = entry->layouts();
        if (!asTabRoot) nav->pushViewController(entry, false);
        settle();
        EXPECT_TRUE(testenv::runUntil([&] { return entry->layouts() > before; })) << "the first layout";
        return entry;
    }
    // Lets requests, database reads and slides finish.
    static void settle() {
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    // Shows the entry screen again, as when a pushed screen is popped.
    void appearAgain() {
        auto cover = std::make_shared<MCBaseVC>();
        nav->pushViewController(cover, false);
        testenv::advance(1);
        const auto before = entry->layouts();
        nav->popViewControllerAnimated(false);
        settle();
        testenv::runUntil([&] { return entry->layouts() > before; }, 2.0);
    }
    // Types digits on a keypad and presses its next key.
    static void typeOn(MCCouponKeyBoard& pad, const std::string& digits) {
        pad.layoutIfNeeded();
        for (char c : digits) uitest::tap(*pad.keyWithTag(c == '0' ? 11 : c - '0'));
        uitest::tap(*pad.keyWithTag(12));
        testenv::advance(1);
    }
    // Frames computed along different roads of the same arithmetic.
    static ::testing::AssertionResult sameFrame(const CGRect& got, const CGRect& want) {
        const double a[] = {got.origin.x, got.origin.y, got.size.width, got.size.height};
        const double b[] = {want.origin.x, want.origin.y, want.size.width, want.size.height};
        for (int i = 0; i < 4; ++i)
            if (std::abs(a[i] - b[i]) > 1e-9)
                return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                                                     << ") is not (" << b[0] << ", " << b[1] << ", " << b[2] << ", "
                                                     << b[3] << ")";
        return ::testing::AssertionSuccess();
    }
    template <class T> std::shared_ptr<T> top() {
        testenv::advance(1);
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // The send screen for a typed amount, once its lines are built.
    std::shared_ptr<MCSendCouponVC> typeAmount(const std::string& amount) {
        if (!entry || !entry->keyBoard()) {
            ADD_FAILURE() << "no amount keypad on the entry screen";
            return nullptr;
        }
        typeOn(*entry->keyBoard(), amount);
        auto send = top<MCSendCouponVC>();
        if (send) {
            EXPECT_TRUE(testenv::runUntil([&] { return send->isViewBuilt(); }));
        }
        return send;
    }
    // The views of one kind directly in a view.
    template <class T> static std::size_t countSubviews(UIView& view) {
        std::size_t n = 0;
        for (const auto& v : view.subviews())
            if (std::dynamic_pointer_cast<T>(v)) ++n;
        return n;
    }

    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<MCReturnCouponVC> entry;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<UIWindow> window;
};
