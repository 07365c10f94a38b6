// A staff device removed by the boss while its unregistration is slow, and
// authorised again at once: its new registration must not reach the server
// before the old unregistration, which would delete it and leave the device
// without any push until the program starts again. An unregistration that
// got no answer may still be acted on late: the registration is sent again,
// often at first, and the order list reads afresh what a push lost meanwhile
// would have told it.

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/core/PushMessage.h"
#include "Classes/core/MCEmployeeMainVC.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Platform/Foundation/RunLoop.h"
#include "Tests/Classes/core/AppLaunchFixture.h"

#include <algorithm>
#include <cmath>
#include "Tests/support/SendPermitForTesting.h"


namespace {

constexpr const char* kUnregister = "/wpnq/unRegisterClient.action";
constexpr const char* kRegister = "/wpnq/registerLHMC.action";
constexpr const char* kOrderList = "/order/queryOrderListByGroupStatus.action";


class PushRegistrationOrderTest : public AppLaunchTest {
protected:
    // A staff device of E1001 signed in, launched into its tab bar and
    // registered for its push.
    void launchStaffDevice() {
        skipWelcome();
        auto account = MCAccount::currentAccount();
        account->entId = std::string("E1001");
        account->appNodeUrl = sim->nodeUrl("s1");
        ASSERT_TRUE(account->save());
        sim->authoriseDevice(MCAccountManager::deviceId(), "E1001", "吧台手机");
        std::optional<std::string> code;
        MCAccountManager::sharedInstance()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [&](const std::string& c) { code = c; });
        ASSERT_TRUE(waitFor([&] { return code.has_value(); }));
        ASSERT_EQ(code, "00");
        launch();
        ASSERT_TRUE(std::dynamic_pointer_cast<MCEmployeeMainVC>(root()));
        ASSERT_TRUE(waitFor([&] { return registered(); })) << "the device registers its token";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
    static std::string token() {
        return RemoteNotificationService::hexText(RemoteNotificationService::shared().deviceToken());
    }
    // Whether the store server would push to this device.
    static bool registered() {
        return !sim->state("/push/" + token()).is_null();
    }
    // The boss authorises the device again; the push reaches it.
    static void authoriseAgain() {
        sim->authoriseDevice(MCAccountManager::deviceId(), "E1001", "吧台手机");
        sim->push(pushMessage({{"bizType", 1101},
                           {"entId", "E1001"},
                           {"appNodeUrl", sim->nodeUrl("s1")},
                           {"deviceName", "吧台手机"},
                           {"orderRight", "1"}}),
                  token());
    }

