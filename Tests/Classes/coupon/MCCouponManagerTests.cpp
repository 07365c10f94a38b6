/*
 * Runs the coupon manager against a simulated store server and the local database on a clock the
 * tests move by hand. The first tests drive the timed download: a firing asks for one page of
 * records, and storing it moves the version and the page counter that the next request carries.
 * The next ones fetch the store's activity and refresh the stored rules, and the last ones check
 * the form each coupon request sends and how its answer is mapped. Manager, database and
 * notification center are shared by the process, so the fixture resets or detaches them around
 * each test.
 */
#include "Classes/core/MCHttpUtil.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/Classes/core/CoreTestFixture.h"

#include <filesystem>

namespace {

// Requests are looked up by these bare paths; the store node and the session id are recorded apart
// from them and checked on their own.
constexpr const char* kRecordPath = "/web/catering/downloadCouponRuleRecord.action";
constexpr const char* kActivityPath = "/web/catering/getReturnCouponActivityInfo.action";
constexpr const char* kDefaultActivityPath = "/web/catering/returnCouponDefaultInfo.action";
constexpr const char* kQueryPath = "/web/catering/checkCoupons.action";
constexpr const char* kCheckPath = "/web/catering/useMarketingCouponsNewForReturnCoupon.action";
constexpr const char* kVerifyRecordPath = "/web/catering/queryVerifyCouponRecord.action";
constexpr const char* kSendPath = "/web/catering/uploadCouponRuleRecord.action";
constexpr const char* kDiner = "13900000001"; // E1001's diner with coupons in every state

using Records = std::vector<std::shared_ptr<MCSendCouponInfo>>;
using Rules = std::vector<std::shared_ptr<MCCouponRuleInfo>>;

// Gives each test new singletons and no database file, and counts the update notifications. The
// stored... helpers turn the database's callbacks into plain return values by running the loop
// until the answer has come.
class CouponManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCCouponManager::resetForTesting();
        MCDBManager::resetForTesting();
        std::error_code ec;
        // The singletons are reset first, so the next use of the database begins without the old
        // file. A file that does not exist is no error here, and the error code overload keeps a
        // failed removal from throwing.
        std::filesystem::remove(MCDBManager::databasePath(), ec);
        updatesToken = NSNotificationCenter::defaultCenter().addObserverForName(
            MCReturnCouponHasUpdated, nullptr, [this](const NSNotification&) { ++updates; });
    }
    void TearDown() override {
        // The observer's block holds a pointer to this fixture, which is destroyed after the test,
        // so it has to be removed before then.
        NSNotificationCenter::defaultCenter().removeObserver(updatesToken);
        MCCouponManager::resetForTesting();
        MCDBManager::resetForTesting();
    }

    std::shared_ptr<MCCouponManager> manager() { return MCCouponManager::sharedInstance(); }

    Records storedRecords() {
        // The optional tells "not answered yet" from "answered with no records"; an empty vector
        // alone could not. On a timeout the helper returns an empty list, but the failed
        // expectation has already marked the test.
        std::optional<Records> got;
        MCDBManager::sharedInstance()->getReturnCouponRecord([&](Records r) { got = std::move(r); });
        EXPECT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        return got.value_or(Records{});
    }
    Rules storedRules() {
        std::optional<Rules> got;
        MCDBManager::sharedInstance()->getAllReturnRules([&](Rules r) { got = std::move(r); });
        EXPECT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        return got.value_or(Rules{});
    }
    std::string storedDeadLineDay() {
        std::optional<std::string> got;
        MCDBManager::sharedInstance()->getDeadLineDay([&](std::string d) { got = std::move(d); });
        EXPECT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        return got.value_or("");
    }

    std::vector<Json> pageRequests() { return sim->requestsTo(kRecordPath); }
    // Waits until the page request in flight has been answered.
    bool pageAnswered() {
        // The operation is read anew on each poll, so if a later request replaces it, the wait
        // moves on to that one. Having no operation counts as answered.
        return testenv::runUntil([&] {
            const auto& op = manager()->downloadReturnCouponRecordOperation();
            return !op || op->isFinished();
        });
    }
    // Moves the clock to the next firing and waits for its answer.
    void nextFiring() {
        // The clock only makes the timer fire; the answer still needs the loop to run, hence the
        // separate wait. A failed ASSERT leaves this helper but not the calling test, which goes
        // on with the failure recorded.
        testenv::advance(MCCouponManager::kDownloadInterval);
        ASSERT_TRUE(manager()->downloadReturnCouponRecordOperation());
        ASSERT_TRUE(pageAnswered());
    }

    // The marker keeps a parameter that was not sent apart from one that was sent empty.
    static std::string param(const Json& request, const char* key) { return request["params"].value(key, "<none>"); }

    NSNotificationCenter::Token updatesToken;
    int updates = 0;
};

// ---- the download ---------------------------------------------------------------

