// The report manager against the store simulator: paths joined with one "/",
// the integer parameters (none for four requests), the records of every reply
// whatever its code, and the failures.

#include "Classes/report/MCReportManager.h"
#include "Platform/Foundation/Reachability.h"
#include "Tests/Classes/core/CoreTestFixture.h"

#include <functional>

namespace {

// Sends requests through the shared MCReportManager and checks both ends: what reached the store
// simulator, and which code and records the callback got. The tests sign in a boss first and,
// where a special reply is needed, put it in place with overridePath before the call. Most
// callbacks arrive only while the test environment is pumped, so run() starts a request and pumps
// until the callback reports back. The network override, the current account and the manager are
// shared state that outlives a single request, so a test that changes them affects what follows
// it.
class ReportManagerTest : public CoreTest {
protected:
    // Runs also after a test has left early at a failed ASSERT, so a NotReachable set in a test
    // body does not reach the next test.
    void TearDown() override { Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi); }
    std::shared_ptr<MCReportManager> manager() { return MCReportManager::sharedInstance(); }

    // Runs one request and waits for its callback.
    void run(const std::function<MCReportManager::Operation(std::function<void()> done)>& start) {
        // The callback holds a reference to this local flag. A failed ASSERT returns from run()
        // only, not from the calling test, so callers still have to check the records they
        // captured before using them.
        bool done = false;
        start([&] { done = true; });
        ASSERT_TRUE(testenv::runUntil([&] { return done; }));
    }
};

TEST_F(ReportManagerTest, EveryRequestPostsItsIntegersToItsPathWithOneSlash) {
    // E1001's server URL has a "/" at its end; the second round takes it away.
    for (const bool twoStores : {false, true}) {
        SCOPED_TRACE(twoStores ? "base without /" : "base with /");
        sim->reset();
        ASSERT_TRUE(twoStores ? signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001")
                              : signInOneStoreBoss());
        if (twoStores) {
            // A boss's requests go to the last store's server (E2002, "/s3/"):
            // the same address without its "/" must join alike.
            auto account = MCAccount::currentAccount();
            std::string node = account->appNodeUrl.value_or("");
            // back() on an empty string is undefined, so this check has to stay ahead of the next
            // line.
            ASSERT_FALSE(node.empty());
            if (node.back() == '/') node.pop_back();
            account->appNodeUrl = node;
            account->save();
        }
        // Drops whatever the sign-in sent, so that each path below must show exactly the one
        // request of its own call.
        sim->clearRequests();
        // The manager's callbacks differ in their arguments, so each call wraps done in a lambda
        // that accepts and ignores them all. Here only the arrival of the reply counts; the
        // records are checked in the next tests.
        struct Case {
            const char* path;
            Json params;
            std::function<void(std::function<void()>)> call;
        };
        auto m = manager();
        // The integers are expected as decimal texts: loadCouponStatistics(1, 21, 20, 1) must
        // arrive as startIndex "21" and pageSize "20". The differing values would show the two
        // swapped. Requests without integers are compared with an empty object, so an added
        // parameter fails as well.
        const std::vector<Case> cases = {
            {"/web/catering/getBossStatistics.action", {{"couponType", "2"}},
             [m](auto done) { m->loadBossReport(2, [done](auto&&...) { done(); }); }},
            {"/web/catering/getOrderStatistics.action", Json::object(),
             [m](auto done) { m->loadOrderReport([done](auto&&...) { done(); }); }},
            {"/web/catering/couponStatistics.action",
             {{"couponType", "1"}, {"startIndex", "21"}, {"pageSize", "20"}, {"cycle", "1"}},
             [m](auto done) { m->loadCouponStatistics(1, 21, 20, 1, [done](auto&&...) { done(); }); }},
            {"/web/catering/getOrderHistory.action", {{"startIndex", "1"}, {"pageSize", "20"}},
             [m](auto done) { m->loadOrderHistory(1, 20, [done](auto&&...) { done(); }); }},
            {"/web/catering/returnCouponEffectStatistics.action", Json::object(),
             [m](auto done) { m->loadReturnCouponEffectStatistics([done](auto&&...) { done(); }); }},
            {"/web/catering/couponEffectStatistics.action", Json::object(),
             [m](auto done) { m->loadCouponEffectStatistics([done](auto&&...) { done(); }); }},
            {"/web/catering/getNotUsedReturnCouponList.action", {{"startIndex", "11"}, {"pageSize", "10"}},
             [m](auto done) { m->loadUnusedReturnCouponList(11, 10, [done](auto&&...) { done(); }); }},
            {"/web/catering/remindReturnCouponEnd.action", {{"remindScope", "2"}},
             [m](auto done) { m->sendRemindReturnCouponEndWithScope(2, [done](auto&&...) { done(); }); }},
            {"/web/catering/getTodaySum.action", Json::object(),
             [m](auto done) { m->loadToadySummary([done](auto&&...) { done(); }); }},
            {"/web/catering/getTodaySummaryDetail.action", {{"type", "5"}},
             [m](auto done) { m->loadTodaySumaryDetailList(5, [done](auto&&...) { done(); }); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            bool done = false;
            c.call([&] { done = true; });
            ASSERT_TRUE(testenv::runUntil([&] { return done; }));
            const auto requests = sim->requestsTo(c.path);
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0]["params"], c.params);
            EXPECT_EQ(requests[0]["returnCode"], "00");
            const std::string target = requests[0]["target"];
            EXPECT_EQ(target.find("//"), std::string::npos) << target;
            // rfind with position 0 is a "starts with" test. In the first round the target must
            // begin with "/s1/web/catering/getTodaySum.action;jsessionid=", for example, so the
            // session id belongs to the path and not to the parameters.
            EXPECT_EQ(target.rfind(std::string(twoStores ? "/s3" : "/s1") + c.path + ";jsessionid=", 0), 0u)
                << target;
        }
    }
}

