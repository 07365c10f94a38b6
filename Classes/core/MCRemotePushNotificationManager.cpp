#include "Classes/core/MCRemotePushNotificationManager.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Foundation/NSNotificationCenter.h"

namespace {
std::shared_ptr<MCRemotePushNotificationManager>& instance() {
    static std::shared_ptr<MCRemotePushNotificationManager> shared;
    return shared;
}

std::string codeText(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    if (code.is_null()) return "";
    return code.dump();
}
} // namespace

std::shared_ptr<MCRemotePushNotificationManager> MCRemotePushNotificationManager::sharedInstance() {
    auto& shared = instance();
    if (!shared) shared = std::make_shared<MCRemotePushNotificationManager>();
    return shared;
}

void MCRemotePushNotificationManager::resetForTesting() { instance().reset(); }

std::string MCRemotePushNotificationManager::tokenText(const Bytes& token) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (auto b : token) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

void MCRemotePushNotificationManager::registerToServer(const Bytes& token, std::function<void(bool)> callback) {
    APNSToken = tokenText(token);
    if (MCAccount::currentAccount()->loginType != MCLoginTypeNone) {
        MCAccountManager::sharedInstance()->tallwickPushRegisterLHMCCallback(
            [callback](bool ok) {
                if (callback) callback(ok);
            });
    } else {
        registerNotificatoinToCenterAndLoadAuthURLWithMiRegId(*APNSToken, std::move(callback));
    }
}

void MCRemotePushNotificationManager::reRegisterToServer(std::function<void(bool)> callback) {
    MCAccountManager::sharedInstance()->tallwickPushRegisterLHMCCallback([callback](bool ok) {
        if (callback) callback(ok);
    });
}

void MCRemotePushNotificationManager::registerNotificatoinToCenterAndLoadAuthURLWithMiRegId(
    const std::string& regId, std::function<void(bool)> callback) {
    if (MCAccount::currentAccount()->loginType != MCLoginTypeNone) return;
    std::weak_ptr<MCRemotePushNotificationManager> weak = shared_from_this();
    MCAccountManager::sharedInstance()->loadEmployeeAuthUrl(
        regId, [weak, callback](const std::string& code, const std::optional<std::string>& url) {
            auto& center = NSNotificationCenter::defaultCenter();
            if (url && !url->empty()) {
                center.postNotificationName(kMCLoadQRUrlNotification, nullptr, {{"qr_url", *url}});
            } else {
                std::shared_ptr<void> sender = weak.lock();
                center.postNotificationName(kMCLoadQRUrlFailNotification, sender,
                                            {{"MCLoadQRFailReason", ""}, {"MCLoadQRFailReasonCode", "2"}});
            }
            if (callback) callback(isMCHttpSucces(code));
        });
}

std::shared_ptr<HTTPRequestOperation> MCRemotePushNotificationManager::unRegisterClient(
    std::function<void(bool)> callback) {
    if (!APNSToken || APNSToken->empty()) {
        if (callback) callback(false);
        return nullptr;
    }
    auto account = MCAccount::currentAccount();
    const std::string url = MCHttpUtil::URLWithPath(account->appNodeUrl.value_or(""), "/wpnq/unRegisterClient.action");
    return MCHttpUtil::postRequestJson(
        url, {{"product", kMCProduct}, {"regId", *APNSToken}},
        [callback](const Json& reply) {
            if (callback) callback(isMCHttpSucces(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>&) {
            if (callback) callback(false);
        },
        5.0);
}

std::shared_ptr<HTTPRequestOperation> MCRemotePushNotificationManager::updateSendMsgSwith(
    bool on, std::function<void(const std::string&)> callback) {
    auto account = MCAccount::currentAccount();
    const std::string url =
        MCHttpUtil::URLWithPath(account->appNodeUrl.value_or(""), "/order/updateSendMsgSwitch.action");
    return MCHttpUtil::postRequestJson(
        url,
        {{"bizId", MCAccountManager::deviceId()},
         {"product", kMCProduct},
         {"sendMsgSwitch", on ? "0" : "1"}},
        [callback](const Json& reply) {
            if (callback) callback(codeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error));
        },
        5.0);
}