TEST_F(CouponManagerTest, DownloadAsksEveryFiveSecondsFromTheHighestVersionAndStopsAfterAShortPage) {
    ASSERT_TRUE(signInOneStoreBoss()); // E1001: 45 records, versions 3, 10, ... 311
    manager()->startDownloadReturnCouponHistory();
    ASSERT_TRUE(manager()->downloadCouponTimer());

    // The two steps add up to exactly 5 s, which pins the first firing between 4.9 and 5.0 and
    // shows that starting does not send a request at once.
    testenv::advance(4.9);
    EXPECT_FALSE(manager()->downloadReturnCouponRecordOperation()); // nothing before the first 5 s
    testenv::advance(0.1);
    ASSERT_TRUE(manager()->downloadReturnCouponRecordOperation());
    ASSERT_TRUE(pageAnswered());
    EXPECT_EQ(storedRecords().size(), 20u);
    // The counter moves once the page has been stored, so it names the page to ask for next.
    EXPECT_EQ(manager()->returnCouponRecordDownPageIndex(), 1);

    nextFiring();
    EXPECT_EQ(storedRecords().size(), 40u);
    nextFiring(); // 5 records: the last page
    EXPECT_EQ(storedRecords().size(), 45u);
    // Five records are fewer than the page size of 20, and that is what ends the download: the
    // timer is gone without a further request.
    EXPECT_FALSE(manager()->downloadCouponTimer());
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "311");
    EXPECT_EQ(updates, 3);

    const auto requests = pageRequests();
    ASSERT_EQ(requests.size(), 3u);
    // version: the highest stored one as a number (as text "94" would win).
    const std::vector<std::array<std::string, 2>> expected = {{"0", "0"}, {"136", "1"}, {"276", "2"}};
    // The versions step by 7 from 3, so after 20 records the highest is 3 + 19 * 7 = 136, and
    // after 40 it is 3 + 39 * 7 = 276. Here startIndex carries the page counter, not a record
    // offset.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(param(requests[i], "version"), expected[i][0]) << i;
        EXPECT_EQ(param(requests[i], "startIndex"), expected[i][1]) << i;
        EXPECT_EQ(param(requests[i], "pageSize"), "20") << i;
        EXPECT_NE(requests[i]["target"].get<std::string>().find(";jsessionid="), std::string::npos);
    }

    // Thirty seconds would be six more firings if a timer were still alive.
    testenv::advance(30);
    EXPECT_EQ(pageRequests().size(), 3u);
    EXPECT_FALSE(manager()->downloadReturnCouponRecordOperation());
}

TEST_F(CouponManagerTest, AFullLastPageIsFollowedByAnEmptyOneThatEndsTheDownloadQuietly) {
    ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001")); // 20 records
    manager()->startDownloadReturnCouponHistory();
    nextFiring();
    EXPECT_EQ(storedRecords().size(), 20u);
    // A page of exactly 20 looks like any middle page, so the manager cannot know yet that it was
    // the last and must ask once more.
    EXPECT_TRUE(manager()->downloadCouponTimer());
    nextFiring(); // "00" with no records: nothing saved, no notification, the end
    EXPECT_EQ(storedRecords().size(), 20u);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(manager()->downloadCouponTimer());
    EXPECT_EQ(param(pageRequests().back(), "startIndex"), "1");
}

TEST_F(CouponManagerTest, FailuresChangeNothingAndTheNextFiringAsksForTheSamePage) {
    ASSERT_TRUE(signInOneStoreBoss());
    manager()->startDownloadReturnCouponHistory();
    // Three ways to fail: a code other than "00", an HTTP error, and a body that cannot be parsed.
    // With times at 1 an override spoils a single request, so the firing after the loop gets the
    // normal answer.
    struct Case {
        const char* name;
        Json override;
    };
    const std::vector<Case> cases = {
        {"refused", {{"returnCode", "01"}, {"times", 1}}},
        {"server error", {{"status", 500}, {"body", "oops"}, {"times", 1}}},
        {"not JSON", {{"body", "<html>维护中</html>"}, {"contentType", "text/html"}, {"times", 1}}},
    };
    for (const auto& c : cases) {
        sim->overridePath(kRecordPath, c.override);
        nextFiring();
        EXPECT_EQ(storedRecords().size(), 0u) << c.name;
        EXPECT_EQ(manager()->returnCouponRecordDownPageIndex(), 0) << c.name;
        // A failure must not be taken for a short page: the timer has to survive it, or the
        // download would end with records still to come.
        EXPECT_TRUE(manager()->downloadCouponTimer()) << c.name;
    }
    nextFiring();
    EXPECT_EQ(storedRecords().size(), 20u);
    // All four requests, three failed and one answered, ask for page 0 because the counter moves
    // only on success.
    for (const auto& r : pageRequests()) EXPECT_EQ(param(r, "startIndex"), "0");
    EXPECT_EQ(param(pageRequests().back(), "version"), "0");
}

