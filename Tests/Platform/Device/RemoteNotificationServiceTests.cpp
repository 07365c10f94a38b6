/*
 * Drives the push notification service against an address nobody listens on, a small HTTP server
 * inside the test, and the store simulator. Once registered, the service polls the channel with
 * the number of the last message it has taken, and the messages in the replies reach the
 * application's delegate. The fixture installs a recording delegate and sets the channel address,
 * which has to happen before registering. The tests then run the main loop until the expected
 * calls have arrived.
 */
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UIApplication.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// Records tokens and notifications in order of arrival, so that tests can check their number and
// order as well as their contents.
class RemoteNotificationServiceRecordingDelegate : public UIApplicationDelegate {
public:
    std::vector<Bytes> tokens;
    std::vector<Json> notifications;
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes& token) override {
        tokens.push_back(token);
    }
    void didReceiveRemoteNotification(UIApplication&, const Json& userInfo) override {
        notifications.push_back(userInfo);
    }
};

void pointPushChannelAt(const std::string& address) {
    setenv("MERCHANT_PUSH_SERVICE", address.c_str(), 1);
    // The settings keep what they have read, so the new address is seen only after this reset.
    BuildSettings::resetForTesting();
}

// Returns the first line without its newline. A file that cannot be opened gives an empty string,
// so a missing token file shows up as a failed comparison.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    return s;
}

class RemoteNotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(DataDirectory::file(RemoteNotificationService::kTokenFileName));
        // The application and the service are shared objects that outlive a test; a new delegate
        // makes the recordings start empty.
        delegate = std::make_shared<RemoteNotificationServiceRecordingDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        // Nothing listens on port 1: a channel that cannot be reached.
        pointPushChannelAt("127.0.0.1:1");
    }
    void TearDown() override {
        // Listening ends before the address is taken away, because the shared service lives on
        // after the fixture.
        UIApplication::sharedApplication().unregisterForRemoteNotifications();
        unsetenv("MERCHANT_PUSH_SERVICE");
        BuildSettings::resetForTesting();
    }
    RemoteNotificationService& service = RemoteNotificationService::shared();
    std::shared_ptr<RemoteNotificationServiceRecordingDelegate> delegate;
};

TEST_F(RemoteNotificationServiceTest, TokenIsMadeOnceAndKeptOwnerOnly) {
    const Bytes first = service.deviceToken();
    ASSERT_EQ(first.size(), 32u);
    const auto file = DataDirectory::file(RemoteNotificationService::kTokenFileName);
    EXPECT_EQ(readFile(file), RemoteNotificationService::hexText(first));
    // The mask with perms::all drops the set-uid, set-gid and sticky bits; what remains must be
    // exactly read and write for the owner, 0600.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A new start reads the same token back.
    service.resetForTesting();
    EXPECT_EQ(service.deviceToken(), first);

    // A damaged file is replaced by a new, well-formed token.
    service.resetForTesting();
    // The reset above has to come first: a token still held in memory would hide the damaged file.
    std::ofstream(file, std::ios::trunc) << "not a token\n";
    const Bytes replaced = service.deviceToken();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(readFile(file), RemoteNotificationService::hexText(replaced));
}

TEST_F(RemoteNotificationServiceTest, RegistrationHandsTheTokenToTheDelegateOnTheMainQueue) {
    UIApplication::sharedApplication().registerForRemoteNotifications();
    EXPECT_TRUE(delegate->tokens.empty()); // not from inside the call
    testenv::runUntilIdle();
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0], service.deviceToken());
    EXPECT_TRUE(service.isListening());

    // Unregistered before the answer: no answer.
    service.resetForTesting();
    UIApplication::sharedApplication().registerForRemoteNotifications();
    UIApplication::sharedApplication().unregisterForRemoteNotifications();
    testenv::runUntilIdle();
    // The one token is from the first half of the test; the second registration added none.
    EXPECT_EQ(delegate->tokens.size(), 1u);
    EXPECT_FALSE(service.isListening());
}

TEST_F(RemoteNotificationServiceTest, OlderRegistrationWithTypesAndSettings) {
    EXPECT_EQ(service.enabledRemoteNotificationTypes(), 0u);
    service.registerForRemoteNotificationTypes(15);
    EXPECT_EQ(service.enabledRemoteNotificationTypes(), 15u);
    service.registerUserNotificationSettings(UIUserNotificationTypeBadge | UIUserNotificationTypeSound |
                                             UIUserNotificationTypeAlert);
    // The settings are kept apart from the older mask of 15: the three flags together make 7.
    EXPECT_EQ(service.currentUserNotificationTypes(), 7u);
    service.unregisterForRemoteNotifications();
    EXPECT_EQ(service.enabledRemoteNotificationTypes(), 0u);
}

