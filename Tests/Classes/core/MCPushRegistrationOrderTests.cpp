// A staff device removed by the boss while its unregistration is slow, and
// authorised again at once: its new registration must not reach the server
// before the old unregistration, which would delete it and leave the device
// without any push until the program starts again.

#include "Classes/core/MCEmployeeMainVC.h"
#include "Tests/Classes/core/AppLaunchFixture.h"

namespace {

constexpr const char* kUnregister = "/wpnq/unRegisterClient.action";
constexpr const char* kRegister = "/wpnq/registerLHMC.action";

Json message(Json data) { return {{"aps", {{"alert", "鹭禾商户"}}}, {"data", std::move(data)}}; }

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
        sim->push(message({{"bizType", 1101},
                           {"entId", "E1001"},
                           {"appNodeUrl", sim->nodeUrl("s1")},
                           {"deviceName", "吧台手机"},
                           {"orderRight", "1"}}),
                  token());
    }
};

TEST_F(PushRegistrationOrderTest, ADeviceAuthorisedAgainDuringASlowUnregistrationStaysRegistered) {
    struct Case {
        const char* name;
        int holdMs;               // how long the server takes to unregister
        double clockAfterRemoval; // the app's clock meanwhile (the request gives up at 5 s)
        size_t registrations;     // sent after the removal
    };
    const std::vector<Case> cases = {
        {"the unregistration answers after 3 s", 3000, 0, 1},
        {"it times out and still arrives later", 8000, 5.5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        launchStaffDevice();
        sim->clearRequests();
        sim->overridePath(kUnregister, {{"delayMs", c.holdMs}, {"times", 1}});

        // Removed by the boss: the session ends and the token is unregistered
        // (held); authorised again at once, the device signs in.
        sim->push(message({{"bizType", 1103}}), token());
        ASSERT_TRUE(waitFor([&] { return MCAccount::currentAccount()->loginType == MCLoginTypeNone; }));
        ASSERT_TRUE(waitFor([&] { return top<MCEmployeeSigninVC>() != nullptr; }));
        authoriseAgain();
        ASSERT_TRUE(waitFor([&] { return MCAccount::currentAccount()->loginType == MCLoginTypeEmployee; }));
        testenv::advance(1);
        EXPECT_TRUE(sim->requestsTo(kRegister).empty()) << "no registration while the unregistration is on its way";

        if (c.clockAfterRemoval > 0) {
            // The app gives up waiting; the registration goes; the late
            // unregistration then still reaches the server and deletes it.
            testenv::advance(c.clockAfterRemoval);
            ASSERT_TRUE(waitFor([] { return sim->requestsTo(kRegister).size() == 1; }));
            ASSERT_TRUE(testenv::runUntil([] { return !registered(); }, 15.0)) << "the late unregistration arrives";
            testenv::advance(MCRemotePushNotificationManager::kLateUnregistrationSeconds);
        }
        ASSERT_TRUE(waitFor([&] { return sim->requestsTo(kRegister).size() == c.registrations; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet(15.0));
        testenv::advance(10);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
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
