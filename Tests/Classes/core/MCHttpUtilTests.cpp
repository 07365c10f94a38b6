/*
 * Requests are sent through MCHttpUtil to a simulated store server, and the checks cover which of
 * the caller's blocks runs, how often, when, and what the simulator received. The blocks made by
 * onSuccess and onFail write into a shared Result, which a test reads once testenv has moved the
 * network or the clock on. The signed-in account, the simulator's overrides and request log, and
 * the Reachability override are shared state, so the order matters: sign in, clear the log, set
 * overrides, post, then pump. Session requests add a silent re-login and one repeat to that path.
 * The remaining tests look at URL joining, the list of server paths and the permits that changes
 * need.
 */
#include "Tests/Classes/core/CoreTestFixture.h"

#include "Classes/core/MCServerPaths.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Platform/Foundation/Reachability.h"
#include "Tests/support/SendPermitForTesting.h"

#include <optional>
#include <set>

namespace {
// The simulator's echo answers these tests as the program's paths are
// answered; listed as a change, like an unknown path used to be.
const bool kEchoListed = [] {
    // The hook lists the two paths again each time the reset hooks run, not once at load. A path
    // outside the list is refused before it is sent, so the echo tests depend on this.
    testenv::addResetHook([] {
        // Listed without asking for a permit, so postRequestJson may send it as it is, although
        // its kind is a change.
        MCServerPaths::listForTesting("sim/echo.action", MCPathKind::Update);
        // Used by the "nobody listening" case, whose address has to get past the list before the
        // connection itself can fail.
        MCServerPaths::listForTesting("x.action", MCPathKind::Update);
    });
    // The value carries nothing; initializing the constant is what runs the lambda and registers
    // the hook.
    return true;
}();

// Collects what one request told its caller. The blocks are counted, not flagged, so a request
// answered twice shows as 2 and not as a plain "done".
struct Result {
    int successes = 0;
    int failures = 0;
    Json reply;
    std::shared_ptr<NSError> error;
    // True after the first block of either kind. It can't tell one answer from two, so tests that
    // care let the network go quiet and then check the counters.
    bool done() const { return successes + failures > 0; }
};

// The block holds the Result by shared pointer, so a block that comes late still writes into a
// live object after the loop round that made it has ended.
MCHttpUtil::Success onSuccess(std::shared_ptr<Result> r) {
    return [r](const Json& reply) {
        ++r->successes;
        r->reply = reply;
    };
}

// Keeps the whole error, since tests read its domain, code, text and userInfo.
MCHttpUtil::Fail onFail(std::shared_ptr<Result> r) {
    return [r](const std::shared_ptr<NSError>& e) {
        ++r->failures;
        r->error = e;
    };
}

// The leading slash is part of the simulator's key for the path. The store's node ("/s1") is not:
// requestsTo(kBaseInfo) finds a request whose target began with "/s1/web/...".
const std::string kBaseInfo = "/web/catering/getStoreBaseInfo.action";

} // namespace

// The join drops whatever slashes end the base and begin the path, then puts one between them.
TEST(MCHttpUtilPaths, JoinsWithExactlyOneSlash) {
    struct Case {
        std::string base, path, url;
    };
    const Case cases[] = {
        {"http://h:1/s1/", "/a.action", "http://h:1/s1/a.action"},
        {"http://h:1/s1/", "a.action", "http://h:1/s1/a.action"},
        {"http://h:1/s1", "/a.action", "http://h:1/s1/a.action"},
        {"http://h:1/s1", "a.action", "http://h:1/s1/a.action"},
        {"http://h:1//", "//web/x.action", "http://h:1/web/x.action"},
        {"http://h:1", "sdm", "http://h:1/sdm"},
    };
    for (const auto& c : cases) EXPECT_EQ(MCHttpUtil::URLWithPath(c.base, c.path), c.url) << c.base << " + " << c.path;
}

TEST(MCHttpUtilPaths, OnlyHttpAndHttpsCountAsServerAddresses) {
    // The scheme is compared without regard to case.
    for (const std::string good : {"http://a/", "HTTPS://a.b/c"}) EXPECT_TRUE(MCHttpUtil::isWebURL(good)) << good;
    for (const std::string bad : {"", "http://", "file:///etc/passwd", "javascript:alert(1)", "ftp://a/", "a/http://b"})
        EXPECT_FALSE(MCHttpUtil::isWebURL(bad)) << bad;
}

using MCHttpUtilTest = CoreTest;

// Without a network the fail block runs inside the call itself, so a caller must have its own
// state ready before it posts.
TEST_F(MCHttpUtilTest, NoNetworkFailsBeforeReturningAndSendsNothing) {
    ASSERT_TRUE(signInOneStoreBoss());
    // Drops what signing in sent, so that the empty log checked at the end speaks for these calls
    // alone.
    sim->clearRequests();
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    EXPECT_FALSE(MCHttpUtil::isNetStatusEnable());

    auto plain = std::make_shared<Result>();
    auto op = MCHttpUtil::postRequestJson(sim->baseUrl() + "/sim/echo.action", Json::object(), onSuccess(plain),
                                          onFail(plain));
    // What a call returns compares equal to nullptr when no request is on its way, whichever block
    // has or hasn't run.
    EXPECT_EQ(op, nullptr);
    ASSERT_EQ(plain->failures, 1); // already, before the call returned
    EXPECT_EQ(plain->error->domain(), "com.tallwick.net");
    EXPECT_EQ(kq_codeStr(plain->error), "-501");
    EXPECT_EQ(plain->error->localizedDescription(), "无法链接到网络");

    auto session = std::make_shared<Result>();
    // The account is signed in, so the session variant gets as far as the network check and
    // answers -501. Signed out, it would stay silent instead.
    auto url = MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value(), kBaseInfo);
    EXPECT_EQ(MCHttpUtil::postRequestJsonNeedLogin(url, Json::object(), onSuccess(session), onFail(session)), nullptr);
    EXPECT_EQ(kq_codeStr(session->error), "-501");

    // Letting the network run dry shows that the early failure was the whole answer: no second
    // block and no request held back for later.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(plain->failures + plain->successes, 1);
    EXPECT_TRUE(sim->requests().empty());

    // Cellular data alone is enough.
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWWAN);
    // The two questions differ: over cellular data the Wi-Fi check says no while the general check
    // says yes, and it is the general one that must not block requests.
    EXPECT_FALSE(MCHttpUtil::isNetStatusWiFi());
    EXPECT_TRUE(MCHttpUtil::isNetStatusEnable());
}

