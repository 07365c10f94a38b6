// MCChangeOutcome on a bare screen against the store simulator: what a lost
// or stopped answer leaves behind when the request's repeat is harmless, and
// when the session it was sent in has ended before its outcome was known; an
// earlier update found landed before its correction is sent; and two checks
// of one stopped wait that both find the change.
// The request is the SMS code check of the boss sign-in (a change the client
// sends once); the check is the test's own, which counts how often it is
// asked.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/returncoupon/MCSendCouponVC.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/support/ChangeOutcomeForTesting.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/kits/KQNavigationController.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/HostMouse.h"
#include "Tests/support/QuestionCard.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <vector>

namespace change_outcome_tests {

constexpr const char* kPath = "/sdm/vcode/verifyCode.action";
constexpr const char* kFailed = "登录失败";

// The code check, answered "00" or failed. These tests send it as a stand-in
// for a change of every kind, so its permit carries no declared kind to hold
// against the path's (a sign-in's, harmless to repeat).
MCHttpUtil::Operation sendCode(const MCChangeOutcome::Reply& reply) {
    MCSigninValidParma param;
    param.phone = std::string(StoreSim::kOneStoreBossPhone);
    param.code = std::string(StoreSim::kOneStoreBossSmsCode);
    param.action = "1";
    return MCAccountManager::sharedInstance()->signinValid(MCSendPermitForTesting::permit(), param, [reply](const std::string& code, const auto&) {
        if (reply.unknown(code)) return;
        if (code == "00")
            reply.happened();
        else
            reply.failed(kFailed);
    });
}

class ChangeOutcomeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ProgressHud::resetLogForTesting();
        screen = std::make_shared<UIViewController>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet(2.0);
        window->setRootViewController(nullptr);
        window.reset();
        screen.reset();
        testenv::runUntilIdle();
    }

    // One change of `outcome`: the code check, answered "00" or failed.
    bool change(MCChangeOutcome& outcome, bool harmless) {
        return outcome.change(*screen, {
            .busyText = "正在登录，请稍候...",
            .kind = harmless ? MCChangeKind::RepeatHarmless : MCChangeKind::Update,
            .check = [this](const MCChangeOutcome::Found& found) {
                ++checks;
                found(MCFound::NotFound, "");
                return true;
            },
            .send = sendCode,
            .successText = "登录成功",
            .ended = [this] { ++ended; },
        });
    }

    static bool shown(const std::string& text) {
        const auto& log = ProgressHud::log();
        return std::any_of(log.begin(), log.end(), [&](const auto& entry) {
            return std::find(entry->texts.begin(), entry->texts.end(), text) != entry->texts.end();
        });
    }
    std::shared_ptr<ProgressHud> busyHud() const {
        auto hud = ProgressHud::HUDForView(*window);
        return hud && hud->isShown() && hud->mode() != ProgressHudMode::Text ? hud : nullptr;
    }
    // Waits for the way out of the held request and takes it.
    void stopWaiting() {
        ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kPath).size() == 1; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        auto hud = busyHud();
        ASSERT_TRUE(hud);
        auto stop = hud->actionButton();
        ASSERT_TRUE(stop) << "the way out is offered";
        uitest::tap(*stop);
        testenv::advance(0.5);
    }
    // The session the request was sent in ends: another holder is stored.
    static void anotherSessionBegins() {
        const auto before = MCAccount::sessionGeneration();
        auto account = MCAccount::currentAccount();
        account->loginType = MCLoginTypeBoss;
        account->entId = std::string("E1001");
        account->adminNo = std::string(StoreSim::kOneStoreBossPhone);
        account->save();
        ASSERT_NE(MCAccount::sessionGeneration(), before);
    }

    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UIWindow> window;
    int checks = 0;
    int ended = 0;
};

