/*
 * Builds a signed-in boss session with a frozen clock and a real navigation stack in a key window,
 * so that tests drive the coupon screens by tapping keys. Typing on the keypad moves the stack on,
 * and the helpers then read whichever screen is on top or the last verification the simulator
 * received. Time moves only when the helpers advance it or run the loop, so each of them lets
 * transitions and replies settle before it hands anything back.
 */
#pragma once
// Checking coupons as the boss does it from the home screen, against the
// store simulator (store E1001): the entry keypad pushed over a blank home,
// helpers to type on it and to reach the query result and the screens above.

#include "Classes/core/MCAccount.h"
#include "Classes/coupon/MCCheckCouponDetailVC.h"
#include "Classes/coupon/MCCheckCouponTableVC.h"
#include "Classes/coupon/MCCheckCouponVC.h"
#include "Classes/coupon/MCCheckRecordVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCDateUtil.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

namespace checkcouponflow {

// 2026-12-14 12:00:00 in the store's time zone.
const NSDate kNow = NSDate::dateWithTimeIntervalSince1970(1797220800.0);
// The request whose body lastVerification reads.
constexpr const char* kVerifyPath = "/web/catering/useMarketingCouponsNewForReturnCoupon.action";

class CheckCouponFlowTest : public CoreTest {
protected:
    // Order matters: singletons and storyboard registrations are cleared before the screens
    // register, and registration precedes instantiating the entry screen by name. A failed ASSERT
    // here skips the test body, but TearDown still runs with whatever was built so far.
    void SetUp() override {
        CoreTest::SetUp();
        MCCouponManager::resetForTesting();
        MCDateUtil::resetForTesting();
        NSDate::setNowForTesting(kNow);
        UIStoryboard::removeAllRegistrationsForTesting();
        MCCheckCouponVC::registerStoryboard();
        MCCheckCouponDetailVC::registerStoryboard();
        MCCheckCouponTableVC::registerStoryboard();
        MCCheckRecordVC::registerStoryboard();
        ASSERT_TRUE(signInOneStoreBoss());
        auto account = MCAccount::currentAccount();
        account->loginType = MCLoginTypeBoss;
        // Saved so that the login type is part of the stored account and not only of this object.
        ASSERT_TRUE(account->save());

        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        entry = std::dynamic_pointer_cast<MCCheckCouponVC>(
            UIStoryboard::storyboardWithName("checkcoupon")->instantiateViewControllerWithIdentifier("MCCheckCouponVC"));
        ASSERT_TRUE(entry);
        nav->pushViewController(entry, false);
        testenv::advance(1);
    }
    void TearDown() override {
        // The window is null if SetUp stopped early. Detaching the root first lets the screens go
        // before the loop runs idle and the shared state they use is reset.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        entry.reset();
        home.reset();
        testenv::runUntilIdle();
        MCCouponManager::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        NSDate::clearNowForTesting();
    }

    // Call it before the step that reads the flag. A failed save ends only this helper, not the
    // calling test.
    void setDeskDistinction(bool on) {
        auto account = MCAccount::currentAccount();
        account->isDistinguishTable = on;
        ASSERT_TRUE(account->save());
    }
    // Takes decimal digits only. Digits 1 to 9 have their own value as key tag, zero has 11 and
    // confirm has 12, so "105" taps tags 1, 11, 5 and then 12. An empty string taps just confirm.
    void typeOnKeypad(const std::string& digits) {
        MCCouponKeyBoard& pad = *entry->keyBoard();
        pad.layoutIfNeeded();
        for (char c : digits) uitest::tap(uitest::present(pad.keyWithTag(c == '0' ? 11 : c - '0'), std::string("the key ") + c));
        uitest::tap(uitest::present(pad.keyWithTag(12), "the confirm key"));
        testenv::advance(1);
    }
    // The query result for what was typed, once its coupons are grouped.
    std::shared_ptr<MCCheckCouponDetailVC> result() {
        // Null when the query did not lead to the result screen, so callers should check before
        // use.
        auto vc = std::dynamic_pointer_cast<MCCheckCouponDetailVC>(nav->topViewController());
        if (!vc) return nullptr;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; on a timeout the failure is recorded and the screen is still returned.
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(testenv::runUntil([&] { return !vc->isGrouping(); }));
        testenv::advance(1);
        return vc;
    }
    // Null when the top screen is of another class; the second advanced first lets a push or pop
    // finish.
    template <class T> std::shared_ptr<T> top() {
        testenv::advance(1);
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // The verification text as the simulator received it, read as JSON.
    Json lastVerification() {
        const auto sent = sim->requestsTo(kVerifyPath);
        if (sent.empty()) return Json();
        // The data parameter is itself JSON held in a string, hence the second parse. If it is
        // absent, the default "null" gives the same null value as no request at all.
        return Json::parse(sent.back()["params"].value("data", "null"));
    }
    // Keeps the order of the request and any duplicates, so tests can compare the whole list.
    std::vector<std::string> ids(const Json& text, const char* couponsType) {
        std::vector<std::string> out;
        for (const auto& o : text["actkeys"])
            if (o["couponsType"] == couponsType) out.push_back(o["actkeyId"]);
        return out;
    }

    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<MCCheckCouponVC> entry;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

} // namespace checkcouponflow