// Before any answer, each call says what it did: the request is on its way
// (its block comes later, once), it was answered already (the fail block ran
// before the call returned) or nothing was sent (no block will ever come).
TEST_F(MCHttpUtilTest, EachRequestSaysWhetherItWasSentAnsweredAlreadyOrNotSent) {
    using Kind = MCSentRequest::Kind;
    struct Case {
        const char* name;
        // signedIn and network set the scene, session picks the call that needs a login, and
        // cancel withdraws the request right after the call returns.
        bool signedIn, network, session, cancel;
        Kind kind;
        // Blocks run by the time the call returns, and blocks run once everything has settled. A
        // request without network gives 1 and 1, a sent one 0 and 1, a cancelled one 0 and 0.
        int blocksBeforeReturn, blocksInAll;
    };
    // The last row fixes the order of the checks: with nobody signed in and no network, a session
    // request ends as NothingSent and not as AnsweredAlready, so the sign-in is judged first.
    const Case cases[] = {
        {"session request", true, true, true, false, Kind::Sent, 0, 1},
        {"plain request, nobody signed in", false, true, false, false, Kind::Sent, 0, 1},
        {"session request, cancelled", true, true, true, true, Kind::Sent, 0, 0},
        {"session request, no network", true, false, true, false, Kind::AnsweredAlready, 1, 1},
        {"plain request, no network", false, false, false, false, Kind::AnsweredAlready, 1, 1},
        {"session request, nobody signed in", false, true, true, false, Kind::NothingSent, 0, 0},
        {"session request, nobody signed in, no network", false, false, true, false, Kind::NothingSent, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets the account itself, because the one before may have left somebody signed
        // in.
        if (c.signedIn) ASSERT_TRUE(signInOneStoreBoss());
        else MCAccount::invalid();
        sim->clearRequests();
        Reachability::setOverrideForTesting(c.network ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        auto r = std::make_shared<Result>();
        // substr(1) takes the slash off kBaseInfo, since the node's address already ends with one
        // and the two are simply put together here.
        const MCSentRequest sent =
            c.session ? MCHttpUtil::postRequestJsonNeedLogin(sim->nodeUrl("s1") + kBaseInfo.substr(1), Json::object(),
                                                             onSuccess(r), onFail(r))
                      : MCHttpUtil::postRequestJson(sim->baseUrl() + "/sim/echo.action", Json::object(), onSuccess(r),
                                                    onFail(r));
        // Must be read before the network is pumped; after that, blocks run during the call can't
        // be told from later ones.
        const int blocksBeforeReturn = r->successes + r->failures;
        if (c.cancel) sent.cancel();
        // With the network back, a request that had only been queued would now go out and show up
        // in the simulator's log.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        // Going past the default time-out brings out a block that only a time-out would have run,
        // so the total below is final.
        testenv::advance(kMCHttpDefaultTimeout + 1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());

        // The kind is fixed when the call returns: the cancelled request still reports Sent and
        // still has its operation, which says for itself that it was cancelled.
        EXPECT_EQ(sent.kind(), c.kind);
        EXPECT_EQ(sent.wasSent(), c.kind == Kind::Sent);
        EXPECT_EQ(static_cast<bool>(sent), c.kind == Kind::Sent);
        EXPECT_EQ(sent.answeredAlready(), c.kind == Kind::AnsweredAlready);
        EXPECT_EQ(sent.nothingSent(), c.kind == Kind::NothingSent);
        EXPECT_EQ(sent.operation() != nullptr, c.kind == Kind::Sent) << "only a request on its way has an operation";
        if (c.cancel) {
            EXPECT_TRUE(sent.operation() && sent.operation()->isCancelled());
        }
        EXPECT_EQ(blocksBeforeReturn, c.blocksBeforeReturn);
        EXPECT_EQ(r->successes + r->failures, c.blocksInAll);
        if (c.kind == Kind::AnsweredAlready) {
            EXPECT_EQ(kq_codeStr(r->error), "-501");
        }
        if (c.kind != Kind::Sent) {
            EXPECT_TRUE(sim->requests().empty()) << "nothing reached the server";
        }
    }
}

// The content type alone decides here. The same echo is sent each time, and under a type that
// isn't accepted the fail block runs instead of the success block.
TEST_F(MCHttpUtilTest, ReadsJsonUnderEveryContentTypeTheServerUses) {
    struct Case {
        std::string type;
        bool accepted;
    };
    // The odd spellings "html/text" and "content-type:html/text" are accepted on purpose of the
    // list, so tidying the accepted types down to proper media types would break these rows.
    const Case cases[] = {
        {"text/html;charset=UTF-8", true}, {"text/plain", true},        {"application/json", true},
        {"text/json", true},               {"text/javascript", true},   {"html/text", true},
        {"content-type:html/text", true},  {"application/xml", false},  {"image/png", false},
    };
    for (const auto& c : cases) {
        sim->overridePath("/sim/echo.action", {{"contentType", c.type}});
        auto r = std::make_shared<Result>();
        MCHttpUtil::postRequestJson(sim->baseUrl() + "/sim/echo.action", {{"k", "v"}}, onSuccess(r), onFail(r));
        // Waits for either block, so zero successes afterwards means the request failed and not
        // that it is still pending.
        ASSERT_TRUE(testenv::runUntil([&] { return r->done(); })) << c.type;
        EXPECT_EQ(r->successes, c.accepted ? 1 : 0) << c.type;
        if (c.accepted) {
            EXPECT_EQ(r->reply["returnCode"], "00") << c.type;
        }
    }
}

TEST_F(MCHttpUtilTest, SendsParametersInGb18030AndFailsOnStatus500EvenWithJson) {
    auto r = std::make_shared<Result>();
    MCHttpUtil::postRequestJson(sim->baseUrl() + "/sim/echo.action", {{"content", "鹭禾·沙茶面"}, {"n", 3}},
                                onSuccess(r), onFail(r));
    ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
    // The simulator reports the parameters decoded, so equal text here means the encoding survived
    // the trip; the header check below shows that the charset was also declared.
    auto req = sim->requestsTo("/sim/echo.action").at(0);
    EXPECT_EQ(req["params"]["content"], "鹭禾·沙茶面");
    EXPECT_NE(req["contentType"].get<std::string>().find("GB18030"), std::string::npos);

    // The body says "00", yet the HTTP status wins: a 500 goes to the fail block whatever the JSON
    // holds.
    sim->overridePath("/sim/echo.action", {{"status", 500}, {"returnCode", "00"}});
    auto bad = std::make_shared<Result>();
    MCHttpUtil::postRequestJson(sim->baseUrl() + "/sim/echo.action", Json::object(), onSuccess(bad), onFail(bad));
    ASSERT_TRUE(testenv::runUntil([&] { return bad->done(); }));
    EXPECT_EQ(bad->successes, 0);
    ASSERT_TRUE(bad->error);
    // The status travels in userInfo, where a caller can still read it after the failure.
    EXPECT_EQ(bad->error->userInfo()["statusCode"], 500);
}

TEST_F(MCHttpUtilTest, PlainRequestsWaitFortySecondsUnlessTold) {
    // The reply is held for 60 s, longer than both time-outs, so each request ends by its own
    // limit and not by an answer.
    sim->overridePath("/sim/echo.action", {{"delayMs", 60000}});
    auto r = std::make_shared<Result>();
    MCHttpUtil::postRequestJson(sim->baseUrl() + "/sim/echo.action", Json::object(), onSuccess(r), onFail(r));
    auto quick = std::make_shared<Result>();
    MCHttpUtil::postRequestJson(sim->baseUrl() + "/sim/echo.action", Json::object(), onSuccess(quick), onFail(quick),
                                5.0);
    // Both requests must have reached the simulator before the clock moves, or the seconds below
    // would not be counted against them.
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo("/sim/echo.action").size() == 2; }));
    // Just past the 5 s given to the second request; the first, which named no limit, has to be
    // still waiting.
    testenv::advance(5.1);
    ASSERT_TRUE(testenv::runUntil([&] { return quick->done(); }));
    EXPECT_EQ(quick->error->code(), NSURLErrorTimedOut);
    EXPECT_FALSE(r->done());
    // 5.1 + 34.8 = 39.9 s, a tenth of a second short of the limit.
    testenv::advance(34.8); // 39.9 s
    testenv::runUntilIdle();
    EXPECT_FALSE(r->done());
    // 39.9 + 0.2 = 40.1 s, now past it. The two steps together pin the limit between those times.
    testenv::advance(0.2);
    ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
    EXPECT_EQ(kq_codeStr(r->error), "-1001");
    // Lets go of the replies the simulator is still holding back.
    sim->release();
}

