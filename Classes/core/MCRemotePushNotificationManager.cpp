/*
 * Registers the device for pushes, with the system and with the server, and turns each incoming
 * message into account changes, notifications, popups or a new screen. A message is dispatched by
 * its bizType; order messages share one reusable alert, and price requests get a popup whose
 * buttons send an answer or open the details. Unregistrations are counted so that later
 * registrations can wait for them, and one that got no answer causes registrations to be repeated.
 * Callbacks that outlive a call hold the manager weakly, and the order reminders and the price
 * popup's flag live in the user defaults.
 */
#include "Classes/core/MCRemotePushNotificationManager.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/core/MCPricePopupAnswer.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIDevice+KQExtension.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Classes/order/MCChangePriceView.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

// The one slot for the shared manager, which sharedInstance fills on demand and resetForTesting
// empties.
std::shared_ptr<MCRemotePushNotificationManager>& remotePushNotificationManagerInstance() {
    static std::shared_ptr<MCRemotePushNotificationManager> shared;
    return shared;
}

// Gives every kind of code a text form: a string stays as it is, null becomes empty and a number
// such as 0 becomes "0".
std::string remotePushNotificationManagerCodeText(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    if (code.is_null()) return "";
    return code.dump();
}

void post(const char* name, const Json& userInfo = nullptr) {
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, userInfo);
}

// ---- reading the payload: a value of another type counts as missing ----------

const Json* field(const Json& data, const char* key) {
    // The returned pointer leads into `data` itself, so it is valid only as long as that object
    // lives unchanged. An explicit JSON null is treated like an absent key.
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return nullptr;
    return &*it;
}

// A text, or a whole number written as text.
std::optional<std::string> idText(const Json& data, const char* key) {
    const Json* v = field(data, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return v->dump();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // A float such as 12.0 becomes "12", while 12.5 counts as missing. Below 1e15 a double
        // still holds whole numbers exactly, so the cast neither overflows nor alters the id.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
    }
    return std::nullopt;
}

