// The answer of a change request under the window's busy HUD: it reaches a
// living screen, and takes the HUD down when the screen has gone, so the
// window never stays blocked; and the HUD tells whether the request still
// waits for its answer.

#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The text it has heard is the only trace of an answer; empty means none arrived.
struct SendingScreen : UIViewController {
    std::string heard;
};

class KQChangeRequestScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgressHud::resetLogForTesting();
        screen = std::make_shared<SendingScreen>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(20, 20, 100, 44));
        screen->view()->addSubview(button);
    }
    // The root controller is detached before the window goes, and the queue is then drained so
    // that work left by one test, such as a fade, can't run into the next.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }
    // The handler gets the screen as an argument instead of capturing it; a captured shared_ptr
    // would keep the screen alive for as long as the request is pending.
    std::function<void(const std::string&)> answer(const std::shared_ptr<ProgressHud>& hud) {
        return KQWhileAliveOrHide(screen, hud, [](const std::shared_ptr<SendingScreen>& self, const std::string& code) {
            self->heard = code;
        });
    }

    std::shared_ptr<SendingScreen> screen;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIButton> button;
};

TEST_F(KQChangeRequestScreenTest, TheAnswerReachesALivingScreenAndLeavesItsHudToIt) {
    auto hud = showChangeHud("正在提交，请稍候...", screen->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), window.get()) << "over the whole window";
    // tap returns the view that received the touch, so a result other than the button shows that
    // something lies over it.
    EXPECT_NE(uitest::tap(*button), button.get()) << "the HUD takes the taps";
    EXPECT_TRUE(KQChangeRunning(hud));

    answer(hud)("00");
    EXPECT_EQ(screen->heard, "00");
    EXPECT_TRUE(hud->isShown()) << "the screen decides what its answer shows";
    // The HUD stays up with its message, yet no longer counts as running: visibility and waiting
    // are separate states.
    hideWithError(hud, "保存失败");
    EXPECT_FALSE(KQChangeRunning(hud)) << "a message is no request waiting";
}

TEST_F(KQChangeRequestScreenTest, AnAnswerAfterTheScreenHasGoneStillFreesTheWindow) {
    // A screen that sent a change and was let go of meanwhile.
    auto sender = std::make_shared<SendingScreen>();
    // Shown over the fixture's screen, not the sender's, so the window and its button outlive the
    // sender and can be tapped afterwards.
    auto hud = showChangeHud("正在提交，请稍候...", screen->view());
    ASSERT_TRUE(hud);
    auto callback = KQWhileAliveOrHide(sender, hud, [](const std::shared_ptr<SendingScreen>& self, const std::string& code) {
        self->heard = code;
    });
    // Drops the test's only strong reference. The callback still exists, and the checks below hold
    // only if it does not own the sender itself.
    sender.reset();
    callback("00");
    EXPECT_FALSE(hud->isShown());
    EXPECT_FALSE(KQChangeRunning(hud));
    // isShown turns false at once, but the view leaves the window only when its fade is over,
    // hence the step of the clock before the tap.
    testenv::advance(1);
    EXPECT_EQ(hud->superview(), nullptr) << "gone from the window";
    EXPECT_EQ(uitest::tap(*button), button.get()) << "the window takes taps again";
}

TEST_F(KQChangeRequestScreenTest, ATokenOwnersAnswerReachesItWhileItLivesAndElseFreesTheWindow) {
    // Screens that end their token before they go (set false) and tokens let
    // go of with their screen are both gone.
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "token released" : "token set false");
        // The owner counts as living while the token exists and is true. Either half failing is
        // enough to count as gone.
        auto alive = std::make_shared<bool>(true);
        std::string heard;
        auto hud = showChangeHud("正在提交，请稍候...", screen->view());
        ASSERT_TRUE(hud);
        std::function<void(const std::string&)> callback =
            KQWhileAliveOrHide(alive, hud, [&heard](const std::string& code) { heard = code; });
        callback("00");
        EXPECT_EQ(heard, "00");
        EXPECT_TRUE(hud->isShown()) << "a living owner decides what its answer shows";

        if (letGo) alive.reset();
        else *alive = false;
        // A different code from the first one, so a second delivery would overwrite "00" and be
        // noticed.
        callback("05");
        EXPECT_EQ(heard, "00") << "a gone owner hears nothing";
        EXPECT_FALSE(KQChangeRunning(hud)) << "but its HUD is taken down";
        testenv::advance(1);
        EXPECT_EQ(uitest::tap(*button), button.get()) << "the window takes taps again";
    }
}

TEST(KQChangeRunning, OnlyABusyHudThatIsShownCounts) {
    // A caller without a HUD may ask too; null simply means that nothing is running.
    EXPECT_FALSE(KQChangeRunning(nullptr));
    auto host = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto hud = showHud("正在保存，请稍候...", host);
    ASSERT_TRUE(hud);
    EXPECT_TRUE(KQChangeRunning(hud));
    // Starts an animated hide. The clock is not advanced, so the next check sees the state in the
    // middle of the fade.
    hud->hide(true);
    EXPECT_FALSE(KQChangeRunning(hud)) << "hidden at once, before its fade ends";
}

} // namespace