// Nobody is signed in, so neither block runs. A screen that shows a busy state until a block comes
// must look at the returned value instead, which here equals nullptr.
TEST_F(MCHttpUtilTest, SignedOutSessionRequestSendsNothingAndNeverAnswers) {
    auto r = std::make_shared<Result>();
    EXPECT_EQ(MCHttpUtil::postRequestJsonNeedLogin(sim->nodeUrl("s1") + "web/catering/getStoreBaseInfo.action",
                                                   Json::object(), onSuccess(r), onFail(r)),
              nullptr);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // Longer than the 40 s default, so a late time-out would have shown itself.
    testenv::advance(60);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(r->done());
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(MCHttpUtilTest, SessionUrlEndsWithTheStoredSessionIdAndErrorCodesReachSuccess) {
    ASSERT_TRUE(signInOneStoreBoss());
    const auto account = MCAccount::currentAccount();
    // The one session alive on the server is the one stored in the account, which makes the id
    // compared below the right one.
    ASSERT_EQ(liveSessions(), std::vector<std::string>{account->sessionId.value()});
    // "03" is a refusal in the body of a reply that arrived properly, so it belongs to the success
    // block.
    sim->overridePath(kBaseInfo, {{"returnCode", "03"}});

    auto r = std::make_shared<Result>();
    MCHttpUtil::postRequestJsonNeedLogin(MCHttpUtil::URLWithPath(*account->appNodeUrl, kBaseInfo), Json::object(),
                                         onSuccess(r), onFail(r));
    ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
    EXPECT_EQ(r->reply["returnCode"], "03"); // the caller decides what it means
    const auto req = sim->requestsTo(kBaseInfo).at(0);
    // The id goes after the path and not among the parameters: "/s1", then
    // "/web/catering/getStoreBaseInfo.action", then ";jsessionid=" and the id.
    EXPECT_EQ(req["target"], "/s1" + kBaseInfo + ";jsessionid=" + *account->sessionId);
}

TEST_F(MCHttpUtilTest, ExpiredSessionSignsInSilentlyAndRepeatsWithFortySeconds) {
    ASSERT_TRUE(signInOneStoreBoss());
    // Read before the session expires, because the silent login stores a new session id and the
    // old one is needed for comparison.
    const auto before = MCAccount::currentAccount();
    sim->clearRequests();
    sim->expireSession();
    // The repeated request is held by the server: it must wait 40 s, not the 5 s
    // of the first one.
    sim->overridePath(kBaseInfo, {{"skip", 1}, {"delayMs", 60000}});

    auto r = std::make_shared<Result>();
    // The 5 s hold for this first sending only; the repeat goes out with the default.
    MCHttpUtil::postRequestJsonNeedLogin(MCHttpUtil::URLWithPath(*before->appNodeUrl, kBaseInfo), Json::object(),
                                         onSuccess(r), onFail(r), 5.0);
    // The second request for the path is the repeat, so by now the silent login has been granted
    // and its session stored.
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kBaseInfo).size() == 2; }));
    const auto after = MCAccount::currentAccount();
    EXPECT_NE(after->sessionId, before->sessionId);
    EXPECT_EQ(after->loginType, MCLoginTypeBoss);
    EXPECT_EQ(liveSessions(), std::vector<std::string>{after->sessionId.value()});

    const Json reqs = sim->requests();
    // The whole exchange is three requests: the first try, the login, the repeat. Clearing the log
    // after sign-in is what makes the indexes below valid.
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0]["path"], kBaseInfo);
    EXPECT_EQ(reqs[1]["path"], "/lhmc/login.action");
    EXPECT_EQ(reqs[1]["params"]["phone"], StoreSim::kOneStoreBossPhone);
    EXPECT_EQ(reqs[1]["params"]["entId"], "E1001");
    // The login is made again with the stored token along with the phone and the store, so the
    // person is not asked for anything.
    EXPECT_EQ(reqs[1]["params"]["tokenId"], before->token.value());
    EXPECT_EQ(reqs[2]["sessionId"], after->sessionId.value());

    // Far beyond the 5 s of the first sending, so a repeat that had inherited it would have failed
    // by now.
    testenv::advance(39.9);
    testenv::runUntilIdle();
    EXPECT_FALSE(r->done());
    testenv::advance(0.2);
    ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
    EXPECT_EQ(r->error->code(), NSURLErrorTimedOut);
    // Neither the renewed session nor the time-out of the repeat counts as a sign-out.
    EXPECT_EQ(signouts, 0);
    sim->release();
}

