/*
 * Checks the account manager's requests from the call to the stored result. A test calls the
 * manager, runs the loop until the callback has answered, and then compares what the callback was
 * given, what the simulator recorded of the request and what the account, the defaults or the
 * cookies hold. Overridden replies bring in the refusals, broken answers and delays. Two kinds of
 * request are told apart: store requests carry the session id and lead to a new login on "111",
 * while plain ones carry none and hand "111" to the caller.
 */
#include "Tests/Classes/core/CoreTestFixture.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCBossCompany.h"
#include "Classes/core/MCMerchantSettingInfo.h"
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
#include "Platform/Foundation/NSUserDefaults.h"

#include <optional>
#include "Tests/support/SendPermitForTesting.h"

using MCAccountManagerTest = CoreTest;

namespace {
// Asks for the shared instance at each call, so no test goes on using one from before a
// resetForTesting.
std::shared_ptr<MCAccountManager> manager() { return MCAccountManager::sharedInstance(); }

// Runs until the flag is set; the callback must have come on the main thread.
template <class T>
bool waitFor(const std::optional<T>& v) {
    // The optional is the flag: false, 0 or an empty text counts as an answer, and only a missing
    // value keeps the loop running. If the wait gives up, the result is false, so callers assert
    // it before they read the value.
    return testenv::runUntil([&] { return v.has_value(); });
}
} // namespace

// ---------------------------------------------------------------- SMS code

TEST_F(MCAccountManagerTest, SmsCodeGoesToTheWebHostAndNeedsACallback) {
    // This call comes first so that the request count further down covers both calls.
    EXPECT_EQ(manager()->getValidCodeWithPhoneNum(MCSendPermitForTesting::permit(), StoreSim::kOneStoreBossPhone, nullptr), nullptr);
    std::optional<std::string> code;
    manager()->getValidCodeWithPhoneNum(MCSendPermitForTesting::permit(), StoreSim::kOneStoreBossPhone, [&](const std::string& c) {
        EXPECT_TRUE(MainQueue::isMainThread());
        code = c;
    });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "00");
    const auto reqs = sim->requests();
    ASSERT_EQ(reqs.size(), 1u); // the call without callback sent nothing
    EXPECT_EQ(reqs[0]["target"], "/sdm/vcode/generateCode.action");
    // The parameters are compared as one object, so an extra one fails the test just as a missing
    // one does.
    EXPECT_EQ(reqs[0]["params"], Json({{"phone", StoreSim::kOneStoreBossPhone}, {"action", "1"}}));
}

TEST_F(MCAccountManagerTest, VerificationStoresTokenAndTheLastStoresServer) {
    // A session of someone else is ended first.
    auto old = MCAccount::currentAccount();
    // Both values are checked to be gone after the verification, which would prove nothing on an
    // account that started out empty.
    old->loginType = MCLoginTypeEmployee;
    old->sessionId = "OLD";
    old->save();

    MCSigninValidParma p;
    p.phone = StoreSim::kTwoStoreBossPhone;
    p.code = StoreSim::kTwoStoreBossSmsCode;
    p.action = "1";
    std::optional<std::string> code;
    std::optional<std::vector<std::shared_ptr<MCBossCompany>>> stores;
    manager()->signinValid(MCSendPermitForTesting::permit(), p, [&](const std::string& c, const auto& s) {
        stores = s;
        code = c;
    });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "00");
    ASSERT_TRUE(stores);
    ASSERT_EQ(stores->size(), 2u);
    EXPECT_EQ((*stores)[0]->entId, "E2001");
    EXPECT_EQ((*stores)[0]->shortName, "鹭禾茶餐厅");
    EXPECT_TRUE((*stores)[0]->isBefore);
    // The second store is checked two levels down, so the parsing has to reach the functions
    // inside a function and not just the store's own fields.
    EXPECT_EQ((*stores)[1]->functions->at(0)->subFunction->at(0)->funType, "smallTicket");

    auto a = MCAccount::currentAccount();
    EXPECT_EQ(a->loginType, MCLoginTypeNone);
    EXPECT_FALSE(a->sessionId);
    EXPECT_EQ(a->appNodeUrl, sim->nodeUrl("s3")); // the last store's, whichever is chosen later
    // The expected token is read from the simulator's own state for this phone, since it is issued
    // during the verification.
    EXPECT_EQ(a->token, sim->state("/tokens")[StoreSim::kTwoStoreBossPhone]);
    EXPECT_EQ(sim->requests()[0]["params"]["code"], StoreSim::kTwoStoreBossSmsCode);

    // The boss then signs in to the first store, through the last store's server.
    MCBossSiginParam login;
    login.phone = p.phone;
    // E2001 is the first store, while the account holds the second store's address, s3. The "/s3"
    // checked at the end can therefore only come from the verification and not from the store
    // chosen here.
    login.entId = "E2001";
    login.tokenId = a->token;
    std::optional<std::string> loginCode;
    manager()->bossDoSiginWithParam(MCSendPermitForTesting::permit(), login, [&](const std::string& c) { loginCode = c; });
    ASSERT_TRUE(waitFor(loginCode));
    EXPECT_EQ(*loginCode, "00");
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").at(0)["node"], "/s3");
}

