// The store-management screen in the running application: opened from the
// boss home, its sign-out takes the application back to the sign-in screen.

#include "Classes/core/MCBossIndexVC.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/core/AppLaunchFixture.h"

namespace {

// Starts the whole application through AppLaunchTest instead of placing one screen in a window, so
// the root that changes on sign-out is the application's own.
class SettingSignOutTest : public AppLaunchTest {};

TEST_F(SettingSignOutTest, SignOutFromTheStoreScreenReturnsToSignIn) {
    ASSERT_TRUE(signInOneStoreBoss());
    skipWelcome();
    launch();
    auto* nav = signinNav();
    ASSERT_TRUE(nav);
    auto home = std::dynamic_pointer_cast<MCBossIndexVC>(nav->topViewController());
    ASSERT_TRUE(home);
    home->jumpToMyStoreVC();
    testenv::advance(0.5);
    auto store = std::dynamic_pointer_cast<MCSettingVC>(nav->topViewController());
    ASSERT_TRUE(store) << "the initial screen of \"Setting\"";
    // The store screen's opening requests are answered first, so the wait after the tap is for
    // sign-out alone.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());

    uitest::tap(*store->signOutButton());
    // The sign-in screen arrives some time after the tap, so the root is polled; the counts below
    // are read once it is there.
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MCSigninMainVC>(root()) != nullptr; }));
    EXPECT_EQ(sim->requestsTo("/lhmc/staffLoginOut.action").size(), 1u);
    EXPECT_EQ(count(kMCSignOutNotification), 1);
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
}

} // namespace