// The caller sees just the repeat's reply. The "111" that started the re-login stays inside
// MCHttpUtil and must not use up the caller's one answer.
TEST_F(MCHttpUtilTest, ExpiredSessionRepeatAnswersTheCallerOnce) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->expireSession();
    auto r = std::make_shared<Result>();
    MCHttpUtil::postRequestJsonNeedLogin(MCHttpUtil::URLWithPath(*MCAccount::currentAccount()->appNodeUrl, kBaseInfo),
                                         Json::object(), onSuccess(r), onFail(r));
    ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
    // Gives a second answer time to arrive before the counters are read.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(r->successes, 1);
    EXPECT_EQ(r->failures, 0);
    EXPECT_EQ(r->reply["returnCode"], "00");
    EXPECT_EQ(r->reply["data"]["deskSwitchStatus"], "1");
}

TEST_F(MCHttpUtilTest, ASecondExpiryForTheSameRequestFailsWithMinus999) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->clearRequests();
    // The override has no limit on its uses, so the repeat meets "111" as well although its
    // session is new.
    sim->overridePath(kBaseInfo, {{"returnCode", "111"}});
    auto r = std::make_shared<Result>();
    MCHttpUtil::postRequestJsonNeedLogin(MCHttpUtil::URLWithPath(*MCAccount::currentAccount()->appNodeUrl, kBaseInfo),
                                         Json::object(), onSuccess(r), onFail(r));
    ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(r->successes, 0);
    EXPECT_EQ(kq_codeStr(r->error), "-999");
    EXPECT_EQ(r->error->localizedDescription(), "再次登录发生错误");
    // Two sendings and one login: the second "111" ends the chain with -999. Without that stop, a
    // server that keeps answering "111" would set off login after login.
    EXPECT_EQ(sim->requestsTo(kBaseInfo).size(), 2u);
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").size(), 1u);
    // The login itself was granted, so the session stands and only this request has failed.
    EXPECT_EQ(signouts, 0);
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeBoss);
}

// When the server refuses the login with "-2" or "111" the session is over, and what the request's
// owner gets is the sign-out and not a block of its own.
TEST_F(MCHttpUtilTest, ARefusedReloginEndsTheSessionAndAnswersNobody) {
    for (const std::string refusal : {"-2", "111"}) {
        SCOPED_TRACE(refusal);
        // Called again for each refusal, since the round before has signed the account out and
        // left its override on the login path.
        SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        auto account = MCAccount::currentAccount();
        // Changed and saved before the sign-out, so the check at the end can show that this
        // setting outlives the session fields.
        account->isRemindMeNewOrderArrive = false;
        account->save();
        // The token becomes the regId of the unregistering request that is waited for below.
        MCRemotePushNotificationManager::sharedInstance()->APNSToken = "a1b2";
        sim->expireSession();
        sim->overridePath("/lhmc/login.action", {{"returnCode", refusal}});

        auto r = std::make_shared<Result>();
        MCHttpUtil::postRequestJsonNeedLogin(MCHttpUtil::URLWithPath(*account->appNodeUrl, kBaseInfo), Json::object(),
                                             onSuccess(r), onFail(r));
        // Neither of the request's blocks will run, so the count of sign-outs is what tells that
        // the refusal was dealt with.
        ASSERT_TRUE(testenv::runUntil([&] { return signouts == 1; })) << sim->requests().dump(1);
        // Push is unregistered from the old store server with the token.
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo("/wpnq/unRegisterClient.action").empty(); }))
            << sim->requests().dump(1);
        const auto unreg = sim->requestsTo("/wpnq/unRegisterClient.action").at(0);
        // The request still goes to the old store's node, although the account has no appNodeUrl
        // once the sign-out is complete. The address therefore has to be taken before the account
        // is cleared.
        EXPECT_EQ(unreg["node"], "/s1");
        EXPECT_EQ(unreg["params"]["regId"], "a1b2");
        EXPECT_EQ(unreg["params"]["product"], "lhmc");
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(60);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_FALSE(r->done());
        const auto after = MCAccount::currentAccount();
        EXPECT_EQ(after->loginType, MCLoginTypeNone);
        EXPECT_FALSE(after->sessionId);
        EXPECT_FALSE(after->appNodeUrl);
        EXPECT_FALSE(after->isRemindMeNewOrderArrive); // kept through sign-out
        // The first sending only: with the login refused there is no session to repeat the request
        // in.
        EXPECT_EQ(sim->requestsTo(kBaseInfo).size(), 1u);
    }
}