TEST_F(MCAccountManagerTest, AFailedVerificationStillResetsTheSession) {
    // Signing in first gives the account a login type, a token and a server address to lose.
    ASSERT_TRUE(signInOneStoreBoss());
    MCSigninValidParma p;
    p.phone = StoreSim::kOneStoreBossPhone;
    p.code = "000000";
    p.action = "1";
    std::optional<std::string> code;
    // Starts as true, so the check below passes only if the callback was really given no stores.
    bool hadStores = true;
    manager()->signinValid(MCSendPermitForTesting::permit(), p, [&](const std::string& c, const auto& s) {
        hadStores = s.has_value();
        code = c;
    });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "02");
    EXPECT_FALSE(hadStores);
    auto a = MCAccount::currentAccount();
    EXPECT_EQ(a->loginType, MCLoginTypeNone);
    EXPECT_FALSE(a->token);
    EXPECT_FALSE(a->appNodeUrl);
    EXPECT_EQ(signouts, 0); // ended without the notification
}

TEST_F(MCAccountManagerTest, AServerAddressThatIsNotHttpIsNeverUsed) {
    // Two addresses with other schemes and an empty one. In each case the token of the same reply
    // is still stored and the code is still "00": an unusable address is left out without voiding
    // the verification.
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        sim->overridePath("/sdm/vcode/verifyCode.action",
                          {{"json",
                            {{"returnCode", "00"},
                             {"data", {{"tokenId", "T"}, {"companyInfo", {{{"entId", "E9"}, {"helpdeskUrl", url}}}}}}}}});
        MCSigninValidParma p;
        p.phone = StoreSim::kOneStoreBossPhone;
        p.code = StoreSim::kOneStoreBossSmsCode;
        std::optional<std::string> code;
        manager()->signinValid(MCSendPermitForTesting::permit(), p, [&](const std::string& c, const auto&) { code = c; });
        ASSERT_TRUE(waitFor(code)) << url;
        auto a = MCAccount::currentAccount();
        EXPECT_EQ(a->token, "T") << url;
        EXPECT_FALSE(a->appNodeUrl) << url;
    }
}

// ---------------------------------------------------------------- logins

TEST_F(MCAccountManagerTest, BossLoginClearsCookiesAndTakesTheSessionCookieOfItsHost) {
    // The first cookie belongs to the simulator's own address and the second to another host, so
    // the login has to clear both kinds. The second also has the session cookie's name: a search
    // by name alone could pick up "STALE".
    NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie({"other", "1", "127.0.0.1", "/", false, false});
    NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie({"JSESSIONID", "STALE", "elsewhere.com", "/", false, false});
    ASSERT_TRUE(signInOneStoreBoss());
    const auto cookies = NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies();
    ASSERT_EQ(cookies.size(), 1u);
    auto a = MCAccount::currentAccount();
    EXPECT_EQ(a->loginType, MCLoginTypeBoss);
    EXPECT_EQ(a->sessionId, cookies[0].value);
    // The account, the cookie storage and the simulator must all hold the same single session id.
    EXPECT_EQ(liveSessions(), std::vector<std::string>{cookies[0].value});
}

TEST_F(MCAccountManagerTest, BossLoginAnswers) {
    ASSERT_TRUE(signInOneStoreBoss());
    // The token and session id of this account are what the cases below compare with.
    const auto before = MCAccount::currentAccount();
    struct Case {
        const char* name;
        Json reply;
        std::string code;
        // True if the reply's token must end up on the account. An empty token and the token of a
        // refused login must both leave the old one in place.
        bool tokenReplaced;
    };
    const Case cases[] = {
        // Without a Set-Cookie the session id stays as it was.
        {"empty token keeps the old one", {{"returnCode", "00"}, {"tokenId", ""}}, "00", false},
        {"new token", {{"returnCode", "00"}, {"tokenId", "NEWTOKEN"}}, "00", true},
        {"refused", {{"returnCode", "-2"}, {"tokenId", "X"}}, "-2", false},
    };
    for (const auto& c : cases) {
        auto a = MCAccount::currentAccount();
        // Puts the first token back for each case. Without this the refused case would start with
        // the "NEWTOKEN" of the case before it and fail its comparison with the old token.
        a->token = before->token;
        a->save();
        sim->overridePath("/lhmc/login.action", {{"json", c.reply}});
        MCBossSiginParam p;
        p.phone = StoreSim::kOneStoreBossPhone;
        p.entId = "E1001";
        p.tokenId = before->token;
        std::optional<std::string> code;
        manager()->bossDoSiginWithParam(MCSendPermitForTesting::permit(), p, [&](const std::string& got) { code = got; });
        ASSERT_TRUE(waitFor(code)) << c.name;
        EXPECT_EQ(*code, c.code) << c.name;
        auto after = MCAccount::currentAccount();
        EXPECT_EQ(after->token, c.tokenReplaced ? std::optional<std::string>("NEWTOKEN") : before->token) << c.name;
        EXPECT_EQ(after->sessionId, before->sessionId) << c.name;
    }
    // A transport failure gives its code text.
    // A transport failure gives its code text: the server's own error status,
    // and a gateway's (which tells that the server's answer is unknown).
    for (const auto& [status, expected] : std::vector<std::pair<int, std::string>>{{500, "-1011"}, {502, "-502"}}) {
        // The override also sets the return code "00", so a client that ignored the HTTP status
        // would report success. Status 500 has to come out as "-1011", Foundation's code for a bad
        // server response, and 502 as "-502".
        sim->overridePath("/lhmc/login.action", {{"status", status}, {"returnCode", "00"}});
        std::optional<std::string> code;
        MCBossSiginParam p;
        manager()->bossDoSiginWithParam(MCSendPermitForTesting::permit(), p, [&](const std::string& got) { code = got; });
        ASSERT_TRUE(waitFor(code));
        EXPECT_EQ(*code, expected);
    }
}

