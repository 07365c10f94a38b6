// A boss sign-in whose server holds a step: after a while the busy HUD
// offers its way out; stopping frees the window and leaves the screen as a
// failure of that step would (a sign-in can simply be tried again), or, for
// the store profile, finishes the sign-in without it as its failure does.

#include "Classes/core/MCChangeOutcome.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/core/AppLaunchFixture.h"

namespace {

class SigninWayOutTest : public AppLaunchTest {
protected:
    void SetUp() override {
        AppLaunchTest::SetUp();
        skipWelcome();
        launch();
        boss = openBossSignin();
        ASSERT_NE(boss, nullptr);
    }
    void TearDown() override {
        sim->release();
        AppLaunchTest::TearDown();
    }
    std::shared_ptr<ProgressHud> busyHud() {
        auto hud = ProgressHud::HUDForView(window());
        return hud && hud->isShown() && hud->mode() != ProgressHudMode::Text ? hud : nullptr;
    }
    std::shared_ptr<MCBossSigninVC> boss;
};

TEST_F(SigninWayOutTest, StoppingAHeldStepLeavesTheScreenUsable) {
    struct Case {
        const char* path;        // the step the server holds
        bool finishesWithout;    // stopping it finishes the sign-in (store profile)
    };
    const Case cases[] = {
        {"/sdm/vcode/verifyCode.action", false},
        {"/lhmc/login.action", false},
        {"/web/companyInfo/query.action", true},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
        typeAndLogin(*boss, StoreSim::kOneStoreBossPhone, StoreSim::kOneStoreBossSmsCode);
        ASSERT_TRUE(waitFor([&] { return !sim->requestsTo(c.path).empty(); })) << "the step is held";
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        auto hud = busyHud();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->labelText(), MCChangeOutcome::kSlow);
        auto stop = hud->actionButton();
        ASSERT_TRUE(stop) << "the way out is offered";
        uitest::tap(*stop);
        testenv::advance(0.5);
        EXPECT_FALSE(busyHud()) << "the window is free";
        if (c.finishesWithout) {
            EXPECT_EQ(count(kMCSignInNotification), 1) << "signed in without the store profile";
            EXPECT_FALSE(MCAccount::currentAccount()->companyFunctionsRight.has_value());
            continue;
        }
        EXPECT_EQ(count(kMCSignInNotification), 0);
        EXPECT_TRUE(boss->loginBtn()->isEnabled()) << "the sign-in can be tried again";
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(count(kMCSignInNotification), 0) << "a stopped request answers nothing";
        uitest::tap(*boss->loginBtn());
        ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) == 1; }));
    }
}

} // namespace
