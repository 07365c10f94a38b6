/*
 * Builds the app's account, store and coupon requests, sends them through MCHttpUtil and turns the
 * replies into codes, texts or records for the callbacks. Reads go through sessionPost and most
 * changes through sessionChange, with small helpers on top that shape the answer; the sign-in
 * calls post directly. The stored MCAccount ties the calls together: signinValid writes the token
 * and the store server's address, and later requests take their address from there, so it has to
 * come before a boss login. Both sign-ins share signin(), which writes the session back into that
 * record. The manager itself holds just the staff authorisation address.
 */
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossCompany.h"
#include "Classes/core/MCBossSiginParam.h"
#include "Classes/core/MCMerchantSettingInfo.h"
#include "Classes/core/MCSigninValidParma.h"
#include "Classes/report/MCAccountBalanceParam.h"
#include "Classes/report/MCAccountJournalListInfo.h"
#include "Classes/report/MCAccountJournalResult.h"
#include "Classes/report/MCSettleHistoryInfo.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCGetReturnTemplates.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Classes/setting/MCCompanyBriefInfo.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/setting/MCSendSuggestParam.h"

#include "Classes/kits/MCFigure.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCBaseJsonResult.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/UIDevice+KQExtension.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSHTTPCookieStorage.h"
#include "Platform/UIKit/UIDevice.h"

#include <cstdlib>
#include <sstream>

namespace {

// Returns the pointer by reference so that resetForTesting can empty it and the next
// sharedInstance() call fills it again.
std::shared_ptr<MCAccountManager>& instance() {
    static std::shared_ptr<MCAccountManager> shared;
    return shared;
}

// Brings a code to text whether the server sent it as text or as a number: 200 and "200" both give
// "200". Null gives an empty text, which callers receive like another code.
std::string codeText(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    if (code.is_null()) return "";
    return code.dump();
}

std::string replyCode(const Json& reply) { return codeText(kt_returnCode(reply)); }

// A value of another type counts as missing: a number under the key gives nullopt, not its digits.
std::optional<std::string> textAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The result refers into the object passed in, so that object must outlive it. A missing or
// non-object entry gives a shared null value instead, which textAt and objectAt accept in turn;
// nested lookups therefore need no check between the steps.
const Json& objectAt(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return (it != object.end() && it->is_object()) ? *it : none;
}

std::string orEmpty(const std::optional<std::string>& s) { return s.value_or(""); }

std::string webHostUrl(const std::string& path) { return MCHttpUtil::URLWithPath(BuildSettings::webHost(), path); }

// Reads the stored record anew at each call, so a request goes to the server that is stored at the
// moment it is built. With no address stored, the host part is empty.
std::string storeUrl(const std::string& path) {
    return MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), path);
}

} // namespace

std::shared_ptr<MCAccountManager> MCAccountManager::sharedInstance() {
    auto& shared = instance();
    if (!shared) shared = std::make_shared<MCAccountManager>();
    return shared;
}

void MCAccountManager::resetForTesting() { instance().reset(); }

std::string MCAccountManager::deviceId() { return kq_formatedIdentifierForVendor(); }

std::string MCAccountManager::deviceModelName() { return kq_deviceModel(); }

std::string MCAccountManager::deviceOsVersion() {
    // Read as a number: "9.3.5" gives 9.3, "12" gives 12.
    const std::string version = UIDevice::currentDevice()->systemVersion();
    // strtod stops at the second dot, which is what drops the patch number. Since the text is read
    // as a number, trailing zeros of the minor version go too: "10.10" gives "10.1".
    const double value = std::strtod(version.c_str(), nullptr);
    std::ostringstream out;
    // With 15 digits 9.3 prints as "9.3"; 17 digits would show the rounding of the double,
    // 9.3000000000000007.
    out.precision(15);
    out << value;
    return out.str();
}

std::optional<std::string> MCAccountManager::sessionCookieFor(const std::string& loginUrl) {
    std::optional<std::string> found;
    for (const auto& c : NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies())
        if (!c.domain.empty() && loginUrl.find(c.domain) != std::string::npos && c.name == "JSESSIONID")
            found = c.value; // the last one in the storage's order wins
    return found;
}