TEST_F(MCAccountManagerTest, DeviceLoginAfterAuthorisation) {
    auto a = MCAccount::currentAccount();
    // No verification runs in this test, so the store id and the address of the store's server are
    // put on the account by hand; the device login uses both.
    a->entId = "E1001";
    a->appNodeUrl = sim->nodeUrl("s1");
    a->save();

    std::optional<std::string> code;
    manager()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [&](const std::string& c) { code = c; });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "02"); // not authorised yet
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);

    // Only the authorisation changes between the two identical calls, so it alone accounts for the
    // step from "02" to "00".
    sim->authoriseDevice(MCAccountManager::deviceId(), "E1001");
    // Without this the wait below would end at once on the "02" of the first call.
    code.reset();
    manager()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [&](const std::string& c) { code = c; });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "00");
    auto after = MCAccount::currentAccount();
    EXPECT_EQ(after->loginType, MCLoginTypeEmployee);
    // The test never set the name or the administrator's number, so both must have come with the
    // login's answer.
    EXPECT_EQ(after->entShortName, "鹭禾小馆");
    EXPECT_EQ(after->adminNo, "13800000001");
    EXPECT_EQ(liveSessions(), std::vector<std::string>{after->sessionId.value()});
    // The refused attempt was recorded too; back() takes the later, successful one.
    const auto req = sim->requestsTo("/wxLogin/deviceLogin.action").back();
    EXPECT_EQ(req["params"], Json({{"deviceId", MCAccountManager::deviceId()}, {"product", "lhmc"}, {"entId", "E1001"}}));
    EXPECT_EQ(MCAccountManager::deviceId().size(), 32u);
}

TEST_F(MCAccountManagerTest, StaffSignOutEndsTheServerSessionAndForgetsTheAuthorisationUrl) {
    // Authorised in advance, so that the sign-in below succeeds and there is a server session to
    // end.
    sim->authoriseDevice(MCAccountManager::deviceId(), "E1001");
    auto a = MCAccount::currentAccount();
    a->entId = "E1001";
    a->appNodeUrl = sim->nodeUrl("s1");
    a->save();
    std::optional<std::string> url;
    manager()->loadEmployeeAuthUrl(MCSendPermitForTesting::permit(), "abc", [&](const std::string&, const std::optional<std::string>& u) {
        // A missing address becomes an empty text, which still ends the wait; the check on
        // employeeAuthUrl then shows whether the manager kept one.
        url = u.value_or("");
    });
    ASSERT_TRUE(waitFor(url));
    ASSERT_TRUE(manager()->employeeAuthUrl());
    std::optional<std::string> code;
    manager()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [&](const std::string& c) { code = c; });
    ASSERT_TRUE(waitFor(code));

    // Signing out without a callback gives null and sends nothing, which the single recorded
    // request at the end confirms.
    EXPECT_EQ(manager()->staffLoginOutWithCallback(MCSendPermitForTesting::permit(), nullptr), nullptr);
    // The outer optional tells whether the callback ran, the inner one what it was given. Success
    // is a code with no text, so the two levels are needed to tell "no text" from "no answer".
    std::optional<std::optional<std::string>> got, text;
    manager()->staffLoginOutWithCallback(MCSendPermitForTesting::permit(), [&](const auto& c, const auto& t) {
        text = t;
        got = c;
    });
    ASSERT_TRUE(waitFor(got));
    EXPECT_EQ(*got, "00");
    EXPECT_FALSE(*text);
    EXPECT_TRUE(liveSessions().empty());
    EXPECT_FALSE(manager()->employeeAuthUrl());
    EXPECT_EQ(sim->requestsTo("/lhmc/staffLoginOut.action").size(), 1u);
}

// ---------------------------------------------------------------- push

TEST_F(MCAccountManagerTest, PushRegistrationNeedsAToken) {
    ASSERT_TRUE(signInOneStoreBoss());
    // Drops the sign-in's own requests, so that the empty list below speaks for the push call
    // alone.
    sim->clearRequests();
    std::optional<bool> ok;
    // Without a push token the callback gets false before the call returns. That is why the result
    // is checked without running the loop.
    EXPECT_EQ(manager()->tallwickPushRegisterLHMCCallback(MCSendPermitForTesting::permit(), [&](bool b) { ok = b; }), nullptr);
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(*ok);
    EXPECT_TRUE(sim->requests().empty());

    MCRemotePushNotificationManager::sharedInstance()->registerToServer(MCSendPermitForTesting::permit(), Bytes{0x0a, 0xff, 0x10},
                                                                        [&](bool b) { ok = b; });
    // The flag still holds the false of the first call. Clearing it after the send works because
    // the server's answer arrives only while the loop runs.
    ok.reset();
    ASSERT_TRUE(waitFor(ok));
    EXPECT_TRUE(*ok);
    const auto req = sim->requestsTo("/wpnq/registerLHMC.action").at(0);
    EXPECT_EQ(req["node"], "/s1");
    const Json& p = req["params"];
    // The token bytes are sent as two lower-case hex digits each with the leading zero kept: 0a,
    // ff, 10 becomes "0aff10".
    EXPECT_EQ(p["regId"], "0aff10");
    EXPECT_EQ(p["alias"], MCAccountManager::deviceId());
    // This parameter carries the store id and not the boss's phone number.
    EXPECT_EQ(p["userAcount"], "E1001");
    EXPECT_EQ(p["osType"], "2");
    EXPECT_EQ(p["appVersion"], kMCAppShortVersion);
    EXPECT_TRUE(p.contains("deviceModel"));
    EXPECT_EQ(p["deviceOsVersion"], MCAccountManager::deviceOsVersion());
    // No position found means that the version holds nothing but digits and dots.
    EXPECT_EQ(MCAccountManager::deviceOsVersion().find_first_not_of("0123456789."), std::string::npos);

    // The token handed over above is still known, so this call does go out, and here it is the
    // server's "01" that turns into false.
    sim->overridePath("/wpnq/registerLHMC.action", {{"returnCode", "01"}});
    ok.reset();
    manager()->tallwickPushRegisterLHMCCallback(MCSendPermitForTesting::permit(), [&](bool b) { ok = b; });
    ASSERT_TRUE(waitFor(ok));
    EXPECT_FALSE(*ok);
}

