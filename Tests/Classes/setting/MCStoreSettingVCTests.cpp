// What the boss's store management and the staff's "我的店铺" share, on both
// screens against the store simulator: the new-order switch, saved by the
// server or put back when it refuses.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/setting/MCEmployeeSettingVC.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <functional>

namespace {

// Drives one switch through a refused save, an accepted save to off and an accepted save back to
// on, once for each of two storyboards. The fixture signs in and loads the store, open() puts a
// storyboard's first screen in a window, and switchOf() and hudWithText() find the switch and the
// messages that the test then checks. The account, the simulator and the message log are shared by
// both cases, so each case signs in again and clears the recorded requests and messages before it
// opens its screen.
constexpr const char* kStoreSettingSwitchPath = "/order/updateSendMsgSwitch.action";

class StoreSettingTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
    }
    // Runs by hand after each case and once more from the test framework, so it has to accept a
    // window that is already gone.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        UIScreen::mainScreen().resetForTesting();
        testenv::runUntilIdle();
    }

    // The initial screen of the storyboard in a navigation controller in the
    // window, with its first requests answered.
    std::shared_ptr<MCStoreSettingVC> open(const std::string& storyboard) {
        // The cast gives null for a screen of another class. The failure is recorded with EXPECT
        // and null returned, because ASSERT cannot be used in a function that returns a value.
        auto vc = std::dynamic_pointer_cast<MCStoreSettingVC>(
            UIStoryboard::storyboardWithName(storyboard)->instantiateInitialViewController());
        EXPECT_TRUE(vc) << "the initial screen of " << storyboard;
        if (!vc) return nullptr;
        nav = std::make_shared<KQNavigationController>(vc);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::advance(0.5);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.1);
        return vc;
    }
    // The row's switch; a missing row fails the test.
    static UISwitch& switchOf(MCStoreSettingVC& vc, const std::string& title) {
        const auto& items = vc.settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i]->title != title) continue;
            auto cell = std::dynamic_pointer_cast<KTSettingCell>(
                vc.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)));
            if (cell && cell->swithView()) return *cell->swithView();
        }
        throw std::runtime_error("no switch in the row " + title);
    }
    // Searches from the newest entry back, and also through the texts an entry has carried, so a
    // progress message since replaced by a result is still found. Null when nothing matches.
    static std::shared_ptr<ProgressHud::LogEntry> hudWithText(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)->text == text || std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end())
                return *it;
        return nullptr;
    }

    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(StoreSettingTest, NewOrderSwitchSavesOrComesBack) {
    struct Case {
        const char* name;
        const char* storyboard;
        // Handed to loadStoreFunctions to shape the account; the staff case is the boss's sign-in
        // altered this way.
        std::function<void(MCAccount&)> session;
    };
    const std::vector<Case> cases = {
        {"boss", "Setting", [](MCAccount&) {}},
        {"staff", "EmployeeSetting",
         [](MCAccount& a) {
             a.loginType = MCLoginTypeEmployee;
             a.accountRights = 6;
             a.deviceName = "前台收银";
         }},
    };
    const std::string title = "有新订单时弹窗提示我";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions(c.session));
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        auto vc = open(c.storyboard);
        ASSERT_TRUE(vc);
        ASSERT_TRUE(switchOf(*vc, title).isOn());

        // Refuses one request only; the later saves get the simulator's own answer.
        sim->overridePath(kStoreSettingSwitchPath, {{"returnCode", "99"}, {"times", 1}});
        uitest::tap(switchOf(*vc, title));
        EXPECT_TRUE(hudWithText("提交数据中..."));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        auto failed = hudWithText("保存信息失败，请稍后再试");
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->hideDelay, std::optional<double>(1.5));
        EXPECT_EQ(sim->requestsTo(kStoreSettingSwitchPath).back()["params"]["sendMsgSwitch"], "1") << "off goes out as \"1\"";
        EXPECT_TRUE(switchOf(*vc, title).isOn()) << "back to the stored state";
        EXPECT_TRUE(MCAccount::currentAccount()->isRemindMeNewOrderArrive);

        testenv::advance(2); // the message covers the screen until it hides
        uitest::tap(switchOf(*vc, title));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        // "1" again shows that the refusal really put the switch back: had it stayed off, this tap
        // would have turned it on and sent "0".
        EXPECT_EQ(sim->requestsTo(kStoreSettingSwitchPath).back()["params"]["sendMsgSwitch"], "1");
        EXPECT_FALSE(switchOf(*vc, title).isOn());
        EXPECT_FALSE(MCAccount::currentAccount()->isRemindMeNewOrderArrive);

        // Covers the other direction and leaves the switch on, the state each case requires at its
        // start.
        uitest::tap(switchOf(*vc, title));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo(kStoreSettingSwitchPath).back()["params"]["sendMsgSwitch"], "0") << "on goes out as \"0\"";
        EXPECT_TRUE(MCAccount::currentAccount()->isRemindMeNewOrderArrive);
        EXPECT_TRUE(switchOf(*vc, title).isOn());
        TearDown();
    }
}

} // namespace
