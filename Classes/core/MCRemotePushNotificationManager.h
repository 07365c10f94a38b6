#pragma once
// The push notification manager: keeps the device's push token and tells the
// store server about it (registration through the account manager,
// unregistration, the new-order alert switch), or, for a device nobody has
// signed in on, uses it to fetch the staff authorisation URL.

#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/Types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr const char* kMCLoadQRUrlNotification = "load_qr_url_notification";
inline constexpr const char* kMCLoadQRUrlFailNotification = "load_qr_url_fail_notification";

class MCRemotePushNotificationManager : public std::enable_shared_from_this<MCRemotePushNotificationManager> {
public:
    static std::shared_ptr<MCRemotePushNotificationManager> sharedInstance();
    static void resetForTesting();

    // The device token as lower-case hex without separators; unset until the
    // platform delivers one.
    std::optional<std::string> APNSToken;

    // The token bytes as text: lower-case hex, two digits a byte.
    static std::string tokenText(const Bytes& token);

    // Stores the token; signed in: registers it with the store server;
    // signed out: loads the authorisation URL with it.
    void registerToServer(const Bytes& token, std::function<void(bool)> callback);
    void reRegisterToServer(std::function<void(bool)> callback);
    void registerNotificatoinToCenterAndLoadAuthURLWithMiRegId(const std::string& regId,
                                                               std::function<void(bool)> callback);
    // No token: NO at once, nothing sent. Otherwise a plain POST (5 s) to the
    // session's store server; the callback gets whether the answer was "00".
    std::shared_ptr<HTTPRequestOperation> unRegisterClient(std::function<void(bool)> callback);
    // Plain POST (5 s); "sendMsgSwitch" "0" when on, "1" when off. The
    // callback gets the returnCode, or the failure's code text.
    std::shared_ptr<HTTPRequestOperation> updateSendMsgSwith(bool on, std::function<void(const std::string&)> callback);
};