TEST_F(MCAccountManagerTest, AuthorisationUrlKeepsTheLastGoodOne) {
    std::optional<std::string> code;
    std::optional<std::string> url;
    auto load = [&] {
        // Each load starts without a code; otherwise the second one would return at once with the
        // answer of the first.
        code.reset();
        manager()->loadEmployeeAuthUrl(MCSendPermitForTesting::permit(), "0aff10", [&](const std::string& c, const std::optional<std::string>& u) {
            url = u;
            code = c;
        });
        return waitFor(code);
    };
    ASSERT_TRUE(load());
    EXPECT_EQ(*code, "00");
    ASSERT_TRUE(url);
    EXPECT_NE(url->find("?authId="), std::string::npos);
    EXPECT_NE(url->find("&regId=0aff10"), std::string::npos);
    const auto req = sim->requestsTo("/sdm/web/wx/authUrl.action").at(0);
    EXPECT_EQ(req["params"]["deviceOsType"], "2");
    EXPECT_EQ(req["params"]["product"], "lhmc");
    EXPECT_EQ(req["params"]["regId"], "0aff10");
    // Copied, since the later loads overwrite the variable.
    const std::string first = *url;

    // A refusal gives the callback its code together with the address kept from the last success.
    sim->overridePath("/sdm/web/wx/authUrl.action", {{"returnCode", "05"}});
    ASSERT_TRUE(load());
    EXPECT_EQ(*code, "05");
    EXPECT_EQ(url, first);

    // A transport failure gives the callback no address at all, yet the manager still holds the
    // first one.
    sim->overridePath("/sdm/web/wx/authUrl.action", {{"status", 500}});
    ASSERT_TRUE(load());
    EXPECT_EQ(*code, "-1011");
    EXPECT_FALSE(url);
    EXPECT_EQ(manager()->employeeAuthUrl(), first);
}

TEST_F(MCAccountManagerTest, AlertSwitchAndUnregistrationArePlainFiveSecondRequests) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto push = MCRemotePushNotificationManager::sharedInstance();
    std::optional<std::string> code;
    push->updateSendMsgSwith(MCSendPermitForTesting::permit(), true, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "00");
    auto req = sim->requestsTo("/order/updateSendMsgSwitch.action").at(0);
    // The switch is sent inverted: true goes out as "0" here, and false as "1" further down.
    EXPECT_EQ(req["params"], Json({{"bizId", MCAccountManager::deviceId()}, {"product", "lhmc"}, {"sendMsgSwitch", "0"}}));
    // No session id is sent although a boss is signed in, which is what sets a plain request apart
    // from a store request.
    EXPECT_TRUE(req["sessionId"].is_null());

    std::optional<bool> ok;
    // As with the registration, a missing push token is answered with false during the call, so
    // the value can be read straight away.
    EXPECT_EQ(push->unRegisterClient(MCSendPermitForTesting::permit(), [&](bool b) { ok = b; }), nullptr); // no token
    EXPECT_EQ(ok, false);

    // The answer is held back for 60000 ms, far past the five seconds the request may take, so
    // only the time limit can end it.
    sim->overridePath("/order/updateSendMsgSwitch.action", {{"delayMs", 60000}});
    code.reset();
    push->updateSendMsgSwith(MCSendPermitForTesting::permit(), false, [&](const std::string& c) { code = c; });
    // The request has to reach the simulator before the clock is moved on. Two entries are
    // expected because the first call went to the same path.
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo("/order/updateSendMsgSwitch.action").size() == 2; }));
    EXPECT_EQ(sim->requestsTo("/order/updateSendMsgSwitch.action")[1]["params"]["sendMsgSwitch"], "1");
    // Just past the five-second limit. The callback then gets "-1001", Foundation's code for a
    // request that timed out.
    testenv::advance(5.1);
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "-1001");
    sim->release();
}

// ---------------------------------------------------------------- store requests