std::optional<std::string> text(const Json& data, const char* key) {
    const Json* v = field(data, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

// A number with a whole value (no text).
std::optional<std::int64_t> wholeNumber(const Json& data, const char* key) {
    const Json* v = field(data, key);
    if (!v || !v->is_number()) return std::nullopt;
    if (v->is_number_integer()) {
        // An unsigned value above the signed maximum would change its value in the conversion
        // below, so it counts as missing.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return v->get<std::int64_t>();
    }
    const double d = v->get<double>();
    // The limit lies just under 2^53 (about 9.007e15), up to which doubles represent each whole
    // number exactly.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// A number's whole value, or a text's leading whole number (0 when none).
std::optional<std::int64_t> integerValue(const Json& data, const char* key) {
    // More lenient than wholeNumber: fractions are cut towards zero (1.9 gives 1, -1.9 gives -1),
    // booleans give 1 or 0, and text is parsed by hand so that odd input cannot throw.
    const Json* v = field(data, key);
    if (!v) return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        bool negative = false;
        // The index moves past the sign in the same step. For " -12ab" the loop then reads 12,
        // stops at the letter, and the result is -12.
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        std::int64_t n = 0;
        // Eighteen digits at most: the largest such number stays below the 64-bit limit of about
        // 9.2e18, so n cannot overflow. Further digits are ignored.
        for (int digits = 0; i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 18; ++i, ++digits)
            n = n * 10 + (s[i] - '0');
        return negative ? -n : n;
    }
    return std::nullopt;
}

// A text that is present but empty also gives way to the fallback, so an alert is not shown
// without words.
std::string orDefault(const std::optional<std::string>& s, const char* fallback) {
    return s && !s->empty() ? *s : fallback;
}

std::shared_ptr<UIWindow> applicationWindow() {
    auto delegate = UIApplication::sharedApplication().delegate();
    return delegate ? delegate->window : nullptr;
}

// What waits for the window (KQWhenWindowFree): the order alert's screen and
// the price popup's answer.
constexpr const char* kOrderAlertWork = "push.orderAlert";
constexpr const char* kPricePopupWork = "push.pricePopup";

// The boss passes whatever the rights bits say; any other login type needs the order bit.
bool mayHandleOrders(const MCAccount& account) {
    return account.loginType == MCLoginTypeBoss || (account.accountRights & MCAccountRightOrder) != 0;
}

} // namespace

std::shared_ptr<MCRemotePushNotificationManager> MCRemotePushNotificationManager::sharedInstance() {
    auto& shared = remotePushNotificationManagerInstance();
    if (!shared) shared = std::make_shared<MCRemotePushNotificationManager>();
    return shared;
}

void MCRemotePushNotificationManager::resetForTesting() { remotePushNotificationManagerInstance().reset(); }

std::string MCRemotePushNotificationManager::tokenText(const Bytes& token) {
    return RemoteNotificationService::hexText(token);
}

// ---- registration ---------------------------------------------------------------

void MCRemotePushNotificationManager::registerAPNS() {
    auto& service = RemoteNotificationService::shared();
    // atof reads the leading number only, so "8.1.2" gives 8.1. The comparison therefore needs no
    // parsing of the remaining parts.
    const double version = std::atof(UIDevice::currentDevice()->systemVersion().c_str());
    if (version >= 8.0) {
        service.registerUserNotificationSettings(UIUserNotificationTypeBadge | UIUserNotificationTypeSound |
                                                 UIUserNotificationTypeAlert);
        UIApplication::sharedApplication().registerForRemoteNotifications();
    } else {
        service.registerForRemoteNotificationTypes(UIUserNotificationTypeBadge | UIUserNotificationTypeSound |
                                                   UIUserNotificationTypeAlert |
                                                   UIRemoteNotificationTypeNewsstandContentAvailability);
    }
}

bool MCRemotePushNotificationManager::isRemoteNotificationEnable() const {
    auto& service = RemoteNotificationService::shared();
    const double version = std::atof(UIDevice::currentDevice()->systemVersion().c_str());
    // The same version split as in registerAPNS: each system generation reports the granted types
    // through its own call, so the two methods must change together.
    if (version >= 8.0) return service.currentUserNotificationTypes() != UIUserNotificationTypeNone;
    return service.enabledRemoteNotificationTypes() != UIUserNotificationTypeNone;
}

void MCRemotePushNotificationManager::registerToServer(const MCSendPermit& permit, const Bytes& token,
                                                       std::function<void(bool)> callback) {
    // The token is stored before anything is sent, because unRegisterClient later names this
    // device by it and does nothing without it.
    APNSToken = tokenText(token);
    // A signed-in device registers its push for the account. One without a login uses the token to
    // ask for the authorisation address instead, which leads to the QR notifications below.
    if (MCAccount::currentAccount()->loginType != MCLoginTypeNone) {
        MCAccountManager::sharedInstance()->tallwickPushRegisterLHMCCallback(permit, [callback](bool ok) {
            if (callback) callback(ok);
        });
    } else {
        registerNotificatoinToCenterAndLoadAuthURLWithMiRegId(permit, *APNSToken, std::move(callback));
    }
}

// Sends the account's registration once more without taking a new token, and without the login
// check that registerToServer makes.
void MCRemotePushNotificationManager::reRegisterToServer(const MCSendPermit& permit,
                                                         std::function<void(bool)> callback) {
    MCAccountManager::sharedInstance()->tallwickPushRegisterLHMCCallback(permit, [callback](bool ok) {
        if (callback) callback(ok);
    });
}

void MCRemotePushNotificationManager::registerNotificatoinToCenterAndLoadAuthURLWithMiRegId(
    const MCSendPermit& permit, const std::string& regId, std::function<void(bool)> callback) {
    // registerToServer has tested this already; the check here serves callers that come directly,
    // since a signed-in device needs no authorisation address.
    if (MCAccount::currentAccount()->loginType != MCLoginTypeNone) return;
    MCAccountManager::sharedInstance()->loadEmployeeAuthUrl(
        permit, regId, [weak = weak_from_this(), callback](const std::string& code, const std::optional<std::string>& url) {
            auto& center = NSNotificationCenter::defaultCenter();
            // The notification depends on the address and the callback on the return code, so the
            // two are judged separately: a successful code without an address still posts the
            // failure notification.
            if (url && !url->empty()) {
                center.postNotificationName(kMCLoadQRUrlNotification, nullptr, {{"qr_url", *url}});
            } else {
                // The sender may be null here, when the manager has gone before the reply arrived;
                // the notification is posted all the same.
                std::shared_ptr<void> sender = weak.lock();
                center.postNotificationName(kMCLoadQRUrlFailNotification, sender,
                                            {{"MCLoadQRFailReason", ""}, {"MCLoadQRFailReasonCode", "2"}});
            }
            if (callback) callback(isMCHttpSucces(code));
        });
}

MCSentRequest MCRemotePushNotificationManager::unRegisterClient(const MCSendPermit& permit,
                                                                std::function<void(bool)> callback) {
    // Without a token there is no registration to name, so no request is made: the callback gets
    // false before this method returns.
    if (!APNSToken || APNSToken->empty()) {
        if (callback) callback(false);
        return MCSentRequest::answered();
    }
    auto account = MCAccount::currentAccount();
    const std::string url = MCHttpUtil::URLWithPath(account->appNodeUrl.value_or(""), "/wpnq/unRegisterClient.action");
    // Counted before the request is made, so that a registration asked for in the meantime already
    // finds it and waits in afterPendingUnregistration.
    ++unregistering_;
    // The session whose registration was sent again has ended.
    ++lateRegistrationRound_;
    registerOnActivation_ = false;
    // Each ends once, answered or not; a request that could not be made at
    // all fails on the next turn, like any failure.
    auto ended = std::make_shared<bool>(false);
    // Both reply handlers hold a copy of this lambda, and the copies share one flag. So the count
    // falls by one per request, however many handlers run; a second fall would release the waiting
    // sends too early.
    auto end = [weak = weak_from_this(), ended](bool answered) {
        if (*ended) return;
        *ended = true;
        if (auto self = weak.lock()) self->unregistrationEnded(answered);
    };
    return MCHttpUtil::postChangeJson(
        permit, url, {{"product", kMCProduct}, {"regId", *APNSToken}},
        [callback, end](const Json& reply) {
            // Any reply counts as answered, even one with a refusing code, because the server has
            // then dealt with the request. Ending comes before the callback, so waiting sends go
            // out before the caller continues.
            end(true);
            if (callback) callback(isMCHttpSucces(kt_returnCode(reply)));
        },
        [callback, end](const std::shared_ptr<NSError>&) {
            end(false);
            if (callback) callback(false);
        },
        5.0);
}

// Counts one unregistration as over. With two under way, the first end only lowers the count to 1;
// the second brings it to 0 and releases the sends. A missing answer is remembered in
// lateUnregistrationPossible_ until the next registrationSent.
void MCRemotePushNotificationManager::unregistrationEnded(bool answered) {
    if (unregistering_ > 0) --unregistering_;
    if (!answered) lateUnregistrationPossible_ = true;
    if (unregistering_ > 0) return;
    // The list is moved out before it is run, because a send may itself queue another one, and
    // growing the vector during the loop would invalidate its iterators.
    auto waiting = std::move(afterUnregistration_);
    afterUnregistration_.clear();
    for (auto& send : waiting)
        if (send) send();
}

// Keeps the order of unregistration before registration: with none under way `send` runs at once,
// inside this call, otherwise it is queued in order of arrival.
void MCRemotePushNotificationManager::afterPendingUnregistration(std::function<void()> send) {
    if (!send) return;
    if (unregistering_ > 0) afterUnregistration_.push_back(std::move(send));
    else send();
}

// Does nothing unless an earlier unregistration ended without an answer. The flag is used up here,
// so one such loss starts one series of repeats, and a further call starts none until another
// answer is lost.
void MCRemotePushNotificationManager::registrationSent() {
    if (!lateUnregistrationPossible_) return;
    lateUnregistrationPossible_ = false;
    // An unregistration still on its way could arrive after this
    // registration at any time: send it again now and then, and when the
    // program is next activated.
    registerOnActivation_ = true;
    // The observer is added once and then stays; registerOnActivation_ decides whether an
    // activation does anything. Adding one per call would send the registration several times.
    if (!activationObserver_) {
        activationObserver_ = NSNotificationCenter::defaultCenter().addObserverForName(
            UIApplicationDidBecomeActiveNotification, nullptr, KQWhileAlive(this, [](const auto& self, const NSNotification&) {
                if (!self->registerOnActivation_) return;
                // Cleared before sending, so that only the first activation after registrationSent
                // repeats the registration.
                self->registerOnActivation_ = false;
                self->registerAgain(self->lateRegistrationRound_);
            }));
    }
    // Raising the round first makes timers of an older series stop when they fire, as their number
    // no longer matches.
    registerAgainAfter(++lateRegistrationRound_, 0);
}

// Sends the registration again along the list of delays, each delay starting when the one before
// has fired. The index grows by one per step, and the series ends when it reaches the list's size:
// with three delays, steps 0, 1 and 2 send and step 3 returns.
void MCRemotePushNotificationManager::registerAgainAfter(std::uint64_t round, size_t retry) {
    if (retry >= kLateUnregistrationRetries.size()) return;
    MainQueue::after(kLateUnregistrationRetries[retry], KQWhileAlive(this, [round, retry](const auto& self) {
        // A newer series or an unregistration has raised the round meanwhile, so this chain ends
        // here without sending or setting another timer.
        if (self->lateRegistrationRound_ != round) return;
        self->registerAgain(round);
        self->registerAgainAfter(round, retry + 1);
    }));
}

void MCRemotePushNotificationManager::registerAgain(std::uint64_t round) {
    // A timer or an activation can fire after the sign-out; registering then would bring back
    // pushes for a session that is over.
    if (MCAccount::currentAccount()->loginType == MCLoginTypeNone) return;
    // What was pushed while the registration was gone is lost: the screens
    // read it afresh (unless the session has ended meanwhile).
    MCAccountManager::sharedInstance()->tallwickPushRegisterLHMCCallback(
        MCUnattendedSend::pushRegistration(), KQWhileAlive(this, [round](const auto& self, bool ok) {
            // The round is compared again because the session may have changed while the request
            // was under way.
            if (ok && self->lateRegistrationRound_ == round) post(kMCPushRegisteredAgainNotification);
        }));
}

// Tells the server whether this device wants messages. The callback receives a code in text form
// in both cases, the server's return code or the one derived from the error, so that callers
// handle a single kind of result.
MCSentRequest MCRemotePushNotificationManager::updateSendMsgSwith(
    const MCSendPermit& permit, bool on, std::function<void(const std::string&)> callback) {
    auto account = MCAccount::currentAccount();
    const std::string url =
        MCHttpUtil::URLWithPath(account->appNodeUrl.value_or(""), "/order/updateSendMsgSwitch.action");
    return MCHttpUtil::postChangeJson(
        permit, url,
        {{"bizId", kq_formatedIdentifierForVendor()},
         {"product", kMCProduct},
         {"sendMsgSwitch", on ? "0" : "1"}},
        [callback](const Json& reply) {
            if (callback) callback(remotePushNotificationManagerCodeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error));
        },
        5.0);
}

