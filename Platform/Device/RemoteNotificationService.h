#pragma once
// Remote notifications on this machine: the device token, the user's
// notification settings, and the channel the messages arrive on.
//
// Token: 32 random bytes, made on the first registration and kept in the data
// directory ("push-token", hexadecimal, owner-only), so the device keeps its
// token across starts as a phone does. It is never logged.
//
// Registration (UIApplication::registerForRemoteNotifications comes here):
// the token is handed to the application on the main queue
// (UIApplication::didRegisterForRemoteNotifications, which tells the
// delegate); then the device listens on the push channel. Every message that
// arrives there is handed to UIApplication::didReceiveRemoteNotification.
//
// Channel: a long poll over HTTP to the address of the build setting
// `pushServiceAddress` ("host:port"; the store simulator serves it):
// GET "/push/poll?regId=<token hex>&after=<last seq>&wait=20". A reply lists
// the new messages ({"messages": [{"seq", "userInfo"}]}); the next poll goes out
// at once. A failed poll (no listener, broken reply) is tried again 5 s later
// on the run loop's clock. A message whose userInfo is not a dictionary, or
// nests deeper than kMaxNestingDepth, is dropped; like every message it is
// acknowledged by the next poll's "after", so it does not come back.
// Unregistering stops listening.
//
// Settings: a desktop has nobody to ask, so the types asked for are granted.

#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Notification types (the bits of both the user-notification settings and the
// older remote-notification types).
enum : unsigned {
    UIUserNotificationTypeNone = 0,
    UIUserNotificationTypeBadge = 1 << 0,
    UIUserNotificationTypeSound = 1 << 1,
    UIUserNotificationTypeAlert = 1 << 2,
    UIRemoteNotificationTypeNewsstandContentAvailability = 1 << 3,
};

class RemoteNotificationService {
public:
    static RemoteNotificationService& shared();

    static constexpr const char* kTokenFileName = "push-token";
    static constexpr const char* kPollPath = "/push/poll";
    static constexpr int kPollWaitSeconds = 20;
    static constexpr double kRetrySeconds = 5.0;

    // The device token, made and stored on first use. When it cannot be
    // stored the reason goes to stderr and the token still serves this run.
    Bytes deviceToken();
    // Lower-case hexadecimal text of a token.
    static std::string hexText(const Bytes& token);

    // Hands the token to the application (main queue), then listens.
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    bool isRegistered() const { return registered_; }
    // A poll is out or waiting to be retried.
    bool isListening() const { return listening_; }

    // The user's notification settings: granted as asked.
    void registerUserNotificationSettings(unsigned types) { userTypes_ = types; }
    unsigned currentUserNotificationTypes() const { return userTypes_; }
    // The older registration with remote-notification types (also registers).
    void registerForRemoteNotificationTypes(unsigned types);
    unsigned enabledRemoteNotificationTypes() const { return registered_ ? remoteTypes_ : 0; }

    // "http://<pushServiceAddress>/push/poll".
    static std::string pollURL();

    // Hands each new message of a reply's "messages" list to the application
    // (the poll calls it; public for the fuzz target).
    void deliver(const Json& messages);

    // Test-only: stops listening and forgets the token read, the settings and
    // the last message seen (the token file stays).
    void resetForTesting();

private:
    RemoteNotificationService() = default;
    void startListening();
    void stopListening();
    void poll(std::uint64_t generation);
    void retryLater(std::uint64_t generation);

    std::optional<Bytes> token_;
    bool registered_ = false;
    bool listening_ = false;
    unsigned userTypes_ = UIUserNotificationTypeNone;
    unsigned remoteTypes_ = UIUserNotificationTypeNone;
    std::uint64_t lastSeq_ = 0;
    std::uint64_t generation_ = 0; // moves on stop: answers of older polls are dropped
    std::shared_ptr<HTTPRequestOperation> pollOperation_;
    RunLoop::TaskId retryTask_ = 0;
};