// ---------------------------------------------------------------- helpers

MCAccountManager::Operation MCAccountManager::sessionPost(const std::string& path, const Json& params,
                                                          std::function<void(const Json&)> onReply,
                                                          std::function<void(const std::shared_ptr<NSError>&)> onFail) {
    // The address is fixed here, when the request is made; a store switch while it is under way
    // does not redirect it.
    return MCHttpUtil::postRequestJsonNeedLogin(storeUrl(path), params, std::move(onReply), std::move(onFail));
}

MCAccountManager::Operation MCAccountManager::sessionChange(const MCSendPermit& permit, const std::string& path,
                                                            const Json& params, std::function<void(const Json&)> onReply,
                                                            std::function<void(const std::shared_ptr<NSError>&)> onFail) {
    return MCHttpUtil::postChangeJsonNeedLogin(permit, storeUrl(path), params, std::move(onReply), std::move(onFail));
}

// Reply and failure reach the caller through the same callback as one text, so the code alone
// tells them apart. The handlers hold their own copies of the callback, since either of them may
// be the one that runs.
MCAccountManager::Operation MCAccountManager::codeRequest(const MCSendPermit& permit, const std::string& path,
                                                          const Json& params, CodeCallback callback) {
    return sessionChange(
        permit, path, params,
        [callback](const Json& reply) {
            if (callback) callback(replyCode(reply));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error));
        });
}

// Differs from codeRequest in keeping the two outcomes apart: a reply passes its code and no error
// text, a failure passes no code and the error's description. A reply with a refusing code still
// comes through the first way, so callers have to look at the code as well.
MCAccountManager::Operation MCAccountManager::codeErrorRequest(const MCSendPermit& permit, const std::string& path,
                                                               const Json& params, CodeErrorCallback callback) {
    return sessionChange(
        permit, path, params,
        [callback](const Json& reply) {
            auto result = MCBaseJsonResult::kt_instanceWithDictionary(reply);
            if (callback) callback(result->returnCode, std::nullopt);
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(std::nullopt, error->localizedDescription());
        });
}

// ---------------------------------------------------------------- sign-in

MCAccountManager::Operation MCAccountManager::getValidCodeWithPhoneNum(const MCSendPermit& permit,
                                                                       const std::string& phone, CodeCallback callback) {
    // With nobody to hear the answer nothing is sent. The same holds for signinValid and
    // staffLoginOutWithCallback, whose handlers call the callback without testing it again.
    if (!callback) return MCSentRequest::none();
    return MCHttpUtil::postChangeJson(
        permit, webHostUrl("/sdm/vcode/generateCode.action"), {{"phone", phone}, {"action", "1"}},
        [callback](const Json& reply) { callback(replyCode(reply)); },
        [callback](const std::shared_ptr<NSError>& error) { callback(kq_codeStr(error)); });
}

// Checks the phone's verification code and starts a new stored record from the answer. No
// loginType is set here, so the record still counts as signed out until bossDoSiginWithParam
// succeeds; what it provides for that login is the token and the server address.
MCAccountManager::Operation MCAccountManager::signinValid(const MCSendPermit& permit, const MCSigninValidParma& param,
                                                          CompaniesCallback callback) {
    if (!callback) return MCSentRequest::none();
    return MCHttpUtil::postChangeJson(
        permit, webHostUrl("/sdm/vcode/verifyCode.action"), kt_dictionary(param),
        [callback](const Json& reply) {
            const Json& data = objectAt(reply, "data");
            const auto token = textAt(data, "tokenId");
            // value() throws on anything but an object, and data is null when the reply has none,
            // hence the test before it.
            auto companies = MCBossCompany::kt_instanceArrayWithArray(data.is_object() ? data.value("companyInfo", Json())
                                                                                      : Json());
            // The order matters: invalid() unregisters push using the old server address and
            // stores the fresh record, and only then is the copy taken. A copy taken earlier would
            // bring the old session's fields back with save().
            MCAccount::invalid();
            auto account = MCAccount::currentAccount();
            account->token = token;
            account->appNodeUrl.reset();
            if (companies && !companies->empty()) {
                // Every later boss login goes to the last store's server. A
                // server address that is not http(s) is not used.
                const auto& url = companies->back()->helpdeskUrl;
                if (url && MCHttpUtil::isWebURL(*url)) account->appNodeUrl = url;
            }
            account->save();
            // Called after save(), so the callback can go straight on to the boss login and find
            // the new address and token stored.
            callback(replyCode(reply), companies);
        },
        [callback](const std::shared_ptr<NSError>& error) { callback(kq_codeStr(error), std::nullopt); });
}