TEST_F(ReportManagerTest, RepliesBecomeRecordsInTheirOrder) {
    ASSERT_TRUE(signInOneStoreBoss());
    std::shared_ptr<MCBossReportInfo> boss;
    run([&](auto done) {
        // done is a parameter of the enclosing lambda, which has returned by the time a reply
        // comes in, so it is captured by value. The test's own locals can be captured by reference
        // because run() waits for the callback.
        return manager()->loadBossReport(2, [&, done](const std::string& code, const auto& info) {
            EXPECT_EQ(code, "00");
            boss = info;
            done();
        });
    });
    ASSERT_TRUE(boss && boss->data);
    ASSERT_EQ(boss->data->size(), 14u);
    // Compared as texts, which gives the order of days only while the dates have a fixed width and
    // begin with the year. A missing first date becomes "" and fails.
    EXPECT_GT((*boss->data)[0]->dateTime.value_or(""), (*boss->data)[13]->dateTime.value_or("")); // newest first

    MCRecordList<MCUnusedReturnCoupon> coupons;
    MCRecordList<MCNotUsedReturnCouponStatisticsByCycle> summary;
    run([&](auto done) {
        return manager()->loadUnusedReturnCouponList(1, 10, [&, done](const std::string&, const auto& c, const auto& s) {
            coupons = c;
            summary = s;
            done();
        });
    });
    ASSERT_TRUE(coupons && summary);
    // Ten is the pageSize asked for above, so the simulator's store must hold at least that many
    // unused coupons.
    EXPECT_EQ(coupons->size(), 10u);
    ASSERT_EQ(summary->size(), 3u);
    EXPECT_EQ((*summary)[0]->cycleDesc, "3天内过期");

    std::shared_ptr<MCTodaySummaryOrderDetail> orders;
    std::shared_ptr<MCTodaySumCouponDetail> couponDetail;
    run([&](auto done) {
        return manager()->loadToadySummary([&, done](const std::string&, const auto&, const auto& c, const auto& o) {
            couponDetail = c;
            orders = o;
            done();
        });
    });
    ASSERT_TRUE(orders && couponDetail && couponDetail->list);
    EXPECT_TRUE(orders->totalExpanseByFen);

    // The detail list of each type from its own key.
    for (NSInteger type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        MCTodaySummaryDetailList list;
        run([&](auto done) {
            return manager()->loadTodaySumaryDetailList(type, [&, done](const std::string&, const auto& l) {
                list = l;
                done();
            });
        });
        EXPECT_EQ(list.type, type);
        // Each line compares in both directions, so a list put in the wrong member fails just like
        // a missing one: type 3 must fill sendRecords and leave the other two absent. An empty
        // list would still count as present.
        EXPECT_EQ(static_cast<bool>(list.sendRecords), type == 1 || type == 3);
        EXPECT_EQ(static_cast<bool>(list.verifyRecords), type == 2 || type == 4);
        EXPECT_EQ(static_cast<bool>(list.orderRecords), type == 5);
    }
}