TEST_F(CouponManagerTest, StopCancelsThePageInFlightAndAPlainStartResumesAtThatPage) {
    ASSERT_TRUE(signInOneStoreBoss());
    manager()->startDownloadReturnCouponHistory();
    nextFiring();
    ASSERT_EQ(manager()->returnCouponRecordDownPageIndex(), 1);

    // Holds the answer back for a minute, so the page is still on its way when the download is
    // stopped.
    sim->overridePath(kRecordPath, {{"delayMs", 60000}});
    testenv::advance(5);
    // Kept here because stopping makes the manager let go of its operation, and the cancelled
    // state is checked after that.
    auto inFlight = manager()->downloadReturnCouponRecordOperation();
    ASSERT_TRUE(inFlight);
    // Waits until the simulator has seen the request; otherwise the stop might hit one that never
    // left.
    ASSERT_TRUE(testenv::runUntil([&] { return pageRequests().size() == 2; }));
    manager()->stopDownloadReturnCouponHistory();
    EXPECT_TRUE(inFlight->isCancelled());
    EXPECT_FALSE(manager()->downloadCouponTimer());
    EXPECT_FALSE(manager()->downloadReturnCouponRecordOperation());
    // The override goes and the held answer is let out only after the stop, so a page that arrives
    // late has its chance to be stored by mistake.
    sim->clearOverride(kRecordPath);
    sim->release();
    testenv::advance(30);
    EXPECT_EQ(storedRecords().size(), 20u); // the held page was never stored
    ASSERT_EQ(pageRequests().size(), 2u);

    // Starting twice keeps one timer and the page counter.
    manager()->startDownloadReturnCouponHistory();
    auto timer = manager()->downloadCouponTimer();
    manager()->startDownloadReturnCouponHistory();
    EXPECT_EQ(manager()->downloadCouponTimer(), timer);
    nextFiring();
    // Stopping kept the counter, and the version is that of the 20 stored records, so the download
    // goes on where the cancelled page was.
    EXPECT_EQ(param(pageRequests().back(), "startIndex"), "1");
    EXPECT_EQ(param(pageRequests().back(), "version"), "136");
    EXPECT_EQ(storedRecords().size(), 40u);

    // With reset the counter starts again at 0.
    manager()->startDownloadReturnCouponHistoryNeedReset(true);
    // Unlike the plain start above, a start with reset does not keep the running timer but puts a
    // new one in its place.
    EXPECT_NE(manager()->downloadCouponTimer(), timer);
    nextFiring();
    EXPECT_EQ(param(pageRequests().back(), "startIndex"), "0");
}

TEST_F(CouponManagerTest, OverlappingPagesNeverStoreARecordTwice) {
    ASSERT_TRUE(signInOneStoreBoss());
    manager()->startDownloadReturnCouponHistory();
    // Two steps before either answer: both ask for page 0 from version 0.
    manager()->downloadReturnCouponRecord();
    auto first = manager()->downloadReturnCouponRecordOperation();
    manager()->downloadReturnCouponRecord();
    ASSERT_TRUE(testenv::runUntil([&] { return first->isFinished() && pageAnswered(); }));
    EXPECT_EQ(pageRequests().size(), 2u);
    EXPECT_EQ(storedRecords().size(), 20u);
    // Both answers bring page 0 and the same 20 records, yet they count as one page. Had each
    // moved the counter, page 1 would be skipped.
    EXPECT_EQ(manager()->returnCouponRecordDownPageIndex(), 1); // moved once

    // A page that repeats a stored record and itself, and carries broken versions.
    Json page = Json::array();
    // Already stored: it is the twentieth record of the first page, with that page's highest
    // version, 136.
    page.push_back({{"id", "E1001-R020"}, {"version", "136"}, {"creatTime", "2026-11-06 10:00:00"}});
    page.push_back({{"id", "N1"}, {"version", "900"}, {"creatTime", "2026-12-01 10:00:00"}, {"coupons", Json::array()}});
    page.push_back({{"id", "N1"}, {"version", "900"}, {"creatTime", "2026-12-01 10:00:00"}});
    page.push_back({{"id", "N2"}, {"version", "12a"}, {"creatTime", "2026-12-01 11:00:00"}});
    page.push_back({{"id", "N3"}, {"version", {{"v", 1}}}, {"creatTime", "2026-12-01 12:00:00"}});
    page.push_back({{"id", "N4"}, {"version", -5}, {"creatTime", "2026-12-01 13:00:00"}});
    page.push_back("not a record");
    sim->overridePath(kRecordPath, {{"json", {{"returnCode", "00"}, {"data", page}}}, {"times", 1}});
    nextFiring();
    // Of the seven entries only N1 adds a record, making 20 + 1. The first is stored already, the
    // second N1 repeats its neighbour, "12a", an object and -5 do not count as versions, and the
    // plain string is not a record at all.
    EXPECT_EQ(storedRecords().size(), 21u);
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "900");
    // The length of the page as sent decides, not the number of records that could be stored from
    // it.
    EXPECT_FALSE(manager()->downloadCouponTimer()); // 7 entries: a short page
}