// ---- messages ---------------------------------------------------------------------

void MCRemotePushNotificationManager::receiveRemotoNotification(const Json& userInfo, FetchCompletion completion) {
    // The handler parses data from outside and calls into screens, so anything derived from
    // std::exception is stopped here before it can reach the system's delivery code.
    try {
        receiveDataHandler(userInfo, std::move(completion));
    } catch (const std::exception&) {
        // The message is lost; nothing else changes.
    }
}

// Checks the payload, reads the fields shared by several types, then acts by bizType. Unusable
// data reports a failed fetch. Types that the switch skips or does not know still reach the end
// and report new data, because `break` leaves only the switch.
void MCRemotePushNotificationManager::receiveDataHandler(const Json& userInfo, FetchCompletion completion) {
    const Json* data = userInfo.is_object() ? field(userInfo, "data") : nullptr;
    if (!data || !data->is_object() || data->empty()) {
        if (completion) completion(MCBackgroundFetchResultFailed);
        return;
    }
    const auto dialogContent = text(*data, "dialogContent");
    const auto notifyTitle = text(*data, "notifyTitle");
    const auto bizType = wholeNumber(*data, "bizType");
    if (!bizType) return;
    // An empty order id names no order: it would only leave a reminder that
    // can never be opened.
    auto messageOrderId = idText(*data, "orderId");
    // From here on a present id is a non-empty one, so the cases below test only for presence.
    if (messageOrderId && messageOrderId->empty()) messageOrderId.reset();

    const auto account = MCAccount::currentAccount();
    switch (*bizType) {
    case 1101: {
        // Only a device waiting for its authorisation takes it, and only with
        // a store and a web address for its server.
        if (account->loginType != MCLoginTypeNone) break;
        // The message is checked in full before employeeLogin writes any of it, so an incomplete
        // one leaves the account as it was.
        auto msg = MCAuthMiMsg::kt_instanceWithDictionary(*data);
        if (!msg->entId || msg->entId->empty() || !msg->appNodeUrl || !MCHttpUtil::isWebURL(*msg->appNodeUrl))
            break;
        employeeLogin(*msg);
        break;
    }
    case 1103:
        MCAccount::invalidNeedSendSignoutNotification(true);
        break;
    case 1104:
        if (account->loginType == MCLoginTypeEmployee) {
            auto msg = MCAuthMiMsg::kt_instanceWithDictionary(*data);
            // Read before changeEmployeeAuth overwrites it; afterwards both sides of the
            // comparison would be equal and the hint would never appear.
            const NSInteger before = account->accountRights;
            changeEmployeeAuth(*msg);
            if (before != msg->accountRights()) {
                auto window = UIApplication::sharedApplication().keyWindow();
                showTextHud("您可以使用的功能已经重新调整", window, 0.65);
            }
        }
        // Posted for any login type and even when the rights are unchanged, unlike the hint above.
        post(kMCEmployeeRightsChangeNotification);
        break;
    case 1105:
        if (account->loginType == MCLoginTypeEmployee) {
            // Only a readable status changes the setting: 1 turns it on and any other number turns
            // it off, while a missing one leaves it alone.
            if (const auto status = integerValue(*data, "deskSwitchStatus")) {
                account->isDistinguishTable = *status == 1;
                account->save();
            }
        }
        break;
    case 1106:
    case 1108:
        if (messageOrderId) {
            newOrderAlertIfNeed(*messageOrderId, *bizType, "有新订单", "您有未处理的新订单!", notifyTitle.value_or(""));
            // Both types raise the alert, but only 1108 also stores a reminder for the order.
            if (*bizType == 1108) newOrderRemind(*messageOrderId);
        }
        break;
    case 1107:
        if (messageOrderId) {
            newOrderAlertIfNeed(*messageOrderId, *bizType, "顾客加菜", orDefault(dialogContent, "有顾客加菜，请您处理！"),
                                notifyTitle.value_or(""));
            newOrderRemind(*messageOrderId);
        }
        break;
    case 1109:
        if (messageOrderId) {
            // Comes before the alert and does not depend on it, so listeners learn of the payment
            // even when the account wants no reminders.
            post(kOrderPaymentArrived, {{"orderId", *messageOrderId}});
            newOrderAlertIfNeed(*messageOrderId, *bizType, "收到餐费",
                                orDefault(dialogContent, "有订单已付款成功，请您处理！"), notifyTitle.value_or(""));
        }
        break;
    case 1111:
        if (account->loginType != MCLoginTypeNone) {
            const auto size = wholeNumber(*data, "fontSize");
            // Only 0 and 1 are passed on; any other size, a missing one or one sent as text leaves
            // the print setting unchanged.
            if (size && (*size == 0 || *size == 1)) {
                MCPrintManager::sharedInstance()->setPrintFont(*size);
                post(kMCPrintFontChangeFromPushNotification);
            }
        }
        break;
    case 1112: {
        const std::string title = orDefault(notifyTitle, "有顾客改价，请您处理！");
        const std::optional<std::string> id = messageOrderId;
        // The message itself does not carry the request, so its details are fetched first and the
        // popup follows with the answer. The reminder below does not wait for that and is stored
        // even if the fetch fails.
        MCOrderManager::sharedInstance()->privilegeDetailWithId(
            id, KQWhileAlive(this, [id, title](const auto& self, const std::shared_ptr<MCGetEntMemberPrivilegeResult>& result) {
                        if (!result || !isMCHttpSucces(result->returnCode)) return;
                        self->resultInfo = result;
                        self->newPirceAlertIfNeed(id.value_or(""), result, "顾客改价", title);
                    }));
        if (messageOrderId) newOrderRemind(*messageOrderId);
        break;
    }
    case 1113:
        post(kMCOrderStatusChangeNotification);
        break;
    default:
        break; // 1102, 1110 and unknown types: nothing
    }
    if (completion) completion(MCBackgroundFetchResultNewData);
}

