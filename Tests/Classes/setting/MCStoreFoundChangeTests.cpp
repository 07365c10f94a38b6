// A store-name save found made late, after the person stopped waiting: the
// name reaches the account whatever the form holds by then, and every screen
// that shows the store is brought to what the server holds: 店铺管理's header
// and rows at once when the finding comes while it shows (the person went
// back during the check), the boss home's title when it shows next, and
// 企业资料 opened again.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCBossIndexVC.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/setting/MCCompanyInfoCell.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WindowPicture.h"

#include <algorithm>

namespace store_found_change_tests {

constexpr const char* kCompanyQuery = "/web/companyInfo/query.action";
constexpr const char* kCompanyUpdate = "/web/companyInfo/update.action";
constexpr const char* kBaseInfo = "/web/catering/getStoreBaseInfo.action";

class StoreFoundChangeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        ProgressHud::resetLogForTesting();
        signIn();
        showHome();
    }
    // The boss home in a key window, made anew.
    void showHome() {
        if (window) window->setRootViewController(nullptr);
        home = std::make_shared<MCBossIndexVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }

    // The boss of E1001, the store's name in the account as the sign-in keeps it.
    void signIn() {
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.entShortName = storeName(); }));
    }
    static void settle() {
        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        testenv::runUntilIdle();
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    void back() {
        UIButton* button = uitest::barButton(*nav, true);
        ASSERT_TRUE(button);
        EXPECT_EQ(uitest::tap(*button), button) << "the back arrow takes the tap";
    }

    // 店铺管理 from the home's bar, then 企业资料 from its header.
    void openCompanyInfo() {
        home->jumpToMyStoreVC();
        settle();
        settings = top<MCSettingVC>();
        ASSERT_TRUE(settings);
        uitest::tap(*settings->headerBtn.lock());
        settle();
        info = top<MCCompanyInfoVC>();
        ASSERT_TRUE(info);
    }
    static void retype(MCCompanyInfoVC& vc, NSInteger row, const std::string& text) {
        auto cell = std::dynamic_pointer_cast<MCCompanyInfoCell>(
            vc.myTableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        uitest::deleteBackward(*cell->mySubTextField, static_cast<int>(cell->mySubTextField->text().size()) + 1);
        uitest::typeText(*cell->mySubTextField, text);
    }
    void save(MCCompanyInfoVC& vc) {
        auto* button = dynamic_cast<UIButton*>(vc.navigationItem()->rightBarButtonItem()->customView().get());
        ASSERT_TRUE(button);
        uitest::tap(*button);
    }
    // 不再等待 on the busy HUD once the wait has lasted long enough.
    void stopWaiting() {
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        auto hud = ProgressHud::HUDForView(*window);
        ASSERT_TRUE(hud && hud->isShown() && hud->actionButton()) << "a slow wait offers its way out";
        uitest::tap(*hud->actionButton());
    }
    std::string header() const { return settings->headerBtn.lock()->currentTitle().value_or(""); }
    std::string hoursRow() const {
        const auto& items = settings->settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->title == "营业时间")
                if (auto cell = std::dynamic_pointer_cast<KTSettingCell>(settings->tableView()->cellForRowAtIndexPath(
                        NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0))))
                    return cell->labelView()->text().value_or("");
        return "";
    }
    static std::string storeName() { return sim->state()["stores"]["E1001"]["companyInfo"].value("short_name", ""); }
    static Json serverHours() { return sim->state()["stores"]["E1001"]["settings"]["businessTime"]; }
    static int shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

    std::shared_ptr<MCBossIndexVC> home;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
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
        MCAccountManager::sharedInstance()->setBusinessWorkStartTime("10:00", "20:00", [](const std::string&) {});
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(serverHours().value("openTime", ""), "10:00");

        retype(*info, 0, "鹭禾新馆");
        sim->clearRequests();
        sim->overridePath(kCompanyUpdate, {{"loseReply", "timeout"}, {"times", 1}});
        sim->overridePath(kCompanyQuery, {{"delayMs", 600000}, {"times", 1}});
        save(*info);
        ASSERT_TRUE(testenv::runUntil([] { return storeName() == "鹭禾新馆"; })) << "the server took the save";
        stopWaiting();
        ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kCompanyQuery).size() == 1; }))
            << "the check reads the profile";
        testenv::advance(1);

        if (c.leaves) {
            back();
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
            settle();
        }
        ASSERT_EQ(top<MCSettingVC>(), settings);
        EXPECT_EQ(header(), "鹭禾新馆");
        EXPECT_EQ(hoursRow(), "10:00-20:00") << "the rows show what the server holds";
        if (c.leaves) {
            const QImage picture = uitest::windowPicture(window);
            picture.save("/tmp/finding-settings.png");
        }

        // 企业资料 opened again starts from the server's profile.
        uitest::tap(*settings->headerBtn.lock());
        settle();
        auto again = top<MCCompanyInfoVC>();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->fields()[0], "鹭禾新馆");
        back();
        settle();

        back();
        settle();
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
    settle();
    ASSERT_EQ(nav->topViewController(), home);
    EXPECT_EQ(home->title(), std::optional<std::string>("鹭禾新馆"));
}

} // namespace store_found_change_tests