TEST_F(CouponManagerTest, CleanDeletesTheRecordsAndStartsTheCounterAgain) {
    ASSERT_TRUE(signInOneStoreBoss());
    manager()->startDownloadReturnCouponHistory();
    nextFiring();
    nextFiring();
    ASSERT_EQ(storedRecords().size(), 40u);
    manager()->cleanDownloadReturnCouponHistory();
    EXPECT_FALSE(manager()->downloadCouponTimer());
    // Two pages had moved the counter to 2. It has to go back together with the records, or the
    // next download would begin in the middle of an empty history.
    EXPECT_EQ(manager()->returnCouponRecordDownPageIndex(), 0);
    EXPECT_EQ(storedRecords().size(), 0u);
    // An empty table reports "0", the same version a very first download sends.
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "0");

    // Without a download running it still deletes.
    MCDBManager::sharedInstance()->saveReturnCouponRecordToDB(
        {MCSendCouponInfo::kt_instanceWithDictionary({{"id", "x"}, {"version", "5"}})});
    manager()->cleanDownloadReturnCouponHistory();
    EXPECT_EQ(storedRecords().size(), 0u);
}

TEST_F(CouponManagerTest, NothingStartsOrIsSentWithoutASessionOrACallback) {
    manager()->startDownloadReturnCouponHistory();
    EXPECT_FALSE(manager()->downloadCouponTimer());
    // Two intervals pass, enough for a firing if the refused start had left a timer behind; the
    // empty request list at the end covers this too.
    testenv::advance(10);

    ASSERT_TRUE(signInOneStoreBoss());
    // Without a callback the answer would have nowhere to go, so no operation is created and the
    // result is null.
    EXPECT_FALSE(manager()->getReturnCouponRecord(GetReturnCouponRecordParam{}, nullptr));
    manager()->getReturnCouponActivityInfoWithCallback(nullptr);
    manager()->getReturnCouponActivityInfoDefaultWithCallback(nullptr);
    manager()->stopDownloadReturnCouponHistory(); // harmless without a download
    // Lets queued work run first; without it the empty lists below would prove little.
    testenv::runUntilIdle();
    EXPECT_TRUE(pageRequests().empty());
    EXPECT_TRUE(sim->requestsTo(kActivityPath).empty());
    EXPECT_TRUE(sim->requestsTo(kDefaultActivityPath).empty());
}

// ---- the activity ------------------------------------------------------------------

TEST_F(CouponManagerTest, ActivityRequestsMapDataAndGiveTheCode) {
    ASSERT_TRUE(signInOneStoreBoss());
    std::shared_ptr<MCReturnCouponInfo> activity;
    std::optional<std::string> code;
    manager()->getReturnCouponActivityInfoWithCallback([&](const auto& a, const std::string& c) {
        activity = a;
        code = c;
    });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, "00");
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->status, "1");
    EXPECT_EQ(activity->deadlineDay, "15");
    ASSERT_TRUE(activity->rules);
    ASSERT_EQ(activity->rules->size(), 3u);
    EXPECT_EQ((*activity->rules)[0]->ruleId, "R11");

    // A transport failure gives no record and the error's code.
    sim->overridePath(kDefaultActivityPath, {{"status", 502}, {"body", "bad gateway"}});
    // Cleared so that the next wait cannot end on the code of the first request.
    code.reset();
    manager()->getReturnCouponActivityInfoDefaultWithCallback([&](const auto& a, const std::string& c) {
        activity = a;
        code = c;
    });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, std::to_string(kMCHttpErrorGatewayNoAnswer)) << "a gateway that gave up";
    // The variable still held the first activity, so this shows that the callback did run with a
    // null one.
    EXPECT_FALSE(activity);
}

TEST_F(CouponManagerTest, RefreshStoresTheActivityItsRulesAndStatus) {
    auto defaults = NSUserDefaults::standardUserDefaults();

    ASSERT_TRUE(signInOneStoreBoss()); // a running activity, one of its three rules deleted
    std::optional<std::string> done;
    manager()->refreshReturnCouponActivity([&](const std::string& c) { done = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done, "00");
    EXPECT_EQ(defaults->stringForKey(kMCActivityStatusKey), "1");
    EXPECT_EQ(storedDeadLineDay(), "15");
    auto rules = storedRules();
    // The server sends three rules, as the activity request above shows, but the deleted one is
    // left out when they are stored.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->ruleId, "R11");
    EXPECT_EQ(rules[1]->ruleId, "R13");
    // A running activity brings its own rules, so the request for the default ones is not made.
    EXPECT_TRUE(sim->requestsTo(kDefaultActivityPath).empty());

    // A refused answer stores nothing.
    sim->overridePath(kActivityPath, {{"returnCode", "03"}, {"times", 1}});
    // Removed first, so that finding no status afterwards proves the refused refresh wrote none.
    // The two rules of the earlier refresh must still be there.
    defaults->removeObjectForKey(kMCActivityStatusKey);
    done.reset();
    manager()->refreshReturnCouponActivity([&](const std::string& c) { done = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done, "03");
    EXPECT_FALSE(defaults->stringForKey(kMCActivityStatusKey));
    EXPECT_EQ(storedRules().size(), 2u);
}

TEST_F(CouponManagerTest, RefreshOfAStoreWithoutActivityStoresTheDefaultRules) {
    ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001"));
    std::optional<std::string> done;
    manager()->refreshReturnCouponActivity([&](const std::string& c) { done = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return done.has_value(); }));
    // Status "0" is what leads to the second request: the activity answer supplies the status and
    // the default answer the rules. Both are stored by the time the callback comes.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey), "0");
    auto rules = storedRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->ruleId, "D1");
    EXPECT_EQ(rules[1]->ruleId, "D2");
    EXPECT_EQ(sim->requestsTo(kDefaultActivityPath).size(), 1u);
}