// The answer lost (the connection reset after the server acted) or the wait
// stopped: a harmless repeat finds nothing out, asks nothing and holds
// nothing against the next send, which goes at once.
TEST_F(ChangeOutcomeTest, AHarmlessRepeatHasNothingToFindOut) {
    struct Case {
        const char* name;
        Json override;
        bool stop;             // the user stops waiting
        const char* message;   // what the screen is left with
    };
    const Case cases[] = {
        {"answer lost", {{"loseReply", "reset"}, {"times", 1}}, false, kFailed},
        {"wait stopped", {{"delayMs", 600000}, {"times", 1}}, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ProgressHud::resetLogForTesting();
        checks = ended = 0;
        MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
        sim->overridePath(kPath, c.override);
        ASSERT_TRUE(change(outcome, true));
        if (c.stop) stopWaiting();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        EXPECT_FALSE(busyHud()) << "the window is free";
        if (c.message) {
            EXPECT_TRUE(shown(c.message)) << ::testing::PrintToString(uitest::hudTexts());
        }
        EXPECT_FALSE(shown(MCChangeOutcome::kChecking));
        EXPECT_FALSE(shown(MCChangeOutcome::kStopped));
        EXPECT_FALSE(shown(MCChangeOutcome::kCannotTell));
        EXPECT_EQ(checks, 0) << "nothing is found out";
        EXPECT_FALSE(outcome.pending());
        EXPECT_EQ(ended, 1);

        sim->release();
        ASSERT_TRUE(change(outcome, true));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(kPath).size(), 2u) << "the next send goes at once";
        EXPECT_EQ(checks, 0);
        EXPECT_FALSE(busyHud()) << "no question waits before it";
    }
}

// A screen keeps only a harmless change as its own: an update or a creation
// sent through its MCHarmlessOutcome is refused (nothing sent, no HUD), as it
// belongs to its record; a harmless one goes.
TEST_F(ChangeOutcomeTest, AScreensOwnOutcomeSendsOnlyAHarmlessChange) {
    MCHarmlessOutcome own;
    for (MCChangeKind kind : {MCChangeKind::Update, MCChangeKind::Creation}) {
        const bool started = own.change(*screen, {
            .busyText = "正在提交，请稍候...",
            .kind = kind,
            .check = [](const MCChangeOutcome::Found&) { return false; },
            .send = sendCode,
        });
        EXPECT_FALSE(started) << static_cast<int>(kind);
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kPath).empty()) << "nothing sent for another kind";
    EXPECT_FALSE(busyHud());

    EXPECT_TRUE(own.change(*screen, {
        .busyText = "正在登录，请稍候...",
        .kind = MCChangeKind::RepeatHarmless,
        .check = MCDeclaredCheck::repeatHarmless(),
        .send = sendCode,
        .successText = "登录成功",
    }));
    EXPECT_TRUE(own.running());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    EXPECT_EQ(sim->requestsTo(kPath).size(), 1u);
    EXPECT_TRUE(shown("登录成功"));
}