// ---- session changes ----------------------------------------------------------------

void MCRemotePushNotificationManager::changeEmployeeAuth(const MCAuthMiMsg& msg) {
    // The device name is replaced only when the message brings one, whereas the rights are taken
    // over each time, so rights that are no longer granted disappear.
    auto account = MCAccount::currentAccount();
    if (msg.deviceName) account->deviceName = msg.deviceName;
    account->accountRights = msg.accountRights();
    account->save();
}

// Completes a sign-in by message: rights and name first, then the store and its server address.
// The notification comes last, after the save, so that its listeners find the finished account.
void MCRemotePushNotificationManager::employeeLogin(const MCAuthMiMsg& msg) {
    changeEmployeeAuth(msg);
    auto account = MCAccount::currentAccount();
    account->entId = msg.entId;
    account->appNodeUrl = msg.appNodeUrl;
    if (msg.deskSwitchStatus == "1") account->isDistinguishTable = true;
    account->save();
    post(kMCEmployeeAuthedNotification);
}

// ---- order alerts ---------------------------------------------------------------------

std::shared_ptr<KQPopupView> MCRemotePushNotificationManager::orderNoticePop() {
    // Built once and reused, which is why newOrderAlertIfNeed sets the texts and the button action
    // afresh for each message. alertView_ keeps the content so that these can be reached later.
    if (orderNoticePop_) return orderNoticePop_;
    auto alert = MCAlertView::alertView();
    if (UIButton* left = alert->leftBtn()) {
        left->setBackgroundColor(UIColor::whiteColor());
        left->layer()->setBorderWidth(0.5);
        left->layer()->setBorderColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 0.56));
        left->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    }
    if (UIButton* right = alert->rightBtn()) {
        right->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        right->layer()->setBorderColor(UIColor::clearColor());
        right->setBackgroundColor(UIColor::colorWithRed(49 / 255.0, 177 / 255.0, 108 / 255.0, 1.0));
    }
    orderNoticePop_ = KQPopupView::popupViewWithConentView(alert);
    orderNoticePop_->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
    alertView_ = alert;
    return orderNoticePop_;
}