MCAccountManager::Operation MCAccountManager::loadEmployeeAuthUrl(const MCSendPermit& permit, const std::string& regId,
                                                                  TextCallback callback) {
    const Json params = {{"deviceId", deviceId()},        {"deviceModel", deviceModelName()},
                         {"deviceOsVersion", deviceOsVersion()}, {"product", kMCProduct},
                         {"regId", regId},                {"appVersion", kMCAppShortVersion},
                         {"deviceOsType", kMCOsType}};
    // The address is joined in two steps: the web host with "sdm", then the path below it.
    return MCHttpUtil::postChangeJson(
        permit, MCHttpUtil::URLWithPath(webHostUrl("sdm"), "/web/wx/authUrl.action"), params,
        KQWhileAlive(sharedInstance(), [callback](const auto& self, const Json& reply) {
            const std::string code = replyCode(reply);
            // A refused reply leaves the address from an earlier success in place, and the
            // callback below is handed that one, so callers have to judge by the code. A
            // successful reply without a "qrUrl" text clears it.
            if (isMCHttpSucces(code)) self->employeeAuthUrl_ = textAt(reply, "qrUrl");
            if (callback) callback(code, self->employeeAuthUrl_);
        }),
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error), std::nullopt);
        });
}

// Common course of the boss and staff logins. On success the stored record is taken, given the new
// session id, completed by `fill` with what the particular login returns, marked with `type` and
// saved. On a refused code the record is left as it was and the callback gets that code.
MCAccountManager::Operation MCAccountManager::signin(const MCSendPermit& permit, const std::string& url,
                                                     const Json& params, MCLoginType type,
                                                     std::function<void(const Json&, MCAccount&)> fill,
                                                     CodeCallback callback) {
    // Emptied before sending, so that a JSESSIONID left over from an earlier session is not taken
    // for the new one when the reply is read.
    NSHTTPCookieStorage::sharedHTTPCookieStorage().removeAllCookies();
    // A sign-in made within a session (a silent re-login, another store)
    // and answered after that session has ended stores nothing and reaches
    // nobody: it would bring the ended session back. A first sign-in is
    // always answered.
    const bool withinSession = MCAccount::currentAccount()->loginType != MCLoginTypeNone;
    // Taken at sending and compared at the answer. If it is 5 here and a sign-out meanwhile makes
    // it 6, a re-login's reply is dropped; a first sign-in has withinSession false and goes
    // through whatever the number is.
    const std::uint64_t generation = MCAccount::sessionGeneration();
    const auto ended = [withinSession, generation] {
        return withinSession && MCAccount::sessionGeneration() != generation;
    };
    return MCHttpUtil::postChangeJson(
        permit, url, params,
        [url, type, fill, callback, ended](const Json& reply) {
            if (ended()) return;
            const std::string code = replyCode(reply);
            if (!isMCHttpSucces(code)) {
                if (callback) callback(code);
                return;
            }
            // Read again at the reply rather than at sending, so changes that were saved while the
            // request was under way are kept.
            auto account = MCAccount::currentAccount();
            // Without a matching cookie the session id already in the record stays.
            if (auto id = sessionCookieFor(url)) account->sessionId = id;
            fill(reply, *account);
            account->loginType = type;
            // save() moves the session number itself when the holder differs, for instance from
            // signed out to boss. It runs before the callback, so requests made there already
            // belong to the new session.
            account->save();
            if (callback) callback(code);
        },
        [callback, ended](const std::shared_ptr<NSError>& error) {
            if (ended()) return;
            if (callback) callback(kq_codeStr(error));
        });
}

