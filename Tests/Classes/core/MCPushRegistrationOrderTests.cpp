// A staff device removed by the boss while its unregistration is slow, and
// authorised again at once: its new registration must not reach the server
// before the old unregistration, which would delete it and leave the device
// without any push until the program starts again.

#include "Tests/Classes/core/PushMessage.h"
#include "Classes/core/MCEmployeeMainVC.h"
#include "Tests/Classes/core/AppLaunchFixture.h"

namespace {

constexpr const char* kUnregister = "/wpnq/unRegisterClient.action";
constexpr const char* kRegister = "/wpnq/registerLHMC.action";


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
        MCAccountManager::sharedInstance()->employeeSigninWithCallback([&](const std::string& c) { code = c; });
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
        const Json state = sim->state();
        return state.contains("push") && state["push"].contains(token());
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
};

// The server holds the unregistration and acts on it when the case says, on
// the app's clock: before its 5 s time-out (answered), or late, after the
// registration it was meant to precede. However late it acts, the device is
// registered again: by a retry within the next 65 s, or when the program is
// next activated.
TEST_F(PushRegistrationOrderTest, ADeviceAuthorisedAgainDuringASlowUnregistrationStaysRegistered) {
    struct Case {
        const char* name;
        int actsAt;           // seconds after the removal (the unregistration gives up at 5)
        bool activated;       // the program is activated afterwards
        size_t registrations; // sent after the removal, in all
    };
    const std::vector<Case> cases = {
        {"answered after 3 s", 3, false, 1},
        {"acted on 12 s late", 12, false, 4},
        {"acted on 15 s late", 15, false, 4},
        {"acted on after the last retry, then activated", 80, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        launchStaffDevice();
        sim->clearRequests();
        // Held until released below (the hold itself outlasts any test run).
        sim->overridePath(kUnregister, {{"delayMs", 600000}, {"times", 1}});

        // Removed by the boss: the session ends and the token is unregistered
        // (held); authorised again at once, the device signs in.
        sim->push(pushMessage({{"bizType", 1103}}), token());
        ASSERT_TRUE(waitFor([&] { return MCAccount::currentAccount()->loginType == MCLoginTypeNone; }));
        ASSERT_TRUE(waitFor([&] { return top<MCEmployeeSigninVC>() != nullptr; }));
        authoriseAgain();
        ASSERT_TRUE(waitFor([&] { return MCAccount::currentAccount()->loginType == MCLoginTypeEmployee; }));
        ASSERT_TRUE(waitFor([] { return sim->requestsTo(kUnregister).size() == 1; }));
        testenv::advance(1);
        testenv::runUntilIdle();
        EXPECT_TRUE(sim->requestsTo(kRegister).empty()) << "no registration while the unregistration is on its way";

        // The app's clock runs to the moment the server acts; the held
        // unregistration is on the network until it gives up at 5 s.
        for (int second = 2; second <= c.actsAt; ++second) {
            testenv::advance(1);
            if (second <= 5) {
                testenv::runUntilIdle();
            } else {
                ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            }
        }
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        if (c.actsAt > 5) {
            EXPECT_FALSE(registered()) << "the late unregistration deletes the registration";
        }
        for (int second = c.actsAt; second < 150; second += 5) {
            testenv::advance(5);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        if (c.activated) {
            EXPECT_FALSE(registered()) << "acted on after every retry";
            UIApplication::sharedApplication().becomeActive();
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::runUntilIdle();
            // Activated again later: nothing more to mend.
            UIApplication::sharedApplication().becomeActive();
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        EXPECT_EQ(sim->requestsTo(kRegister).size(), c.registrations);
        EXPECT_TRUE(registered()) << "the store server still pushes to the device";
        ASSERT_TRUE(std::dynamic_pointer_cast<MCEmployeeMainVC>(root()));

        UIApplication::sharedApplication().resetForTesting();
        delegate.reset();
        MCAccount::invalid();
        MCRemotePushNotificationManager::resetForTesting();
        MCAccountManager::resetForTesting();
        testenv::runNetworkUntilQuiet(2.0);
    }
}

} // namespace
