// The stored copy of the return-coupon activity: the refresh against the
// store simulator (what each answer stores, what a failure leaves), the
// simulator's own keeping of the activity, and the rule replacement's
// transaction when the process is killed in the middle of it.

#include "Classes/core/MCAccountManager.h"
#include "Classes/returncoupon/MCGetReturnTemplates.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"

#include <csignal>
#include <string>
#include <sys/wait.h>
#include "Tests/support/SendPermitForTesting.h"

namespace {

std::shared_ptr<MCCouponRuleInfo> rule(const std::string& id, const std::string& amount, const std::string& content,
                                       const std::string& isDeleted = "0") {
    auto r = std::make_shared<MCCouponRuleInfo>();
    r->ruleId = id;
    r->amount = amount;
    r->couponContent = content;
    r->isDeleted = isDeleted;
    r->consumeAmountLimit = "0";
    return r;
}

// What an earlier refresh left: one rule, a validity of 7 days, status "2".
void storeEarlierCopy() {
    auto db = MCDBManager::sharedInstance();
    ASSERT_TRUE(db->deleteAndInsertCouponRules({rule("OLD", "50", "5")}));
    auto info = std::make_shared<MCReturnCouponInfo>();
    info->deadlineDay = "7";
    info->status = "2";
    ASSERT_TRUE(db->deleteAndInsertCouponInfo(info));
    NSUserDefaults::standardUserDefaults()->setString("2", kMCActivityStatusKey);
}

// The rules a writer killed part way was writing.
std::vector<std::shared_ptr<MCCouponRuleInfo>> activityKillNewRules() {
    return {rule("N1", "50", "5"), rule("N2", "150", "15"), rule("GONE", "180", "18", "1"), rule("N3", "300", "30"),
            rule("N4", "400", "40")};
}

// The writer, in a process of its own: it kills itself after the number of
// inserted rules given (0: never), else ends with 0 when the write succeeded.
const bool kActivityKillWriterRegistered = testenv::registerChild("activity-rule-writer", [](const std::string& arg) {
    auto db = MCDBManager::sharedInstance();
    const auto killAfter = static_cast<std::size_t>(std::stoul(arg));
    db->setRuleInsertedHookForTesting([killAfter](std::size_t inserted) {
        if (inserted == killAfter) std::raise(SIGKILL);
    });
    return db->deleteAndInsertCouponRules(activityKillNewRules()) ? 0 : 3;
});

} // namespace

TEST_F(ActivityTest, RefreshStoresWhatEachAnswerGivesAndKeepsTheCopyOnFailure) {
    struct Case {
        const char* name;
        const char* entId;
        std::function<void()> arrange; // server-side changes before the refresh
        const char* code;
        const char* status;                 // "activity_status" afterwards
        std::vector<std::string> ruleIds;   // stored rules afterwards
        const char* deadLineDay;
        size_t defaultFetches;
    };
    auto answer = [](const char* path, Json fields) { return [path, fields] { sim->overridePath(path, fields); }; };
    const Case cases[] = {
        // Running: the activity's rules, the one marked deleted (R12) left out.
        {"running", "E1001", [] {}, "00", "1", {"R11", "R13"}, "15", 0},
        // Never set up: "0" and the default rules; E2001's activity has no
        // validity, which reads back as "0".
        {"never set up", "E2001", [] {}, "00", "0", {"D1", "D2"}, "0", 1},
        // Never set up and the defaults refused: "0" written, rules kept.
        {"defaults refused", "E2001", answer(kDefaultPath, {{"returnCode", "03"}}), "00", "0", {"OLD"}, "0", 1},
        {"defaults unreadable", "E2001", answer(kDefaultPath, {{"body", "<html>busy</html>"}}), "00", "0", {"OLD"},
         "0", 1},
        // The fetch refused or broken: nothing changes.
        {"fetch refused", "E1001", answer(kActivityPath, {{"returnCode", "03"}}), "03", "2", {"OLD"}, "7", 0},
        {"fetch broken", "E1001", answer(kActivityPath, {{"status", 502}, {"body", "bad gateway"}}), nullptr, "2",
         {"OLD"}, "7", 0},
        // Stopped through the server: "2" and the activity's rules.
        {"stopped", "E1001",
         [] {
             std::optional<std::string> code;
             MCAccountManager::sharedInstance()->onOrOffReturnActivityWithParm(MCSendPermitForTesting::permit(), "2",
                                                                              [&](const std::string& c) { code = c; });
             ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
             ASSERT_EQ(code, "00");
         },
         "00", "2", {"R11", "R13"}, "15", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        freshDatabase();
        if (std::string(c.entId) == "E1001")
            ASSERT_TRUE(signInOneStoreBoss());
        else
            ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, c.entId));
        storeEarlierCopy();
        c.arrange();
        sim->clearRequests();

        const std::string code = refresh();
        if (c.code) EXPECT_EQ(code, c.code);
        else EXPECT_NE(code, "00");
        EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey), c.status);
        std::vector<std::string> ids;
        for (const auto& r : storedRules()) {
            ids.push_back(r->ruleId.value_or(""));
            EXPECT_FALSE(r->consumeAmountLimit) << "the table keeps no least spending";
            EXPECT_EQ(r->isDeleted, "0");
        }
        EXPECT_EQ(ids, c.ruleIds);
        EXPECT_EQ(storedDeadLineDay(), c.deadLineDay);
        EXPECT_EQ(sim->requestsTo(kDefaultPath).size(), c.defaultFetches);
    }
}

