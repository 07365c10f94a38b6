#pragma once
// The account requests: the boss's SMS code, its verification and login, the
// staff device's authorisation URL and login, push registration, staff
// sign-out, and the store requests (settings, information, figures, hours,
// desk switch, feedback, ticket font) with those carried for the
// return-coupon and report screens.
//
// Every request answers through its callback on the main thread; a code is
// the reply's returnCode, or on a transport failure the error's code as text
// ("-501" without network, "-999" after a failed silent re-login). Session
// requests send nothing and never call back while nobody is signed in, nor
// after a refused re-login. Each call returns what it did (MCSentRequest):
// sent, answered already (no network), or nothing sent (nobody signed in, no
// callback given, nothing to register).
//
// Every request that changes something on a server (the sign-in steps, the
// SMS code, push registration, the staff sign-out and every save) takes a
// send permit first (MCSendPermit): the permit of the change() it is sent
// from, or the named unattended send.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCSendPermit.h"
#include "Classes/core/MCSentRequest.h"
#include "Platform/Foundation/HTTPClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The records its requests take and give: their users include them.
class MCAccountBalanceParam;
class MCAccountJournalListInfo;
class MCAccountJournalResult;
class MCBossCompany;
class MCBossSiginParam;
class MCCompanyBriefInfo;
class MCCompanyInfo;
class MCGetReturnCouponDataInfo;
class MCGetReturnTemplates;
class MCMerchantSettingInfo;
class MCReturnCouponParam;
class MCSavePreviewParam;
class MCSendSuggestParam;
class MCSettleHistoryInfo;
class MCSigninValidParma;

class MCAccountManager {
public:
    using Operation = MCSentRequest;
    using CodeCallback = std::function<void(const std::string& code)>;
    // (code, error text): the reply's code and no text, or on a transport
    // failure no code and the error's description.
    using CodeErrorCallback =
        std::function<void(const std::optional<std::string>& code, const std::optional<std::string>& errorText)>;
    template <class R>
    using RecordCallback = std::function<void(const std::string& code, const std::shared_ptr<R>& record)>;
    using TextCallback = std::function<void(const std::string& code, const std::optional<std::string>& text)>;
    using CompaniesCallback = std::function<void(const std::string& code,
                                                 const std::optional<std::vector<std::shared_ptr<MCBossCompany>>>&)>;

    static std::shared_ptr<MCAccountManager> sharedInstance();
    static void resetForTesting();

    // The last staff authorisation URL received.
    const std::optional<std::string>& employeeAuthUrl() const { return employeeAuthUrl_; }

    // ---- sign-in and device requests --------------------------------------
    Operation getValidCodeWithPhoneNum(const MCSendPermit& permit, const std::string& phone, CodeCallback callback);
    Operation signinValid(const MCSendPermit& permit, const MCSigninValidParma& param, CompaniesCallback callback);
    Operation loadEmployeeAuthUrl(const MCSendPermit& permit, const std::string& regId, TextCallback callback);
    Operation bossDoSiginWithParam(const MCSendPermit& permit, const MCBossSiginParam& param, CodeCallback callback);
    Operation tallwickPushRegisterLHMCCallback(const MCSendPermit& permit, std::function<void(bool)> callback);
    Operation employeeSigninWithCallback(const MCSendPermit& permit, CodeCallback callback);
    Operation staffLoginOutWithCallback(const MCSendPermit& permit, CodeErrorCallback callback);