// The question before a send that may make its change twice waits over the
// busy HUD: the window is covered until it is answered. A tap on the dimmed
// area beside the card (anywhere around it) leaves the card, the HUD and the
// screen as they are and sends nothing; only 取消 ends it (the window free,
// nothing sent, the outcome still unknown) or 继续 sends; in the program's
// window a click beside it does nothing either. Both questions: the
// one for a change no check can find out (a lost answer) and the one for a
// creation whose stopped wait may still arrive.
TEST_F(ChangeOutcomeTest, AQuestionIsAnsweredByItsButtonsOnly) {
    struct Case {
        const char* name;
        MCChangeKind kind;
        bool checked;          // a check finds the earlier send (not found)
        Json override;         // what becomes of the first send
        const char* question;
    };
    const Case cases[] = {
        {"no check can tell", MCChangeKind::Update, false, {{"loseReply", "reset"}, {"times", 1}},
         "上次操作的结果无法确认，再次提交可能重复，是否继续？"},
        {"a creation that may still arrive", MCChangeKind::Creation, true, {{"delayMs", 600000}, {"times", 1}},
         MCChangeOutcome::kMayArriveQuestion.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ProgressHud::resetLogForTesting();
        checks = ended = 0;
        MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
        auto send = [&] {
            MCChangeOutcome::Change change{.busyText = "正在提交，请稍候...",
                                           .kind = c.kind,
                                           .check = MCDeclaredCheck::none(MCChangeOutcome::kCannotTell,
                                                                          MCChangeOutcome::kResendQuestion),
                                           .send = sendCode,
                                           .successText = "提交成功",
                                           .ended = [this] { ++ended; }};
            if (c.checked)
                change.check = [this](const MCChangeOutcome::Found& found) {
                    ++checks;
                    found(MCFound::NotFound, "");
                    return true;
                };
            return outcome.change(*screen, std::move(change));
        };
        sim->overridePath(kPath, c.override);
        ASSERT_TRUE(send());
        if (c.override.contains("delayMs")) stopWaiting();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        ASSERT_TRUE(outcome.pending());
        ASSERT_EQ(sim->requestsTo(kPath).size(), 1u);

        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "继续" : "取消");
            const int endedBefore = ended;
            ASSERT_TRUE(send());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            ASSERT_TRUE(uitest::findViewWithText(*window, c.question)) << "not asked";
            EXPECT_TRUE(questioncard::staysWhenTappedBeside(*window, c.question)) << "closed by a tap beside it";
            {
                // Clicks beside it in the program's window, above and below.
                QtViewHost host;
                host.setFollowsKeyWindow(true);
                host.show();
                host.syncNow();
                for (const CGPoint at : {CGPointMake(20, 40), CGPointMake(30, 600)}) {
                    uitest::clickInHost(host, at);
                    testenv::advance(1);
                    EXPECT_TRUE(uitest::findViewWithText(*window, c.question))
                        << "a click at " << at.x << "," << at.y << " closed the question";
                }
            }
            EXPECT_TRUE(busyHud()) << "the window no longer waits for the answer";
            EXPECT_EQ(ended, endedBefore);
            EXPECT_EQ(sim->requestsTo(kPath).size(), 1u) << "sent by a tap beside the question";
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, again ? "继续" : "取消")));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
            EXPECT_FALSE(uitest::findViewWithText(*window, c.question));
            EXPECT_FALSE(busyHud()) << "the window is free";
            EXPECT_EQ(sim->requestsTo(kPath).size(), again ? 2u : 1u);
            if (!again) {
                EXPECT_EQ(ended, endedBefore + 1);
                EXPECT_TRUE(outcome.pending()) << "取消 settles nothing";
            }
        }
    }
}