// ---- the coupon requests ----------------------------------------------------------

// What a request's callback received.
struct Answer {
    // The helpers wait on this field, so their callbacks set it after the data. A set code beside
    // empty data means that the answer came without any.
    std::optional<std::string> code;
    std::shared_ptr<MCAllCouponsFromQuery> coupons;
    std::optional<std::vector<std::shared_ptr<MCVertifyCouponInfo>>> records;
};

// Wraps the callback requests so that a test can call them and read the result in the next line. A
// request that never answers fails the wait inside the helper and returns an Answer without a
// code.
class CouponRequestTest : public CouponManagerTest {
protected:
    Answer query(const std::optional<std::string>& key) {
        Answer a;
        manager()->queryCouponsByPhoneOrKeyValue(key, [&](const auto& coupons, const std::string& code) {
            a.coupons = coupons;
            a.code = code;
        });
        EXPECT_TRUE(testenv::runUntil([&] { return a.code.has_value(); }));
        return a;
    }
    Answer verifyRecords(const GetVertifyCouponRecordParam& param) {
        Answer a;
        manager()->getVertifyCouponRecord(param, [&](const auto& records, const std::string& code) {
            a.records = records;
            a.code = code;
        });
        EXPECT_TRUE(testenv::runUntil([&] { return a.code.has_value(); }));
        return a;
    }
    std::string check(const CheckCouponParam& param) {
        std::optional<std::string> code;
        // Verifying and sending coupons take a permit argument, which the queries do not.
        manager()->checkCoupon(MCSendPermitForTesting::permit(), param, [&](const std::string& c) { code = c; });
        EXPECT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        return code.value_or("");
    }
    // The verification text with one object per coupon: {id, verifyType, couponsType}.
    static std::string verificationText(const std::vector<std::array<const char*, 3>>& entries) {
        // The result is JSON written out as text, because the request carries it in the single
        // form field "data".
        Json keys = Json::array();
        for (const auto& e : entries)
            keys.push_back({{"actkeyId", e[0]}, {"verifyType", e[1]}, {"couponsType", e[2]},
                            {"rockoverTime", "2026-12-14 12:00:00"}});
        return Json{{"actkeys", keys}}.dump();
    }
    static std::vector<std::string> ids(const MCAllCouponsFromQuery::Coupons& list) {
        std::vector<std::string> out;
        // A missing list gives no ids, and a coupon without an id gives "", so a comparison fails
        // with a readable difference and nothing null is dereferenced.
        if (list)
            for (const auto& c : *list) out.push_back(c->id.value_or(""));
        return out;
    }
};