    // Launched and registered, the device is removed by the boss while the
    // server holds its unregistration (until released), and authorised again
    // at once. The clock starts when the unregistration was sent.
    void removeAndAuthoriseAgain() {
        launchStaffDevice();
        sim->clearRequests();
        // Held until released (the hold itself outlasts any test run).
        sim->overridePath(kUnregister, {{"delayMs", 600000}, {"times", 1}});
        sim->push(pushMessage({{"bizType", 1103}}), token());
        EXPECT_TRUE(waitFor([&] { return MCAccount::currentAccount()->loginType == MCLoginTypeNone; }));
        EXPECT_TRUE(waitFor([&] { return top<MCEmployeeSigninVC>() != nullptr; }));
        authoriseAgain();
        EXPECT_TRUE(waitFor([&] { return MCAccount::currentAccount()->loginType == MCLoginTypeEmployee; }));
        EXPECT_TRUE(waitFor([] { return sim->requestsTo(kUnregister).size() == 1; }));
        EXPECT_TRUE(waitFor([] { return sim->held() == 1; }));
        start = RunLoop::main().now();
        // Nothing more is pushed to the device, and the phone's push service
        // stops listening: its long poll waits 20 s of real time at the
        // simulator, and a clock that runs minutes ahead would time it out
        // again and again, each poll left keeping the simulator busy.
        RemoteNotificationService::shared().unregisterForRemoteNotifications();
    }
    // The app's clock moves on to `seconds` whole seconds later; while the
    // held unregistration may still be awaited (its 5 s), the network is not
    // waited for.
    void tick(int seconds = 1) {
        const double elapsed = RunLoop::main().now() - start;
        testenv::advance(std::floor(elapsed + 1e-9) + seconds - elapsed);
        if (RunLoop::main().now() - start < 5) {
            testenv::runUntilIdle();
        } else {
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        noteRegistrations();
    }
    // Seconds since the unregistration was sent, on the app's clock.
    int now() const { return static_cast<int>(std::lround(RunLoop::main().now() - start)); }
    void noteRegistrations() {
        for (size_t n = registrationTimes.size(); n < sim->requestsTo(kRegister).size(); ++n)
            registrationTimes.push_back(now());
    }
    // The server acts on the held unregistration now.
    void actOnUnregistration() {
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        noteRegistrations();
    }
    // Removed by the boss again: the session ends as a 1103 ends it.
    void removeAgain() {
        MCAccount::invalidNeedSendSignoutNotification(true);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        noteRegistrations();
    }
    void endCase() {
        UIApplication::sharedApplication().resetForTesting();
        delegate.reset();
        MCAccount::invalid();
        MCRemotePushNotificationManager::resetForTesting();
        MCAccountManager::resetForTesting();
        testenv::runNetworkUntilQuiet(2.0);
        registrationTimes.clear();
    }

    std::shared_ptr<MCEmployeeMainVC> mainScreen() { return std::dynamic_pointer_cast<MCEmployeeMainVC>(root()); }
    bool tapTab(size_t index) {
        auto main = mainScreen();
        if (!main) return false;
        uitest::tap(*main->customTabBar()->barButtons().at(index));
        testenv::advance(0.5);
        testenv::runUntilIdle();
        return main->selectedIndex() == index;
    }
    std::shared_ptr<MCOrderIndexVC> orderList() {
        auto main = mainScreen();
        auto* nav = main ? main->childViewControllers().at(2)->asNavigationController() : nullptr;
        return nav ? std::dynamic_pointer_cast<MCOrderIndexVC>(nav->viewControllers().front()) : nullptr;
    }
    static bool lists(const MCOrderIndexVC& list, const std::string& orderId) {
        for (const auto& frame : list.dataSource())
            if (frame->orderInfo() && frame->orderInfo()->orderId == orderId) return true;
        return false;
    }

    double start = 0;                   // when the unregistration was sent
    std::vector<int> registrationTimes; // the second each registration reached the server
};


// The server acts on the held unregistration when the case says, on the app's
// clock: before its 5 s time-out (answered: the registration follows it and
// stays), or late, deleting the registration sent after it. Within the first
// minute the device is registered again 5 s later at most.
TEST_F(PushRegistrationOrderTest, ALateUnregistrationLeavesTheDeviceWithoutPushForFiveSecondsAtMost) {
    struct Case {
        const char* name;
        int actsAt; // seconds after it was sent (the app gives up at 5)
    };
    const std::vector<Case> cases = {
        {"answered after 3 s", 3},   {"acted on 13 s late", 13}, {"acted on 16 s late", 16},
        {"acted on 30 s late", 30}, {"acted on 58 s late", 58},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        removeAndAuthoriseAgain();
        if (HasFatalFailure()) return;
        tick();
        EXPECT_TRUE(registrationTimes.empty()) << "no registration while the unregistration is on its way";
        while (now() < c.actsAt) tick();
        actOnUnregistration();
        if (c.actsAt < 5) {
            ASSERT_EQ(registrationTimes, std::vector<int>{c.actsAt}) << "sent once the answer is in";
            EXPECT_TRUE(registered());
        } else {
            EXPECT_FALSE(registered()) << "the late unregistration deletes the registration";
        }
        int withoutPushSince = registered() ? -1 : now();
        int longestGap = 0;
        while (now() < 70) {
            tick();
            if (HasFatalFailure()) return;
            if (registered()) {
                if (withoutPushSince >= 0) longestGap = std::max(longestGap, now() - withoutPushSince);
                withoutPushSince = -1;
            } else if (withoutPushSince < 0) {
                withoutPushSince = now();
            }
        }
        EXPECT_LT(withoutPushSince, 0) << "still without push at 70 s";
        EXPECT_LE(longestGap, 5) << "seconds without push";
        if (c.actsAt < 5) {
            EXPECT_EQ(registrationTimes.size(), 1u) << "nothing to mend";
        }
        ASSERT_TRUE(mainScreen());
        endCase();
    }
}

// The registrations that follow an unregistration without an answer, as the
// server receives them: every 5 s for a minute, then less and less often,
// none after about nine minutes; once more when the program is next
// activated. A new removal ends them.
TEST_F(PushRegistrationOrderTest, TheRegistrationIsSentAgainOftenForAMinuteThenLessOftenUntilTheSessionEnds) {
    struct Case {
        const char* name;
        int removedAgainAt;     // 0: never
        int actsAt;             // when the server acts on the held unregistration (0: never)
        std::vector<int> after; // the registrations' seconds after the first
        bool activationRegisters;
    };
    const std::vector<Case> cases = {
        {"acted on after the last, then activated", 0, 600,
         {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 75, 105, 165, 285, 525}, true},
        {"removed again after 100 s", 100, 0, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 75}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        removeAndAuthoriseAgain();
        if (HasFatalFailure()) return;
        // The staff screens follow the registration; the store's tab keeps
        // the order list (another test's) out of sight.
        while (!mainScreen() && now() < 10) tick();
        ASSERT_TRUE(tapTab(3));
        // Second by second through the first minute, then in steps of 5 s
        // (the registrations keep to whole multiples of 5 s from the first).
        while (now() < 700) {
            tick(now() < 70 ? 1 : 5);
            if (HasFatalFailure()) return;
            if (now() == c.actsAt) actOnUnregistration();
            if (now() == c.removedAgainAt) {
                removeAgain();
                if (HasFatalFailure()) return;
                EXPECT_EQ(sim->requestsTo(kUnregister).size(), 2u);
            }
        }
        ASSERT_FALSE(registrationTimes.empty());
        std::vector<int> after;
        for (int t : registrationTimes) after.push_back(t - registrationTimes.front());
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(registrationTimes.front(), 5) << "the first follows the unregistration's 5 s";

        const size_t before = sim->requestsTo(kRegister).size();
        if (c.activationRegisters) {
            EXPECT_FALSE(registered()) << "acted on after every retry";
        }
        UIApplication::sharedApplication().becomeActive();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        // Activated again later: nothing more to mend.
        testenv::advance(60);
        UIApplication::sharedApplication().becomeActive();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo(kRegister).size(), before + (c.activationRegisters ? 1 : 0));
        if (c.activationRegisters) {
            EXPECT_TRUE(registered()) << "the store server pushes to the device again";
        }
        endCase();
    }
}

// A change made in the store while a late unregistration had deleted the
// registration: its push (1113) reaches nobody. The registration sent again
// after it brings the order list up to date: at once while the list shows,
// else when it is shown next.
TEST_F(PushRegistrationOrderTest, AfterTheRegistrationIsSentAgainTheOrderListReadsWhatAPushMayHaveLost) {
    for (const bool listShows : {true, false}) {
        SCOPED_TRACE(listShows ? "the list shows" : "another tab shows");
        sim->reset();
        MCOrderIndexVC::registerStoryboard();
        removeAndAuthoriseAgain();
        if (HasFatalFailure()) return;
        // The staff screens follow the registration (after the 5 s).
        while (!mainScreen() && now() < 10) tick();
        ASSERT_TRUE(tapTab(2));
        auto list = orderList();
        ASSERT_TRUE(list);
        while (now() < 6) tick();
        ASSERT_FALSE(list->dataSource().empty());
        if (!listShows) {
            ASSERT_TRUE(tapTab(3));
        }
        while (now() < 13) tick();
        actOnUnregistration();
        ASSERT_FALSE(registered());

        // A new order comes in; the server would push 1113 to the registered
        // devices, and this one is not.
        tick();
        const std::string shownId = list->dataSource().front()->orderInfo()->orderId.value_or("");
        Json order;
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == shownId) order = o;
        ASSERT_TRUE(order.is_object()) << shownId;
        order["orderId"] = "201612149901";
        sim->putOrder(order);
        ASSERT_FALSE(registered());
        const size_t listReads = sim->requestsTo(kOrderList).size();
        EXPECT_FALSE(lists(*list, "201612149901"));

        while (!registered() && now() < 20) tick();
        ASSERT_TRUE(registered());
        if (listShows) {
            EXPECT_TRUE(lists(*list, "201612149901")) << "read afresh at once";
        } else {
            EXPECT_EQ(sim->requestsTo(kOrderList).size(), listReads) << "nothing read while out of sight";
            ASSERT_TRUE(tapTab(2));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            EXPECT_TRUE(lists(*list, "201612149901")) << "read afresh when shown";
        }
        endCase();
    }
}

} // namespace