// The question of a screen that saves as it is left has a third answer that
// leaves without sending. Each answer is given by a tap where its button is
// drawn on the card, and does its own part once: 取消 sends nothing and ends
// the change, 继续 sends, the third sends nothing and runs `left` (never
// `ended`). A second press while the card goes, on the same answer or another,
// answers nothing. While the card asks, the busy HUD under it still holds the
// window with no text of its own; once answered, neither the card nor a busy
// HUD is left over the window.
TEST_F(ChangeOutcomeTest, EachAnswerOfTheQuestionIsGivenOnceByItsOwnButton) {
    const std::string kLeave = "放弃本次修改并返回";
    const std::string kQuestion = "上次操作的结果无法确认，再次提交可能重复，是否继续？";
    struct Case {
        const char* name;
        std::string first;   // the answer tapped
        std::string second;  // pressed right after, while the card goes ("" for none)
        std::size_t sent;    // requests made in all (the first, lost, included)
        int ended;
        int left;
        bool pending;        // the earlier outcome is still unknown
    };
    const Case cases[] = {
        {"取消", "取消", "", 1, 1, 0, true},
        {"继续", "继续", "", 2, 0, 0, false},
        {"leave", kLeave, "", 1, 0, 1, true},
        {"继续 twice", "继续", "继续", 2, 0, 0, false},
        {"取消 twice", "取消", "取消", 1, 1, 0, true},
        {"继续, then 取消", "继续", "取消", 2, 0, 0, false},
        {"取消, then 继续", "取消", "继续", 1, 1, 0, true},
        {"leave, then 继续", kLeave, "继续", 1, 0, 1, true},
        {"继续, then leave", "继续", kLeave, 2, 0, 0, false},
        {"leave twice", kLeave, kLeave, 1, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ProgressHud::resetLogForTesting();
        ended = 0;
        int left = 0;
        MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
        auto send = [&] {
            return outcome.change(*screen, {.busyText = "正在保存，请稍候...",
                                            .kind = MCChangeKind::Update,
                                            .check = MCDeclaredCheck::none(MCChangeOutcome::kCannotTell,
                                                                           MCChangeOutcome::kResendQuestion),
                                            .send = sendCode,
                                            .successText = "保存成功",
                                            .ended = [this] { ++ended; },
                                            .leaveAnswer = kLeave,
                                            .left = [&left] { ++left; }});
        };
        sim->overridePath(kPath, {{"loseReply", "reset"}, {"times", 1}});
        ASSERT_TRUE(send());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        ASSERT_TRUE(outcome.pending());
        ended = 0;

        ASSERT_TRUE(send());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        KQPopupView* popup = questioncard::popupShowing(*window, kQuestion);
        ASSERT_TRUE(popup) << "not asked";
        auto hud = busyHud();
        ASSERT_TRUE(hud) << "the window is free while the card asks";
        EXPECT_EQ(hud->labelText(), "") << "the busy HUD's text shows around the card";
        for (const std::string& answer : {std::string("取消"), std::string("继续"), kLeave}) {
            UIButton* button = uitest::findButtonWithTitle(*window, answer);
            ASSERT_TRUE(button) << answer;
            EXPECT_TRUE(button->isDescendantOfView(popup->contentView().get())) << answer << " is not on the card";
        }
        UIButton* first = uitest::findButtonWithTitle(*window, c.first);
        ASSERT_TRUE(first);
        UIView* hit = uitest::tap(*first);
        EXPECT_TRUE(hit && hit->isDescendantOfView(first)) << "a tap on " << c.first << " does not reach it";
        if (!c.second.empty()) {
            UIButton* second = uitest::findButtonWithTitle(*window, c.second, false);
            if (second) uitest::tap(*second);
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        EXPECT_FALSE(questioncard::popupShowing(*window, kQuestion)) << "the card stays";
        EXPECT_FALSE(busyHud()) << "the window is not free";
        EXPECT_EQ(sim->requestsTo(kPath).size(), c.sent);
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(outcome.pending(), c.pending);
    }
}

// A send made in one session whose outcome becomes unknown after the next
// session began (its answer lost then, or the wait stopped then) is dropped
// with its session: nothing is checked, nothing is pending, and the next
// send of the new session goes at once.
TEST_F(ChangeOutcomeTest, AnOutcomeLostAfterItsSessionEndedIsDroppedWithIt) {
    struct Case {
        const char* name;
        Json override;
        bool stop;
    };
    const Case cases[] = {
        {"answer lost", {{"loseReply", "timeout"}, {"times", 1}}, false},
        {"wait stopped", {{"delayMs", 600000}, {"times", 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        MCAccount::invalid();
        ProgressHud::resetLogForTesting();
        checks = ended = 0;
        MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
        sim->overridePath(kPath, c.override);
        ASSERT_TRUE(change(outcome, false));
        ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kPath).size() == 1; }));
        anotherSessionBegins();
        if (c.stop)
            stopWaiting();
        else
            sim->release(); // the connection closes with no answer
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        EXPECT_FALSE(busyHud()) << "the window is free";
        EXPECT_EQ(checks, 0) << "the earlier session's send was checked in the next";
        EXPECT_FALSE(outcome.pending());
        EXPECT_EQ(ended, 1);

        sim->release();
        ASSERT_TRUE(change(outcome, false));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(kPath).size(), 2u) << "the next send goes at once";
        EXPECT_EQ(checks, 0);
    }
}

