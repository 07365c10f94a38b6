/*
 * Lets tests compare the rules in the local database with those the simulator holds. The database
 * and the coupon manager answer through callbacks, so each reader runs the loop until its callback
 * has fired and then returns the answer as a plain value. Rules from either side become strings of
 * one form, so whole lists can be compared, order included.
 */
#pragma once
// A signed-in store against the store simulator with a fresh local coupon
// database, and readers of what the database and the simulator hold.

#include "Classes/coupon/MCCouponManager.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/Classes/core/CoreTestFixture.h"

#include <filesystem>
#include <string>
#include <vector>

class ActivityTest : public CoreTest {
protected:
    using Rules = std::vector<std::shared_ptr<MCCouponRuleInfo>>;
    static constexpr const char* kActivityPath = "/web/catering/getReturnCouponActivityInfo.action";
    static constexpr const char* kDefaultPath = "/web/catering/returnCouponDefaultInfo.action";
    static constexpr const char* kUpdatePath = "/web/catering/updateReturnCouponActivity.action";

    void SetUp() override {
        CoreTest::SetUp();
        MCCouponManager::resetForTesting();
        freshDatabase();
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCActivityStatusKey);
    }
    void TearDown() override {
        MCCouponManager::resetForTesting();
        MCDBManager::resetForTesting();
    }

    // The shared manager is dropped before its file is removed, so the next use starts from a new
    // instance and not one set up on the old file.
    static void freshDatabase() {
        MCDBManager::resetForTesting();
        // With an error code, remove does not throw, and a file that is not there yet is no error.
        std::error_code ec;
        std::filesystem::remove(MCDBManager::databasePath(), ec);
    }

    static Rules storedRules() {
        // The optional tells an answer with no rules from no answer at all; the latter fails the
        // expectation below and yields an empty list.
        std::optional<Rules> got;
        MCDBManager::sharedInstance()->getAllReturnRules([&](Rules r) { got = std::move(r); });
        EXPECT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        return got.value_or(Rules{});
    }
    static std::string storedDeadLineDay() {
        std::optional<std::string> got;
        MCDBManager::sharedInstance()->getDeadLineDay([&](std::string d) { got = std::move(d); });
        EXPECT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        return got.value_or("<none>");
    }
    // "id amount/content/limit" of each rule, for comparing whole lists.
    static std::vector<std::string> describe(const Rules& rules) {
        std::vector<std::string> out;
        // R11 with amount 100, content 10 and no limit gives "R11 100/10/-".
        for (const auto& r : rules)
            out.push_back(r->ruleId.value_or("-") + " " + r->amount.value_or("-") + "/" +
                          r->couponContent.value_or("-") + "/" + r->consumeAmountLimit.value_or("-"));
        return out;
    }
    // The simulator's rules in force for a store, described alike, without
    // the least spending (the database does not keep it).
    static std::vector<std::string> serverRulesInForce(const std::string& entId) {
        std::vector<std::string> out;
        const Json state = sim->state();
        const Json& rules = state["activityStores"][entId]["activity"]["rules"];
        for (const auto& r : rules)
            if (r.value("isDeleted", "") == "0")
                out.push_back(r.value("id", "-") + " " + r.value("amount", "-") + "/" + r.value("couponContent", "-") +
                              "/-");
        return out;
    }
    // Deleted rules are included here, so callers filter on isDeleted themselves.
    static Json serverRules(const std::string& entId) {
        return sim->state("/activityStores")[entId]["activity"]["rules"];
    }
    static std::string refresh() {
        std::optional<std::string> done;
        MCCouponManager::sharedInstance()->refreshReturnCouponActivity([&](const std::string& c) { done = c; });
        EXPECT_TRUE(testenv::runUntil([&] { return done.has_value(); }));
        // Requests may still be under way when the callback fires, so the network is run until
        // quiet before the caller looks.
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        return done.value_or("<none>");
    }
};
