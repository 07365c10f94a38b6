#pragma once
// The push notification manager: asks the platform for a device token and
// hands it to the store server (signed in) or uses it to fetch the staff
// device's authorisation URL (signed out), unregisters it at sign-out, keeps
// the new-order alert switch, and turns every push message into the program's
// reaction: session changes, order alerts, the print-font change, unread-order
// reminders and notifications to the screens.
//
// Payload: only the dictionary under "data" is read. "bizType" must be a
// number (1101 to 1113); any field of an unexpected type counts as missing,
// so a malformed message changes nothing it should not. The staff
// authorisation (1101) is taken only while the device waits for it - nobody
// signed in - and only with a store id and an http or https store server.
//
// Unread-order reminders ("new_order_remind"): a keyed archive of the set of
// order ids (as text) announced by push and not opened yet.

#include "Classes/core/MCAuthMiMsg.h"
#include "Classes/core/MCPushOrderScreen.h"
#include "Classes/core/MCSendPermit.h"
#include "Classes/core/MCSentRequest.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class KQPopupView;
class MCAlertView;
class MCChangePriceView;
class MCGetEntMemberPrivilegeResult;
class MCOrderInfo;
class MCPricePopupAnswer;
class UINavigationController;

inline constexpr const char* kMCLoadQRUrlNotification = "load_qr_url_notification";
inline constexpr const char* kMCLoadQRUrlFailNotification = "load_qr_url_fail_notification";
inline constexpr const char* kMCEmployeeAuthedNotification = "employee_authed";
inline constexpr const char* kMCEmployeeRightsChangeNotification = "EmployeeRightsChange";
inline constexpr const char* kMCPrintFontChangeFromPushNotification = "print_font_change_from_push_notification";
inline constexpr const char* kMCOrderStatusChangeNotification = "MCOrderStatusChange";
inline constexpr const char* kMCNewOrderRemindNotification = "new_order_remind";
inline constexpr const char* kMCUseNewOrderNotification = "use_new_order";
inline constexpr const char* kMCHideAllAlertNotification = "HideAllAlert";
// The push registration was sent again and answered after an unregistration
// that may have deleted it for a while (see registrationSent).
inline constexpr const char* kMCPushRegisteredAgainNotification = "push_registered_again";

inline constexpr const char* kMCNewOrderRemindKey = "new_order_remind";
inline constexpr const char* kMCIsPopChangePriceViewKey = "is_pop_change_price_view";

// What the platform is told about a message (fetch result).
enum MCBackgroundFetchResult : NSInteger {
    MCBackgroundFetchResultNewData = 0,
    MCBackgroundFetchResultNoData = 1,
    MCBackgroundFetchResultFailed = 2,
};

class MCRemotePushNotificationManager : public std::enable_shared_from_this<MCRemotePushNotificationManager> {
public:
    using FetchCompletion = std::function<void(MCBackgroundFetchResult)>;

    static std::shared_ptr<MCRemotePushNotificationManager> sharedInstance();
    static void resetForTesting();

    // The device token as lower-case hex without separators; unset until the
    // platform delivers one.
    std::optional<std::string> APNSToken;
    // The order of the alert last raised.
    std::optional<std::string> orderId;
    // The price-change details of the last 1112 message.
    std::shared_ptr<MCGetEntMemberPrivilegeResult> resultInfo;

    // The token bytes as text: lower-case hex, two digits a byte.
    static std::string tokenText(const Bytes& token);

    // ---- registration ----------------------------------------------------
    // Asks the platform for permission (badge, sound, alert) and a token; the
    // answer reaches the application delegate.
    void registerAPNS();
    // Stores the token; signed in: registers it with the store server;
    // signed out: loads the authorisation URL with it. Each request here
    // changes the server's registrations and is sent under a permit
    // (MCSendPermit): a sign-in's change() reply, or
    // MCUnattendedSend::pushRegistration() where no screen asks for it.
    void registerToServer(const MCSendPermit& permit, const Bytes& token, std::function<void(bool)> callback);
    void reRegisterToServer(const MCSendPermit& permit, std::function<void(bool)> callback);
    void registerNotificatoinToCenterAndLoadAuthURLWithMiRegId(const MCSendPermit& permit, const std::string& regId,
                                                               std::function<void(bool)> callback);
    // No token: NO at once, nothing sent. Otherwise a plain POST (5 s) to the
    // session's store server; the callback gets whether the answer was "00".
    MCSentRequest unRegisterClient(const MCSendPermit& permit, std::function<void(bool)> callback);
    // A registration of the token and an unregistration must reach the
    // server in the order they were made: an unregistration that arrived
    // after a newer registration would leave the device with no push at all.
    // So a registration waits while an unregistration is on its way, for its
    // answer or its time-out. An unregistration that got no answer may still
    // arrive late, and nothing tells when: the next registration is then sent
    // again after each of kLateUnregistrationRetries (one wait after the
    // other), and once more when the program is next activated. Pushes sent
    // while the late one had deleted the registration are lost: each of those
    // registrations answered "00" posts kMCPushRegisteredAgainNotification,
    // on which the screens that pushes keep current reload.
    bool unregistrationPending() const { return unregistering_ > 0; }
    // Runs `send` now, or once no unregistration is on its way any more.
    void afterPendingUnregistration(std::function<void()> send);
    // Told by the registration when it has sent the token (see above).
    void registrationSent();
    // Every 5 s for the first minute, so that a late unregistration leaves
    // the device without push for 5 s at most; then thinning out (75, 105,
    // 165, 285 and 525 s after the registration).
    static constexpr std::array<double, 17> kLateUnregistrationRetries = {
        5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 15.0, 30.0, 60.0, 120.0, 240.0};
    // Plain POST (5 s); "sendMsgSwitch" "0" when on, "1" when off. The
    // callback gets the returnCode, or the failure's code text.
    MCSentRequest updateSendMsgSwith(const MCSendPermit& permit, bool on,
                                     std::function<void(const std::string&)> callback);
    // Whether any notification type is allowed.
    bool isRemoteNotificationEnable() const;