// An update whose lost answer was not found, corrected and saved again: the
// check before the correction finds the earlier send landed late. The busy
// HUD, still covering the window, says 上次提交已保存 alone for the time of a
// message, and only then is the correction sent; a session that ended or a
// screen that went meanwhile sends nothing and takes the HUD down.
TEST_F(ChangeOutcomeTest, AnEarlierSaveFoundBeforeACorrectionIsReadableBeforeTheCorrectionIsSent) {
    enum class Meanwhile { Nothing, SessionEnds, ScreenGoes };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        bool slowCheck; // the check answers after it offered the way out
    } cases[] = {
        {"the note, then the correction", Meanwhile::Nothing, false},
        {"a slow check, the note, then the correction", Meanwhile::Nothing, true},
        {"the session ends during the note", Meanwhile::SessionEnds, false},
        {"the screen goes during the note", Meanwhile::ScreenGoes, false},
    };
    constexpr const char* kSaving = "正在保存，请稍候...";
    constexpr const char* kSaved = "保存成功";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        MCAccount::invalid();
        ProgressHud::resetLogForTesting();
        screen = std::make_shared<UIViewController>();
        window->setRootViewController(screen);
        checks = ended = 0;
        MCFound finding = MCFound::NotFound;
        MCChangeOutcome::Found held;
        MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
        auto save = [&](const std::string& content) {
            return outcome.change(*screen, {
                .busyText = kSaving,
                .kind = MCChangeKind::Update,
                .content = content,
                .check = [this, &finding, &held, &c](const MCChangeOutcome::Found& found) {
                    ++checks;
                    if (c.slowCheck && finding == MCFound::Happened)
                        held = found;
                    else
                        found(finding, "");
                    return true;
                },
                .send = sendCode,
                .successText = kSaved,
                .ended = [this] { ++ended; },
            });
        };

        // The first save's answer is lost and the check does not find it.
        sim->overridePath(kPath, {{"loseReply", "reset"}, {"times", 1}});
        ASSERT_TRUE(save("first"));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        ASSERT_TRUE(shown(MCChangeOutcome::kNotFound)) << ::testing::PrintToString(uitest::hudTexts());
        ASSERT_TRUE(outcome.pending());
        ASSERT_EQ(ended, 1);

        // Corrected and saved: the check now finds the first save landed.
        finding = MCFound::Happened;
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(save("corrected"));
        EXPECT_EQ(checks, 2);
        if (c.slowCheck) {
            testenv::advance(MCChangeOutcome::kWayOutSeconds);
            ASSERT_TRUE(busyHud() && busyHud()->actionButton()) << "the check offers its way out";
            held(MCFound::Happened, "");
        }
        auto hud = busyHud();
        ASSERT_TRUE(hud) << "the window stays covered";
        EXPECT_EQ(hud->labelText(), MCChangeOutcome::kEarlierSaved) << "the note alone";
        EXPECT_FALSE(hud->actionButton()) << "the check's way out is over";
        EXPECT_TRUE(outcome.running());
        EXPECT_EQ(sim->requestsTo(kPath).size(), 1u) << "nothing is sent while the note shows";

        if (c.meanwhile == Meanwhile::SessionEnds) anotherSessionBegins();
        if (c.meanwhile == Meanwhile::ScreenGoes) {
            window->setRootViewController(std::make_shared<UIViewController>());
            screen.reset();
        }
        testenv::advance(MCChangeOutcome::kMessageSeconds - 0.25);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo(kPath).size(), 1u) << "sent before the note's time";
        if (c.meanwhile == Meanwhile::Nothing) {
            EXPECT_EQ(busyHud(), hud);
            EXPECT_EQ(hud->labelText(), MCChangeOutcome::kEarlierSaved);
            EXPECT_TRUE(outcome.running()) << "one change at a time";
            EXPECT_FALSE(save("again")) << "a tap during the note starts nothing";
        }

        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_FALSE(busyHud()) << "the window is free";
        EXPECT_FALSE(outcome.running());
        EXPECT_FALSE(outcome.pending());
        EXPECT_EQ(checks, 2);
        if (c.meanwhile == Meanwhile::Nothing) {
            EXPECT_EQ(sim->requestsTo(kPath).size(), 2u) << "the correction is sent once";
            EXPECT_TRUE(shown(kSaved)) << ::testing::PrintToString(uitest::hudTexts());
            EXPECT_EQ(ended, 1);
        } else {
            EXPECT_EQ(sim->requestsTo(kPath).size(), 1u) << "nothing is sent";
            EXPECT_FALSE(shown(kSaved));
            EXPECT_EQ(ended, c.meanwhile == Meanwhile::SessionEnds ? 2 : 1) << "the screen's end runs while it lives";
        }
    }
}

// Two checks of one stopped wait both find the change: the stopped wait's
// own check, still out when the person leaves the screen and comes back to
// it (pushed again, as a confirmation is), and the quiet check its showing
// again starts. The screen's success (a page it opens) runs once, whichever
// answers first, during the screen's slide back in or after it.
class TwoFindingsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ProgressHud::resetLogForTesting();
        screen = std::make_shared<UIViewController>();
        nav = std::make_shared<KQNavigationController>(std::make_shared<UIViewController>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(screen, false);
        testenv::advance(1);
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet(2.0);
        window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        screen.reset();
        testenv::runUntilIdle();
    }

    // The change: held by the server; its check is answered by the test.
    bool change(MCChangeOutcome& outcome) {
        return outcome.change(*screen, {
            .busyText = "正在提交，请稍候...",
            .kind = MCChangeKind::Creation,
            .content = "x",
            .check = [this](const MCChangeOutcome::Found& found) {
                checks.push_back(found);
                return true;
            },
            .send = sendCode,
            .happened = [this](const MCChangeOutcome::Hud&) {
                ++successes;
                nav->pushViewController(std::make_shared<UIViewController>(), true);
            },
        });
    }
    std::size_t pagesOpened() const { return nav->viewControllers().size() - 2; }

    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::vector<MCChangeOutcome::Found> checks;
    int successes = 0;
};

