// 店铺管理 and 企业资料 where an answer and the person's own steps cross: a
// settings read sent before a save answered comes back after it, and a save
// found made late lands while the person's back slide runs. Real screens in
// the program's sliding navigation controller.

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/setting/BossStoreFixture.h"

namespace store_settings_race_tests {

constexpr const char* kBaseInfo = "/web/catering/getStoreBaseInfo.action";
constexpr const char* kDeskPath = "/order/setDeskSwitchStatus.action";
constexpr const char* kCompanyQuery = "/web/companyInfo/query.action";
constexpr const char* kCompanyUpdate = "/web/companyInfo/update.action";

class StoreSettingsRaceTest : public BossStoreTest {
protected:
    static Json serverDesk() { return sim->state("/stores/E1001/settings/deskSwitchStatus"); }
};

// 店铺管理 opens and reads the store's settings, slowly; meanwhile the desk
// switch is turned off and saved at once. The read, sent before the save
// answered, comes back after it with the old state: it is dropped, so the
// switch stays off and the account keeps the new desk mode.
TEST_F(StoreSettingsRaceTest, ASettingsReadSentBeforeASaveAnsweredIsDropped) {
    ASSERT_TRUE(loadStoreFunctions());
    ASSERT_EQ(serverDesk(), "1");
    // The read as the server answers it now, before the save; held.
    const Json before = {{"returnCode", "00"}, {"returnMsg", "成功"}, {"data", sim->state("/stores/E1001/settings")}};
    sim->overridePath(kBaseInfo, {{"delayMs", 600000}, {"json", before}, {"times", 1}});
    home->jumpToMyStoreVC(); // the network is not quiet while the read is held
    testenv::advance(KQNavigationController::kPushDuration + 0.05);
    auto settings = top<MCSettingVC>();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; })) << "the read is held";
    auto sw = row(*settings, "区分桌位").swithView();
    ASSERT_TRUE(sw->isOn());

    uitest::tap(*sw);
    ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kDeskPath).size() == 1; }));
    ASSERT_TRUE(testenv::runUntil([settings] { return !settings->tableChooseFlagItem.lock()->switchIsOn; }))
        << "the save answered";
    testenv::advance(1);
    ASSERT_EQ(serverDesk(), "0");
    ASSERT_FALSE(MCAccount::currentAccount()->isDistinguishTable);

    sim->release(); // the older read answers now, with the desk mode before the save
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    testenv::runUntilIdle();
    EXPECT_FALSE(row(*settings, "区分桌位").swithView()->isOn()) << "the switch stays as saved";
    EXPECT_FALSE(settings->tableChooseFlagItem.lock()->switchIsOn);
    EXPECT_FALSE(MCAccount::currentAccount()->isDistinguishTable) << "the account keeps the new desk mode";
    EXPECT_EQ(sim->requestsTo(kDeskPath).size(), 1u);
}

// 企业资料: a new name saved, its answer lost while the server took it,
// 不再等待; the check's read of the profile is slow. The person taps back;
// the read answers during the back slide and finds the save made. The
// person's own slide takes 企业资料 off; the finding does not go back a
// second time: 店铺管理 stays, the home below it.
TEST_F(StoreSettingsRaceTest, ASaveFoundDuringThePersonsBackSlideDoesNotGoBackTwice) {
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    auto info = openCompanyInfo(*settings);
    ASSERT_TRUE(info);
    retype(*info, 0, "鹭禾新馆");
    sim->clearRequests();
    sim->overridePath(kCompanyUpdate, {{"loseReply", "timeout"}, {"times", 1}});
    sim->overridePath(kCompanyQuery, {{"delayMs", 600000}, {"times", 1}});
    save(*info);
    ASSERT_TRUE(testenv::runUntil([] { return storeName() == "鹭禾新馆"; })) << "the server took the save";
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kCompanyQuery).size() == 1; }))
        << "the check reads the profile";
    testenv::advance(1);

    ASSERT_NO_FATAL_FAILURE(tapBack());
    testenv::advance(0.1);
    ASSERT_EQ(nav->topViewController(), info) << "the back slide runs";
    sim->release(); // the check's read answers during the slide
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    settle();
    testenv::advance(3);
    settle();

    ASSERT_EQ(nav->viewControllers().size(), 2u) << "gone back once";
    EXPECT_EQ(nav->topViewController(), settings);
    EXPECT_EQ(settings->headerBtn.lock()->currentTitle().value_or(""), "鹭禾新馆");
    EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 1u);
}

} // namespace store_settings_race_tests