TEST_F(CouponRequestTest, EachRequestPostsItsFormToTheStoreNode) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->clearRequests();
    CheckCouponParam noDesk;
    noDesk.data = verificationText({{"C101", "1", "2"}});
    // Uses another coupon than the first check, because a check that succeeds uses the coupon up
    // and a second one for C101 would be answered "03".
    CheckCouponParam atDesk = noDesk;
    atDesk.data = verificationText({{"C102", "1", "2"}});
    atDesk.deskType = "2";
    atDesk.deskNo = "A3";
    GetVertifyCouponRecordParam page;
    // Moves one page on, from record 0 to record 20. In this request startIndex counts records,
    // unlike the page number that the download sends.
    page.nextPage();
    SendCouponParam send;
    send.params = R"({"data":[{"couponContent":"10","count":"2","linkman_tel":"13900000009"}]})";
    send.consumeAmount = "120";
    send.isReturnCouponActivity = "1";
    GetReturnCouponRecordParam records;
    records.version = "0";
    records.startIndex = "0";
    records.pageSize = "20";

    int answered = 0;
    // A generic lambda with any number of arguments fits the differing callback types of all the
    // requests.
    auto count = [&](auto&&...) { ++answered; };
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* path;
        Json form;
        // The table overrides this only for the query without text, which does reach the server
        // but is answered "01".
        const char* code = "00"; // the simulator's answer to that form
    };
    const std::vector<Case> cases = {
        {"query by code", [&] { manager()->queryCouponsByPhoneOrKeyValue("8801000101", count); }, kQueryPath,
         {{"coupons", "8801000101"}}},
        {"query by phone", [&] { manager()->queryCouponsByPhoneOrKeyValue(std::string(kDiner), count); }, kQueryPath,
         {{"coupons", kDiner}}},
        {"query without text", [&] { manager()->queryCouponsByPhoneOrKeyValue(std::nullopt, count); }, kQueryPath,
         {{"coupons", ""}}, "01"},
        {"check without desk", [&] { manager()->checkCoupon(MCSendPermitForTesting::permit(), noDesk, count); }, kCheckPath, {{"data", *noDesk.data}}},
        {"check at a desk", [&] { manager()->checkCoupon(MCSendPermitForTesting::permit(), atDesk, count); }, kCheckPath,
         {{"data", *atDesk.data}, {"deskType", "2"}, {"deskNo", "A3"}}},
        {"verification records", [&] { manager()->getVertifyCouponRecord(page, count); }, kVerifyRecordPath,
         {{"startIndex", "20"}, {"pageSize", "20"}}},
        {"send coupons", [&] { manager()->sendCoupon(MCSendPermitForTesting::permit(), send, count); }, kSendPath,
         {{"params", *send.params}, {"consumeAmount", "120"}, {"isReturnCouponActivity", "1"}}},
        {"returned-coupon records", [&] { manager()->getReturnCouponRecord(records, count); }, kRecordPath,
         {{"version", "0"}, {"startIndex", "0"}, {"pageSize", "20"}}},
        {"activity", [&] { manager()->getReturnCouponActivityInfoWithCallback(count); }, kActivityPath,
         Json::object()},
        {"default activity", [&] { manager()->getReturnCouponActivityInfoDefaultWithCallback(count); },
         kDefaultActivityPath, Json::object()},
    };
    for (const auto& c : cases) {
        // The log is emptied before each case, so exactly one entry shows that the call sent its
        // own request and nothing besides.
        sim->clearRequests();
        const int before = answered;
        c.send();
        ASSERT_TRUE(testenv::runUntil([&] { return answered == before + 1; })) << c.name;
        const auto sent = sim->requests();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0]["path"], c.path) << c.name;
        EXPECT_EQ(sent[0]["node"], "/s1") << c.name;
        EXPECT_EQ(sent[0]["method"], "POST") << c.name;
        // The whole form is compared, so an extra field fails as much as a missing one: a check
        // without a desk must not send empty desk fields.
        EXPECT_EQ(sent[0]["params"], c.form) << c.name;
        // The simulator's own verdict shows that it understood the form, which the comparison of
        // fields alone would not.
        EXPECT_EQ(sent[0]["returnCode"], c.code) << c.name;
    }
}

TEST_F(CouponRequestTest, AQueryByPhoneGivesTheListsWithCountsDefaultsAndTheDesk) {
    ASSERT_TRUE(signInOneStoreBoss());
    const auto a = query(std::string(kDiner));
    EXPECT_EQ(a.code, "00");
    ASSERT_TRUE(a.coupons);
    const auto& q = *a.coupons;
    // The diner's eight coupons are split by state into 5 usable, 1 used and 2 unusable, and the
    // counts below must agree with the lists.
    EXPECT_EQ(ids(q.usableCoupons), (std::vector<std::string>{"C101", "C102", "C103", "C104", "C105"}));
    EXPECT_EQ(ids(q.usedCoupons), (std::vector<std::string>{"C106"}));
    EXPECT_EQ(ids(q.unusableCoupons), (std::vector<std::string>{"C107", "C108"}));
    EXPECT_EQ(q.usableCount, 5);
    EXPECT_EQ(q.usedCount, 1);
    EXPECT_EQ(q.unusableCount, 2);
    // Only a query by coupon code fills this list; it stays null here and does not become an empty
    // one.
    EXPECT_FALSE(q.singleCoupons);
    EXPECT_EQ(q.deskInfo, (Json{{"deskNo", "A3"}, {"deskType", "2"}}));

    const auto& usable = *q.usableCoupons;
    EXPECT_EQ(usable[0]->endTime, "2026-12-31 23:59:59");
    EXPECT_EQ(usable[1]->endTime, kMCCouponDefaultEndTime); // sent without one
    EXPECT_EQ((*q.unusableCoupons)[1]->endTime, kMCCouponDefaultEndTime);
    EXPECT_EQ((*q.unusableCoupons)[1]->useStatus, "3");
    EXPECT_TRUE(usable[2]->isNetCoupon());
    EXPECT_FALSE(usable[2]->isCombinable());
    EXPECT_TRUE(usable[2]->isAlikeByDetail());
    // The first text is what the coupon gives and the second its kind. For a prize draw the first
    // holds two lines, the draw's name and the prize.
    EXPECT_EQ(MCCouponTypeAndContent(*usable[2]), (MCCouponTypeTexts{"8.5折", "折扣券"}));
    EXPECT_EQ(MCCouponTypeAndContent(*usable[3]), (MCCouponTypeTexts{"幸运抽奖\n一等奖", "抽奖券"}));
    EXPECT_EQ(MCCouponTypeAndContent(*usable[4]), (MCCouponTypeTexts{"可乐一瓶", "实物券"}));
    EXPECT_FALSE(usable[4]->isMyOwnCoupon());
    EXPECT_TRUE(usable[0]->isMyOwnCoupon());
}