TEST_F(TwoFindingsTest, TheStoppedWaitsCheckAndTheQuietCheckFindingItShowTheSuccessOnce) {
    const struct {
        const char* name;
        bool quietFirst;    // the quiet check answers first
        bool duringSlide;   // both answer while the screen slides back in
    } cases[] = {
        {"stopped wait's first, during the slide", false, true},
        {"quiet check's first, during the slide", true, true},
        {"stopped wait's first, after the slide", false, false},
        {"quiet check's first, after the slide", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        while (nav->viewControllers().size() > 2) nav->popViewControllerAnimated(false);
        testenv::advance(1);
        checks.clear();
        successes = 0;
        MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
        sim->overridePath(kPath, {{"delayMs", 600000}, {"times", 1}});
        ASSERT_TRUE(change(outcome));
        ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        ASSERT_TRUE(stop);
        uitest::tap(*stop);
        testenv::advance(0.5);
        ASSERT_EQ(checks.size(), 1u) << "the stopped wait's check is out";

        // The person leaves and comes back to the screen while it is out.
        nav->popViewControllerAnimated(true);
        testenv::advance(1);
        ASSERT_EQ(nav->viewControllers().size(), 1u);
        nav->pushViewController(screen, true);
        ASSERT_EQ(nav->topViewController(), screen);
        ASSERT_EQ(checks.size(), 2u) << "the screen shows again: the quiet check is out too";
        ASSERT_TRUE(nav->isPushing());
        if (!c.duringSlide) testenv::advance(1);

        checks[c.quietFirst ? 1 : 0](MCFound::Happened, "");
        checks[c.quietFirst ? 0 : 1](MCFound::Happened, "");
        testenv::advance(2);
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(pagesOpened(), 1u);
        EXPECT_FALSE(outcome.pending());

        // Shown again later: nothing left to find out.
        if (nav->viewControllers().size() > 2) nav->popViewControllerAnimated(false);
        testenv::advance(1);
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(checks.size(), 2u);
        EXPECT_EQ(successes, 1);
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
}

// A send kept across the program's end (MCKeptCreations::send, as 退菜, its
// refund and 返券 send) is on disk from just before its request goes until
// its outcome is known: any answer, nothing sent, or the next tap's check
// finding it landed (then nothing is sent again). A lost answer not found
// keeps it for the next start.
TEST_F(ChangeOutcomeTest, AKeptSendIsOnDiskOnlyWhileItsOutcomeIsUnknown) {
    struct Case {
        const char* name;
        Json override;   // what becomes of the send
        bool sends;      // false: the send closure sends nothing
        bool keptAfter;  // still on disk after the send's own outcome
    };
    const Case cases[] = {
        {"made", Json::object(), true, false},
        {"refused", {{"returnCode", "01"}, {"times", 1}}, true, false},
        {"nothing sent", Json::object(), false, false},
        {"answer lost, then found by the next tap", {{"loseReply", "reset"}, {"times", 1}}, true, true},
    };
    // Kept for the boss and store signed in (the code check's answer signs
    // the test's holder out: signed in again for each case).
    MCAccount account;
    account.loginType = MCLoginTypeBoss;
    account.adminNo = std::string(StoreSim::kOneStoreBossPhone);
    account.entId = std::string("E1001");
    const MCRecordKey record = *MCRecordKey::returnCoupon("13900000007");
    const MCKeptCreation kept{record, MCSendCouponVC::kKeptKind, "[sent]", "13900000007", "返券", Json{{"since", "0"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(account.save());
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCKeptCreations::kDefaultsKey);
        MCRecordOutcome::resetForTesting();
        bool landed = false;
        std::optional<bool> keptAsItWent;
        auto send = [&](bool sends) {
            return MCKeptCreations::send(
                *screen, kept,
                {.busyText = "正在发送返券，请稍候...",
                 .kind = MCChangeKind::Creation,
                 .check = [&](const MCChangeOutcome::Found& found) {
                     ++checks;
                     found(landed ? MCFound::Happened : MCFound::NotFound, "");
                     return true;
                 },
                 .send = [&, sends](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
                     keptAsItWent = MCKeptCreations::kept(record).has_value();
                     return sends ? sendCode(reply) : MCSentRequest::none();
                 },
                 .failureText = "发送返券失败"});
        };
        sim->overridePath(kPath, c.override);
        ASSERT_TRUE(send(c.sends));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        EXPECT_EQ(keptAsItWent, std::optional<bool>(true)) << "kept just before the request went";
        EXPECT_EQ(MCKeptCreations::kept(record).has_value(), c.keptAfter);
        if (!c.keptAfter) continue;

        landed = true;
        keptAsItWent.reset();
        ASSERT_TRUE(send(true));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        EXPECT_FALSE(keptAsItWent.has_value()) << "nothing sent again";
        EXPECT_EQ(sim->requestsTo(kPath).size(), 1u);
        EXPECT_FALSE(MCKeptCreations::kept(record)) << "forgotten once found";
    }
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCKeptCreations::kDefaultsKey);
    MCRecordOutcome::resetForTesting();
}


// A change against a record the test holds: the check finds the send landed
// when the record holds what it carried.
class MayStillArriveTest : public ChangeOutcomeTest {
protected:
    bool send(MCChangeOutcome& outcome, MCChangeKind kind, const std::string& content) {
        return outcome.change(*screen, {
            .busyText = "正在提交，请稍候...",
            .kind = kind,
            .content = content,
            .label = content,
            .check = [this, content](const MCChangeOutcome::Found& found) {
                ++checks;
                found(record == content ? MCFound::Happened : MCFound::NotFound, "");
                return true;
            },
            .send = sendCode,
            .successText = "提交成功",
            .ended = [this] { ++ended; },
        });
    }
    // Ends the first send's wait as `how` says; its outcome is then unknown.
    enum class End { TimedOut, Cut, Stopped };
    void endWait(End how) {
        switch (how) {
        case End::TimedOut:
            ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kPath).size() == 1; }));
            // The person waits: the request's own time-out ends it.
            testenv::advance(kMCHttpDefaultTimeout + 1);
            break;
        case End::Cut:
            break;
        case End::Stopped:
            stopWaiting();
            break;
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
    }
    static Json heldBy(End how) {
        switch (how) {
        case End::TimedOut:
            return {{"loseReply", "timeout"}, {"times", 1}};
        case End::Cut:
            return {{"loseReply", "reset"}, {"times", 1}};
        case End::Stopped:
            break;
        }
        return {{"delayMs", 600000}, {"times", 1}};
    }
    std::string record; // what the server holds
};

