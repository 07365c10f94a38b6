#include "Classes/coupon/MCCouponManager.h"
#include "Classes/core/MCDBManager.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/Classes/core/CoreTestFixture.h"

#include <filesystem>

namespace {

constexpr const char* kRecordPath = "/web/catering/downloadCouponRuleRecord.action";
constexpr const char* kActivityPath = "/web/catering/getReturnCouponActivityInfo.action";
constexpr const char* kDefaultActivityPath = "/web/catering/returnCouponDefaultInfo.action";

using Records = std::vector<std::shared_ptr<MCSendCouponInfo>>;
using Rules = std::vector<std::shared_ptr<MCCouponRuleInfo>>;

class CouponManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCCouponManager::resetForTesting();
        MCDBManager::resetForTesting();
        std::error_code ec;
        std::filesystem::remove(MCDBManager::databasePath(), ec);
        updatesToken = NSNotificationCenter::defaultCenter().addObserverForName(
            MCReturnCouponHasUpdated, nullptr, [this](const NSNotification&) { ++updates; });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(updatesToken);
        MCCouponManager::resetForTesting();
        MCDBManager::resetForTesting();
    }

    std::shared_ptr<MCCouponManager> manager() { return MCCouponManager::sharedInstance(); }

    Records storedRecords() {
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
        return testenv::runUntil([&] {
            const auto& op = manager()->downloadReturnCouponRecordOperation();
            return !op || op->isFinished();
        });
    }
    // Moves the clock to the next firing and waits for its answer.
    void nextFiring() {
        testenv::advance(MCCouponManager::kDownloadInterval);
        ASSERT_TRUE(manager()->downloadReturnCouponRecordOperation());
        ASSERT_TRUE(pageAnswered());
    }

    static std::string param(const Json& request, const char* key) { return request["params"].value(key, "<none>"); }

    NSNotificationCenter::Token updatesToken;
    int updates = 0;
};

// ---- the download ---------------------------------------------------------------

TEST_F(CouponManagerTest, DownloadAsksEveryFiveSecondsFromTheHighestVersionAndStopsAfterAShortPage) {
    ASSERT_TRUE(signInOneStoreBoss()); // E1001: 45 records, versions 3, 10, ... 311
    manager()->startDownloadReturnCouponHistory();
    ASSERT_TRUE(manager()->downloadCouponTimer());

    testenv::advance(4.9);
    EXPECT_FALSE(manager()->downloadReturnCouponRecordOperation()); // nothing before the first 5 s
    testenv::advance(0.1);
    ASSERT_TRUE(manager()->downloadReturnCouponRecordOperation());
    ASSERT_TRUE(pageAnswered());
    EXPECT_EQ(storedRecords().size(), 20u);
    EXPECT_EQ(manager()->returnCouponRecordDownPageIndex(), 1);

    nextFiring();
    EXPECT_EQ(storedRecords().size(), 40u);
    nextFiring(); // 5 records: the last page
    EXPECT_EQ(storedRecords().size(), 45u);
    EXPECT_FALSE(manager()->downloadCouponTimer());
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "311");
    EXPECT_EQ(updates, 3);

    const auto requests = pageRequests();
    ASSERT_EQ(requests.size(), 3u);
    // version: the highest stored one as a number (as text "94" would win).
    const std::vector<std::array<std::string, 2>> expected = {{"0", "0"}, {"136", "1"}, {"276", "2"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(param(requests[i], "version"), expected[i][0]) << i;
        EXPECT_EQ(param(requests[i], "startIndex"), expected[i][1]) << i;
        EXPECT_EQ(param(requests[i], "pageSize"), "20") << i;
        EXPECT_NE(requests[i]["target"].get<std::string>().find(";jsessionid="), std::string::npos);
    }

    testenv::advance(30);
    EXPECT_EQ(pageRequests().size(), 3u);
    EXPECT_FALSE(manager()->downloadReturnCouponRecordOperation());
}

TEST_F(CouponManagerTest, AFullLastPageIsFollowedByAnEmptyOneThatEndsTheDownloadQuietly) {
    ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001")); // 20 records
    manager()->startDownloadReturnCouponHistory();
    nextFiring();
    EXPECT_EQ(storedRecords().size(), 20u);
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
        EXPECT_TRUE(manager()->downloadCouponTimer()) << c.name;
    }
    nextFiring();
    EXPECT_EQ(storedRecords().size(), 20u);
    for (const auto& r : pageRequests()) EXPECT_EQ(param(r, "startIndex"), "0");
    EXPECT_EQ(param(pageRequests().back(), "version"), "0");
}