TEST_F(ReportManagerTest, MissingListsStayAbsentAndOtherCodesStillMap) {
    ASSERT_TRUE(signInOneStoreBoss());
    // The first list is read from the key "nomalList", spelt this way in the reply. The reply
    // holds no other list, so the second one must stay absent instead of becoming empty.
    sim->overridePath("/web/catering/couponEffectStatistics.action",
                      {{"json", {{"returnCode", "00"}, {"nomalList", Json::array({{{"activityName", "A"}}})}}}});
    MCRecordList<MCCouponEffectStatisticsItem> normal, expired;
    run([&](auto done) {
        return manager()->loadCouponEffectStatistics([&, done](const std::string&, const auto& n, const auto& e) {
            normal = n;
            expired = e;
            done();
        });
    });
    ASSERT_TRUE(normal);
    EXPECT_EQ((*normal)[0]->activityName, "A");
    EXPECT_FALSE(expired);

    sim->overridePath("/web/catering/getBossStatistics.action",
                      {{"json", {{"returnCode", "05"}, {"returnMsg", "忙"}, {"todaySendNum", 7}}}});
    std::string code;
    std::shared_ptr<MCBossReportInfo> boss;
    run([&](auto done) {
        return manager()->loadBossReport(1, [&, done](const std::string& c, const auto& info) {
            code = c;
            boss = info;
            done();
        });
    });
    EXPECT_EQ(code, "05");
    ASSERT_TRUE(boss);
    // The code "05" does not stop the mapping: the callback gets a record with the figure 7 in it.
    // A caller therefore has to look at the code, since a non-null record does not mean success.
    EXPECT_EQ(boss->todaySendNum, 7);
    EXPECT_FALSE(boss->data);

    // A detail type nobody knows still goes out and comes back without a list.
    MCTodaySummaryDetailList list;
    std::string detailCode;
    run([&](auto done) {
        return manager()->loadTodaySumaryDetailList(7, [&, done](const std::string& c, const auto& l) {
            detailCode = c;
            list = l;
            done();
        });
    });
    EXPECT_EQ(detailCode, "00");
    EXPECT_EQ(sim->requestsTo("/web/catering/getTodaySummaryDetail.action").back()["params"]["type"], "7");
    EXPECT_FALSE(list.sendRecords || list.verifyRecords || list.orderRecords);
}

TEST_F(ReportManagerTest, FailuresGiveTheirCodeAndNoRecords) {
    ASSERT_TRUE(signInOneStoreBoss());
    // No network: answered before the call returns, nothing sent.
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    std::optional<std::string> code;
    // Starts as a real record, so that the EXPECT_FALSE below proves the callback handed over a
    // null one.
    std::shared_ptr<MCBossOrderReportInfo> info = std::make_shared<MCBossOrderReportInfo>();
    // Called without run(), because the callback must already have fired when loadOrderReport
    // returns; nothing is pumped before the checks.
    auto op = manager()->loadOrderReport([&](const std::string& c, const auto& i) {
        code = c;
        info = i;
    });
    EXPECT_EQ(code, "-501");
    EXPECT_FALSE(op);
    EXPECT_FALSE(info);
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);

    // A reply that is no JSON: the client's error code, no lists.
    sim->overridePath("/web/catering/getOrderHistory.action", {{"body", "<html>oops</html>"}});
    std::optional<std::string> historyCode;
    // Starts as a present but empty list; only a callback that hands over an absent list makes the
    // last check of this block pass.
    MCRecordList<MCOrderReportHistory> days = std::vector<std::shared_ptr<MCOrderReportHistory>>{};
    run([&](auto done) {
        return manager()->loadOrderHistory(1, 20, [&, done](const std::string& c, const auto& d) {
            historyCode = c;
            days = d;
            done();
        });
    });
    ASSERT_TRUE(historyCode);
    // The exact code is left open: it only has to be there, have some text and differ from "00".
    EXPECT_NE(*historyCode, "00");
    EXPECT_FALSE(historyCode->empty());
    EXPECT_FALSE(days);

    // Nobody signed in: nothing sent, no callback.
    MCAccount::invalid();
    sim->clearRequests();
    bool called = false;
    EXPECT_FALSE(manager()->loadBossReport(1, [&](auto&&...) { called = true; }));
    // Pending work has to drain before the flag is read. Checked right after the call, it would
    // also be false for a request still under way.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(called);
    EXPECT_TRUE(sim->requestsTo("/web/catering/getBossStatistics.action").empty());
}

} // namespace