// Needs the server address that signinValid stored, since the login goes to the store's server and
// not to the web host.
MCAccountManager::Operation MCAccountManager::bossDoSiginWithParam(const MCSendPermit& permit,
                                                                   const MCBossSiginParam& param,
                                                                   CodeCallback callback) {
    return signin(
        permit, storeUrl("lhmc/login.action"), kt_dictionary(param), MCLoginTypeBoss,
        [](const Json& reply, MCAccount& account) {
            // A reply without a token, or with an empty one, keeps the token already stored, which
            // is the one from signinValid on a first login.
            if (auto token = textAt(reply, "tokenId"); token && !token->empty()) account.token = token;
        },
        std::move(callback));
}

// Reports this device's push token to the store server. There are three ways through: no token
// answers false at once, before the method returns; a pending unregistration postpones the whole
// call; otherwise the request is sent and the callback hears whether the code means success.
MCAccountManager::Operation MCAccountManager::tallwickPushRegisterLHMCCallback(const MCSendPermit& permit,
                                                                               std::function<void(bool)> callback) {
    auto push = MCRemotePushNotificationManager::sharedInstance();
    const auto token = push->APNSToken;
    if (!token || token->empty()) {
        if (callback) callback(false);
        return MCSentRequest::answered();
    }
    if (push->unregistrationPending()) {
        // Sent once the unregistration on its way has ended (no request yet).
        push->afterPendingUnregistration(
            [permit, callback] { sharedInstance()->tallwickPushRegisterLHMCCallback(permit, callback); });
        return MCSentRequest::none();
    }
    // Reached just on the path that really sends, after both early returns.
    push->registrationSent();
    auto account = MCAccount::currentAccount();
    const Json params = {{"alias", deviceId()},
                         {"deviceModel", deviceModelName()},
                         {"deviceOsVersion", deviceOsVersion()},
                         {"regId", *token},
                         {"appVersion", kMCAppShortVersion},
                         {"osType", kMCOsType},
                         {"userAcount", orEmpty(account->entId)}};
    return MCHttpUtil::postChangeJson(
        permit, storeUrl("/wpnq/registerLHMC.action"), params,
        [callback](const Json& reply) {
            if (callback) callback(isMCHttpSucces(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>&) {
            if (callback) callback(false);
        });
}

// Signs in by device and store instead of by phone and password, so entId and the server address
// must already be in the stored record. A missing entId is sent as an empty text.
MCAccountManager::Operation MCAccountManager::employeeSigninWithCallback(const MCSendPermit& permit,
                                                                         CodeCallback callback) {
    const Json params = {{"deviceId", deviceId()},
                         {"product", kMCProduct},
                         {"entId", orEmpty(MCAccount::currentAccount()->entId)}};
    return signin(
        permit, storeUrl("/wxLogin/deviceLogin.action"), params, MCLoginTypeEmployee,
        [](const Json& reply, MCAccount& account) {
            // Unlike the boss token, these two are overwritten even when the reply lacks them, and
            // become empty then. adminNo is part of what identifies the session holder, so a
            // different value here moves the session number on save.
            account.entShortName = textAt(objectAt(reply, "companyInfo"), "short_name");
            account.adminNo = textAt(objectAt(reply, "tenant"), "adminNo");
        },
        std::move(callback));
}

// Tells the server that the device signs out. The stored record is not touched here; ending the
// local session is a separate call to MCAccount::invalid or its variant with the notification.
MCAccountManager::Operation MCAccountManager::staffLoginOutWithCallback(const MCSendPermit& permit,
                                                                        CodeErrorCallback callback) {
    if (!callback) return MCSentRequest::none();
    // The caller hears the answer even once the manager has gone.
    auto forgetAuthUrl = KQWhileAlive(sharedInstance(), [](const auto& self) { self->employeeAuthUrl_.reset(); });
    return sessionChange(
        permit, "/lhmc/staffLoginOut.action", {{"product", kMCProduct}, {"deviceId", deviceId()}},
        [forgetAuthUrl, callback](const Json& reply) {
            auto result = MCBaseJsonResult::kt_instanceWithDictionary(reply);
            // Runs for a reply with any code, before the callback, so a new authorisation started
            // from there does not find the old address. A failed request leaves the address in
            // place.
            forgetAuthUrl();
            callback(result->returnCode, std::nullopt);
        },
        [callback](const std::shared_ptr<NSError>& error) { callback(std::nullopt, error->localizedDescription()); });
}

// ---------------------------------------------------------------- store

MCAccountManager::Operation MCAccountManager::loadMerchantSettingInfo(RecordCallback<MCMerchantSettingInfo> callback) {
    return sessionPost(
        "/web/catering/getStoreBaseInfo.action", Json::object(),
        [callback](const Json& reply) {
            std::shared_ptr<MCMerchantSettingInfo> info;
            const Json& data = objectAt(reply, "data");
            if (data.is_object()) {
                info = std::make_shared<MCMerchantSettingInfo>();
                info->deskSwitchStatus = textAt(data, "deskSwitchStatus");
                const Json& hours = objectAt(data, "businessTime");
                if (hours.is_object()) {
                    info->openTime = textAt(hours, "openTime");
                    info->closeTime = textAt(hours, "closeTime");
                }
            }
            if (callback) callback(replyCode(reply), info);
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error), nullptr);
        });
}