TEST_F(ActivityTest, TheServerKeepsTheRulesItIsSentAndRefusesBadLists) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto update = [](const Json& list) {
        MCReturnCouponParam param;
        param.params = list.dump();
        std::optional<std::string> code;
        MCAccountManager::sharedInstance()->updateReturnCouponInfoWithParam(MCSendPermitForTesting::permit(), param,
                                                                            [&](const std::string& c) { code = c; });
        EXPECT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        return code.value_or("<none>");
    };
    auto r = [](const char* id, const char* amount, const char* content, const char* limit, const char* deleted) {
        return Json{{"id", id}, {"amount", amount}, {"couponContent", content}, {"consumeAmountLimit", limit},
                    {"isDeleted", deleted}};
    };
    ASSERT_EQ(refresh(), "00");
    const Json before = serverRules("E1001");
    struct Refusal {
        const char* name;
        Json list;
        const char* code;
    };
    const Refusal refusals[] = {
        {"same threshold as numbers", Json::array({r("R11", "100", "10", "0", "0"), r("", "0100", "5", "0", "0")}),
         "02"},
        {"threshold 100000", Json::array({r("R11", "100000", "10", "0", "0")}), "01"},
        {"coupon value 0", Json::array({r("R11", "100", "0", "0", "0")}), "01"},
        {"letters", Json::array({r("R11", "1O0", "10", "0", "0")}), "01"},
        {"only deleted rules", Json::array({r("R11", "100", "10", "0", "1")}), "01"},
        {"no list", Json("[1,"), "01"},
    };
    for (const auto& f : refusals) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(update(f.list), f.code);
        EXPECT_EQ(serverRules("E1001"), before) << "a refusal changes nothing";
    }

    // Changed, added and deleted: the rules in force in the order sent, a new
    // id for the rule without one, the deleted ones behind them.
    ASSERT_EQ(update(Json::array({r("R13", "250", "25", "100", "0"), r("", "99999", "1", "0", "0"),
                                  r("R11", "100", "10", "0", "1")})),
              "00");
    const Json after = serverRules("E1001");
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], r("R13", "250", "25", "100", "0"));
    EXPECT_EQ(after[1]["amount"], "99999");
    EXPECT_FALSE(after[1]["id"].get<std::string>().empty());
    EXPECT_EQ(after[2]["id"], "R11");
    EXPECT_EQ(after[2]["isDeleted"], "1");
    EXPECT_EQ(after[3]["id"], "R12") << "a rule deleted earlier stays deleted";
    EXPECT_EQ(after[3]["isDeleted"], "1");
}

// The stored rules are replaced in one transaction: a process killed after
// some of the new rules were written leaves the old rules whole.
TEST_F(ActivityTest, AKillDuringTheRuleWriteLeavesTheOldOrTheNewRulesWhole) {
    const Rules oldRules = {rule("A", "100", "10"), rule("B", "200", "20")};
    struct Case {
        int killAfter; // killed after this many inserted rules; 0: not killed
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {"A", "B"}},
        {3, {"A", "B"}},
        {4, {"A", "B"}}, // every new rule written, not yet committed
        {0, {"N1", "N2", "N3", "N4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killAfter);
        freshDatabase();
        ASSERT_TRUE(MCDBManager::sharedInstance()->deleteAndInsertCouponRules(oldRules));
        MCDBManager::resetForTesting(); // the child opens its own connection

        ASSERT_TRUE(kActivityKillWriterRegistered);
        const int status = testenv::runChild("activity-rule-writer", std::to_string(c.killAfter));
        ASSERT_NE(status, -1) << "the writer did not start";
        if (c.killAfter) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        std::vector<std::string> ids;
        for (const auto& r : storedRules()) ids.push_back(r->ruleId.value_or(""));
        EXPECT_EQ(ids, c.expected);
    }
}

TEST_F(ActivityTest, TheServerKeepsTheChosenTemplate) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto m = MCAccountManager::sharedInstance();
    auto chosen = [&] {
        std::optional<std::string> id;
        m->getReturnCouponTemplateWithCallback([&](const std::string& code, const auto& t) {
            id = code == "00" && t ? t->templateId.value_or("<nil>") : "<" + code + ">";
        });
        EXPECT_TRUE(testenv::runUntil([&] { return id.has_value(); }));
        return id.value_or("<none>");
    };
    auto choose = [&](const char* templateId) {
        std::optional<std::string> code;
        m->changeTemplateWithParam(MCSendPermitForTesting::permit(), templateId, [&](const std::string& c) { code = c; });
        EXPECT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        return code.value_or("<none>");
    };
    EXPECT_EQ(chosen(), "T1");
    EXPECT_EQ(choose("T2"), "00");
    EXPECT_EQ(chosen(), "T2");
    EXPECT_EQ(choose("T9"), "01");
    EXPECT_EQ(chosen(), "T2");
}