TEST_F(MCAccountManagerTest, StoreRequestsSendTheirParametersAndMapTheirReplies) {
    ASSERT_TRUE(signInOneStoreBoss());
    // The session id that each request in the table below has to carry.
    const std::string sid = MCAccount::currentAccount()->sessionId.value();
    auto m = manager();
    struct Case {
        std::string path;
        Json params;
        // Starts the request and passes its return code to the function it is given. The manager's
        // callbacks come in several forms (code and record, optional code and text, record only),
        // and this reduces them to one text the loop can check.
        std::function<void(std::function<void(std::string)>)> send;
    };
    // These records are filled by the callbacks in the table and checked after the loop, so they
    // are declared outside both.
    std::shared_ptr<MCMerchantSettingInfo> setting;
    std::shared_ptr<MCCompanyInfo> company;
    std::shared_ptr<MCCompanyBriefInfo> brief;
    std::shared_ptr<MCGetReturnTemplates> templates;
    std::shared_ptr<MCGetReturnCouponDataInfo> page;
    std::shared_ptr<MCAccountJournalListInfo> journal;
    std::shared_ptr<MCAccountJournalResult> journalNew;
    std::shared_ptr<MCSettleHistoryInfo> settle;
    std::optional<std::string> previewUrl, previewUrl2;
    MCSendSuggestParam suggest;
    suggest.entId = "E1001";
    suggest.product = "lhmc";
    suggest.content = "出菜快一点";
    MCReturnCouponParam rc;
    rc.deadlineDay = "30";
    MCSavePreviewParam sp;
    sp.templateId = "T2";
    sp.news = "[]";
    MCAccountBalanceParam bal;
    bal.entId = "E1001";
    // Moves the parameter on from its first page; the three requests that use it are expected to
    // send page "2".
    bal.nextPage();

    // The order of the rows matters, because they act on one simulator. The settings are read
    // before the hours and the desk switch are changed, the templates before a page is saved, and
    // the activity after that save. In the callbacks "done" is copied, since the function that
    // received it has returned by the time the answer arrives, while the records are captured by
    // reference.
    const Case cases[] = {
        {"/web/catering/getStoreBaseInfo.action", Json::object(),
         [&](auto done) { m->loadMerchantSettingInfo([=, &setting](const std::string& c, const auto& r) { setting = r; done(c); }); }},
        {"/web/companyInfo/query.action", Json::object(),
         [&](auto done) { m->getCompanyInfoWithCallback([=, &company](const std::string& c, const auto& r) { company = r; done(c); }); }},
        {"/web/catering/getTodayCouponStatistics.action", Json::object(),
         [&](auto done) { m->getCompanyBriefInfoWithCallback([=, &brief](const std::string& c, const auto& r) { brief = r; done(c); }); }},
        {"/order/setBusinessTime.action", {{"openTime", "08:30"}, {"closeTime", "21:00"}},
         [&](auto done) { m->setBusinessWorkStartTime(MCSendPermitForTesting::permit(), "08:30", "21:00", [=](const auto& c, const auto&) { done(c.value_or("none")); }); }},
        {"/order/setDeskSwitchStatus.action", {{"status", "0"}},
         [&](auto done) { m->setDeskSwitchStatus(MCSendPermitForTesting::permit(), "0", [=](const auto& c, const auto&) { done(c.value_or("none")); }); }},
        {"/web/catering/addFeedBack.action", {{"entId", "E1001"}, {"product", "lhmc"}, {"content", "出菜快一点"}},
         [&](auto done) { m->sendSuggestWithParam(MCSendPermitForTesting::permit(), suggest, done); }},
        {"/web/catering/updateReturnCouponActivityStatus.action", {{"status", "2"}},
         [&](auto done) { m->onOrOffReturnActivityWithParm(MCSendPermitForTesting::permit(), "2", done); }},
        {"/web/catering/updateReturnCouponActivity.action", {{"deadlineDay", "30"}},
         [&](auto done) { m->updateReturnCouponInfoWithParam(MCSendPermitForTesting::permit(), rc, done); }},
        {"/web/catering/getReturnCouponTemplate.action", Json::object(),
         [&](auto done) { m->getReturnCouponTemplateWithCallback([=, &templates](const std::string& c, const auto& r) { templates = r; done(c); }); }},
        {"/web/catering/savePreview.action", {{"templateId", "T2"}, {"news", "[]"}},
         [&](auto done) { m->savePreviewWithParam(MCSendPermitForTesting::permit(), sp, [=, &previewUrl](const std::string& c, const auto& u) { previewUrl = u; done(c); }); }},
        {"/web/catering/saveReturnCouponWebTemplate.action", {{"templateId", "T2"}, {"news", "[]"}},
         [&](auto done) { m->saveReturnCouponWebTemplateWithParam(MCSendPermitForTesting::permit(), sp, done); }},
        {"/web/catering/getPreviewUrl.action", Json::object(),
         [&](auto done) { m->getPreviewUrlWithCallback([=, &previewUrl2](const std::string& c, const auto& u) { previewUrl2 = u; done(c); }); }},
        {"/web/catering/getReturnCouponActivity.action", Json::object(),
         [&](auto done) { m->getReturnCouponActivityWithCallback([=, &page](const std::string& c, const auto& r) { page = r; done(c); }); }},
        {"/web/catering/updateActivityTemplate.action", {{"templateId", "T2"}},
         [&](auto done) { m->changeTemplateWithParam(MCSendPermitForTesting::permit(), "T2", done); }},
        {"/order/queryAccountJournal.action", {{"entId", "E1001"}, {"page", "2"}},
         [&](auto done) { m->getAccountBalanceWithParam(bal, [=, &journal](const std::string& c, const auto& r) { journal = r; done(c); }); }},
        // Only the page, even though the record holds a store id.
        {"/order/queryAccountJournalNew.action", {{"page", "2"}},
         [&](auto done) { m->getAccountBalanceNewWithParam(bal, [=, &journalNew](const auto& r) { journalNew = r; done(r ? *r->returnCode : "none"); }); }},
        {"/order/querySettleHistoryForEnt.action", {{"entId", "E1001"}, {"page", "2"}},
         [&](auto done) { m->getSettleHistoryWithParam(bal, [=, &settle](const std::string& c, const auto& r) { settle = r; done(c); }); }},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that exactly one request may be recorded and it is the row's
        // own.
        sim->clearRequests();
        std::optional<std::string> code;
        c.send([&code](std::string got) {
            EXPECT_TRUE(MainQueue::isMainThread());
            code = got;
        });
        ASSERT_TRUE(waitFor(code)) << c.path;
        EXPECT_EQ(*code, "00") << c.path;
        const auto reqs = sim->requests();
        ASSERT_EQ(reqs.size(), 1u) << c.path;
        EXPECT_EQ(reqs[0]["path"], c.path);
        // Node and session id are the same for the whole table: these requests go to the signed-in
        // store's server with its session.
        EXPECT_EQ(reqs[0]["node"], "/s1") << c.path;
        EXPECT_EQ(reqs[0]["sessionId"], sid) << c.path;
        EXPECT_EQ(reqs[0]["params"], c.params) << c.path;
    }

    ASSERT_TRUE(setting);
    // Read by the first row, so these are the values from before the later rows set "0", "08:30"
    // and "21:00".
    EXPECT_EQ(setting->deskSwitchStatus, "1");
    EXPECT_EQ(setting->openTime, "09:00");
    EXPECT_EQ(setting->closeTime, "22:00");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->short_name, "鹭禾小馆");
    EXPECT_EQ(company->functions->size(), 3u);
    EXPECT_EQ(company->deviceList, std::vector<std::string>{"R7-前台"});
    EXPECT_EQ(company->pricePerPerson, NSDecimalNumber::fromString("68.5"));
    ASSERT_TRUE(brief);
    // Today's orders of E1001: 14, coming to 100100 fen.
    EXPECT_EQ(brief->orderCount, 14);
    EXPECT_EQ(brief->consumeAmountByFen, "100100");
    ASSERT_TRUE(templates);
    EXPECT_EQ(templates->templateId, "T1");
    ASSERT_EQ(templates->data->size(), 2u);
    // The draft's own address, then the published page's (which the save
    // above replaced with the page sent: template T2, no blocks).
    ASSERT_TRUE(previewUrl);
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the address and leaves the draft's own id open.
    EXPECT_EQ(previewUrl->rfind(sim->baseUrl() + "/m/promotion.html?entId=E1001&draft=", 0), 0u) << *previewUrl;
    EXPECT_EQ(previewUrl2, sim->baseUrl() + "/m/promotion.html?entId=E1001");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->templateId, "T2");
    ASSERT_TRUE(page->news);
    // The page was saved with the text "[]", which has to come back as a list without entries and
    // not as a missing list.
    EXPECT_TRUE(page->news->empty());
    ASSERT_TRUE(journal);
    // The balance the journal screen counts, and page 2 of the same entries.
    EXPECT_EQ(journal->currentAmount->longLongValue(), 17938182);
    EXPECT_EQ(journal->accountJournal->at(0)->info, "订单收款 A2桌");
    EXPECT_EQ(journal->accountJournal->at(0)->createTime, "2026-12-11 19:05:33");
    ASSERT_TRUE(journalNew);
    EXPECT_EQ(journalNew->accountJournalDay->at(0)->inStr, "3500");
    // The store's five withdrawals fit on page 1: page 2 is past the last.
    ASSERT_TRUE(settle);
    // The page asked for is reported back even though it lies beyond the total of 1, and its list
    // is present but empty.
    EXPECT_EQ(settle->page, 2);
    EXPECT_EQ(settle->totalPage, 1);
    ASSERT_TRUE(settle->settleList);
    EXPECT_TRUE(settle->settleList->empty());

    // The settings the screen changed are what the store now reports.
    std::optional<std::string> code;
    m->loadMerchantSettingInfo([&](const std::string& c, const auto& r) {
        setting = r;
        code = c;
    });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(setting->deskSwitchStatus, "0");
    EXPECT_EQ(setting->openTime, "08:30");
}