void MCRemotePushNotificationManager::newOrderAlertIfNeed(const std::string& orderId, NSInteger bizType,
                                                          const std::string& mainTitle, const std::string& subTitle,
                                                          const std::string& /*notifyTitle*/) {
    // Raises or refreshes the order alert if the account wants reminders, has both functions, may
    // handle orders and the id is not empty. The closing notification is posted in either case, so
    // order lists refresh even when no alert is due.
    const auto account = MCAccount::currentAccount();
    const bool wanted = account->isRemindMeNewOrderArrive && account->hasFuncType(kMCFunctionOrder) &&
                        account->hasFuncType(kMCFunctionElectronicMenu) && !orderId.empty() &&
                        mayHandleOrders(*account);
    if (wanted) {
        this->orderId = orderId;
        if (account->loginType != MCLoginTypeNone) {
            auto pop = orderNoticePop();
            // Runs for each message because the one alert is shared: without it the buttons would
            // still act on the order of the message before.
            adjustAlertViewStyleWithBizType(bizType, orderId);
            const bool pricePopupUp = NSUserDefaults::standardUserDefaults()->boolForKey(kMCIsPopChangePriceViewKey);
            const bool showing = pop->isShow() && pop->superview();
            auto alert = alertView();
            if (alert) {
                if (UILabel* title = alert->titleLabel()) title->setText(mainTitle);
                if (UILabel* sub = alert->subTitle()) sub->setText(subTitle);
            }
            // An alert already on screen is not shown a second time: its new texts are in place by
            // now and a short bubble draws attention to them. The same path is taken while a price
            // popup is up, so the alert does not cover it.
            if (pricePopupUp || showing) {
                if (alert) kt_bubbleAnimation(*alert);
            } else if (auto window = applicationWindow()) {
                pop->showInView(window.get(), true);
            }
        }
    }
    post(kMCOrderStatusChangeNotification);
}

