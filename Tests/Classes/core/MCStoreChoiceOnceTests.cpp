// The store choice signs in to one store at a time: a second store tapped
// while a sign-in runs, at whichever of its steps the server holds, starts
// no second sign-in and no second root. The busy HUD over the window takes
// the tap; a key or code that reaches the screen's method still finds the
// sign-in running.

#include "Classes/core/MCBossMainVC.h"
#include "Classes/core/MCCompanySelectVC.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/Classes/core/AppLaunchFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"

namespace store_choice_once_tests {

class StoreChoiceOnceTest : public AppLaunchTest {
protected:
    void SetUp() override {
        AppLaunchTest::SetUp();
        skipWelcome();
        launch();
        auto boss = openBossSignin();
        ASSERT_TRUE(boss);
        typeAndLogin(*boss, StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode);
        ASSERT_TRUE(waitFor([&] { return top<MCCompanySelectVC>() != nullptr; }));
        testenv::advance(0.5);
        select = top<MCCompanySelectVC>();
    }
    void TearDown() override {
        sim->release();
        select.reset();
        AppLaunchTest::TearDown();
    }
    std::shared_ptr<MCCompanySelectCell> row(NSInteger index) {
        return std::dynamic_pointer_cast<MCCompanySelectCell>(
            select->allCompanysTableView()->cellForRowAtIndexPath({0, index}));
    }
    static int rootsMade() {
        const auto& r = UIStoryboard::requests();
        return static_cast<int>(std::count_if(r.begin(), r.end(), [](const UIStoryboard::Request& q) {
            return q.identifier == kMCBossMainVCIdentifier;
        }));
    }

    std::shared_ptr<MCCompanySelectVC> select;
};

TEST_F(StoreChoiceOnceTest, ASecondStoreTappedWhileTheSignInRunsStartsNothing) {
    const char* const heldSteps[] = {
        "/lhmc/login.action",
        "/wpnq/registerLHMC.action",   // the push registration for the chosen store
        "/web/companyInfo/query.action", // the store profile
    };
    bool first = true;
    for (const char* held : heldSteps) {
        SCOPED_TRACE(held);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        ASSERT_TRUE(select);
        auto chosen = row(0);
        auto other = row(1);
        ASSERT_TRUE(chosen && other);
        sim->clearRequests();
        sim->overridePath(held, {{"delayMs", 600000}, {"times", 1}});
        const int rootsBefore = rootsMade();
        uitest::tap(*chosen->companyButton());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, held));
        testenv::advance(1);

        // The other store, by a tap and by a call that reaches the screen.
        EXPECT_TRUE(heldreply::tapLandsOnHud(*other->companyButton()));
        select->didSelectCompanyButtonAtUITableViewCell(*other);
        testenv::advance(1);

        sim->release();
        ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) >= 1; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        const auto logins = sim->requestsTo("/lhmc/login.action");
        ASSERT_EQ(logins.size(), 1u) << "a second sign-in was sent";
        EXPECT_EQ(logins.front()["params"]["entId"], "E2001");
        EXPECT_EQ(count(kMCSignInNotification), 1);
        EXPECT_EQ(rootsMade() - rootsBefore, 1) << "a second root was made";
        EXPECT_EQ(MCAccount::currentAccount()->entId, "E2001");
    }
}

// The sign-in has stored the chosen store's return-coupon activity and waits
// for the store's profile when another store is tapped (by code, past the
// busy HUD): the chosen store's activity stays as the sign-in stored it; the
// other store's choice, which starts by clearing the previous store's, did
// not begin.
TEST_F(StoreChoiceOnceTest, AStoreTappedWhileTheSignInRunsLeavesTheChosenStoresDataAlone) {
    ASSERT_TRUE(select);
    auto chosen = row(0);
    auto other = row(1);
    ASSERT_TRUE(chosen && other);
    // The rules the database holds, asked again until `n` of them are there.
    auto rulesReach = [](std::size_t n) {
        auto stored = std::make_shared<std::optional<std::size_t>>();
        auto ask = [stored] {
            stored->reset();
            MCDBManager::sharedInstance()->getAllReturnRules(
                [stored](std::vector<std::shared_ptr<MCCouponRuleInfo>> all) { *stored = all.size(); });
        };
        ask();
        return testenv::runUntil([&] {
            if (!stored->has_value()) return false;
            if (**stored == n) return true;
            ask();
            return false;
        }, 15.0);
    };
    auto rulesNow = [] {
        auto stored = std::make_shared<std::optional<std::size_t>>();
        MCDBManager::sharedInstance()->getAllReturnRules(
            [stored](std::vector<std::shared_ptr<MCCouponRuleInfo>> all) { *stored = all.size(); });
        EXPECT_TRUE(testenv::runUntil([&] { return stored->has_value(); }));
        return stored->value_or(0);
    };
    auto activityStatus = [] {
        return NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).value_or("");
    };
    sim->clearRequests();
    sim->overridePath("/web/companyInfo/query.action", {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*chosen->companyButton());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, "/web/companyInfo/query.action"));
    ASSERT_TRUE(waitFor([&] { return activityStatus() == "0"; })) << "the sign-in stored the store's activity";
    testenv::advance(1);
    ASSERT_TRUE(rulesReach(2)) << "the sign-in stored the store's rules";

    select->didSelectCompanyButtonAtUITableViewCell(*other);
    testenv::advance(1);
    EXPECT_EQ(activityStatus(), "0") << "the chosen store's activity was cleared under its sign-in";
    EXPECT_EQ(rulesNow(), 2u);

    sim->release();
    ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) >= 1; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").size(), 1u);
    EXPECT_EQ(MCAccount::currentAccount()->entId, "E2001");
}

} // namespace store_choice_once_tests