TEST_F(MCAccountManagerTest, StoreSettingsWithoutHoursOrWithoutData) {
    // This store has no opening hours, unlike the one used in the other settings test.
    ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001"));
    std::optional<std::string> code;
    std::shared_ptr<MCMerchantSettingInfo> info;
    auto load = [&] {
        code.reset();
        manager()->loadMerchantSettingInfo([&](const std::string& c, const auto& r) {
            info = r;
            code = c;
        });
        return waitFor(code);
    };
    ASSERT_TRUE(load());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->deskSwitchStatus, "0");
    // Hours that were never set have to arrive as no value, so that a screen can tell them from a
    // time.
    EXPECT_FALSE(info->openTime);
    EXPECT_FALSE(info->closeTime);

    // The variable still holds the record of the first load, so the null below shows that a
    // refusal delivers no record.
    sim->overridePath("/web/catering/getStoreBaseInfo.action", {{"returnCode", "01"}});
    ASSERT_TRUE(load());
    EXPECT_EQ(*code, "01");
    EXPECT_EQ(info, nullptr);
}

TEST_F(MCAccountManagerTest, TicketFontIsAppliedOnlyOnSuccess) {
    ASSERT_TRUE(signInOneStoreBoss());
    // The size reported and the size stored are listed separately because they can differ: a reply
    // of 3 reaches the callback as 3, while the stored 7 stays.
    struct Case {
        Json reply;
        std::int64_t stored; // what "printer_font" holds afterwards (it starts at 7)
        std::int64_t size;   // what the callback is given
    };
    // A text is read as a number, so "1" gives 1 and "large" gives 0. A null size and a missing
    // "param" also give 0, and that 0 does replace the stored 7. A number out of range gives -1
    // and is not stored. The last row is refused with "01": the callback still gets its 1, but
    // nothing is stored.
    const Case cases[] = {
        {{{"returnCode", "00"}, {"param", {{"fontSize", 1}}}}, 1, 1},
        {{{"returnCode", "00"}, {"param", {{"fontSize", "1"}}}}, 1, 1},
        {{{"returnCode", "00"}, {"param", {{"fontSize", "large"}}}}, 0, 0},
        {{{"returnCode", "00"}, {"param", {{"fontSize", nullptr}}}}, 0, 0},
        {{{"returnCode", "00"}}, 0, 0},
        {{{"returnCode", "00"}, {"param", {{"fontSize", 3}}}}, 7, 3}, // the print manager refuses 3
        {{{"returnCode", "00"}, {"param", {{"fontSize", 1.0}}}}, 1, 1},
        // Past what an integer holds: no font, the stored one stays (not the 0 of a missing size).
        {{{"returnCode", "00"}, {"param", {{"fontSize", 1e30}}}}, 7, -1},
        {{{"returnCode", "00"}, {"param", {{"fontSize", -1e30}}}}, 7, -1},
        {{{"returnCode", "00"}, {"param", {{"fontSize", 18446744073709551615ULL}}}}, 7, -1},
        {{{"returnCode", "01"}, {"param", {{"fontSize", 1}}}}, 7, 1},
    };
    auto defaults = NSUserDefaults::standardUserDefaults();
    for (const auto& c : cases) {
        // Each case starts again at 7, a size that none of the replies contains, so a 7 afterwards
        // means that nothing was written.
        defaults->setInteger(7, kMCPrinterFontKey);
        sim->overridePath("/order/queryPrintFont.action", {{"json", c.reply}});
        std::optional<std::int64_t> size;
        manager()->getPrintFontSetting("E1001", [&](const std::string&, std::int64_t s) { size = s; });
        ASSERT_TRUE(waitFor(size)) << c.reply.dump();
        EXPECT_EQ(*size, c.size) << c.reply.dump();
        // Drops the request of the call above, so that the wait and the check below see only the
        // next one.
        sim->clearRequests();
        manager()->loadPrintFontSettingFromServer("E1001");
        // This load has no callback to wait for. Waiting for the request first keeps the quiet
        // check from passing before anything was sent; once the network is quiet, the answer has
        // been handled and the default can be read.
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requests().empty(); }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(defaults->integerForKey(kMCPrinterFontKey), c.stored) << c.reply.dump();
        EXPECT_EQ(sim->requests()[0]["params"]["entId"], "E1001");
    }
    // No store id sends the empty text.
    sim->clearRequests();
    std::optional<std::int64_t> size;
    manager()->getPrintFontSetting(std::nullopt, [&](const std::string&, std::int64_t s) { size = s; });
    ASSERT_TRUE(waitFor(size));
    EXPECT_EQ(sim->requests()[0]["params"]["entId"], "");
}