TEST_F(CouponRequestTest, AQueryByCodeGivesTheSingleCoupon) {
    ASSERT_TRUE(signInOneStoreBoss());
    struct Case {
        const char* code;
        const char* id;
        const char* endTime;
        MCCouponTypeTexts texts;
    };
    // The cases cover a coupon sent without an end time, one with the general kind text "优惠券", and
    // C106, which the query by phone lists as used but which is still found by its code.
    const std::vector<Case> cases = {
        {"8801000202", "C202", kMCCouponDefaultEndTime, {"周年抽奖\n特等奖", "抽奖券"}},
        {"8801000201", "C201", "2026-12-31 23:59:59", {"神秘优惠", "优惠券"}},
        {"8801000106", "C106", "2026-12-31 23:59:59", {"￥20元", "代金券"}},
    };
    for (const auto& c : cases) {
        const auto a = query(std::string(c.code));
        EXPECT_EQ(a.code, "00") << c.code;
        // The record is tested before its list, because the record itself may be null and the &&
        // stops there.
        ASSERT_TRUE(a.coupons && a.coupons->singleCoupons) << c.code;
        ASSERT_EQ(a.coupons->singleCoupons->size(), 1u) << c.code;
        const auto& coupon = *a.coupons->singleCoupons->front();
        EXPECT_EQ(coupon.id, c.id);
        EXPECT_EQ(coupon.couponsValue, c.code);
        EXPECT_EQ(coupon.endTime, c.endTime) << c.code;
        EXPECT_EQ(MCCouponTypeAndContent(coupon), c.texts) << c.code;
        // The three counts belong to the lists of a query by phone and stay 0 beside a single
        // coupon.
        EXPECT_EQ(a.coupons->usableCount + a.coupons->usedCount + a.coupons->unusableCount, 0);
    }
    // An unknown code: the server's code with an empty record.
    const auto unknown = query(std::string("0000000000"));
    EXPECT_EQ(unknown.code, "02");
    // A refusal by the server still hands over a record, though an empty one; a transport failure
    // hands over null. Callers have to check for both.
    ASSERT_TRUE(unknown.coupons);
    EXPECT_FALSE(unknown.coupons->singleCoupons);
}

TEST_F(CouponRequestTest, FailuresHandTheCodeWithoutRecords) {
    ASSERT_TRUE(signInOneStoreBoss());
    sim->overridePath(kQueryPath, {{"status", 502}, {"body", "bad gateway"}});
    const auto q = query(std::string(kDiner));
    EXPECT_EQ(q.code, std::to_string(kMCHttpErrorGatewayNoAnswer)) << "a gateway that gave up";
    EXPECT_FALSE(q.coupons);

    sim->overridePath(kVerifyRecordPath, {{"status", 500}, {"body", "oops"}, {"times", 1}});
    auto r = verifyRecords(GetVertifyCouponRecordParam{});
    // The code for a bad server response in the platform's URL errors. A 500 is reported this way,
    // while the 502 above has a code of its own.
    EXPECT_EQ(r.code, "-1011");
    EXPECT_FALSE(r.records);
    // "data" that is no list gives no records, whatever the code.
    sim->overridePath(kVerifyRecordPath, {{"json", {{"returnCode", "00"}, {"data", {{"phone", "1"}}}}}, {"times", 1}});
    r = verifyRecords(GetVertifyCouponRecordParam{});
    EXPECT_EQ(r.code, "00");
    EXPECT_FALSE(r.records);

    sim->overridePath(kCheckPath, {{"returnCode", "09"}, {"times", 1}});
    CheckCouponParam p;
    p.data = verificationText({{"C101", "1", "2"}});
    EXPECT_EQ(check(p), "09");
    sim->overridePath(kSendPath, {{"body", "<html>维护中</html>"}, {"contentType", "text/html"}, {"times", 1}});
    std::optional<std::string> sent;
    manager()->sendCoupon(MCSendPermitForTesting::permit(), SendCouponParam{}, [&](const std::string& c) { sent = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return sent.has_value(); }));
    // Which code an unreadable answer gets is left open; it only has to be something other than
    // success, and not empty.
    EXPECT_NE(sent, "00");
    EXPECT_FALSE(sent->empty());
}