    // ---- store requests ---------------------------------------------------
    Operation loadMerchantSettingInfo(RecordCallback<MCMerchantSettingInfo> callback);
    Operation getCompanyInfoWithCallback(RecordCallback<MCCompanyInfo> callback);
    // A plain request: no session id, no re-login.
    Operation saveCompanyInofWithParam(const MCSendPermit& permit, const Json& param, CodeCallback callback);
    Operation getCompanyBriefInfoWithCallback(RecordCallback<MCCompanyBriefInfo> callback);
    Operation setBusinessWorkStartTime(const MCSendPermit& permit, const std::string& openTime,
                                       const std::string& closeTime, CodeErrorCallback callback);
    Operation setDeskSwitchStatus(const MCSendPermit& permit, const std::string& status, CodeErrorCallback callback);
    // The same two with a plain (code) callback: a transport failure gives
    // its code as text, whose outcome (MCHttpUtil::outcomeOfCode) tells a
    // request that never left from one whose answer was lost.
    Operation setBusinessWorkStartTime(const MCSendPermit& permit, const std::string& openTime,
                                       const std::string& closeTime, CodeCallback callback);
    Operation setDeskSwitchStatus(const MCSendPermit& permit, const std::string& status, CodeCallback callback);
    Operation sendSuggestWithParam(const MCSendPermit& permit, const MCSendSuggestParam& param, CodeCallback callback);
    // The size is the integer value of "param"."fontSize" (0 when missing; -1,
    // no font, for a number past what an integer holds).
    Operation getPrintFontSetting(const std::optional<std::string>& entId,
                                  std::function<void(const std::string& code, std::int64_t fontSize)> callback);
    // Applies the store's ticket font to the print manager when the answer is "00".
    Operation loadPrintFontSettingFromServer(const std::optional<std::string>& entId);

    // ---- carried for the return-coupon and report screens ------------------
    Operation onOrOffReturnActivityWithParm(const MCSendPermit& permit, const std::optional<std::string>& status,
                                            CodeCallback callback);
    Operation updateReturnCouponInfoWithParam(const MCSendPermit& permit, const MCReturnCouponParam& param,
                                              CodeCallback callback);
    Operation getReturnCouponTemplateWithCallback(RecordCallback<MCGetReturnTemplates> callback);
    Operation savePreviewWithParam(const MCSendPermit& permit, const MCSavePreviewParam& param, TextCallback callback);
    Operation saveReturnCouponWebTemplateWithParam(const MCSendPermit& permit, const MCSavePreviewParam& param,
                                                   CodeCallback callback);
    Operation getPreviewUrlWithCallback(TextCallback callback);
    Operation getReturnCouponActivityWithCallback(RecordCallback<MCGetReturnCouponDataInfo> callback);
    Operation changeTemplateWithParam(const MCSendPermit& permit, const std::optional<std::string>& templateId,
                                      CodeCallback callback);
    Operation getAccountBalanceWithParam(const MCAccountBalanceParam& param,
                                         RecordCallback<MCAccountJournalListInfo> callback);
    // Sends only `page`; the callback gets the record, or nullptr on a
    // transport failure.
    Operation getAccountBalanceNewWithParam(const MCAccountBalanceParam& param,
                                            std::function<void(const std::shared_ptr<MCAccountJournalResult>&)> callback);
    Operation getSettleHistoryWithParam(const MCAccountBalanceParam& param,
                                        RecordCallback<MCSettleHistoryInfo> callback);

    // The device identity sent with sign-in and push requests.
    static std::string deviceId();
    static std::string deviceModelName();
    // The system version as the number the servers want: its first two parts.
    static std::string deviceOsVersion();

private:
    // Session request to the session's store server at `path`.
    Operation sessionPost(const std::string& path, const Json& params, std::function<void(const Json&)> onReply,
                          std::function<void(const std::shared_ptr<NSError>&)> onFail);
    // The same for a change, under its permit.
    Operation sessionChange(const MCSendPermit& permit, const std::string& path, const Json& params,
                            std::function<void(const Json&)> onReply,
                            std::function<void(const std::shared_ptr<NSError>&)> onFail);
    Operation codeRequest(const MCSendPermit& permit, const std::string& path, const Json& params,
                          CodeCallback callback);
    Operation codeErrorRequest(const MCSendPermit& permit, const std::string& path, const Json& params,
                               CodeErrorCallback callback);
    // Cookie-clearing login that stores the JSESSIONID of the login URL's host.
    static std::optional<std::string> sessionCookieFor(const std::string& loginUrl);
    // Signs in at `url` with the cookies of any earlier session dropped. On
    // "00" the account takes the new session id, the login type and what
    // `fill` reads from the reply, and is saved; the callback hears the code.
    static Operation signin(const MCSendPermit& permit, const std::string& url, const Json& params, MCLoginType type,
                            std::function<void(const Json& reply, MCAccount& account)> fill, CodeCallback callback);

    std::optional<std::string> employeeAuthUrl_;
};