namespace {
// (code, record) from the reply part under `key` (the whole reply when empty).
template <class R>
std::pair<std::function<void(const Json&)>, std::function<void(const std::shared_ptr<NSError>&)>>
recordHandlers(const char* key, MCAccountManager::RecordCallback<R> callback) {
    // Copied into a string because the handler runs later, when the text behind the pointer might
    // be gone.
    std::string k = key;
    return {[k, callback](const Json& reply) {
                // A reply that is no object, or lacks the key, gives a null part here instead of
                // an exception from value(). The code is still taken from the whole reply, not
                // from the part.
                const Json part = k.empty() ? reply : (reply.is_object() ? reply.value(k, Json()) : Json());
                if (callback) callback(replyCode(reply), R::kt_instanceWithDictionary(part));
            },
            [callback](const std::shared_ptr<NSError>& error) {
                if (callback) callback(kq_codeStr(error), nullptr);
            }};
}

// The text counterpart of recordHandlers: the code and the text under `key` are passed side by
// side, and a missing or non-text entry gives nullopt even when the code means success.
std::function<void(const Json&)> textReply(const char* key, MCAccountManager::TextCallback callback) {
    std::string k = key;
    return [k, callback](const Json& reply) {
        if (callback) callback(replyCode(reply), textAt(reply, k.c_str()));
    };
}

std::function<void(const std::shared_ptr<NSError>&)> textFail(MCAccountManager::TextCallback callback) {
    return [callback](const std::shared_ptr<NSError>& error) {
        if (callback) callback(kq_codeStr(error), std::nullopt);
    };
}
} // namespace

// The record lies under "result" in the reply, with the code outside it.
MCAccountManager::Operation MCAccountManager::getCompanyInfoWithCallback(RecordCallback<MCCompanyInfo> callback) {
    auto [onReply, onFail] = recordHandlers<MCCompanyInfo>("result", std::move(callback));
    return sessionPost("/web/companyInfo/query.action", Json::object(), onReply, onFail);
}

// Posts directly through postChangeJson rather than through sessionChange, while still addressing
// the store's server.
MCAccountManager::Operation MCAccountManager::saveCompanyInofWithParam(const MCSendPermit& permit, const Json& param,
                                                                       CodeCallback callback) {
    return MCHttpUtil::postChangeJson(
        permit, storeUrl("/web/companyInfo/update.action"), param,
        [callback](const Json& reply) {
            if (callback) callback(replyCode(reply));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error));
        });
}

MCAccountManager::Operation MCAccountManager::getCompanyBriefInfoWithCallback(
    RecordCallback<MCCompanyBriefInfo> callback) {
    // The empty key hands the whole reply to the record, because its fields stand beside the code
    // rather than under an entry of their own.
    auto [onReply, onFail] = recordHandlers<MCCompanyBriefInfo>("", std::move(callback));
    return sessionPost("/web/catering/getTodayCouponStatistics.action", Json::object(), onReply, onFail);
}