// A listener that answers its first poll with something that is no message
// list and later ones with one message each.
TEST_F(RemoteNotificationServiceTest, FailedPollIsRetriedFiveSecondsLater) {
    httplib::Server server;
    // Counted on a server thread and read on the test's thread, hence atomic.
    std::atomic<int> polls{0};
    server.Get("/push/poll", [&](const httplib::Request& req, httplib::Response& res) {
        const int n = ++polls;
        if (n == 1) {
            // This reply is unusable twice over: its status is 503 and its body is not JSON.
            res.set_content("<html>busy</html>", "text/plain");
            res.status = 503;
            return;
        }
        // The failed poll took nothing, so the retry still asks with after=0 and gets message 1.
        // Later polls ask for what follows it and get an empty list, which keeps the message from
        // arriving twice.
        if (req.get_param_value("after") == "0")
            res.set_content(R"({"messages":[{"seq":1,"userInfo":{"data":{"bizType":1113}}}]})", "application/json");
        else
            res.set_content(R"({"messages":[]})", "application/json");
    });
    // Binding is done here and accepting in the thread, so the port number is known before the
    // service is pointed at it.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    // Shuts down on every way out, including a failed ASSERT, which returns early; destroying a
    // thread that is still joinable would terminate the program. The order matters: the client
    // stops polling, stop() lets listen_after_bind() return, and only then can join() finish.
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            RemoteNotificationService::shared().unregisterForRemoteNotifications();
            server.stop();
            thread.join();
        }
    } stop{server, thread};
    pointPushChannelAt("127.0.0.1:" + std::to_string(port));

    // The failed poll leaves only the retry on the clock (its time-out is gone).
    service.registerForRemoteNotifications();
    // The poll count alone is not enough, because it rises before the reply has reached the
    // client. The wait ends once the next due timer is the retry itself, a full kRetrySeconds
    // away.
    ASSERT_TRUE(testenv::runUntil([&] {
        const auto due = RunLoop::main().secondsUntilNextDue();
        return polls.load() == 1 && due && *due == RemoteNotificationService::kRetrySeconds;
    }));
    EXPECT_TRUE(delegate->notifications.empty());
    // A tenth of a second short of the retry there must still be one poll; the next advance
    // completes the interval.
    testenv::advance(RemoteNotificationService::kRetrySeconds - 0.1);
    EXPECT_EQ(polls.load(), 1);

    testenv::advance(0.1);
    ASSERT_TRUE(testenv::runUntil([&] { return !delegate->notifications.empty(); }));
    // The retry was the second poll; the channel may already be in its next
    // long poll by now.
    EXPECT_GE(polls.load(), 2);
    ASSERT_EQ(delegate->notifications.size(), 1u);
    EXPECT_EQ(delegate->notifications[0], Json::parse(R"({"data":{"bizType":1113}})"));
}

// A message nested 400,000 deep cannot be handled: it is dropped and
// acknowledged (the next poll asks for what comes after it), so that it does
// not come back on every poll and after every start; the messages beside and
// after it arrive as usual.
TEST_F(RemoteNotificationServiceTest, AMessageNestedTooDeepIsAcknowledgedAndDropped) {
    const std::string deep = std::string(400000, '[') + std::string(400000, ']');
    // The deep array is an extra key of message 1, and message 2 travels in the same reply, so the
    // service has to drop one message without losing the whole reply.
    const std::string firstReply = R"({"messages":[{"seq":1,"userInfo":{"data":{"bizType":1106},"x":)" + deep +
                                   R"(}},{"seq":2,"userInfo":{"data":{"bizType":1113}}}]})";
    httplib::Server server;
    std::mutex mutex;
    std::vector<std::string> afters;
    server.Get("/push/poll", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string after = req.get_param_value("after");
        {
            // Handlers run on server threads while the test reads this list at its end, so both
            // sides take the lock.
            std::lock_guard lock(mutex);
            afters.push_back(after);
        }
        // after=0 gets messages 1 and 2, after=2 gets message 3, and other values get an empty
        // list. A client that did not move past message 2 would never see message 3.
        if (after == "0") res.set_content(firstReply, "application/json");
        else if (after == "2") res.set_content(R"({"messages":[{"seq":3,"userInfo":{"data":{"bizType":1102}}}]})",
                                               "application/json");
        else res.set_content(R"({"messages":[]})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    // Declared after the mutex and the list, so it is destroyed before them and the server thread
    // has ended by the time they go.
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            RemoteNotificationService::shared().unregisterForRemoteNotifications();
            server.stop();
            thread.join();
        }
    } stop{server, thread};
    pointPushChannelAt("127.0.0.1:" + std::to_string(port));

    service.registerForRemoteNotifications();
    ASSERT_TRUE(testenv::runUntil([&] { return delegate->notifications.size() >= 2; }));
    // Three messages were served and two arrive: the one with bizType 1106 carried the deep array.
    ASSERT_EQ(delegate->notifications.size(), 2u);
    EXPECT_EQ(delegate->notifications[0], Json::parse(R"({"data":{"bizType":1113}})"));
    EXPECT_EQ(delegate->notifications[1], Json::parse(R"({"data":{"bizType":1102}})"));
    // Declared after stop and therefore released before stop joins the server thread; a handler
    // still waiting for the mutex could otherwise never finish.
    std::lock_guard lock(mutex);
    ASSERT_GE(afters.size(), 2u);
    EXPECT_EQ(afters[0], "0");
    EXPECT_EQ(afters[1], "2"); // at once, no retry: both were taken
}

