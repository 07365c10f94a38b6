// A store-name save found made late, after the person stopped waiting: the
// name reaches the account whatever the form holds by then, and every screen
// that shows the store is brought to what the server holds: 店铺管理's header
// and rows at once when the finding comes while it shows (the person went
// back during the check), the boss home's title when it shows next, and
// 企业资料 opened again.

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/setting/BossStoreFixture.h"
#include "Tests/support/WindowPicture.h"

#include <algorithm>
#include "Tests/support/SendPermitForTesting.h"

namespace store_found_change_tests {

constexpr const char* kCompanyQuery = "/web/companyInfo/query.action";
constexpr const char* kCompanyUpdate = "/web/companyInfo/update.action";
constexpr const char* kBaseInfo = "/web/catering/getStoreBaseInfo.action";

class StoreFoundChangeTest : public BossStoreTest {
protected:
    using BossStoreTest::openCompanyInfo;
    // 店铺管理 from the home's bar, then 企业资料 from its header.
    void openCompanyInfo() {
        settings = openSettings();
        ASSERT_TRUE(settings);
        info = openCompanyInfo(*settings);
        ASSERT_TRUE(info);
    }
    std::string header() const { return settings->headerBtn.lock()->currentTitle().value_or(""); }
    std::string hoursRow() const { return BossStoreTest::hoursRow(*settings); }
    static int shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

    std::shared_ptr<MCSettingVC> settings;
    std::shared_ptr<MCCompanyInfoVC> info;
};

// 企业资料: the name changed to 鹭禾新馆, 保存; the server takes it but its
// answer does not come, 不再等待, and the check's read of the profile is slow
// too. Meanwhile the person corrects the telephone and stays, or goes back
// to 店铺管理 (the read answers during the slide, after 店铺管理 has read the
// account as it came into view). Meanwhile another device changed the hours.
TEST_F(StoreFoundChangeTest, ANameFoundSavedLateReachesTheHeaderTheRowsAndTheHomeWhereverThePersonWent) {
    struct Case {
        const char* what;
        bool leaves; // back to 店铺管理 during the check, else the telephone corrected
    };
    for (const Case c : {Case{"the form corrected", false}, Case{"gone back during the check", true}}) {
        SCOPED_TRACE(c.what);
        sim->reset();
        signIn();
        showHome();
        ProgressHud::resetLogForTesting();
        const std::string before = storeName();
        ASSERT_NE(before, "鹭禾新馆");
        openCompanyInfo();
        ASSERT_EQ(header(), before);
        ASSERT_EQ(home->title(), std::optional<std::string>(before));

        // Another device's hours.
        MCAccountManager::sharedInstance()->setBusinessWorkStartTime(MCSendPermitForTesting::permit(), "10:00", "20:00", [](const std::string&) {});
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(serverBusinessTime().value("openTime", ""), "10:00");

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

        if (c.leaves) {
            tapBack();
            const std::weak_ptr<MCCompanyInfoVC> leaving = info;
            info.reset(); // the screen goes with its slide
            testenv::advance(0.1);
            ASSERT_EQ(nav->topViewController(), leaving.lock()) << "the check answers during the slide";
        } else {
            retype(*info, 2, "7700999");
        }
        sim->release(); // the check's read answers now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        EXPECT_EQ(MCAccount::currentAccount()->entShortName, std::optional<std::string>("鹭禾新馆"));

        if (!c.leaves) {
            ASSERT_EQ(top<MCCompanyInfoVC>(), info);
            EXPECT_EQ(shown(MCChangeOutcome::kEarlierSaved), 1) << "the corrected form stays to be saved";
            EXPECT_EQ(info->fields()[2], "7700999");
            back();
        }
        ASSERT_EQ(top<MCSettingVC>(), settings);
        EXPECT_EQ(header(), "鹭禾新馆");
        EXPECT_EQ(hoursRow(), "10:00-20:00") << "the rows show what the server holds";
        if (c.leaves) {
            const QImage picture = uitest::windowPicture(window);
            picture.save("/tmp/finding-settings.png");
        }

        // 企业资料 opened again starts from the server's profile.
        auto again = openCompanyInfo(*settings);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->fields()[0], "鹭禾新馆");
        back();

        back();
        ASSERT_EQ(nav->topViewController(), home);
        EXPECT_EQ(home->title(), std::optional<std::string>("鹭禾新馆"));
        EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 1u) << "nothing saved again";
        EXPECT_EQ(storeName(), "鹭禾新馆");
    }
}

// A save answered as usual goes back to 店铺管理, and back again the home's
// bar carries the new name too.
TEST_F(StoreFoundChangeTest, ANameSavedAsUsualReachesTheHomesTitle) {
    openCompanyInfo();
    retype(*info, 0, "鹭禾新馆");
    save(*info);
    settle();
    testenv::advance(2); // the success message goes
    ASSERT_EQ(top<MCSettingVC>(), settings);
    EXPECT_EQ(header(), "鹭禾新馆");
    back();
    ASSERT_EQ(nav->topViewController(), home);
    EXPECT_EQ(home->title(), std::optional<std::string>("鹭禾新馆"));
}

} // namespace store_found_change_tests