void MCRemotePushNotificationManager::adjustAlertViewStyleWithBizType(NSInteger bizType, const std::string& orderId) {
    auto alert = alertView();
    if (!alert) return;
    const bool paid = bizType == 1109;
    if (UIButton* left = alert->leftBtn()) left->setTitle(paid ? "知道了" : "稍候处理", UIControlStateNormal);
    if (UIButton* right = alert->rightBtn()) right->setTitle(paid ? "查看" : "立即处理", UIControlStateNormal);
    // The order id is captured by value, since the member orderId may name a later order by the
    // time the button is tapped.
    alert->setAlertBtnAction(KQWhileAlive(this, [paid, orderId](const auto& self, MCAlertView&, UIButton&, NSInteger index) {
        auto pop = self->orderNoticePop_;
        if (!pop) return;
        // Every button but the right one merely closes the alert; the order's reminder stays
        // stored.
        if (index != MCAlertButton::Right) {
            pop->hideAnimation(true);
            return;
        }
        // The alert goes at once; the screen it opens waits for a request
        // the window waits for (its outcome shows first, on its own screen).
        pop->hideAnimation(true, KQWhileAlive(self, [paid, orderId](const auto& self, KQPopupView&) {
            KQWhenWindowFree(applicationWindow(), kOrderAlertWork, KQWhileAlive(self, [paid, orderId](const auto& self) {
                if (paid) {
                    self->toPaySuccessResult(orderId);
                } else {
                    // toOrderVC works on the member, so the captured id is put back before the
                    // call.
                    self->orderId = orderId;
                    self->toOrderVC();
                }
            }));
        }));
        // Only the right button gets here. The notification also closes a price popup that is
        // showing, through the observer set up in newPirceAlertIfNeed.
        post(kMCHideAllAlertNotification);
    }));
}

void MCRemotePushNotificationManager::newPirceAlertIfNeed(const std::string& orderId,
                                                          const std::shared_ptr<MCGetEntMemberPrivilegeResult>& result,
                                                          const std::string& /*mainTitle*/,
                                                          const std::string& /*notifyTitle*/) {
    // Shows the price popup for one request. The flag in the user defaults marks a popup as up,
    // and while it is set a further request leaves the popup's content alone. The status
    // notification at the end is posted in any case.
    const auto account = MCAccount::currentAccount();
    auto defaults = NSUserDefaults::standardUserDefaults();
    if (account->isRemindMeNewOrderArrive && mayHandleOrders(*account)) {
        this->orderId = orderId;
        if (!defaults->boolForKey(kMCIsPopChangePriceViewKey) && account->loginType != MCLoginTypeNone && result) {
            // The details screen opened from the popup shows this request
            // (the launch check brings one without a push).
            resultInfo = result;
            // The popup keeps its own request and order id, because the members orderId and
            // resultInfo can be overwritten by later messages while the user is still choosing.
            priceResult_ = result;
            priceOrderId_ = orderId;
            if (!priceView_) {
                // View and popup are created as a pair and reused until finishPricePopup drops
                // both. Touches outside do not close it, so it ends by an answer, the details
                // button or the hide-all notification.
                priceView_ = MCChangePriceView::initView();
                pricePop_ = KQPopupView::popupViewWithConentView(priceView_);
                pricePop_->setTouchHide(false);
                pricePop_->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
            }
            priceView_->setResultInfo(result);
            // A fresh request, a fresh answerer: an earlier answer of the
            // order still unknown is the order's, and its next answer checks it.
            priceAnswer_ = MCPricePopupAnswer::create(orderId, KQWhileAlive(this, [](const auto& self, bool clearRemind) {
                self->finishPricePopup(clearRemind);
            }));
            // What a button does (send an answer, open the details) waits
            // for a request the window waits for; the latest tap wins.
            priceView_->btnAction = KQWhileAlive(this, [](const auto& self, MCChangePriceView&, UIButton&, NSInteger tag) {
                KQWhenWindowFree(applicationWindow(), kPricePopupWork,
                                 KQWhileAlive(self, [tag](const auto& self) { self->priceViewAction(tag); }));
            });
            if (!hideAllObserver_) {
                // Every popup closes on "HideAllAlert" (a new root screen):
                // this one then leaves its flag with it.
                hideAllObserver_ = NSNotificationCenter::defaultCenter().addObserverForName(
                    kMCHideAllAlertNotification, nullptr,
                    KQWhileAlive(this, [](const auto& self, const NSNotification&) {
                        // The notification is sent for other reasons too, so a popup that is not
                        // showing is left alone. Closing this way keeps the reminder, since
                        // nothing has been answered.
                        if (!self->pricePopShown_) return;
                        if (self->pricePop_) self->pricePop_->hideAnimation(false);
                        self->finishPricePopup(false);
                    }));
            }
            const bool alertShowing = orderNoticePop_ && orderNoticePop_->isShow() && orderNoticePop_->superview();
            auto window = applicationWindow();
            if (!alertShowing && window) {
                // The flag is set only together with an actual showing. Set without one, it would
                // block later price requests while no popup is there to clear it.
                pricePop_->showInView(window.get(), true);
                pricePopShown_ = true;
                defaults->setBool(true, kMCIsPopChangePriceViewKey);
            }
        }
    }
    post(kMCOrderStatusChangeNotification);
}