// Runs the service against the store simulator. One simulator serves the whole suite and is reset
// before each test. The base SetUp() has to run first, because it points the channel at the
// unreachable address, which the simulator's port then replaces.
class PushChannelTest : public RemoteNotificationServiceTest {
protected:
    static void SetUpTestSuite() { sim = std::make_unique<StoreSim>(); }
    static void TearDownTestSuite() { sim.reset(); }
    void SetUp() override {
        RemoteNotificationServiceTest::SetUp();
        sim->reset();
        pointPushChannelAt("127.0.0.1:" + std::to_string(sim->port()));
    }
    // Tells whether the simulator lists this token, given as hex text, among its push devices.
    bool listening(const std::string& hex) {
        const auto devices = sim->pushDevices();
        return std::find(devices.begin(), devices.end(), hex) != devices.end();
    }
    static std::unique_ptr<StoreSim> sim;
};
std::unique_ptr<StoreSim> PushChannelTest::sim;

TEST_F(PushChannelTest, MessagesFromTheSimulatorReachTheDelegateInOrder) {
    UIApplication::sharedApplication().registerForRemoteNotifications();
    const std::string hex = RemoteNotificationService::hexText(service.deviceToken());
    // The push without a token further down expects exactly one receiver, so the device has to be
    // listed before anything is sent.
    ASSERT_TRUE(testenv::runUntil([&] { return listening(hex); }));

    const Json first = {{"aps", {{"alert", "有新订单"}}}, {"data", {{"bizType", 1106}, {"orderId", "A1"}}}};
    const Json second = {{"data", {{"bizType", 1113}}}};
    EXPECT_EQ(sim->push(first, hex), 1);
    EXPECT_EQ(sim->push(5, hex), 1); // no dictionary: dropped by the device
    EXPECT_EQ(sim->push(second), 1); // to every listening device
    ASSERT_TRUE(testenv::runUntil([&] { return delegate->notifications.size() >= 2; }));
    ASSERT_EQ(delegate->notifications.size(), 2u);
    EXPECT_EQ(delegate->notifications[0], first);
    EXPECT_EQ(delegate->notifications[1], second);

    // Messages queued while the device does not listen come when it listens
    // again, once each.
    UIApplication::sharedApplication().unregisterForRemoteNotifications();
    const Json third = {{"data", {{"bizType", 1103}}}};
    // A push addressed by token still returns 1 while the device is unregistered.
    EXPECT_EQ(sim->push(third, hex), 1);
    UIApplication::sharedApplication().registerForRemoteNotifications();
    ASSERT_TRUE(testenv::runUntil([&] { return delegate->notifications.size() >= 3; }));
    EXPECT_EQ(delegate->notifications[2], third);
    const Json fourth = {{"data", {{"bizType", 1102}}}};
    EXPECT_EQ(sim->push(fourth, hex), 1);
    ASSERT_TRUE(testenv::runUntil([&] { return delegate->notifications.size() >= 4; }));
    // The exact count shows that registering again replayed none of the earlier messages: three
    // before, one new.
    ASSERT_EQ(delegate->notifications.size(), 4u);
    EXPECT_EQ(delegate->notifications[3], fourth);
}

} // namespace