// A login that fails in some other way than by "-2" or "111" doesn't end the session. The caller
// gets -999 and the account stays signed in, so a later request may try again.
TEST_F(MCHttpUtilTest, AFailedReloginGivesMinus999) {
    struct Case {
        const char* name;
        // Empty for the row that fails by losing the network, which leaves the login path as it
        // is.
        Json loginOverride;
        bool dropNetwork;
    };
    // The second row carries "00" under status 500: a login counts as granted by neither the code
    // alone nor a body that can't be read as JSON.
    const Case cases[] = {
        {"other code", {{"returnCode", "05"}}, false},
        {"status 500", {{"status", 500}, {"returnCode", "00"}}, false},
        {"not JSON", {{"body", "<html>"}, {"contentType", "text/html"}}, false},
        {"network gone", Json::object(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the row from a fresh fixture, without the override and the expired session of the
        // one before.
        SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        sim->expireSession();
        if (!c.loginOverride.empty()) sim->overridePath("/lhmc/login.action", c.loginOverride);
        // The first reply is held a moment, so the network can go before it lands.
        sim->overridePath(kBaseInfo, {{"delayMs", 300}, {"times", 1}});
        auto r = std::make_shared<Result>();
        MCHttpUtil::postRequestJsonNeedLogin(
            MCHttpUtil::URLWithPath(*MCAccount::currentAccount()->appNodeUrl, kBaseInfo), Json::object(), onSuccess(r),
            onFail(r));
        if (c.dropNetwork) {
            // The request must have reached the server before the network goes. Dropped earlier,
            // the call would answer -501 at once and no login would be tried.
            ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kBaseInfo).empty(); }));
            Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
        }
        ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
        EXPECT_EQ(kq_codeStr(r->error), "-999");
        EXPECT_EQ(signouts, 0);
        // The override would otherwise last into the next row and keep its sign-in from working.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    }
}

// The first "111" starts a login and the others wait for it. If each made its own, a later login
// could replace the session that an earlier repeat is already using.
TEST_F(MCHttpUtilTest, RequestsMeetingAnExpiredSessionTogetherShareOneRelogin) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->clearRequests();
    sim->expireSession();
    const auto url = MCHttpUtil::URLWithPath(*MCAccount::currentAccount()->appNodeUrl, kBaseInfo);
    std::vector<std::shared_ptr<Result>> results;
    // The three go out before the network is pumped, so each leaves with the expired session id.
    for (int i = 0; i < 3; ++i) {
        results.push_back(std::make_shared<Result>());
        MCHttpUtil::postRequestJsonNeedLogin(url, {{"n", i}}, onSuccess(results.back()), onFail(results.back()));
    }
    ASSERT_TRUE(testenv::runUntil([&] {
        for (auto& r : results)
            if (!r->done()) return false;
        return true;
    }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    for (auto& r : results) {
        EXPECT_EQ(r->successes, 1);
        EXPECT_EQ(r->reply["returnCode"], "00");
    }
    // Three expired replies, one login.
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").size(), 1u);
    const auto newId = MCAccount::currentAccount()->sessionId.value();
    int repeats = 0;
    // Requests for the path now number both first tries and repeats; the new session id picks out
    // the repeats.
    for (const auto& req : sim->requestsTo(kBaseInfo))
        if (req["sessionId"] == newId) ++repeats;
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(liveSessions(), std::vector<std::string>{newId});
}

// An answer belongs to the session its request was made in. Once that session has ended, neither a
// "111" nor a proper reply may run a block, start a login, repeat the change or sign anybody out.
TEST_F(MCHttpUtilTest, NothingOfAnEndedSessionActsInTheNext) {
    // A change waits for its answer when its session ends; the answer comes
    // late, as "111" (the server ended the session) or as a reply.
    enum class End { SignOut, SignOutThenSignIn, StoreSwitch };
    struct Case {
        const char* what;
        End end;
        bool expired; // the late answer is "111"
    };
    const Case cases[] = {
        {"signed out, late 111", End::SignOut, true},
        {"signed out and in again, late 111", End::SignOutThenSignIn, true},
        {"signed out and in again, late reply", End::SignOutThenSignIn, false},
        {"another store chosen, late 111", End::StoreSwitch, true},
    };
    // A change is used because a repeat of it in the next session could be carried out there a
    // second time.
    const std::string change = "/order/entRockOver.action";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        // Set back by hand, as the fixture's SetUp is not run again between these rows.
        signouts = 0;
        if (c.end == End::StoreSwitch) {
            ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001"));
        } else {
            ASSERT_TRUE(signInOneStoreBoss());
        }
        // Held once only, so a second sending of the change would be answered at once and be seen
        // in the log.
        sim->overridePath(change, {{"delayMs", 60000}, {"times", 1}});
        // Expired before the change is posted, so the reply that is being held is already a "111".
        if (c.expired) sim->expireSession();
        auto r = std::make_shared<Result>();
        MCHttpUtil::postChangeJsonNeedLogin(MCSendPermitForTesting::permit(),
                                            MCHttpUtil::URLWithPath(*MCAccount::currentAccount()->appNodeUrl, change),
                                            {{"orderId", "201612140001"}}, onSuccess(r), onFail(r));
        // The session may end only after the change has arrived; otherwise the row would test a
        // request that was still to be sent.
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(change).size() == 1u; }));
        switch (c.end) {
        case End::SignOut:
            MCAccount::invalid();
            break;
        case End::SignOutThenSignIn:
            MCAccount::invalid();
            ASSERT_TRUE(signInOneStoreBoss());
            break;
        case End::StoreSwitch:
            // The same person signs in to the other store, E2002 after E2001, without a sign-out
            // in between. A check that looked only for a signed-out account would miss this case.
            ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2002"));
            break;
        }
        const auto account = MCAccount::currentAccount();
        // Counted after the new sign-in, so that the comparison below sees logins caused by the
        // late answer alone.
        const size_t logins = sim->requestsTo("/lhmc/login.action").size();
        sim->release(); // the late answer
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(60);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_FALSE(r->done());                                               // it reaches nothing
        EXPECT_EQ(sim->requestsTo(change).size(), 1u);                         // never repeated
        EXPECT_EQ(sim->requestsTo("/lhmc/login.action").size(), logins);       // no re-login for it
        // MCAccount::invalid() called directly is not counted here, so any count would come from
        // the late answer.
        EXPECT_EQ(signouts, 0);                                                // no second sign-out
        EXPECT_EQ(MCAccount::currentAccount()->sessionId, account->sessionId); // the new session stands
        EXPECT_EQ(MCAccount::currentAccount()->loginType, account->loginType);
    }
}