// Sends the same request as the overload further down; the callback's type picks between them,
// this one reporting code and error text separately. The new hours are not written into the stored
// MCAccount here, so a caller that wants them there has to save them.
MCAccountManager::Operation MCAccountManager::setBusinessWorkStartTime(const MCSendPermit& permit,
                                                                       const std::string& openTime,
                                                                       const std::string& closeTime,
                                                                       CodeErrorCallback callback) {
    return codeErrorRequest(permit, "/order/setBusinessTime.action", {{"openTime", openTime}, {"closeTime", closeTime}},
                            std::move(callback));
}

MCAccountManager::Operation MCAccountManager::setDeskSwitchStatus(const MCSendPermit& permit, const std::string& status,
                                                                  CodeErrorCallback callback) {
    return codeErrorRequest(permit, "/order/setDeskSwitchStatus.action", {{"status", status}}, std::move(callback));
}

// For callers content with one text: a failure arrives as the error's code in the same place as
// the server's.
MCAccountManager::Operation MCAccountManager::setBusinessWorkStartTime(const MCSendPermit& permit,
                                                                       const std::string& openTime,
                                                                       const std::string& closeTime,
                                                                       CodeCallback callback) {
    return codeRequest(permit, "/order/setBusinessTime.action", {{"openTime", openTime}, {"closeTime", closeTime}},
                       std::move(callback));
}

MCAccountManager::Operation MCAccountManager::setDeskSwitchStatus(const MCSendPermit& permit, const std::string& status,
                                                                  CodeCallback callback) {
    return codeRequest(permit, "/order/setDeskSwitchStatus.action", {{"status", status}}, std::move(callback));
}

MCAccountManager::Operation MCAccountManager::sendSuggestWithParam(const MCSendPermit& permit,
                                                                   const MCSendSuggestParam& param,
                                                                   CodeCallback callback) {
    return codeRequest(permit, "/web/catering/addFeedBack.action", kt_dictionary(param), std::move(callback));
}

// Accepts the size as a number, a text or a boolean, since the value is read by whichever type the
// reply holds. A reply without "fontSize" gives 0, as does a failed request, so the size means
// something only together with the code.
MCAccountManager::Operation MCAccountManager::getPrintFontSetting(
    const std::optional<std::string>& entId, std::function<void(const std::string&, std::int64_t)> callback) {
    return sessionPost(
        "/order/queryPrintFont.action", {{"entId", orEmpty(entId)}},
        [callback](const Json& reply) {
            std::int64_t size = 0;
            const Json& param = objectAt(reply, "param");
            // The contains() test is needed: on a const object, [] with a missing key is undefined
            // behaviour and does not yield null.
            if (param.is_object() && param.contains("fontSize")) {
                const Json& v = param["fontSize"];
                // A number past what an integer holds is no font: -1, which
                // the print manager refuses, keeps the stored one.
                if (v.is_number()) size = checkedInteger(v).value_or(-1);
                else if (v.is_string()) size = kt::leadingInteger(v.get<std::string>());
                else if (v.is_boolean()) size = v.get<bool>() ? 1 : 0;
            }
            if (callback) callback(replyCode(reply), size);
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error), 0);
        });
}

MCAccountManager::Operation MCAccountManager::loadPrintFontSettingFromServer(const std::optional<std::string>& entId) {
    return getPrintFontSetting(entId, [](const std::string& code, std::int64_t size) {
        // A failed request reports size 0, so without this test a lost connection would hand 0 to
        // the print manager as if the server had chosen it.
        if (isMCHttpSucces(code)) MCPrintManager::sharedInstance()->setPrintFont(size);
    });
}

// ---------------------------------------------------------------- carried

MCAccountManager::Operation MCAccountManager::onOrOffReturnActivityWithParm(const MCSendPermit& permit,
                                                                            const std::optional<std::string>& status,
                                                                            CodeCallback callback) {
    // A missing status is sent as an empty text, so the parameter is present in the request either
    // way.
    return codeRequest(permit, "web/catering/updateReturnCouponActivityStatus.action", {{"status", orEmpty(status)}},
                       std::move(callback));
}

MCAccountManager::Operation MCAccountManager::updateReturnCouponInfoWithParam(const MCSendPermit& permit,
                                                                              const MCReturnCouponParam& param,
                                                                              CodeCallback callback) {
    return codeRequest(permit, "web/catering/updateReturnCouponActivity.action", kt_dictionary(param), std::move(callback));
}