TEST_F(CouponManagerTest, StopCancelsThePageInFlightAndAPlainStartResumesAtThatPage) {
    ASSERT_TRUE(signInOneStoreBoss());
    manager()->startDownloadReturnCouponHistory();
    nextFiring();
    ASSERT_EQ(manager()->returnCouponRecordDownPageIndex(), 1);

    sim->overridePath(kRecordPath, {{"delayMs", 60000}});
    testenv::advance(5);
    auto inFlight = manager()->downloadReturnCouponRecordOperation();
    ASSERT_TRUE(inFlight);
    ASSERT_TRUE(testenv::runUntil([&] { return pageRequests().size() == 2; }));
    manager()->stopDownloadReturnCouponHistory();
    EXPECT_TRUE(inFlight->isCancelled());
    EXPECT_FALSE(manager()->downloadCouponTimer());
    EXPECT_FALSE(manager()->downloadReturnCouponRecordOperation());
    sim->clearOverride(kRecordPath);
    sim->release();
    testenv::advance(30);
    EXPECT_EQ(storedRecords().size(), 20u); // the held page was never stored
    EXPECT_EQ(pageRequests().size(), 2u);

    // Starting twice keeps one timer and the page counter.
    manager()->startDownloadReturnCouponHistory();
    auto timer = manager()->downloadCouponTimer();
    manager()->startDownloadReturnCouponHistory();
    EXPECT_EQ(manager()->downloadCouponTimer(), timer);
    nextFiring();
    EXPECT_EQ(param(pageRequests().back(), "startIndex"), "1");
    EXPECT_EQ(param(pageRequests().back(), "version"), "136");
    EXPECT_EQ(storedRecords().size(), 40u);

    // With reset the counter starts again at 0.
    manager()->startDownloadReturnCouponHistoryNeedReset(true);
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
    EXPECT_EQ(manager()->returnCouponRecordDownPageIndex(), 1); // moved once

    // A page that repeats a stored record and itself, and carries broken versions.
    Json page = Json::array();
    page.push_back({{"id", "E1001-R020"}, {"version", "136"}, {"creatTime", "2026-11-06 10:00:00"}});
    page.push_back({{"id", "N1"}, {"version", "900"}, {"creatTime", "2026-12-01 10:00:00"}, {"coupons", Json::array()}});
    page.push_back({{"id", "N1"}, {"version", "900"}, {"creatTime", "2026-12-01 10:00:00"}});
    page.push_back({{"id", "N2"}, {"version", "12a"}, {"creatTime", "2026-12-01 11:00:00"}});
    page.push_back({{"id", "N3"}, {"version", {{"v", 1}}}, {"creatTime", "2026-12-01 12:00:00"}});
    page.push_back({{"id", "N4"}, {"version", -5}, {"creatTime", "2026-12-01 13:00:00"}});
    page.push_back("not a record");
    sim->overridePath(kRecordPath, {{"json", {{"returnCode", "00"}, {"data", page}}}, {"times", 1}});
    nextFiring();
    EXPECT_EQ(storedRecords().size(), 21u);
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "900");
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
    EXPECT_EQ(manager()->returnCouponRecordDownPageIndex(), 0);
    EXPECT_EQ(storedRecords().size(), 0u);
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
    testenv::advance(10);

    ASSERT_TRUE(signInOneStoreBoss());
    EXPECT_FALSE(manager()->getReturnCouponRecord(GetReturnCouponRecordParam{}, nullptr));
    manager()->getReturnCouponActivityInfoWithCallback(nullptr);
    manager()->getReturnCouponActivityInfoDefaultWithCallback(nullptr);
    manager()->stopDownloadReturnCouponHistory(); // harmless without a download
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
    EXPECT_EQ(activity->rules->size(), 3u);
    EXPECT_EQ((*activity->rules)[0]->ruleId, "R11");

    // A transport failure gives no record and the error's code.
    sim->overridePath(kDefaultActivityPath, {{"status", 502}, {"body", "bad gateway"}});
    code.reset();
    manager()->getReturnCouponActivityInfoDefaultWithCallback([&](const auto& a, const std::string& c) {
        activity = a;
        code = c;
    });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, "-1011");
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
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->ruleId, "R11");
    EXPECT_EQ(rules[1]->ruleId, "R13");
    EXPECT_TRUE(sim->requestsTo(kDefaultActivityPath).empty());

    // A refused answer stores nothing.
    sim->overridePath(kActivityPath, {{"returnCode", "03"}, {"times", 1}});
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
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey), "0");
    auto rules = storedRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->ruleId, "D1");
    EXPECT_EQ(rules[1]->ruleId, "D2");
    EXPECT_EQ(sim->requestsTo(kDefaultActivityPath).size(), 1u);
}

} // namespace