// The login's own reply is held to the same rule: granted after a sign-out, it must not store its
// session, or the person would find themselves signed in again.
TEST_F(MCHttpUtilTest, AReloginAnsweredAfterTheSessionEndedBringsNothingBack) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->expireSession();
    sim->overridePath("/lhmc/login.action", {{"delayMs", 60000}, {"times", 1}});
    auto r = std::make_shared<Result>();
    MCHttpUtil::postRequestJsonNeedLogin(MCHttpUtil::URLWithPath(*MCAccount::currentAccount()->appNodeUrl, kBaseInfo),
                                         Json::object(), onSuccess(r), onFail(r));
    // The sign-out has to fall between the sending of the login and its reply.
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo("/lhmc/login.action").empty(); }));
    MCAccount::invalid(); // signed out while the silent re-login is under way
    sim->release();       // the re-login is granted late
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
    EXPECT_FALSE(MCAccount::currentAccount()->sessionId.has_value());
    EXPECT_EQ(sim->requestsTo(kBaseInfo).size(), 1u);
    EXPECT_FALSE(r->done());
}

// What isn't known as a read counts as a change, as the unlisted "new/someday.action" shows. A
// session id or a query after the path makes no difference.
TEST(MCHttpUtilKinds, OnlyTheServersReadsAreLoads) {
    for (const char* change : {"http://h/s1/order/submitOrderByEnt.action;jsessionid=A", "http://h/lhmc/login.action",
                               "http://h/sdm/vcode/generateCode.action", "http://h/wpnq/registerLHMC.action",
                               "http://h/wpnq/unRegisterClient.action", "http://h/web/companyInfo/update.action",
                               "http://h/s1/new/someday.action"})
        EXPECT_TRUE(MCHttpUtil::changesData(change)) << change;
    for (const char* load : {"http://h/s1/order/queryOrderInfoToEnt.action;jsessionid=A",
                             "http://h/web/companyInfo/query.action", "http://h/s1/groupManage/queryDishGroup.action?x=1"})
        EXPECT_FALSE(MCHttpUtil::changesData(load)) << load;
}

// The lookup ignores what stands before the listed path, such as the node "s1", and what follows
// it from ";" or "?" on, but it compares whole segments: "xorder/qrCode.action" is not
// "order/qrCode.action".
TEST(MCServerPathsList, APathIsFoundByItsWholeLastSegmentsOnly) {
    struct Case {
        const char* url;
        const char* listed; // nullptr: not listed
    };
    for (const Case& c : std::initializer_list<Case>{
             {"http://h/s1/web/companyInfo/update.action;jsessionid=A", "web/companyInfo/update.action"},
             {"http://h/web/companyInfo/query.action?x=1", "web/companyInfo/query.action"},
             {"http://h/s1/order/qrCode.action", "order/qrCode.action"},
             // "query.action" alone is listed under companyInfo only
             {"http://h/s1/order/query.action", nullptr},
             // a segment that only ends like a listed one
             {"http://h/s1/xorder/qrCode.action", nullptr},
             {"http://h/s1/new/someday.action", nullptr},
         }) {
        // Nullptr means not listed. The result points to the entry, whose path is the short listed
        // form and not the URL that was asked for.
        const MCServerPath* found = MCServerPaths::of(c.url);
        if (!c.listed) {
            EXPECT_EQ(found, nullptr) << c.url;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.url;
        EXPECT_EQ(found->path, c.listed) << c.url;
    }
}

TEST(MCServerPathsList, EveryPathIsListedOnceAndEveryChangeSaysItsKind) {
    std::set<std::string_view> seen;
    for (const auto& p : MCServerPaths::all()) {
        // insert gives false for a path already in the set, which is how a second listing is
        // caught.
        EXPECT_TRUE(seen.insert(p.path).second) << "listed twice: " << p.path;
        // A leading slash would go against the form the lookup hands back, as
        // "order/qrCode.action".
        EXPECT_NE(p.path.front(), '/') << "a listed path is relative: " << p.path;
        // A read needs no permit; a permit marks a change only.
        if (p.kind == MCPathKind::Read) {
            EXPECT_FALSE(p.permit) << p.path;
        }
    }
}

// Both refusals happen on the device and go to the fail block before the call returns, unlike a
// signed-out request, which runs no block.
TEST_F(MCHttpUtilTest, APathOutsideTheListAndAChangeWithoutItsPermitAreNotSent) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->clearRequests();
    const std::string unlisted = sim->baseUrl() + "/web/catering/someNewThing.action";
    // This path is listed, but needs a permit that postRequestJsonNeedLogin has no way to take.
    const std::string moved = sim->baseUrl() + "/web/catering/uploadCouponRuleRecord.action";
    for (const std::string& url : {unlisted, moved}) {
        auto r = std::make_shared<Result>();
        const auto sent = MCHttpUtil::postRequestJsonNeedLogin(url, Json::object(), onSuccess(r), onFail(r));
        // Refused before the call returns, as nothing sent.
        EXPECT_TRUE(r->done()) << url;
        ASSERT_TRUE(r->error) << url;
        EXPECT_EQ(MCHttpUtil::outcomeOfCode(kq_codeStr(r->error)), MCRequestOutcome::NotSent) << url;
        EXPECT_FALSE(sent.operation()) << url;
    }
    testenv::runNetworkUntilQuiet();
    EXPECT_TRUE(sim->requestsTo("/web/catering/someNewThing.action").empty());
    EXPECT_TRUE(sim->requestsTo("/web/catering/uploadCouponRuleRecord.action").empty());
    // The record keeps the order of the calls, so the first entry is for the unlisted path and the
    // second for the missing permit.
    const auto refused = MCHttpUtil::takeRefusedForTesting();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("not listed"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("without its permit"), std::string::npos) << refused[1];
    // The session's id never reaches the record of what was refused.
    for (const auto& r : refused) EXPECT_EQ(r.find("jsessionid"), std::string::npos) << r;
}

// The permit says what kind of change the caller believes it is making. A kind other than the
// listed one is recorded as a fault, yet the change is still sent and answered.
TEST_F(MCHttpUtilTest, AChangeIsHeldAgainstTheKindItsPathIsListedWith) {
    ASSERT_TRUE(signInOneStoreBoss());
    // 返券 is listed as a creation.
    const std::string path = "/web/catering/uploadCouponRuleRecord.action";
    struct Case {
        MCChangeKind declared;
        bool fault;
    };
    for (const Case& c : std::initializer_list<Case>{{MCChangeKind::Creation, false},
                                                     {MCChangeKind::Update, true},
                                                     {MCChangeKind::RepeatHarmless, true}}) {
        sim->clearRequests();
        auto r = std::make_shared<Result>();
        // The permit carries the kind of this row, and only Creation agrees with the list.
        MCHttpUtil::postChangeJsonNeedLogin(MCSendPermitForTesting::declared(c.declared), sim->baseUrl() + path,
                                            Json::object(), onSuccess(r), onFail(r));
        ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
        // Sent either way: the server is not the one at fault.
        EXPECT_EQ(sim->requestsTo(path).size(), 1u) << static_cast<int>(c.declared);
        // Taking the record also empties it, so each row counts its own faults.
        const auto faults = MCHttpUtil::takeRefusedForTesting();
        ASSERT_EQ(faults.size(), c.fault ? 1u : 0u) << static_cast<int>(c.declared);
        if (c.fault) {
            EXPECT_NE(faults[0].find("listed Creation"), std::string::npos) << faults[0];
        }
    }
}