MCAccountManager::Operation MCAccountManager::getReturnCouponTemplateWithCallback(
    RecordCallback<MCGetReturnTemplates> callback) {
    auto [onReply, onFail] = recordHandlers<MCGetReturnTemplates>("", std::move(callback));
    return sessionPost("/web/catering/getReturnCouponTemplate.action", Json::object(), onReply, onFail);
}

MCAccountManager::Operation MCAccountManager::savePreviewWithParam(const MCSendPermit& permit,
                                                                   const MCSavePreviewParam& param,
                                                                   TextCallback callback) {
    // The callback is copied into both handlers and not moved, since moving it into the first
    // would leave the other one empty.
    return sessionChange(permit, "/web/catering/savePreview.action", kt_dictionary(param), textReply("previewUrl", callback),
                       textFail(callback));
}

// Takes the same parameters as savePreviewWithParam but is answered with a code alone, without a
// preview address.
MCAccountManager::Operation MCAccountManager::saveReturnCouponWebTemplateWithParam(const MCSendPermit& permit,
                                                                                   const MCSavePreviewParam& param,
                                                                                   CodeCallback callback) {
    return codeRequest(permit, "/web/catering/saveReturnCouponWebTemplate.action", kt_dictionary(param), std::move(callback));
}

// A plain read of the preview address: it changes nothing on the server, so it goes through
// sessionPost and takes no permit.
MCAccountManager::Operation MCAccountManager::getPreviewUrlWithCallback(TextCallback callback) {
    return sessionPost("/web/catering/getPreviewUrl.action", Json::object(), textReply("previewUrl", callback),
                       textFail(callback));
}

MCAccountManager::Operation MCAccountManager::getReturnCouponActivityWithCallback(
    RecordCallback<MCGetReturnCouponDataInfo> callback) {
    // Activity details are nested under "data"; when that entry is missing the record is built
    // from a null value while the code still reaches the caller.
    auto [onReply, onFail] = recordHandlers<MCGetReturnCouponDataInfo>("data", std::move(callback));
    return sessionPost("/web/catering/getReturnCouponActivity.action", Json::object(), onReply, onFail);
}

MCAccountManager::Operation MCAccountManager::changeTemplateWithParam(const MCSendPermit& permit,
                                                                      const std::optional<std::string>& templateId,
                                                                      CodeCallback callback) {
    return codeRequest(permit, "/web/catering/updateActivityTemplate.action", {{"templateId", orEmpty(templateId)}},
                       std::move(callback));
}

MCAccountManager::Operation MCAccountManager::getAccountBalanceWithParam(
    const MCAccountBalanceParam& param, RecordCallback<MCAccountJournalListInfo> callback) {
    auto [onReply, onFail] = recordHandlers<MCAccountJournalListInfo>("", std::move(callback));
    return sessionPost("order/queryAccountJournal.action", kt_dictionary(param), onReply, onFail);
}

// Sends just the page from `param`; other values set there have no effect on this request. The
// callback gets no code: null stands for a failed request, and a refused reply is turned into a
// record in the same way as an accepted one.
MCAccountManager::Operation MCAccountManager::getAccountBalanceNewWithParam(
    const MCAccountBalanceParam& param, std::function<void(const std::shared_ptr<MCAccountJournalResult>&)> callback) {
    return sessionPost(
        "order/queryAccountJournalNew.action", {{"page", orEmpty(param.page)}},
        [callback](const Json& reply) {
            if (callback) callback(MCAccountJournalResult::kt_instanceWithDictionary(reply));
        },
        [callback](const std::shared_ptr<NSError>&) {
            if (callback) callback(nullptr);
        });
}

// Sends the full parameter record, unlike getAccountBalanceNewWithParam, and builds its result
// from the "settleHistory" part of the reply.
MCAccountManager::Operation MCAccountManager::getSettleHistoryWithParam(const MCAccountBalanceParam& param,
                                                                        RecordCallback<MCSettleHistoryInfo> callback) {
    auto [onReply, onFail] = recordHandlers<MCSettleHistoryInfo>("settleHistory", std::move(callback));
    return sessionPost("order/querySettleHistoryForEnt.action", kt_dictionary(param), onReply, onFail);
}