// However the wait for an answer ended (the request's own time-out, a cut
// connection, 不再等待), the request may still reach the server: found not
// made, it says so, and the next send, still not finding it, asks first for a
// creation and for an update that carries something else; the same update
// again goes at once. 取消 sends nothing.
TEST_F(MayStillArriveTest, AnyUnknownAnswerMayStillArriveAndTheNextSendAsksWhenItWouldRepeatOrUndoIt) {
    const struct {
        const char* name;
        End end;
    } ends[] = {{"timed out", End::TimedOut}, {"connection cut", End::Cut}, {"不再等待", End::Stopped}};
    const struct {
        const char* name;
        MCChangeKind kind;
        const char* next;       // what the next send carries
        const char* question;   // nullptr: sent at once
    } nexts[] = {
        {"a creation again", MCChangeKind::Creation, "A", MCChangeOutcome::kMayArriveQuestion.c_str()},
        {"another update", MCChangeKind::Update, "B", MCChangeOutcome::kMayOvertakeQuestion.c_str()},
        {"the same update", MCChangeKind::Update, "A", nullptr},
    };
    for (const auto& e : ends)
        for (const auto& n : nexts) {
            SCOPED_TRACE(std::string(e.name) + " / " + n.name);
            sim->reset();
            ProgressHud::resetLogForTesting();
            checks = ended = 0;
            record.clear();
            MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
            sim->overridePath(kPath, heldBy(e.end));
            ASSERT_TRUE(send(outcome, n.kind, "A"));
            endWait(e.end);
            ASSERT_TRUE(outcome.pending());
            EXPECT_TRUE(shown(MCChangeOutcome::kNotFound)) << ::testing::PrintToString(uitest::hudTexts());
            EXPECT_FALSE(busyHud());

            ASSERT_TRUE(send(outcome, n.kind, n.next));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            if (!n.question) {
                EXPECT_EQ(sim->requestsTo(kPath).size(), 2u) << "the same update goes at once";
                sim->release();
                continue;
            }
            ASSERT_TRUE(uitest::findViewWithText(*window, n.question)) << "not asked";
            EXPECT_EQ(sim->requestsTo(kPath).size(), 1u) << "sent before the answer";
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            EXPECT_EQ(sim->requestsTo(kPath).size(), 1u) << "取消 sent it";
            EXPECT_TRUE(outcome.pending());
            EXPECT_FALSE(busyHud());
            sim->release();
        }
}

