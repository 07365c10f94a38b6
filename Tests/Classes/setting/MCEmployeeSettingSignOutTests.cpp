// The employee's "我的店铺" in the running application: the tab holds the
// screen, rights show on it, and its sign-out takes the application back to
// the sign-in screen even when the server cannot be reached.

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCEmployeeMainVC.h"
#include "Classes/setting/MCEmployeeSettingVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Tests/Classes/core/AppLaunchFixture.h"

namespace {

class EmployeeSettingSignOutTest : public AppLaunchTest {
protected:
    void TearDown() override {
        // The override is set through a static call, so it outlives the test. A failed assertion
        // in the offline round leaves the test before the loop's own reset, and this one still
        // runs.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        AppLaunchTest::TearDown();
    }
};

TEST_F(EmployeeSettingSignOutTest, TheTabShowsTheScreenAndItsSignOutReturnsToSignIn) {
    // Two complete runs of the application, online first. Sign-in is repeated inside the loop
    // because the round before ended signed out.
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "no network" : "online");
        ASSERT_TRUE(signInOneStoreBoss());
        auto account = MCAccount::currentAccount();
        // The account is turned into an employee's before launch(), which is what brings up
        // MCEmployeeMainVC as the root.
        account->loginType = MCLoginTypeEmployee;
        account->accountRights = 6;
        account->deviceName = "前台收银";
        account->save();
        skipWelcome();
        launch();
        auto main = std::dynamic_pointer_cast<MCEmployeeMainVC>(root());
        ASSERT_TRUE(main) << "the employee's tab bar";
        main->setSelectedIndex(3);
        testenv::advance(0.5);
        auto* nav = main->selectedViewController()->asNavigationController();
        ASSERT_TRUE(nav);
        auto store = std::dynamic_pointer_cast<MCEmployeeSettingVC>(nav->topViewController());
        ASSERT_TRUE(store) << "the initial screen of \"EmployeeSetting\" in the tab 我的店铺";
        ASSERT_TRUE(waitFor([&] { return !store->rightFlags[2]->isHidden(); }));
        // Rights 6 is binary 110: bit 1 is clear, so flag 0 stays hidden, while bits 2 and 4 show
        // flags 1 and 2.
        EXPECT_TRUE(store->rightFlags[0]->isHidden());
        EXPECT_FALSE(store->rightFlags[1]->isHidden());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());

        // The network goes away after the screen's own requests are done, so the sign-out is what
        // meets the missing connection.
        if (offline) Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
        sim->clearRequests();
        uitest::tap(*store->signOutBtn.lock());
        testenv::advance(0.5);
        auto* alert = uitest::findFirst<MCAlertView>(window());
        ASSERT_TRUE(alert) << "the question over the window";
        uitest::tap(*alert->leftBtn());
        ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MCSigninMainVC>(root()) != nullptr; }));
        // Offline the request never reaches the simulator, yet the new root, the notification and
        // the cleared login type are expected just the same.
        EXPECT_EQ(sim->requestsTo("/lhmc/staffLoginOut.action").size(), offline ? 0u : 1u);
        EXPECT_EQ(count(kMCSignOutNotification), 1);
        EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        // The second round launches again in the same process, so the application, the delegate
        // and the recorded notifications are cleared. Without the last, the count of 1 would not
        // hold twice.
        UIApplication::sharedApplication().resetForTesting();
        delegate.reset();
        posted.clear();
    }
}

} // namespace