    // ---- messages ----------------------------------------------------------
    // The application delegate's entry: handles the message; anything thrown
    // while handling it is caught and the message dropped.
    void receiveRemotoNotification(const Json& userInfo, FetchCompletion completion);
    void receiveDataHandler(const Json& userInfo, FetchCompletion completion);

    // ---- order alerts and reminders -------------------------------------------
    void newOrderAlertIfNeed(const std::string& orderId, NSInteger bizType, const std::string& mainTitle,
                             const std::string& subTitle, const std::string& notifyTitle);
    // The member price-change popup (when the new-order alerts are on and
    // the user may handle orders): remembers the order and, unless a popup
    // is up already ("is_pop_change_price_view") or the order alert shows,
    // lays the popup over the window and sets the flag. Its buttons answer
    // the request: decline (3), grant the chosen row (2), close (4, the
    // request is withdrawn), details (the price-change screen is pushed on
    // the current navigation controller; the flag stays set until that
    // screen answers or goes back). An answer ends the popup; one whose
    // reply was lost keeps it until it is found out (MCPricePopupAnswer),
    // and a read of the order that finds it answered elsewhere ends it too.
    // Always posts "MCOrderStatusChange".
    void newPirceAlertIfNeed(const std::string& orderId, const std::shared_ptr<MCGetEntMemberPrivilegeResult>& result,
                             const std::string& mainTitle, const std::string& notifyTitle);
    // The popup's content while a request is shown (dropped once answered)
    // and the popup holding it.
    std::shared_ptr<MCChangePriceView> priceView() const { return priceView_; }
    std::shared_ptr<KQPopupView> pricePopup() const { return pricePop_; }

    void adjustAlertViewStyleWithBizType(NSInteger bizType, const std::string& orderId);
    void toOrderVC();
    void toPaySuccessResult(const std::string& orderId);
    UINavigationController* currentNavigationVC() const;
    void newOrderRemind(const std::string& orderId);
    void clearAllRemind();
    void changeEmployeeAuth(const MCAuthMiMsg& msg);
    void employeeLogin(const MCAuthMiMsg& msg);

    // The index of the first item whose isClick is YES, or -1.
    template <class T>
    static NSInteger getClickIndex(const std::vector<std::shared_ptr<T>>& items) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] && items[i]->isClick) return static_cast<NSInteger>(i);
        return -1;
    }

    // The stored unread-order reminders (empty when none or unreadable).
    static std::set<std::string> storedOrderReminders();

    // The order alert container and its card (made on first use).
    std::shared_ptr<KQPopupView> orderNoticePop();
    std::shared_ptr<MCAlertView> alertView() const { return alertView_.lock(); }

private:
    static void storeOrderReminders(const std::set<std::string>& ids);
    // Removes one order's reminder, tells the screens, updates the badge.
    void removeOrderRemind(const std::string& orderId);
    void priceViewAction(NSInteger tag);
    // After an answer: the popup goes, the flag is cleared; the order's
    // reminder too when `clearRemind`.
    void finishPricePopup(bool clearRemind);
    void updateOrdersBadge(bool hasReminders);

    std::shared_ptr<KQPopupView> orderNoticePop_;
    std::weak_ptr<MCAlertView> alertView_;

    std::shared_ptr<MCChangePriceView> priceView_;
    std::shared_ptr<KQPopupView> pricePop_;
    std::string priceOrderId_;                                   // the request the popup shows
    std::shared_ptr<MCGetEntMemberPrivilegeResult> priceResult_; // and its details
    bool pricePopShown_ = false;  // on screen (not while its details screen is open)
    std::shared_ptr<MCPricePopupAnswer> priceAnswer_; // its answers: one at a time, a lost one found out
    // Unregistrations on their way, the registrations waiting for them, and
    // whether one ended without an answer (it may still reach the server).
    int unregistering_ = 0;
    std::vector<std::function<void()>> afterUnregistration_;
    bool lateUnregistrationPossible_ = false;
    void unregistrationEnded(bool answered);
    // The registrations sent again after one that a late unregistration may
    // undo: the round of retries under way (a newer one, or a sign-out, ends
    // it), and whether the next activation registers once more.
    std::uint64_t lateRegistrationRound_ = 0;
    bool registerOnActivation_ = false;
    std::shared_ptr<void> activationObserver_;
    void registerAgainAfter(std::uint64_t round, size_t retry);
    void registerAgain(std::uint64_t round);
    std::shared_ptr<void> hideAllObserver_;
};