// Acts on the tapped button: 4 opens the details and 1 to 3 send an answer. Other tags are
// ignored, and so is any tap while an answer is being sent, which keeps a double tap from sending
// twice.
void MCRemotePushNotificationManager::priceViewAction(NSInteger tag) {
    auto view = priceView_;
    if (!view || tag < 1 || tag > 4 || (priceAnswer_ && priceAnswer_->running())) return;
    auto window = applicationWindow();
    if (tag == 4) {
        UINavigationController* nav = currentNavigationVC();
        if (!nav || !pricePop_) return;
        // Cleared before the hiding starts, so a hide-all notification arriving during the
        // animation does not finish the popup a second time.
        pricePopShown_ = false;
        // The controller comes as a raw pointer and could be gone when the animation ends. The
        // weak reference lets the push be dropped in that case, and the result is copied because
        // the member may change meanwhile.
        std::weak_ptr<UIViewController> weakNav = nav->shared_from_this();
        auto result = resultInfo;
        pricePop_->hideAnimation(true, [weakNav, result](KQPopupView&) {
            auto navigation = std::dynamic_pointer_cast<UINavigationController>(weakNav.lock());
            if (!navigation) return;
            auto detail =
                UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCChangePriceDetailVC");
            if (!detail) return;
            if (auto* target = dynamic_cast<MCPushOrderScreen*>(detail.get())) target->setPushedPrivilegeResult(result);
            navigation->pushViewController(detail, true);
        });
        return;
    }

    // The answer is built from the popup's stored request, which may lack an order; the phone is
    // then sent empty and the total price keeps its default.
    const auto order = priceResult_ ? priceResult_->orderInfo : nullptr;
    MCPricePopupAnswer::Answer answer;
    answer.param.orderId = priceOrderId_;
    answer.param.userPhone = order && order->userPhone ? *order->userPhone : std::string();
    answer.busy = "正在提交，请稍候!";
    answer.success = "提交成功!";
    answer.failure = "提交失败,请稍候重试!";
    // Tags 1 and 2 remove the order's reminder along with the popup, tag 3 asks to keep it.
    answer.clearRemind = tag != 3;
    if (tag == 1) {
        // The deal type differs from the button's tag: 1 sends 3, 2 sends 2 and 3 sends 4.
        answer.param.dealType = 3;
    } else if (tag == 2) {
        const auto& rows = view->dataSource();
        const NSInteger index = getClickIndex(rows);
        // A negative index means that no row is chosen. This test must come before the index is
        // used as an unsigned position below.
        if (index < 0) {
            showTextHud("请选择优惠方式!", window, 0.75);
            return;
        }
        const auto grant = MCChangePriceGrantForRow(*rows[static_cast<size_t>(index)]);
        // The chosen row yields either a grant or the text of what is wrong with it. In the second
        // case the hint is shown, nothing is sent and the popup stays open for another try.
        if (!grant.grant) {
            showTextHud(grant.error, window, 0.75);
            return;
        }
        answer.param.dealType = 2;
        if (order) answer.param.totalPrice = order->summaryPriceByFen;
        answer.param.privilegeId = grant.grant->privilegeId;
        answer.param.grantPrice = grant.grant->grantPrice;
        answer.param.twoWeeksFlag = grant.grant->twoWeeksFlag;
        answer.success = "改价成功!";
        answer.failure = "改价失败,请稍候重试!";
    } else {
        answer.param.dealType = 4;
        answer.busy = "正在取消，请稍候!";
        answer.success.clear(); // the HUD just goes
        answer.failure = "取消失败,请稍候重试!";
    }
    view->endEditing(true);
    if (priceAnswer_) priceAnswer_->send(answer, window);
}

// Ends the popup and lets go of all that belongs to it, so the next request builds a new one. The
// reminder is removed by the popup's own order id, not by the member orderId, which may have moved
// on. Resetting the stored flag at the end is what allows another price popup to show.
void MCRemotePushNotificationManager::finishPricePopup(bool clearRemind) {
    if (clearRemind) removeOrderRemind(priceOrderId_);
    if (pricePop_) pricePop_->removeFromSuperview();
    pricePop_.reset();
    priceView_.reset();
    priceAnswer_.reset();
    pricePopShown_ = false;
    NSUserDefaults::standardUserDefaults()->setBool(false, kMCIsPopChangePriceViewKey);
}