TEST_F(CouponRequestTest, NothingIsSentWithoutACallbackOrASession) {
    // Nobody is signed in yet, and then the callback is not called at all, not even with an error
    // code, so a caller cannot count on an answer.
    manager()->queryCouponsByPhoneOrKeyValue(std::string(kDiner), [](auto&&...) { ADD_FAILURE(); });
    manager()->checkCoupon(MCSendPermitForTesting::permit(), CheckCouponParam{}, [](auto&&...) { ADD_FAILURE(); });
    ASSERT_TRUE(signInOneStoreBoss());
    // Signing in sends requests of its own, which would spoil the check for an empty log.
    sim->clearRequests();
    manager()->queryCouponsByPhoneOrKeyValue(std::string(kDiner), nullptr);
    manager()->checkCoupon(MCSendPermitForTesting::permit(), CheckCouponParam{}, nullptr);
    manager()->getVertifyCouponRecord(GetVertifyCouponRecordParam{}, nullptr);
    manager()->sendCoupon(MCSendPermitForTesting::permit(), SendCouponParam{}, nullptr);
    // Waiting for quiet gives a request sent by mistake time to show up in the log.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(CouponRequestTest, AVerificationUsesTheCouponsAndHeadsTheRecords) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto first = verifyRecords(GetVertifyCouponRecordParam{});
    EXPECT_EQ(first.code, "00");
    ASSERT_TRUE(first.records);
    // There are 25 records, a full page of 20 and a rest of 5, newest first, so the last one on
    // the second page is from the year before.
    ASSERT_EQ(first.records->size(), 20u);
    EXPECT_EQ(first.records->front()->useTime, "2026-12-14 19:00:00");
    EXPECT_EQ(first.records->front()->sameDaycouponCount, "7"); // the day's three verifications: 1 + 3 + 3
    GetVertifyCouponRecordParam page;
    page.nextPage();
    auto second = verifyRecords(page);
    ASSERT_TRUE(second.records);
    ASSERT_EQ(second.records->size(), 5u);
    EXPECT_EQ(second.records->back()->useTime.value_or("").substr(0, 4), "2025");

    // The simulator refuses what a server would: an unknown coupon, a coupon
    // that cannot be used now, a broken text or desk; nothing changes then.
    struct Refusal {
        const char* name;
        std::string data;
        std::optional<std::string> deskType;
        const char* code;
    };
    // The codes differ by cause: "02" for a coupon that is not known, "03" for one that cannot be
    // used, which includes the second mention of the same one, and "01" for a request that makes
    // no sense, such as one that names only coupons with verifyType "2".
    const std::vector<Refusal> refusals = {
        {"unknown coupon", verificationText({{"NOPE", "1", "2"}}), std::nullopt, "02"},
        {"used coupon", verificationText({{"C106", "1", "2"}}), std::nullopt, "03"},
        {"coupon named twice", verificationText({{"C101", "1", "2"}, {"C101", "1", "2"}}), std::nullopt, "03"},
        {"only others", verificationText({{"C103", "2", "4"}}), std::nullopt, "01"},
        {"not JSON", "actkeys", std::nullopt, "01"},
        {"bad desk kind", verificationText({{"C101", "1", "2"}}), "3", "01"},
    };
    for (const auto& r : refusals) {
        CheckCouponParam p;
        p.data = r.data;
        // The desk kind and number are set together, so in the last case the kind "3" is the only
        // thing wrong.
        if (r.deskType) {
            p.deskType = r.deskType;
            p.deskNo = "A1";
        }
        EXPECT_EQ(check(p), r.code) << r.name;
    }

    CheckCouponParam p;
    // Two coupons to be used, and C103 with verifyType "2", which may come along with them but
    // could not be sent alone.
    p.data = verificationText({{"C101", "1", "2"}, {"C102", "1", "2"}, {"C103", "2", "4"}});
    p.deskType = "2";
    p.deskNo = "A3";
    ASSERT_EQ(check(p), "00");

    const auto after = query(std::string(kDiner));
    // C101 and C102 have moved to the used list, while C103 is still usable although the same
    // verification named it. That also shows that none of the refusals above used C101 up.
    EXPECT_EQ(ids(after.coupons->usableCoupons), (std::vector<std::string>{"C103", "C104", "C105"}));
    EXPECT_EQ(ids(after.coupons->usedCoupons), (std::vector<std::string>{"C101", "C102", "C106"}));
    EXPECT_EQ(after.coupons->usedCount, 3);

    // The new record is there (newest first: where depends on today's date).
    std::shared_ptr<MCVertifyCouponInfo> added;
    GetVertifyCouponRecordParam at;
    // Looks through both pages and stops at the first match. The desk number identifies the
    // record, as its place in the list is not fixed.
    for (int pageNo = 0; pageNo < 2 && !added; ++pageNo, at.nextPage()) {
        const auto got = verifyRecords(at);
        ASSERT_TRUE(got.records);
        for (const auto& r : *got.records)
            if (r->deskNo == "A3") added = r;
    }
    ASSERT_TRUE(added);
    const auto& record = *added;
    EXPECT_EQ(record.deskNo, "A3");
    // Counts the two coupons that were used and leaves out C103.
    EXPECT_EQ(record.couponCount, "2");
    EXPECT_EQ(record.phone, kDiner);
    ASSERT_TRUE(record.couponDesc);
    // Coupons of the same kind share one entry, so the two for 10元 appear as a single line with a
    // count of 2.
    ASSERT_EQ(record.couponDesc->size(), 1u);
    EXPECT_EQ((*record.couponDesc)[0]->title, "10元代金券");
    EXPECT_EQ((*record.couponDesc)[0]->count, "2");
    // Sending the same text again is refused because C101 and C102 are used by now, so a repeated
    // request does not verify them twice.
    EXPECT_EQ(check(p), "03"); // the same coupons again
}

} // namespace