TEST_F(MCAccountManagerTest, StoreInformationUpdateIsAPlainRequest) {
    ASSERT_TRUE(signInOneStoreBoss());
    // Removes the requests of the sign-in. The first entry is then the update, and a login counted
    // further down could only be a new one.
    sim->clearRequests();
    std::optional<std::string> code;
    manager()->saveCompanyInofWithParam(MCSendPermitForTesting::permit(), {{"entId", "E1001"}, {"tel", "5550000"}}, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "00");
    EXPECT_TRUE(sim->requests()[0]["sessionId"].is_null());
    EXPECT_EQ(sim->state("/stores/E1001/companyInfo/tel"), "5550000");

    // Its "111" reaches the callback: no re-login.
    sim->overridePath("/web/companyInfo/update.action", {{"returnCode", "111"}});
    code.reset();
    manager()->saveCompanyInofWithParam(MCSendPermitForTesting::permit(), {{"entId", "E1001"}}, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "111");
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").size(), 0u);
}

// A program started again on the same data directory signs in silently from
// the stored session; the plain store-information update has no session id in
// its URL, so it needs the session cookie the login left, read back with the
// rest of what the program keeps.
TEST_F(MCAccountManagerTest, StoreInformationUpdateCarriesTheSessionCookieAfterARestart) {
    ASSERT_TRUE(signInOneStoreBoss());
    const std::string sessionId = MCAccount::currentAccount()->sessionId.value_or("");
    // With an empty id the account and cookie comparisons below would say little, so the test
    // stops here.
    ASSERT_FALSE(sessionId.empty());

    struct Case {
        const char* what;
        bool cookieFileLost;
        const char* code;
    };
    // The second case shows what the first one rules out: without the cookie
    // the server cannot find the store.
    for (const Case c : {Case{"restart", false, "00"}, Case{"cookie file lost", true, "111"}}) {
        SCOPED_TRACE(c.what);
        // Imitates a new start of the program. The defaults are kept in both cases, so the account
        // still knows its session id, as the assertion below confirms; the cookies are lost in the
        // second case only.
        NSUserDefaults::resetStandardForTesting(false);
        NSHTTPCookieStorage::resetSharedForTesting(c.cookieFileLost);
        MCHttpUtil::resetForTesting();
        MCAccountManager::resetForTesting();
        ASSERT_EQ(MCAccount::currentAccount()->sessionId, sessionId);

        sim->clearRequests();
        std::optional<std::string> code;
        // Sends "5551" after the restart and "5552" with the cookies lost, so the number the store
        // ends up with tells which update got through.
        manager()->saveCompanyInofWithParam(MCSendPermitForTesting::permit(), {{"entId", "E1001"}, {"tel", std::string("555") + (c.cookieFileLost ? "2" : "1")}},
                                            [&](const std::string& got) { code = got; });
        ASSERT_TRUE(waitFor(code));
        EXPECT_EQ(*code, c.code);
        const auto sent = sim->requestsTo("/web/companyInfo/update.action");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0]["sessionId"].is_null());
        // The account has the session id in both cases, but this request can carry it only as a
        // cookie; with the cookie file gone the header is empty.
        EXPECT_EQ(sent[0]["cookie"], c.cookieFileLost ? "" : "JSESSIONID=" + sessionId);
        // No silent re-login for the plain request, either way.
        EXPECT_EQ(sim->requestsTo("/lhmc/login.action").size(), 0u);
    }
    // Still the first case's number: the update answered with "111" changed nothing.
    EXPECT_EQ(sim->state("/stores/E1001/companyInfo/tel"), "5551");
}