// The changes whose managers take a send permit, as those managers address
// them (with or without a leading "/", under the store's node or the web
// host's folder): sent without a permit, each is refused and never reaches
// the server, whether as a session request or a plain one.
TEST_F(MCHttpUtilTest, TheChangesMovedToThePermitAreNotSentWithoutIt) {
    ASSERT_TRUE(signInOneStoreBoss());
    // Drops the requests made while signing in, as the login path is itself among those checked
    // below.
    sim->clearRequests();
    const std::vector<std::string> paths = {
        "/lhmc/authConfirm.action",
        "/lhmc/updateAuth.action",
        "/lhmc/cancelAuth.action",
        "/order/orderPrint.action",
        "/order/updatePrintFont.action",
        "/sdm/vcode/generateCode.action",
        "/sdm/vcode/verifyCode.action",
        "sdm/web/wx/authUrl.action",
        "lhmc/login.action",
        "/wxLogin/deviceLogin.action",
        "/wpnq/registerLHMC.action",
        "/lhmc/staffLoginOut.action",
        "/web/companyInfo/update.action",
        "/order/setBusinessTime.action",
        "/order/setDeskSwitchStatus.action",
        "/web/catering/addFeedBack.action",
        "web/catering/updateReturnCouponActivityStatus.action",
        "web/catering/updateReturnCouponActivity.action",
        "/web/catering/savePreview.action",
        "/web/catering/saveReturnCouponWebTemplate.action",
        "/web/catering/updateActivityTemplate.action",
        "/wpnq/unRegisterClient.action",
        "/order/updateSendMsgSwitch.action",
    };
    for (const std::string& path : paths) {
        // Both ways of posting are tried, so neither becomes a way round the permit.
        for (bool session : {true, false}) {
            auto r = std::make_shared<Result>();
            // URLWithPath evens out the leading slash, so both spellings in the list give a proper
            // address.
            const std::string url = MCHttpUtil::URLWithPath(sim->baseUrl(), path);
            const auto sent = session
                                  ? MCHttpUtil::postRequestJsonNeedLogin(url, Json::object(), onSuccess(r), onFail(r))
                                  : MCHttpUtil::postRequestJson(url, Json::object(), onSuccess(r), onFail(r));
            EXPECT_FALSE(sent.operation()) << path;
            ASSERT_TRUE(r->error) << path;
            // A code of its own tells a missing permit from the other failures.
            EXPECT_EQ(r->error->code(), kMCHttpErrorNoPermit) << path;
            // Read after each call, which empties the record; the size of 1 is thus the refusal of
            // this call.
            const auto refused = MCHttpUtil::takeRefusedForTesting();
            ASSERT_EQ(refused.size(), 1u) << path;
            EXPECT_NE(refused[0].find("without its permit"), std::string::npos) << refused[0];
        }
    }
    testenv::runNetworkUntilQuiet();
    // The simulator's keys begin with a slash, so "lhmc/login.action" is looked up as
    // "/lhmc/login.action". Without it the check would pass for a key that can't match.
    for (const std::string& path : paths)
        EXPECT_TRUE(sim->requestsTo(path.front() == '/' ? path : "/" + path).empty()) << path;
}

// The handle given to the caller covers the whole chain, so cancelling it during the login still
// keeps the repeat and both blocks from happening.
TEST_F(MCHttpUtilTest, CancellingTheRequestSilencesItsReloginChain) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->clearRequests();
    sim->expireSession();
    sim->overridePath("/lhmc/login.action", {{"delayMs", 20000}});
    auto r = std::make_shared<Result>();
    auto op = MCHttpUtil::postRequestJsonNeedLogin(
        MCHttpUtil::URLWithPath(*MCAccount::currentAccount()->appNodeUrl, kBaseInfo), Json::object(), onSuccess(r),
        onFail(r));
    ASSERT_TRUE(op);
    const auto oldId = MCAccount::currentAccount()->sessionId;
    // By now the first sending has been answered with the expiry and the login is under way, so
    // the cancel meets the chain in its middle.
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo("/lhmc/login.action").empty(); }));
    op->cancel();
    sim->release(); // the login goes through
    // The login is not undone by the cancel: its new session is stored, and just the cancelled
    // request's own part is dropped.
    ASSERT_TRUE(testenv::runUntil([&] { return MCAccount::currentAccount()->sessionId != oldId; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(60);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(r->done());
    EXPECT_EQ(sim->requestsTo(kBaseInfo).size(), 1u); // no repeat
}

TEST_F(MCHttpUtilTest, UploadSendsTheFieldsThenThePartsInOrderAndIsBoundedInTime) {
    std::vector<std::shared_ptr<LHUploadData>> datas;
    for (int i = 1; i <= 3; ++i) {
        auto d = std::make_shared<LHUploadData>();
        const std::string bytes = "jpeg-" + std::to_string(i);
        // The bytes are shared as const, so the same upload data can be used again for the second
        // upload below.
        d->data = std::make_shared<const Bytes>(bytes.begin(), bytes.end());
        d->fieldName = "pic" + std::to_string(i);
        d->fileName = std::to_string(i) + ".jpg";
        d->mimeType = "image/jpeg";
        datas.push_back(d);
    }
    auto r = std::make_shared<Result>();
    MCHttpUtil::upload(sim->baseUrl() + "/sim/echo.action", {{"dishId", "D7"}, {"entId", "E1001"}}, datas,
                       onSuccess(r), onFail(r));
    ASSERT_TRUE(testenv::runUntil([&] { return r->done(); }));
    ASSERT_EQ(r->successes, 1);
    const Json parts = sim->requestsTo("/sim/echo.action").at(0)["parts"];
    // Two plain fields and three files make five parts.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0]["name"], "dishId");
    EXPECT_EQ(parts[1]["name"], "entId");
    for (int i = 1; i <= 3; ++i) {
        // The files follow the two fields, so file i is part 1 + i: the first, pic1, is parts[2]
        // and the last, pic3, is parts[4].
        EXPECT_EQ(parts[1 + i]["name"], "pic" + std::to_string(i));
        EXPECT_EQ(parts[1 + i]["filename"], std::to_string(i) + ".jpg");
        EXPECT_EQ(parts[1 + i]["text"], "jpeg-" + std::to_string(i));
    }

    // A server that never answers does not hold an upload for ever.
    sim->overridePath("/sim/echo.action", {{"delayMs", 600000}});
    auto slow = std::make_shared<Result>();
    MCHttpUtil::upload(sim->baseUrl() + "/sim/echo.action", Json::object(), datas, onSuccess(slow), onFail(slow));
    // The first upload is still in the log, so the slow one is the second.
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo("/sim/echo.action").size() == 2; }));
    // No limit was passed to upload, so what ends it after at most 60.1 s is its own; the reply
    // would have taken 600 s.
    testenv::advance(60.1);
    ASSERT_TRUE(testenv::runUntil([&] { return slow->done(); }));
    EXPECT_EQ(slow->error->code(), NSURLErrorTimedOut);
    sim->release();
}