// An update sent (继续) while an earlier one of the record may still arrive:
// the earlier one landing after it is found at a later look and named on the
// card that stays until read; past the tracking time nothing is looked for.
TEST_F(MayStillArriveTest, AnEarlierUpdateLandingOverALaterOneIsNamedUntilRead) {
    MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
    sim->overridePath(kPath, heldBy(End::Stopped));
    ASSERT_TRUE(send(outcome, MCChangeKind::Update, "大厅 - 8"));
    endWait(End::Stopped);
    ASSERT_TRUE(send(outcome, MCChangeKind::Update, "大厅 - 3"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    record = "大厅 - 3"; // the later one landed
    testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
    EXPECT_FALSE(outcome.pending());
    EXPECT_TRUE(shown("提交成功"));

    // A look that finds the later value says nothing.
    testenv::advance(MCChangeOutcome::kTrackLookSeconds);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(MCFoundAtStart::card());

    record = "大厅 - 8"; // the first lands late
    const int before = checks;
    testenv::advance(MCChangeOutcome::kTrackLookSeconds);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_GT(checks, before) << "looked for";
    auto card = MCFoundAtStart::card();
    ASSERT_TRUE(card) << "the late landing is not named";
    EXPECT_NE(card->message().value_or("").find(MCChangeOutcome::overtakenText("大厅 - 8")), std::string::npos) << card->message().value_or("");
    testenv::advance(60);
    EXPECT_TRUE(MCFoundAtStart::card()) << "gone before it was read";
    card->dismissWithClickedButtonIndex(0);

    // Found once: not looked for again, nor past the tracking time.
    const int after = checks;
    testenv::advance(MCChangeOutcome::kTrackSeconds + MCChangeOutcome::kTrackLookSeconds);
    EXPECT_EQ(checks, after);
}

// A repeat refused while the same change sent earlier is still unknown is
// read back first: the earlier one found landed shows the success, not the
// refusal; not found, the refusal shows.
TEST_F(MayStillArriveTest, ARefusedRepeatIsReadBackBeforeItsFailureShows) {
    for (const bool landedMeanwhile : {true, false}) {
        SCOPED_TRACE(landedMeanwhile ? "the first landed" : "nothing landed");
        sim->reset();
        ProgressHud::resetLogForTesting();
        checks = ended = 0;
        record.clear();
        MCChangeOutcome outcome{MCChangeOutcomeForTesting::key()};
        sim->overridePath(kPath, heldBy(End::Stopped));
        ASSERT_TRUE(send(outcome, MCChangeKind::Update, "离店"));
        endWait(End::Stopped);
        sim->release(); // the first lands; the repeat is refused
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->overridePath(kPath, {{"returnCode", "03"}, {"times", 1}});
        // The repeat's own check still finds nothing: the first lands while
        // the repeat is on its way.
        ASSERT_TRUE(send(outcome, MCChangeKind::Update, "离店"));
        if (landedMeanwhile) record = "离店";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);
        EXPECT_EQ(sim->requestsTo(kPath).size(), 2u);
        EXPECT_EQ(shown("提交成功"), landedMeanwhile) << ::testing::PrintToString(uitest::hudTexts());
        EXPECT_EQ(shown(kFailed), !landedMeanwhile) << ::testing::PrintToString(uitest::hudTexts());
        EXPECT_FALSE(busyHud());
    }
}

} // namespace change_outcome_tests
