// The employee's sign-out question ("您确定要退出吗？") closes on a tap on the
// dimmed area beside it, as "取消" does: nothing is sent and the session
// stays (unlike the menu's questions, which only their buttons answer).

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCAppDelegate.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/setting/MCEmployeeSettingVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

namespace {

class EmployeeSignOutQuestionTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
        // A staff phone of E1001 on a live session (the boss's session serves the requests).
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        auto account = MCAccount::currentAccount();
        // Set before the screen is created, because MCAccount is where it finds the rights and the
        // device name.
        account->loginType = MCLoginTypeEmployee;
        account->accountRights = 6;
        account->deviceName = "前台收银";
        account->save();
    }
    void TearDown() override {
        // Closes a question still open after a failed assertion, while the window that holds it
        // still exists.
        NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }

    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

} // namespace

TEST_F(EmployeeSignOutQuestionTest, ATapBesideTheQuestionClosesItAndSendsNothing) {
    auto vc = std::dynamic_pointer_cast<MCEmployeeSettingVC>(
        UIStoryboard::storyboardWithName("EmployeeSetting")->instantiateInitialViewController());
    ASSERT_TRUE(vc);
    nav = std::make_shared<KQNavigationController>(vc);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testenv::advance(0.5);
    // The screen's own requests must be finished before the log is cleared, because the test later
    // expects it to be completely empty.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    sim->clearRequests();

    uitest::tap(*vc->signOutBtn.lock());
    testenv::advance(1);
    auto* alert = uitest::findFirst<MCAlertView>(*window);
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->titleLabel()->text(), std::optional<std::string>("您确定要退出吗？"));
    // The alert sits inside a KQPopupView, and that surrounding view is the one to take the tap
    // beside the card.
    auto* popup = dynamic_cast<KQPopupView*>(alert->superview());
    ASSERT_TRUE(popup);
    // tapAt gives back the view that was hit. Comparing it with the popup proves that the point
    // (30, 600) lies beside the card and not on one of its buttons.
    EXPECT_EQ(uitest::tapAt(*popup, CGPointMake(30, 600)), popup);
    testenv::advance(1);
    EXPECT_FALSE(uitest::findFirst<MCAlertView>(*window)) << "the tap beside it left the question open";
    // Runs the network out first, so a request sent late would still be caught.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // Covers requests to every address, not just the sign-out's.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(signouts, 0);
    // A completed sign-out would have left MCLoginTypeNone here.
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeEmployee);
}