// ---- unread-order reminders ---------------------------------------------------------

std::set<std::string> MCRemotePushNotificationManager::storedOrderReminders() {
    // Missing data and data that cannot be unarchived both give an empty set, so callers need no
    // error path.
    const auto data = NSUserDefaults::standardUserDefaults()->dataForKey(kMCNewOrderRemindKey);
    if (!data) return {};
    return NSKeyedUnarchiver::unarchiveObjectWithData<std::set<std::string>>(*data).value_or(std::set<std::string>{});
}

void MCRemotePushNotificationManager::storeOrderReminders(const std::set<std::string>& ids) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    // If archiving fails, the set stored earlier stays in place.
    if (auto data = NSKeyedArchiver::archivedDataWithRootObject(ids)) defaults->setData(*data, kMCNewOrderRemindKey);
    defaults->synchronize();
}

void MCRemotePushNotificationManager::newOrderRemind(const std::string& orderId) {
    auto ids = storedOrderReminders();
    // As a set, the list holds an order once, even when it is announced as new and later gets
    // additional dishes. The notification is still posted each time.
    ids.insert(orderId);
    storeOrderReminders(ids);
    post(kMCNewOrderRemindNotification, {{"orderId", orderId}});
    updateOrdersBadge(true);
}

// Despite the plural effect its name suggests, this removes just the reminder of the order in the
// member orderId; the reminders of other orders remain.
void MCRemotePushNotificationManager::clearAllRemind() { removeOrderRemind(orderId.value_or("")); }

void MCRemotePushNotificationManager::removeOrderRemind(const std::string& id) {
    auto ids = storedOrderReminders();
    // Erasing an id that is not stored changes nothing, so this may be called for an order without
    // a reminder. The badge then follows from whether any other order is left.
    ids.erase(id);
    storeOrderReminders(ids);
    post(kMCUseNewOrderNotification, {{"orderId", id}});
    updateOrdersBadge(!ids.empty());
}

// ---- screens --------------------------------------------------------------------------

UINavigationController* MCRemotePushNotificationManager::currentNavigationVC() const {
    // Finds the navigation controller on screen: the selected tab's if the root is a tab bar,
    // otherwise the root itself. Null when there is no window or root, or when the controller
    // found is of another kind, so each caller must check. The pointer does not own its target and
    // should not be kept.
    auto window = applicationWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return nullptr;
    if (UITabBarController* tabs = root->asTabBarController()) {
        auto selected = tabs->selectedViewController();
        return selected ? selected->asNavigationController() : nullptr;
    }
    return root->asNavigationController();
}

// Opens the details of the order in the member orderId and removes its reminder, as the user has
// now turned to it. Users without the right to handle orders get a hint instead of the screen.
void MCRemotePushNotificationManager::toOrderVC() {
    if (!orderId || orderId->empty()) return;
    clearAllRemind();
    auto detail = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
    // The interface lets the order be handed over without knowing the screen's class. The cast
    // also copes with a screen that could not be created, as casting a null pointer gives null.
    if (auto* target = dynamic_cast<MCPushOrderScreen*>(detail.get())) {
        auto info = std::make_shared<MCOrderInfo>();
        info->orderId = orderId;
        target->setPushedOrderInfo(info);
    }
    UINavigationController* nav = currentNavigationVC();
    if (!nav) return;
    if (mayHandleOrders(*MCAccount::currentAccount())) {
        if (detail) nav->pushViewController(detail, true);
    } else {
        showTextHud("您暂无处理订单的权限...", nav->view(), 0.65);
    }
}

// Takes the order id as an argument and leaves the member orderId and the reminders untouched,
// unlike toOrderVC.
void MCRemotePushNotificationManager::toPaySuccessResult(const std::string& orderId) {
    UINavigationController* nav = currentNavigationVC();
    if (!nav) return;
    auto result = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCProceedsResultVC");
    if (auto* target = dynamic_cast<MCPushOrderScreen*>(result.get())) target->setPushedOrderId(orderId);
    if (result) nav->pushViewController(result, true);
}

// The employee's order tab (the third) shows a dot while reminders are stored.
void MCRemotePushNotificationManager::updateOrdersBadge(bool hasReminders) {
    // Other login types are left out because the position used below is valid for the employee's
    // tab bar only.
    if (MCAccount::currentAccount()->loginType != MCLoginTypeEmployee) return;
    auto window = applicationWindow();
    auto root = window ? window->rootViewController() : nullptr;
    UITabBarController* tabs = root ? root->asTabBarController() : nullptr;
    if (!tabs) return;
    const auto controllers = tabs->viewControllers();
    // The size is tested before the third entry is read, so a tab bar with fewer tabs is skipped
    // rather than read past its end.
    if (controllers.size() < 3 || !controllers[2]) return;
    if (const auto& item = controllers[2]->tabBarItem()) item->setBadgeValue(hasReminders ? " " : "");
}