TEST_F(MCAccountManagerTest, FailuresReachTheCallbacksInTheirOwnForms) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->overridePath("/order/setDeskSwitchStatus.action", {{"status", 500}});
    std::optional<std::optional<std::string>> code, text;
    manager()->setDeskSwitchStatus(MCSendPermitForTesting::permit(), "1", [&](const auto& c, const auto& t) {
        text = t;
        code = c;
    });
    ASSERT_TRUE(waitFor(code));
    // A transport failure leaves the code empty and puts the reason in the text, the reverse of a
    // success.
    EXPECT_FALSE(*code);
    ASSERT_TRUE(*text);
    EXPECT_FALSE((*text)->empty());

    // A failed re-login reads "再次登录发生错误" for the error-text requests and
    // "-999" for the others.
    sim->overridePath("/order/setBusinessTime.action", {{"returnCode", "111"}});
    code.reset();
    manager()->setBusinessWorkStartTime(MCSendPermitForTesting::permit(), "09:00", "21:00", [&](const auto& c, const auto& t) {
        text = t;
        code = c;
    });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*text, "再次登录发生错误");

    sim->overridePath("/web/catering/getTodayCouponStatistics.action", {{"returnCode", "111"}});
    std::optional<std::string> c2;
    // Starts as a real record, so the null below must have come from the callback.
    std::shared_ptr<MCCompanyBriefInfo> brief = std::make_shared<MCCompanyBriefInfo>();
    manager()->getCompanyBriefInfoWithCallback([&](const std::string& c, const auto& r) {
        brief = r;
        c2 = c;
    });
    ASSERT_TRUE(waitFor(c2));
    EXPECT_EQ(*c2, "-999");
    EXPECT_EQ(brief, nullptr);

    std::optional<bool> none;
    // The body is not JSON. The callback of this request has no code, so a null record is its only
    // sign of failure.
    sim->overridePath("/order/queryAccountJournalNew.action", {{"body", "oops"}, {"contentType", "text/html"}});
    MCAccountBalanceParam p;
    manager()->getAccountBalanceNewWithParam(p, [&](const auto& r) { none = (r == nullptr); });
    ASSERT_TRUE(waitFor(none));
    EXPECT_TRUE(*none);
}

TEST_F(MCAccountManagerTest, WithoutASessionStoreRequestsSendNothingAndNeverAnswer) {
    int answers = 0;
    auto m = manager();
    // Without a session the calls return null and leave their callbacks alone, unlike the push
    // calls without a token, which answer false. A caller that waits for an answer would wait for
    // good.
    EXPECT_EQ(m->loadMerchantSettingInfo([&](const auto&, const auto&) { ++answers; }), nullptr);
    EXPECT_EQ(m->setDeskSwitchStatus(MCSendPermitForTesting::permit(), "1", [&](const auto&, const auto&) { ++answers; }), nullptr);
    EXPECT_EQ(m->staffLoginOutWithCallback(MCSendPermitForTesting::permit(), [&](const auto&, const auto&) { ++answers; }), nullptr);
    EXPECT_EQ(m->getPrintFontSetting("E1001", [&](const auto&, auto) { ++answers; }), nullptr);
    MCAccountBalanceParam p;
    EXPECT_EQ(m->getAccountBalanceNewWithParam(p, [&](const auto&) { ++answers; }), nullptr);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // Moving the clock on by a minute and letting the network settle again gives a late answer or
    // an expired time limit the chance to show up before the count is read.
    testenv::advance(60);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(MCAccountManagerTest, TheLastMatchingSessionCookieGivesTheSessionId) {
    ASSERT_TRUE(signInOneStoreBoss());
    const auto token = MCAccount::currentAccount()->token;
    // Both cookies belong to the login URL's host; the one stored later wins.
    sim->overridePath("/lhmc/login.action",
                      {{"json", {{"returnCode", "00"}}},
                       {"headers", Json::array({Json::array({"Set-Cookie", "JSESSIONID=FIRST; Path=/"}),
                                                Json::array({"Set-Cookie", "JSESSIONID=SECOND; Path=/s1"})})}});
    MCBossSiginParam p;
    p.phone = StoreSim::kOneStoreBossPhone;
    p.entId = "E1001";
    p.tokenId = token;
    std::optional<std::string> code;
    manager()->bossDoSiginWithParam(MCSendPermitForTesting::permit(), p, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(waitFor(code));
    EXPECT_EQ(*code, "00");
    // A different path makes a different cookie, so the second does not replace the first and both
    // are stored. The session id therefore depends on which one the manager picks.
    ASSERT_EQ(NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies().size(), 2u);
    EXPECT_EQ(MCAccount::currentAccount()->sessionId, "SECOND");
}