// What each way a request can end tells of the server, as the screens read
// it from the code the managers hand on: through the simulator for what the
// network does, and the codes of the app's own refusals as they come.
TEST_F(MCHttpUtilTest, EveryWayARequestEndsIsToldAsNotSentAnsweredOrUnknown) {
    struct Case {
        std::string what;
        // A JSON null, written as nullptr in the rows, means that the simulator answers as usual.
        Json override;              // for /sim/echo.action; null: no override
        std::string url;            // "" for the simulator's echo
        MCRequestOutcome outcome;
        bool sawRequest;            // the simulator handled it
    };
    const std::string echo = "/sim/echo.action";
    // The line runs between 500, which the store's server gave itself, and 502 or 504, where a
    // gateway can't say whether the server acted. Lost and unreadable replies are Unknown for the
    // same reason; a refused connection is NotSent, since the request can't have arrived.
    const std::vector<Case> cases = {
        {"a reply", nullptr, "", MCRequestOutcome::Answered, true},
        {"a refusal by returnCode", {{"returnCode", "01"}}, "", MCRequestOutcome::Answered, true},
        {"the server's own error status", {{"status", 500}}, "", MCRequestOutcome::Answered, true},
        {"a gateway's 502", {{"status", 502}, {"body", "bad gateway"}}, "", MCRequestOutcome::Unknown, true},
        {"a gateway's 504", {{"status", 504}}, "", MCRequestOutcome::Unknown, true},
        {"the connection closed after the server acted", {{"loseReply", "close"}}, "", MCRequestOutcome::Unknown, true},
        {"no byte of the answer, then FIN", {{"loseReply", "fin"}}, "", MCRequestOutcome::Unknown, true},
        {"no byte of the answer, then RST", {{"loseReply", "reset"}}, "", MCRequestOutcome::Unknown, true},
        {"closed on arrival", {{"loseReply", "drop"}}, "", MCRequestOutcome::Unknown, true},
        {"a reply that is not JSON", {{"body", "<html>"}, {"contentType", "application/json"}}, "",
         MCRequestOutcome::Unknown, true},
        {"nobody listening", nullptr, "http://127.0.0.1:1/x.action", MCRequestOutcome::NotSent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the override of the row before, which would otherwise still shape the answer of
        // a row that sets none.
        sim->overridePath(echo, {{"clear", true}});
        if (!c.override.is_null()) sim->overridePath(echo, c.override);
        sim->clearRequests();
        // Optional, because an empty string is a possible code and must not be taken for "no
        // answer yet".
        std::optional<std::string> code;
        MCHttpUtil::postRequestJson(
            c.url.empty() ? sim->baseUrl() + echo : c.url, Json::object(),
            [&](const Json& reply) { code = kt_returnCode(reply).is_string() ? kt_returnCode(reply).get<std::string>() : ""; },
            [&](const std::shared_ptr<NSError>& e) { code = kq_codeStr(e); });
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        EXPECT_EQ(MCHttpUtil::outcomeOfCode(*code), c.outcome) << *code;
        // Shows that the Unknown rows did reach the simulator, even the one closed on arrival, so
        // treating them as not sent would risk a second change.
        EXPECT_EQ(sim->requestsTo(echo).size(), c.sawRequest ? 1u : 0u);
    }
    // The time-out: the request may have been acted on.
    sim->overridePath(echo, {{"loseReply", "timeout"}});
    std::optional<std::string> code;
    MCHttpUtil::postRequestJson(sim->baseUrl() + echo, Json::object(), [&](const Json&) { code = "reply"; },
                                [&](const std::shared_ptr<NSError>& e) { code = kq_codeStr(e); });
    // The count starts from zero: the last row above cleared the log and then posted to another
    // address.
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(echo).size() == 1u; }));
    // The clock moves only after the request has arrived, so what is measured is a request the
    // server has and doesn't answer.
    testenv::advance(kMCHttpDefaultTimeout + 0.1);
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(MCHttpUtil::outcomeOfCode(*code), MCRequestOutcome::Unknown);
    sim->release();

    // Codes that never reach a request: no network, an amount that is not
    // whole fen; and the session refused with nothing repeated.
    for (const auto& [text, outcome] : std::vector<std::pair<std::string, MCRequestOutcome>>{
             {"-501", MCRequestOutcome::NotSent}, {"-602", MCRequestOutcome::NotSent},
             {"-999", MCRequestOutcome::Answered}, {"00", MCRequestOutcome::Answered},
             {"", MCRequestOutcome::Answered}, {"-2", MCRequestOutcome::Answered},
             {"-1001", MCRequestOutcome::Unknown}, {"-1005", MCRequestOutcome::Unknown}})
        EXPECT_EQ(MCHttpUtil::outcomeOfCode(text), outcome) << text;
}
