// The activity settings screen against the store simulator: what it shows of
// the activity and the default activity, the heights, starting and stopping
// with the first start's question, loading failures, the validity picker
// (rows, the row it opens on, confirming, closing) and the use-limit screen.

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Tests/support/WayOut.h"
#include "Tests/support/Require.h"
#include "Classes/core/MCPickerRowView.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/returncoupon/MCAddOrModifyRuleVC.h"
#include "Classes/returncoupon/MCCouponUseLimitSettingVC.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/returncoupon/MCReturnCouponSettingVC.h"
#include "Classes/returncoupon/MCReturnCouponVC.h"
#include "Classes/returncoupon/MCSelectDeadLineView.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/HostMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Both starting and stopping post to this one path; the status parameter tells them apart, "1" to
// start and "2" to stop. Tests override its answer or count its requests.
constexpr const char* kStatusPath = "/web/catering/updateReturnCouponActivityStatus.action";

std::string rgbOf(const UIColorPtr& c) {
    if (!c) return "<none>";
    return std::to_string(std::lround(c->red() * 255)) + "/" + std::to_string(std::lround(c->green() * 255)) + "/" +
           std::to_string(std::lround(c->blue() * 255));
}

// Puts the settings screen in a real window over a home screen and drives it by taps. open() fills
// the three members at the end, and the other helpers read them, so appearAgain() and top() need
// open() to have run first. What the screen shows is read from its views, what was sent from the
// simulator's request log, and what was stored from the user defaults and the database.
class ReturnCouponSettingTest : public ActivityTest {
protected:
    // Storyboard registrations outlive a single test, so they are cleared before the screens used
    // here are registered. The preview screen is left out on purpose: one test only checks that it
    // was asked for, and the test that opens it registers it itself. Clearing the HUD log makes
    // its first entry belong to the current test.
    void SetUp() override {
        ActivityTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCReturnCouponSettingVC::registerStoryboard();
        MCCouponUseLimitSettingVC::registerStoryboard();
        MCAddOrModifyRuleVC::registerStoryboard();
        MCSelectMicroWebTemplateVC::registerStoryboard();
        MCReturnCouponVC::registerStoryboard();
        ProgressHud::resetLogForTesting();
    }
    // The screens go before the fixture they depend on: the base TearDown runs last, after pending
    // work has run out with runUntilIdle(). Some tests never call open(), so window may be null
    // here, while resetting a null nav or settings does nothing.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        // openPickers() searches the window, so this has to run before window.reset(). It returns
        // a finished list, so removing a view does not disturb the loop.
        for (auto* v : openPickers()) v->removeFromSuperview();
        window.reset();
        nav.reset();
        settings.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
        UIScreen::mainScreen().resetForTesting();
        ActivityTest::TearDown();
    }

    // Signs in to E2001, a store whose activity was never set up. For it the screen also asks for
    // the default activity, which E1001 never needs in its normal state.
    bool signInNeverSetUpStore() {
        return signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001");
    }

    // The settings screen pushed over a home screen, once it has loaded.
    MCReturnCouponSettingVC& open() {
        // The cast gives null when the storyboard makes a screen of another class, so the result
        // is required before it is used.
        settings = std::dynamic_pointer_cast<MCReturnCouponSettingVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCReturnCouponSettingVC"));
        MC_REQUIRE(settings);
        window = std::make_shared<UIWindow>();
        // A plain screen lies at the bottom of the stack, so the settings screen has something to
        // go back to and shows a back arrow.
        nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(settings, false);
        settle();
        // The reference is to the object held by the settings member. A further open() replaces
        // that object, so tests that loop over cases take the reference anew in each pass;
        // appearAgain() keeps the same object.
        return *settings;
    }
    // Waits for the network, lets 2 seconds of test time pass for animations and timers, then
    // waits again because what those timers ran may have sent requests. It also lets delayed
    // answers come in, so a test that needs a request still pending must call uitest::tap() itself
    // and not tapAndSettle().
    static void settle() {
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    // The settings screen shown again, as when a pushed screen is popped.
    void appearAgain() {
        // Covers and uncovers the same settings object without animation. That is enough to make
        // it load again, so tests change the simulator's answer first and then call this.
        nav->pushViewController(std::make_shared<MCBaseVC>(), false);
        testenv::advance(1);
        nav->popViewControllerAnimated(false);
        settle();
    }
    void tapAndSettle(const UIView& v) {
        uitest::tap(v);
        settle();
    }
    // Gives null when another kind of screen is on top, so it serves as both check and access. The
    // pointer is not owning: after the screen is popped it must be fetched again.
    template <class T> T* top() const { return dynamic_cast<T*>(nav->topViewController().get()); }

    // Returns an empty list without a window, which lets TearDown call it after any test.
    std::vector<MCSelectDeadLineView*> openPickers() const {
        return window ? uitest::findAll<MCSelectDeadLineView>(*window) : std::vector<MCSelectDeadLineView*>{};
    }
    // Null means that no picker is in the window; the tests use this to tell that it has closed.
    // The pointer must not be kept across a confirm or a close.
    MCSelectDeadLineView* picker() const {
        auto all = openPickers();
        return all.empty() ? nullptr : all.back();
    }
    MCAlertView* question() const { return window ? uitest::findFirst<MCAlertView>(*window, true) : nullptr; }

    static std::string shownRules(const MCReturnCouponSettingVC& s) {
        return s.rulesText() ? s.rulesText()->text() : "<none>";
    }
    // "<absent>" keeps a missing key apart from a stored value. The first-start test depends on
    // this, since there the load has to remove the key.
    static std::string activityStatus() {
        return NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).value_or("<absent>");
    }
    // Reads what the simulator itself holds, not an overridden answer and not the app's copy.
    // Tests compare it with the screen to tell a change that reached the server from one that is
    // merely displayed.
    static Json serverActivity(const std::string& entId) { return sim->state("/activityStores")[entId]["activity"]; }
    // Counts run from the last time the log was emptied, so a test that expects an exact number
    // calls sim->clearRequests() or sim->reset() beforehand.
    static std::vector<Json> sent(const char* path) { return sim->requestsTo(path); }

    // Turns the picker's wheel by whole rows with slow finger drags (up:
    // later rows), as a person does.
    static void dragWheel(UIPickerView& wheel, int rows) {
        // A drag of step rows covers step * h points, centred on the middle of the wheel. With h =
        // 50 and step = 3 it runs from midY + 75 to midY - 75, which is 150 points or three rows.
        const double h = wheel.rowHeightForComponent(0), x = wheel.bounds().size.width / 2;
        const double midY = wheel.bounds().size.height / 2;
        while (rows != 0) {
            // Limits one drag to three rows in either direction, so 6 becomes two drags of 3. The
            // step has the sign of rows and is never larger, so the loop ends exactly at 0, also
            // for negative counts.
            const int step = std::clamp(rows, -3, 3);
            uitest::pan(wheel, CGPointMake(x, midY + step * h / 2), CGPointMake(x, midY - step * h / 2), 0.5, 10);
            testenv::runUntilIdle();
            rows -= step;
        }
    }

    // Filled by open(), except in the picker test that needs no settings screen: it makes the
    // window alone and leaves nav and settings null.
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<MCReturnCouponSettingVC> settings;
};

// ---- showing ---------------------------------------------------------------------------------

TEST_F(ReturnCouponSettingTest, ShowsTheRunningActivityAsTheServerHoldsItAndStoresNothing) {
    // The simulator's E1001 activity runs with rules R11 and R13 in force and 15 days of validity;
    // the expected texts and heights below follow from that record.
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    EXPECT_EQ(s.title(), "返券活动");
    // Takes the first message and not the last, because the loading text is the first thing logged
    // after SetUp emptied the log.
    EXPECT_EQ(uitest::hudTexts().front(), "同步活动信息中，请稍候...");
    EXPECT_EQ(shownRules(s), "满100元返10元(任意消费可用)\n满200元返20元(满100元可用)") << "the deleted R12 is left out";
    // 18 points for each of the two rule lines plus a fixed 50, which makes 86. A rule marked
    // deleted must add no line here either.
    EXPECT_EQ(s.rulesViewHeight, 2 * 18 + 50);
    EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后15天内有效"));
    EXPECT_EQ(s.useLimitText()->text(), "周末可用\n每桌限用一张") << "useLimit 1: no note";
    // A fixed 56 plus 20 for each counted line: two lines give 96. The later tests build on the
    // same formula with more lines.
    EXPECT_EQ(s.useLimitHeight, 56 + 2 * 20);
    EXPECT_EQ(s.useLimitStatusLabel()->text(), std::string(""));
    EXPECT_EQ(s.mirWebLabel()->text(), std::string("已推广"));
    EXPECT_EQ(rgbOf(s.mirWebLabel()->textColor()), "31/31/31");
    EXPECT_FALSE(s.isFirstOpenReturnCouponVc);
    EXPECT_TRUE(uitest::isShown(*s.stopMirWebBtn()));
    EXPECT_TRUE(uitest::isShown(*s.mirWebView()));
    EXPECT_FALSE(uitest::isShown(*s.startMirWebBtn()));
    // The status goes into the user defaults on load, although the same load writes neither the
    // rules nor the validity to the database, as checked further down.
    EXPECT_EQ(activityStatus(), "1");
    // The parts add up to 361: rules 86, a fixed 50, use limit 96, a fixed 84, and 45 that counts
    // while the activity runs. The stopping test checks that exactly these 45 go away.
    EXPECT_EQ(s.scrollViewHeight, 86 + 50 + 96 + 84 + 45);
    EXPECT_GE(s.scrollView()->contentSize().height, s.scrollViewHeight);
    // The stop button must end inside the scrollable content, otherwise it could not be reached on
    // a short screen.
    EXPECT_LE(CGRectGetMaxY(s.stopMirWebBtn()->frame()), s.scrollView()->contentSize().height);
    EXPECT_TRUE(sent(kDefaultPath).empty());
    EXPECT_TRUE(storedRules().empty()) << "the screen's fetch stores nothing";
    // "0" is how a validity that was never stored reads back, so this also shows that the 15 days
    // on screen were not saved.
    EXPECT_EQ(storedDeadLineDay(), "0");

    // Each appearance fetches again.
    appearAgain();
    // One fetch from open() and one from the second appearance.
    EXPECT_EQ(sent(kActivityPath).size(), 2u);
}

// Lays single fields over the running activity and reloads the same screen for each case, so every
// text, colour and flag has to be set anew on each load and none may linger from the case before.
TEST_F(ReturnCouponSettingTest, TheRecordDecidesTheNoteTheAuditTextsAndTheMicroWebsiteRow) {
    ASSERT_TRUE(signInOneStoreBoss());
    struct Case {
        const char* what;
        Json fields;  // over the running demo activity
        const char* useText;
        const char* auditText;
        const char* mirWeb;
        const char* colour;
        bool firstPromotion;
    };
    // The table fixes two rules of precedence. With showMicroweb "0" the row says 未推广 whatever the
    // audit state, even "100". And the first-promotion flag is set for the state "0" alone: the
    // unknown state "7" shows the same text and colour but leaves the flag false.
    const Case cases[] = {
        {"not combinable: the note comes first", {{"useLimit", "0"}}, "*使用本券不再同时享受本店其他优惠\n周末可用\n每桌限用一张",
         "", "已推广", "31/31/31", false},
        {"description refused by the audit", {{"auditStatus", "102"}}, "周末可用\n每桌限用一张",
         "未通过系统审核，已恢复为初始内容", "已推广", "31/31/31", false},
        {"promotion under audit", {{"showMicrowebAuditStatus", "100"}}, "周末可用\n每桌限用一张", "", "系统审核中",
         "255/46/47", false},
        {"promotion refused", {{"showMicrowebAuditStatus", "102"}}, "周末可用\n每桌限用一张", "", "未通过系统审核",
         "255/46/47", false},
        {"never promoted", {{"showMicrowebAuditStatus", "0"}}, "周末可用\n每桌限用一张", "", "未推广", "31/31/31", true},
        {"an unknown audit state", {{"showMicrowebAuditStatus", "7"}}, "周末可用\n每桌限用一张", "", "未推广",
         "31/31/31", false},
        {"not shown on the website", {{"showMicroweb", "0"}, {"showMicrowebAuditStatus", "100"}},
         "周末可用\n每桌限用一张", "", "未推广", "31/31/31", false},
    };
    open(); // the simulator takes up the store's activity on first use
    const Json demo = serverActivity("E1001");
    ASSERT_TRUE(demo.is_object());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the fields of one case from leaking into the next.
        Json activity = demo;
        for (const auto& [k, v] : c.fields.items()) activity[k] = v;
        // Replaces the answer to the fetch, not the activity the simulator holds, so demo stays a
        // valid starting point throughout the loop.
        sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"}, {"returnMsg", ""}, {"data", activity}}}});
        appearAgain();
        EXPECT_EQ(settings->useLimitText()->text(), c.useText);
        // Lines are counted as line breaks plus one. The note case has two breaks, so three lines
        // and 56 + 60 = 116; the others have one break and give 96. No line here is wide enough to
        // count twice.
        EXPECT_EQ(settings->useLimitHeight, 56 + 20.0 * (1 + std::count(c.useText, c.useText + strlen(c.useText), '\n')));
        EXPECT_EQ(settings->useLimitStatusLabel()->text(), std::string(c.auditText));
        EXPECT_EQ(settings->mirWebLabel()->text(), std::string(c.mirWeb));
        EXPECT_EQ(rgbOf(settings->mirWebLabel()->textColor()), c.colour);
        EXPECT_EQ(settings->isFirstOpenReturnCouponVc, c.firstPromotion);
    }
}

// Checks the height calculation directly on texts built to known widths, then the same text
// through a load, where the note line and the total scroll height come into play.
TEST_F(ReturnCouponSettingTest, LongDescriptionLinesCountAsMoreLinesByTheirWidth) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    // The width comes from the laid-out view, so the screen has to be open before the test lines
    // are built from it.
    const double W = s.useLimitText()->bounds().size.width;
    ASSERT_GT(W, 0);
    const auto font = UIFont::systemFontOfSize(14);
    // Lines of the same character, measured in the fixed font.
    auto line = [&](double widths) {
        // Adds characters until the text is at least the wanted multiple of W, so it overshoots by
        // up to one character. line(1) is therefore never narrower than the view.
        std::string out;
        while (kt_sizeWithFont(out, font).width < widths * W) out += "券";
        return out;
    };
    const std::string oneAndABit = line(1.2), twoAndABit = line(2.3), exact = line(1);
    // Guards the two assumptions behind the table: the overshoot must not carry 1.2 widths to 2 or
    // 2.3 widths to 3, or the expected extra lines would be wrong on this font.
    ASSERT_LT(kt_sizeWithFont(oneAndABit, font).width, 2 * W);
    ASSERT_LT(kt_sizeWithFont(twoAndABit, font).width, 3 * W);

    struct Case {
        std::string text;
        double lines;
    };
    // The second number is the lines by breaks plus the extra ones by width. For the two long
    // lines that is 2 + 3 = 5, so 56 + 100 = 156. An empty text still counts as one line and gives
    // 76, and a line exactly as wide as the view already earns an extra one.
    const Case cases[] = {
        {"短", 1},
        {"", 1},
        {"a\n\nb\n", 4},                     // empty lines count
        {oneAndABit, 1 + 1},                 // one line and one more for its width
        {oneAndABit + "\n" + twoAndABit, 2 + 3},  // whole part of (1 + 2.3)
        {exact, 1 + 1},                      // as wide as the view counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MCReturnCouponSettingVC::useLimitHeightFor(c.text, W), 56 + c.lines * 20) << c.text;
    }

    // As the screen shows it, with the note line before it.
    Json activity = serverActivity("E1001");
    activity["useLimit"] = "0";
    activity["useLimitDetail"] = oneAndABit + "\n" + twoAndABit;
    sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"}, {"data", activity}}}});
    appearAgain();
    // The note adds a third line to the two long ones, and the widths add three more: 56 + 6 * 20
    // = 176.
    EXPECT_EQ(s.useLimitHeight, 56 + (3 + 3) * 20);
    // The use limit's height has to be carried into the total, here 86 + 50 + 176 + 84 + 45 = 441;
    // otherwise the lower rows would be cut off from scrolling.
    EXPECT_EQ(s.scrollViewHeight, s.rulesViewHeight + 50 + s.useLimitHeight + 84 + 45);
    EXPECT_EQ(s.useLimitView()->frame().size.height, s.useLimitHeight);
}

// ---- the first start ----------------------------------------------------------------------------

TEST_F(ReturnCouponSettingTest, ANeverSetUpStoreSeesTheDefaultAndItsFirstStartAsksAboutPromotion) {
    // The two answers to the question lead to different screens: declining opens the coupon entry,
    // accepting opens the template chooser.
    struct Case {
        bool promote;
        const char* opens;
    };
    for (const Case c : {Case{false, "MCReturnCouponVC"}, Case{true, "MCSelectMicroWebTemplateVC"}}) {
        SCOPED_TRACE(c.opens);
        // The first pass starts the store's activity, so without a reset the second pass would
        // find a store that is already set up and no question would come. It also lets the request
        // counts start again from zero.
        sim->reset();
        // A value is planted first so that "<absent>" below proves the load removed the key, and
        // not merely that it was never written.
        NSUserDefaults::standardUserDefaults()->setString("1", kMCActivityStatusKey);
        ASSERT_TRUE(signInNeverSetUpStore());
        auto& s = open();
        EXPECT_EQ(sent(kDefaultPath).size(), 1u);
        EXPECT_EQ(shownRules(s), "满100元返10元(任意消费可用)\n满200元返20元(满100元可用)");
        EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后30天内有效"));
        EXPECT_EQ(s.useLimitText()->text(), "*使用本券不再同时享受本店其他优惠\n每桌每次限用一张\n不与其他优惠同享");
        EXPECT_EQ(activityStatus(), "<absent>") << "the default record has no status";
        EXPECT_TRUE(uitest::isShown(*s.startMirWebBtn()));
        EXPECT_FALSE(uitest::isShown(*s.stopMirWebBtn()));
        EXPECT_FALSE(uitest::isShown(*s.mirWebView()));
        EXPECT_EQ(s.scrollViewHeight, s.rulesViewHeight + 50 + s.useLimitHeight + 84) << "no 45 while not running";

        tapAndSettle(*s.startMirWebBtn());
        ASSERT_EQ(sent(kStatusPath).size(), 1u);
        // The whole parameter object is compared, so an extra field in the request would fail the
        // test too.
        EXPECT_EQ(sent(kStatusPath)[0]["params"], (Json{{"status", "1"}}));
        EXPECT_EQ(serverActivity("E2001")["status"], "1");
        EXPECT_EQ(activityStatus(), "1");
        EXPECT_TRUE(uitest::isShown(*s.stopMirWebBtn()));
        EXPECT_TRUE(uitest::isShown(*s.mirWebView()));
        EXPECT_FALSE(uitest::isShown(*s.startMirWebBtn()));
        // The flag has to be true after the start, since the question about promotion is meant for
        // a store that has never promoted.
        EXPECT_TRUE(s.isFirstOpenReturnCouponVc);
        EXPECT_EQ(s.scrollViewHeight, s.rulesViewHeight + 50 + s.useLimitHeight + 84 + 45);

        MCAlertView* q = question();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->titleLabel()->text(), std::string("返券活动已启用"));
        EXPECT_EQ(q->subTitle()->text(), std::string("是否要推广到微官网？"));
        EXPECT_EQ(q->leftBtn()->titleForState(UIControlStateNormal), std::string("不推广,开始返券"));
        EXPECT_EQ(rgbOf(q->leftBtn()->titleColorForState(UIControlStateNormal)), "88/88/88");
        EXPECT_EQ(rgbOf(q->leftBtn()->backgroundColor()), "182/182/182");
        EXPECT_EQ(q->rightBtn()->titleForState(UIControlStateNormal), std::string("立即推广"));
        EXPECT_EQ(rgbOf(q->rightBtn()->titleColorForState(UIControlStateNormal)), "255/255/255");
        EXPECT_EQ(rgbOf(q->rightBtn()->backgroundColor()), "50/177/108");
        ASSERT_TRUE(q->superview());
        // The question sits in a popup view and that popup sits directly in the window, hence two
        // steps up. This way it also covers the navigation bar.
        EXPECT_EQ(q->superview()->superview(), window.get()) << "over the whole window";
        EXPECT_NEAR(q->superview()->backgroundColor()->alpha(), 0.6, 1e-9);

        // Both q and the buttons belong to the popup, which closes on this tap. Nothing may use q
        // afterwards, so the next line looks the question up again.
        tapAndSettle(c.promote ? *q->rightBtn() : *q->leftBtn());
        EXPECT_EQ(question(), nullptr) << "the popup closed";
        ASSERT_TRUE(nav->topViewController());
        EXPECT_EQ(nav->topViewController()->className(), c.opens);
        if (c.promote) {
            ASSERT_TRUE(top<MCSelectMicroWebTemplateVC>());
            // The mode handed to the chooser; "template_first" marks a first promotion, the same
            // value the promotion row passes for a store that has never promoted.
            EXPECT_EQ(top<MCSelectMicroWebTemplateVC>()->from, "template_first");
        }
        // Takes this pass's screens out of the window before the next open() builds a new window
        // and navigation stack.
        if (window) window->setRootViewController(nullptr);
        settle();
    }
}

// Walks one screen through a refused stop, an unclear stop, a real stop, a refused start and a
// real start. The order matters, because each step begins with the button state that the step
// before left.
TEST_F(ReturnCouponSettingTest, StoppingAndStartingAgainAskNothingAndFailuresChangeNothing) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    const double running = s.scrollViewHeight;

    // A refused stop, then a gateway that gave up (the stop's outcome is
    // unknown: found out from the activity, still running): messages,
    // nothing changes.
    for (const Json& answer : {Json{{"returnCode", "03"}}, Json{{"status", 502}, {"body", "bad gateway"}}}) {
        // Without a "times" field the override stays in force, so it has to be cleared after the
        // loop before a stop can reach the simulator.
        sim->overridePath(kStatusPath, answer);
        tapAndSettle(*s.stopMirWebBtn());
        const bool refused = answer.contains("returnCode");
        // The two failures get different messages: a refusal is a definite no, while after the 502
        // the outcome has to be looked up in the activity first.
        EXPECT_EQ(uitest::lastHudText(), refused ? std::string("返券活动关闭失败") : MCChangeOutcome::kNotFound);
        if (refused) {
            EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 0.05);
        }
        testenv::advance(MCChangeOutcome::kMessageSeconds); // the message gone
        EXPECT_TRUE(uitest::isShown(*s.stopMirWebBtn()));
        EXPECT_EQ(activityStatus(), "1");
    }
    sim->clearOverride(kStatusPath);
    // Shows that neither failed attempt reached the simulator's activity, so the stop that follows
    // is a real change from "1" to "2".
    EXPECT_EQ(serverActivity("E1001")["status"], "1");

    tapAndSettle(*s.stopMirWebBtn());
    EXPECT_EQ(sent(kStatusPath).back()["params"], (Json{{"status", "2"}}));
    EXPECT_EQ(serverActivity("E1001")["status"], "2");
    EXPECT_EQ(activityStatus(), "2");
    EXPECT_TRUE(uitest::isShown(*s.startMirWebBtn()));
    EXPECT_FALSE(uitest::isShown(*s.stopMirWebBtn()));
    EXPECT_FALSE(uitest::isShown(*s.mirWebView()));
    EXPECT_EQ(s.scrollViewHeight, running - 45);
    EXPECT_EQ(question(), nullptr);

    // Answers one request only; the second tap on the start button goes through to the simulator.
    sim->overridePath(kStatusPath, {{"returnCode", "03"}, {"times", 1}});
    tapAndSettle(*s.startMirWebBtn());
    EXPECT_EQ(uitest::lastHudText(), "返券活动开启失败");
    EXPECT_TRUE(uitest::isShown(*s.startMirWebBtn()));
    EXPECT_EQ(activityStatus(), "2");

    tapAndSettle(*s.startMirWebBtn());
    EXPECT_EQ(serverActivity("E1001")["status"], "1");
    EXPECT_EQ(activityStatus(), "1");
    EXPECT_TRUE(uitest::isShown(*s.stopMirWebBtn()));
    EXPECT_EQ(s.scrollViewHeight, running);
    EXPECT_EQ(question(), nullptr) << "a stopped activity restarts without the question";

    // A stopped activity shown anew restarts silently too.
    tapAndSettle(*s.stopMirWebBtn());
    appearAgain();
    EXPECT_EQ(activityStatus(), "2");
    EXPECT_TRUE(uitest::isShown(*s.startMirWebBtn()));
    tapAndSettle(*s.startMirWebBtn());
    EXPECT_EQ(question(), nullptr);
    // The settings screen must still be on top as the same object: a silent restart opens neither
    // the coupon entry nor the template chooser.
    EXPECT_EQ(top<MCReturnCouponSettingVC>(), &s);
}

// 关闭返券活动, then 开启返券活动, on a slow network (the status held for 3 s):
// a busy HUD over the whole window shows from the tap, so a second tap a
// second later and the back arrow do nothing; each sends its status once.
TEST_F(ReturnCouponSettingTest, ASlowStopOrStartShowsItIsWorkingAndSendsTheStatusOnce) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    // Empties the log so that the count of two at the end covers exactly one stop and one start.
    sim->clearRequests();
    struct Case {
        const char* name;
        UIButton* button;
        const char* status;
    };
    // Stop has to come first, since the start button is visible only once the activity has
    // stopped.
    for (const Case& c : {Case{"stop", s.stopMirWebBtn(), "2"}, Case{"start", s.startMirWebBtn(), "1"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(uitest::isShown(*c.button));
        sim->overridePath(kStatusPath, {{"delayMs", 3000}, {"times", 1}});
        // tap() returns the view that received the touch. Here it must be the button itself;
        // further down the same comparison must fail, because the HUD lies on top. The plain tap
        // is used because tapAndSettle() would wait for the delayed answer.
        EXPECT_EQ(uitest::tap(*c.button), c.button);
        EXPECT_EQ(uitest::lastHudText(), "正在提交，请稍候...");
        testenv::advance(1);
        EXPECT_NE(uitest::tap(*c.button), c.button) << "the HUD takes the second tap";
        UIButton* back = uitest::barButton(*nav, true);
        ASSERT_TRUE(back);
        EXPECT_NE(uitest::tap(*back), back);
        // Only 1.5 of the 3 seconds have passed by now, so the request is still pending while the
        // blocked taps are checked. Then release() delivers it without waiting for the rest.
        testenv::advance(0.5);
        EXPECT_EQ(top<MCReturnCouponSettingVC>(), &s);
        sim->release();
        settle();
        EXPECT_EQ(serverActivity("E1001")["status"], c.status);
        EXPECT_EQ(activityStatus(), c.status);
        EXPECT_FALSE(ProgressHud::HUDForView(*window)) << "the HUD has gone";
    }
    const auto sentStatus = sent(kStatusPath);
    ASSERT_EQ(sentStatus.size(), 2u);
    EXPECT_EQ(sentStatus[0]["params"], (Json{{"status", "2"}}));
    EXPECT_EQ(sentStatus[1]["params"], (Json{{"status", "1"}}));
}

// ---- loading failures ------------------------------------------------------------------------------

TEST_F(ReturnCouponSettingTest, AFailedLoadKeepsTheContentAndDisablesStoppingUntilALoadSucceeds) {
    // path and answer describe the request that fails on the second load. neverSetUp picks the
    // store, because only a store that was never set up asks for the default activity at all.
    struct Case {
        const char* what;
        bool neverSetUp;
        const char* path;
        Json answer;
    };
    const Case cases[] = {
        {"activity refused", false, kActivityPath, {{"returnCode", "03"}}},
        {"activity unreadable", false, kActivityPath, {{"body", "<html>busy</html>"}}},
        {"activity cut off", false, kActivityPath, {{"status", 502}, {"body", "bad gateway"}}},
        {"default refused", true, kDefaultPath, {{"returnCode", "03"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(c.neverSetUp ? signInNeverSetUpStore() : signInOneStoreBoss());
        auto& s = open();
        // Keeps the text of the good load, to be compared after the failed one.
        const std::string rules = shownRules(s);
        ASSERT_FALSE(rules.empty());
        if (c.neverSetUp) {
            // Started once, the store's activity runs: the stop button shows.
            tapAndSettle(*s.startMirWebBtn());
            // Closes the question directly through its popup, because either of its buttons would
            // push another screen over the settings.
            if (MCAlertView* q = question()) {
                if (auto* p = dynamic_cast<KQPopupView*>(q->superview())) p->hideAnimation(false);
            }
            testenv::advance(1);
            // Make the store look never set up again for the next fetch.
            sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"}, {"data", {{"status", "0"}}}}}});
        }
        // Both conditions have to hold before the failure, or the disabled button below would
        // prove nothing.
        ASSERT_TRUE(uitest::isShown(*s.stopMirWebBtn()));
        ASSERT_TRUE(s.stopMirWebBtn()->isEnabled());

        sim->overridePath(c.path, c.answer);
        // Emptied here so that the last message must come from the failing load and not from the
        // first one.
        ProgressHud::resetLogForTesting();
        appearAgain();
        EXPECT_EQ(uitest::lastHudText(), "亲，您的网络不太顺畅哦~");
        EXPECT_FALSE(s.stopMirWebBtn()->isEnabled());
        EXPECT_EQ(shownRules(s), rules) << "the earlier content stays";

        sim->clearOverride(c.path);
        // In the default case the activity answer was overridden as well; it has to go too, so
        // that the reload sees the running activity. In the other cases this repeats the line
        // before.
        sim->clearOverride(kActivityPath);
        appearAgain();
        EXPECT_TRUE(s.stopMirWebBtn()->isEnabled()) << "a successful reload enables stopping again";
        if (window) window->setRootViewController(nullptr);
        settle();
    }
}

// ---- the rows ------------------------------------------------------------------------------

TEST_F(ReturnCouponSettingTest, RowsOpenTheRulesTheUseLimitAndThePromotionFlow) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();

    tapAndSettle(*s.rulesView());
    auto* rules = top<MCAddOrModifyRuleVC>();
    ASSERT_TRUE(rules);
    // Fatal on purpose, since the lines below index into the list. The deleted R12 is not handed
    // to the rule editor.
    ASSERT_EQ(rules->rules.size(), 2u);
    EXPECT_EQ(rules->rules[0]->ruleId, "R11");
    EXPECT_EQ(rules->rules[1]->ruleId, "R13");
    nav->popViewControllerAnimated(false);
    settle();

    tapAndSettle(*s.useLimitView());
    auto* useLimit = top<MCCouponUseLimitSettingVC>();
    ASSERT_TRUE(useLimit);
    // The editor gets the bare description without the note line, and the combination setting
    // separately as useLimit.
    EXPECT_EQ(useLimit->content, std::optional<std::string>("周末可用\n每桌限用一张"));
    EXPECT_EQ(useLimit->useLimit, std::optional<std::string>("1"));
    nav->popViewControllerAnimated(false);
    settle();

    // Promoted before: the preview, which is asked of the storyboard.
    tapAndSettle(*s.mirWebView());
    // The preview is not registered in this test, so the request to the storyboard is what can be
    // checked, not a pushed screen.
    ASSERT_FALSE(UIStoryboard::requests().empty());
    EXPECT_EQ(UIStoryboard::requests().back().storyboard, "Setting");
    EXPECT_EQ(UIStoryboard::requests().back().identifier, "MCPreviewReturnCouponVC");

    // Never promoted: the template chooser for the first promotion.
    Json activity = serverActivity("E1001");
    // Both fields are changed: the audit state "0" makes it a first promotion, and showMicroweb
    // "0" matches a store that shows nothing on its website.
    activity["showMicrowebAuditStatus"] = "0";
    activity["showMicroweb"] = "0";
    sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"}, {"data", activity}}}});
    appearAgain();
    tapAndSettle(*s.mirWebView());
    ASSERT_TRUE(top<MCSelectMicroWebTemplateVC>());
    EXPECT_EQ(top<MCSelectMicroWebTemplateVC>()->from, "template_first");
}

// The promoted store's row as the program has it: the preview registered in
// the storyboard "Setting" is pushed in the mode of an existing page, so it
// asks for the activity and the page's address and shows the switch, the
// page and its stamp; its switch is sent. A storyboard that makes another
// screen under the preview's name opens nothing.
TEST_F(ReturnCouponSettingTest, ThePromotionRowOpensThePublishedPageWithItsSwitch) {
    MCPreviewReturnCouponVC::registerStoryboard();
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    ASSERT_TRUE(s.mirWebView());
    ASSERT_FALSE(s.mirWebView()->isHidden());
    // Drops the settings screen's own activity fetch from the log, so the single fetch counted
    // below is the preview's.
    sim->clearRequests();
    tapAndSettle(*s.mirWebView());
    auto* preview = top<MCPreviewReturnCouponVC>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->from, "has_extent");
    // The page loads on its own, apart from the two requests, so its end is awaited before the
    // views are checked.
    ASSERT_TRUE(testenv::runUntil([&] { return !preview->webContent()->isLoading(); }));
    settle();
    EXPECT_EQ(preview->title(), "推广到微官网");
    EXPECT_EQ(sent(kActivityPath).size(), 1u);
    EXPECT_EQ(sent("/web/catering/getPreviewUrl.action").size(), 1u);
    EXPECT_FALSE(preview->pushView()->isHidden());
    EXPECT_TRUE(preview->openPushBtn()->isSelected());
    EXPECT_FALSE(preview->webView()->isHidden());
    EXPECT_EQ(preview->webContent()->requestURL(), sim->baseUrl() + "/m/promotion.html?entId=E1001");
    EXPECT_FALSE(preview->editeCouponBtn()->isHidden());
    EXPECT_FALSE(preview->changeTemplateBtn()->isHidden());
    EXPECT_EQ(uitest::tap(*preview->openPushBtn()), preview->openPushBtn());
    settle();
    ASSERT_FALSE(sent(kUpdatePath).empty());
    // Switching off sends this one field and nothing else of the activity.
    EXPECT_EQ(sent(kUpdatePath).back()["params"], (Json{{"showMicroweb", "0"}}));
    EXPECT_FALSE(preview->openPushBtn()->isSelected());
    EXPECT_EQ(serverActivity("E1001")["showMicroweb"], "0");
    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ(top<MCReturnCouponSettingVC>(), settings.get());

    // Under the preview's name, a screen that takes no mode.
    UIStoryboard::storyboardWithName("Setting")->registerViewController(
        "MCPreviewReturnCouponVC", [] { return std::make_shared<MCBaseVC>(); });
    // Registering the plain screen under the same name takes the preview's place. The depth of the
    // stack is compared because a wrongly pushed plain screen would have no type to look for.
    const auto depth = nav->viewControllers().size();
    tapAndSettle(*s.mirWebView());
    ASSERT_FALSE(UIStoryboard::requests().empty());
    EXPECT_EQ(UIStoryboard::requests().back().identifier, "MCPreviewReturnCouponVC");
    // The storyboard did make a screen, so it is the settings screen that declines to push it.
    EXPECT_TRUE(UIStoryboard::requests().back().made);
    EXPECT_EQ(nav->viewControllers().size(), depth) << "no screen without its mode";
}

// ---- the validity picker -----------------------------------------------------------------------

TEST_F(ReturnCouponSettingTest, ThePickerOffersFiveToThreeHundredDaysAndOpensOnTheCurrentRow) {
    window = std::make_shared<UIWindow>();
    // The picker is made without a settings screen, and show() places it in the key window, so
    // there has to be one first.
    window->makeKeyAndVisible();
    std::vector<std::string> want;
    // From 5 to 300 in steps of 5 there are 60 entries, and the row of a day count is days / 5 -
    // 1.
    for (int d = 5; d <= 300; d += 5) want.push_back(std::to_string(d));

    struct Case {
        const char* current;
        int row;
    };
    // 30 days lie in row 5 and 300 in row 59. A value missing from the list opens on row 0, and
    // the match is made on the text, not the number: "030" lands on row 0 although 30 is offered.
    for (const Case c : {Case{"30", 5}, Case{"5", 0}, Case{"300", 59}, Case{"", 0}, Case{"7", 0}, Case{"030", 0}}) {
        SCOPED_TRACE(c.current);
        auto view = MCSelectDeadLineView::initView(c.current);
        view->show();
        window->layoutIfNeeded();
        EXPECT_EQ(view->superview(), window.get());
        EXPECT_EQ(view->frame(), window->bounds());
        EXPECT_EQ(view->dataSource, want);
        UIPickerView& wheel = *view->pickView();
        EXPECT_EQ(wheel.numberOfComponents(), 1);
        EXPECT_EQ(wheel.numberOfRowsInComponent(0), 60);
        EXPECT_EQ(wheel.rowHeightForComponent(0), 50);
        EXPECT_EQ(wheel.selectedRowInComponent(0), c.row);
        auto* shown = dynamic_cast<MCPickerRowView*>(wheel.viewForRow(c.row, 0).get());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->str(), want[static_cast<std::size_t>(c.row)]);
        EXPECT_EQ(wheel.titleForRow(c.row, 0), want[static_cast<std::size_t>(c.row)]);
        // For "7" the wheel stands on "5" while the choice is still "7"; the choice follows the
        // wheel only once it has been turned.
        EXPECT_EQ(view->selectDeadLine, c.current) << "the choice starts as the current validity";
        // The closing button covers what lies above the 244-point panel.
        EXPECT_EQ(view->closeBtn()->frame(), CGRectMake(0, 0, window->bounds().size.width, window->bounds().size.height - 244));
        EXPECT_EQ(CGRectGetMaxY(wheel.convertRectToView(wheel.bounds(), window.get())), window->bounds().size.height);
        view->close();
        EXPECT_EQ(view->superview(), nullptr);
    }
}

// Follows one change all the way: request, label, record in memory, server, a new fetch and the
// stored validity, then reads it back on a second appearance.
TEST_F(ReturnCouponSettingTest, AValidityChosenOnTheWheelIsSentShownAndStoredAfterAFreshFetch) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    sim->clearRequests();

    // Tapping above the panel closes it without a choice.
    tapAndSettle(*s.deadlineView());
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->pickView()->selectedRowInComponent(0), 2) << "15 days";
    tapAndSettle(*picker()->closeBtn());
    EXPECT_EQ(picker(), nullptr);
    EXPECT_TRUE(sent(kUpdatePath).empty());

    // Turned from 15 to 45 days and confirmed.
    tapAndSettle(*s.deadlineView());
    ASSERT_TRUE(picker());
    // Row 2 plus 6 is row 8, and (8 + 1) * 5 gives 45 days.
    dragWheel(*picker()->pickView(), 6);
    EXPECT_EQ(picker()->selectDeadLine, "45");
    tapAndSettle(*picker()->sureBtn());
    EXPECT_EQ(picker(), nullptr) << "the picker closed";
    ASSERT_EQ(sent(kUpdatePath).size(), 1u);
    EXPECT_EQ(sent(kUpdatePath)[0]["params"], (Json{{"deadlineDay", "45"}})) << "the validity alone";
    EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后45天内有效"));
    EXPECT_EQ(s.returnCoponInfo->deadlineDay, std::optional<std::string>("45"));
    EXPECT_EQ(serverActivity("E1001")["deadlineDay"], "45");
    EXPECT_EQ(sent(kActivityPath).size(), 1u) << "fetched again after the change";
    // Unlike the load on appearance, the fetch after a change does store the validity, while the
    // rules in the database are left alone.
    EXPECT_EQ(storedDeadLineDay(), "45");
    EXPECT_TRUE(storedRules().empty()) << "the stored rules stay as they were";

    // Read back: the screen shown again shows 45 and the picker opens there.
    appearAgain();
    EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后45天内有效"));
    tapAndSettle(*s.deadlineView());
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->pickView()->selectedRowInComponent(0), 8);

    // Confirming without turning sends the current validity again.
    sim->clearRequests();
    // The wheel was not turned, but the choice starts as the current validity, so there is a value
    // to send.
    tapAndSettle(*picker()->sureBtn());
    ASSERT_EQ(sent(kUpdatePath).size(), 1u);
    EXPECT_EQ(sent(kUpdatePath)[0]["params"], (Json{{"deadlineDay", "45"}}));
}

// 有效期 45 held past 不再等待 (未查到); 30 chosen next: the 45 may still
// arrive and would undo it, so the person is asked, and 继续 saves 30. The
// held 45 lands after it: a later look finds it, the card names it until
// read, and the screen shows 45, as the server holds it. Nothing is sent by
// itself.
TEST_F(ReturnCouponSettingTest, AnEarlierValidityLandingAfterALaterOneIsToldAndShown) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    sim->clearRequests();
    // Holds the first update for 10 minutes of test time and applies once, so the later update is
    // answered at once and overtakes it.
    sim->overridePath(kUpdatePath, {{"delayMs", 600000}, {"times", 1}});
    tapAndSettle(*s.deadlineView());
    dragWheel(*MC_REQUIRE(picker())->pickView(), 6);
    ASSERT_EQ(picker()->selectDeadLine, "45");
    // A plain tap, because the request has to stay unanswered. The next line waits until it was
    // really sent; giving up before that would leave no update to arrive late.
    uitest::tap(*picker()->sureBtn());
    ASSERT_TRUE(testenv::runUntil([] { return sent(kUpdatePath).size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    settle();
    testenv::advance(MCChangeOutcome::kMessageSeconds);
    ASSERT_EQ(s.deadlineLabel()->text(), std::string("收到券后15天内有效"));

    tapAndSettle(*s.deadlineView());
    // The label still says 15, so the wheel opens on row 2, and three rows on is row 5, which is
    // 30 days.
    dragWheel(*MC_REQUIRE(picker())->pickView(), 3);
    ASSERT_EQ(picker()->selectDeadLine, "30");
    tapAndSettle(*picker()->sureBtn());
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayOvertakeQuestion)) << "sent without asking";
    // Still one request: the question comes before the new value is sent, not after.
    EXPECT_EQ(sent(kUpdatePath).size(), 1u);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    settle();
    ASSERT_EQ(serverActivity("E1001")["deadlineDay"], "30");
    EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后30天内有效"));

    sim->release(); // the held 45 lands now
    ASSERT_TRUE(testenv::runUntil([] { return serverActivity("E1001")["deadlineDay"] == "45"; }));
    // The late value has landed on the server, but the app cannot know yet. It finds out at its
    // next look, which is what the following advance brings about.
    EXPECT_FALSE(MCFoundAtStart::card());
    testenv::advance(MCChangeOutcome::kTrackLookSeconds);
    settle();
    auto card = MCFoundAtStart::card();
    ASSERT_TRUE(card) << "the late 45 is not named";
    EXPECT_NE(card->message().value_or("").find(MCChangeOutcome::overtakenText("45")), std::string::npos)
        << card->message().value_or("");
    EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后45天内有效")) << "the screen shows what the server does not hold";
    EXPECT_EQ(sent(kUpdatePath).size(), 2u) << "nothing sent by itself";
    // The card stays up until it is read, so it is dismissed here and does not reach into the next
    // test.
    card->dismissWithClickedButtonIndex(0);
    sim->clearOverride(kUpdatePath);
}

// Two cases in which the settings must stay as they are: the server refuses the new validity, or
// the person confirms when there is no validity to send.
TEST_F(ReturnCouponSettingTest, ARefusedValidityChangesNothingAndAnEmptyValidityCannotBeConfirmedUnturned) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    sim->clearRequests();
    sim->overridePath(kUpdatePath, {{"returnCode", "03"}});
    tapAndSettle(*s.deadlineView());
    ASSERT_TRUE(picker());
    dragWheel(*picker()->pickView(), 1);
    tapAndSettle(*picker()->sureBtn());
    EXPECT_EQ(sent(kUpdatePath).size(), 1u);
    EXPECT_EQ(uitest::lastHudText(), "返券有效期更新失败，请重试");
    EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 0.05);
    EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后15天内有效"));
    EXPECT_EQ(s.returnCoponInfo->deadlineDay, std::optional<std::string>("15"));
    // A refusal triggers no new fetch, and so the validity is not stored either.
    EXPECT_TRUE(sent(kActivityPath).empty());
    EXPECT_EQ(storedDeadLineDay(), "0");
    sim->clearOverride(kUpdatePath);

    // A record without a validity: nothing is chosen until the wheel turns.
    Json activity = serverActivity("E1001");
    // The field is missing altogether here, not just empty.
    activity.erase("deadlineDay");
    sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"}, {"data", activity}}}});
    appearAgain();
    sim->clearRequests();
    tapAndSettle(*s.deadlineView());
    ASSERT_TRUE(picker());
    // Row 0 reads 5 days, yet that is only where the wheel rests; it must not be taken for a
    // choice, which is why the confirm below sends nothing.
    EXPECT_EQ(picker()->pickView()->selectedRowInComponent(0), 0);
    tapAndSettle(*picker()->sureBtn());
    EXPECT_TRUE(sent(kUpdatePath).empty());
    ASSERT_TRUE(picker()) << "still open";
    // One row on is row 1, so 10 days. Turning the wheel is what makes a choice.
    dragWheel(*picker()->pickView(), 1);
    tapAndSettle(*picker()->sureBtn());
    ASSERT_EQ(sent(kUpdatePath).size(), 1u);
    EXPECT_EQ(sent(kUpdatePath)[0]["params"], (Json{{"deadlineDay", "10"}}));
}

// ---- the use limit ------------------------------------------------------------------------------------

TEST_F(ReturnCouponSettingTest, TheUseLimitIsSentOnEveryLeaveAndShownAgain) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    // Looked up afresh on every call, because the bar's button changes with the screen on top.
    auto backButton = [&]() -> UIButton* { return uitest::barButton(*nav, true); };

    tapAndSettle(*s.useLimitView());
    auto* screen = top<MCCouponUseLimitSettingVC>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "返券使用说明");
    EXPECT_EQ(screen->textView()->text(), "周末可用\n每桌限用一张");
    EXPECT_TRUE(screen->sharBtn()->isSelected()) << "useLimit 1: may be combined";
    EXPECT_EQ(screen->sharBtn()->imageForState(UIControlStateSelected), UIImage::imageNamed("use_limit_checked"));
    EXPECT_EQ(screen->sharBtn()->imageForState(UIControlStateNormal), UIImage::imageNamed("use_limit_unchecked"));

    // Unticked and emptied; the first leave is refused and the screen stays.
    uitest::tap(*screen->sharBtn());
    EXPECT_FALSE(screen->sharBtn()->isSelected());
    screen->textView()->setText("");
    // One refusal only, so the same edits can be sent again by a second tap on the back arrow.
    sim->overridePath(kUpdatePath, {{"returnCode", "03"}, {"times", 1}});
    ASSERT_TRUE(backButton());
    tapAndSettle(*backButton());
    EXPECT_EQ(uitest::lastHudText(), "返券使用说明更新失败，请重试");
    EXPECT_EQ(top<MCCouponUseLimitSettingVC>(), screen);
    EXPECT_EQ(screen->textView()->text(), "");
    tapAndSettle(*backButton());
    const auto updates = sent(kUpdatePath);
    ASSERT_EQ(updates.size(), 2u);
    // The refused and the accepted request carry the same fields, so the edits survived the
    // refusal. An empty description is sent as an empty text and not left out.
    for (const auto& u : updates) EXPECT_EQ(u["params"], (Json{{"useLimit", "0"}, {"useLimitDetail", ""}}));
    EXPECT_EQ(top<MCReturnCouponSettingVC>(), &s) << "back on the settings";
    // The note line ends in a line break and the description after it is empty, hence the trailing
    // break.
    EXPECT_EQ(s.useLimitText()->text(), "*使用本券不再同时享受本店其他优惠\n");
    EXPECT_EQ(serverActivity("E1001")["useLimit"], "0");

    // Opened again: the description alone, unticked; ticked with a new text.
    tapAndSettle(*s.useLimitView());
    // The former screen was popped, so the old pointer must not be used and the new screen is
    // fetched.
    screen = top<MCCouponUseLimitSettingVC>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->textView()->text(), "");
    EXPECT_FALSE(screen->sharBtn()->isSelected());
    uitest::typeText(*screen->textView(), "仅限堂食");
    uitest::tap(*screen->sharBtn());
    tapAndSettle(*backButton());
    EXPECT_EQ(sent(kUpdatePath).back()["params"], (Json{{"useLimit", "1"}, {"useLimitDetail", "仅限堂食"}}));
    EXPECT_EQ(s.useLimitText()->text(), "仅限堂食");

    // Left unchanged, it is sent all the same.
    tapAndSettle(*s.useLimitView());
    tapAndSettle(*backButton());
    EXPECT_EQ(sent(kUpdatePath).back()["params"], (Json{{"useLimit", "1"}, {"useLimitDetail", "仅限堂食"}}));
    // Four updates in all: the refused one, its repeat, the changed text and the unchanged one.
    EXPECT_EQ(sent(kUpdatePath).size(), 4u);
}

TEST_F(ReturnCouponSettingTest, TheUseLimitTextStaysAboveTheKeyboard) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    tapAndSettle(*s.useLimitView());
    auto* screen = top<MCCouponUseLimitSettingVC>();
    ASSERT_TRUE(screen);
    const double H = UIScreen::mainScreen().bounds().size.height, W = UIScreen::mainScreen().bounds().size.width;
    // The lower edge is remembered before the keyboard appears, and both later checks are relative
    // to it, so no fixed screen size is assumed.
    const double before = CGRectGetMaxY(screen->textView()->frame());

    // The keyboard slides from just below the screen up to H - 216, so it covers 216 points.
    postKeyboardFrameChange(CGRectMake(0, H, W, 216), CGRectMake(0, H - 216, W, 216), 0.25);
    EXPECT_EQ(screen->textViewBottom, 216);
    // The inset is set at once, but the frame follows with the 0.25 second animation. Advancing
    // 0.3 seconds and forcing a layout makes the final frame readable.
    testenv::advance(0.3);
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(CGRectGetMaxY(screen->textView()->frame()), before - 216);

    postKeyboardFrameChange(CGRectMake(0, H - 216, W, 216), CGRectMake(0, H, W, 216), 0.25);
    // The inset must return to 0 and not merely shrink, or the text view would stay short after
    // the keyboard has gone.
    EXPECT_EQ(screen->textViewBottom, 0);
    testenv::advance(0.3);
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(CGRectGetMaxY(screen->textView()->frame()), before);
}

// In the program's window: the mouse wheel over the validity wheel turns it a
// row per notch, and a click on "确定" sends the day count it stopped on.
TEST_F(ReturnCouponSettingTest, TheMouseWheelTurnsTheValidityWheelInTheWindow) {
    ASSERT_TRUE(signInOneStoreBoss());
    auto& s = open();
    QtViewHost host;
    // The host has to show whichever window is key; the sync after it makes the host match the
    // views before the first click.
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    // Clicks go through the Qt host and not through uitest::tap(), so the path from mouse event to
    // view is covered as well. The final sync shows the host what the click changed.
    auto click = [&](const UIView& v) {
        uitest::clickInHost(host, v);
        settle();
        host.syncNow();
    };
    auto wheel = [&](const UIView& over, int notches) {
        const CGPoint p = uitest::rootPoint(over);
        // Qt reports 120 units of angle per wheel notch. A positive count here gives a negative
        // delta, which turns the wheel towards later rows.
        QWheelEvent e(QPointF(p.x, p.y), host.mapToGlobal(QPointF(p.x, p.y)), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&host, &e);
        testenv::runUntilIdle();
        host.syncNow();
    };
    sim->clearRequests();

    click(*s.deadlineView());
    ASSERT_TRUE(picker());
    UIPickerView& dial = *picker()->pickView();
    for (int i = 0; i < 7; ++i) wheel(dial, 1);  // 15 -> 50 days
    // Seven notches go from row 2 to row 9, which is 50 days, and one back gives row 8 and 45.
    // This checks both directions and that a notch is exactly one row.
    wheel(dial, -1);                              // one back: 45
    EXPECT_EQ(dial.selectedRowInComponent(0), 8);
    EXPECT_EQ(picker()->selectDeadLine, "45");
    EXPECT_EQ(s.scrollView()->contentOffset().y, 0) << "the screen under the picker did not scroll";

    click(*picker()->sureBtn());
    EXPECT_EQ(picker(), nullptr);
    ASSERT_EQ(sent(kUpdatePath).size(), 1u);
    EXPECT_EQ(sent(kUpdatePath)[0]["params"], (Json{{"deadlineDay", "45"}}));
    EXPECT_EQ(s.deadlineLabel()->text(), std::string("收到券后45天内有效"));
    // Ends the host's link to the key window before the host is destroyed and TearDown takes the
    // window apart.
    host.setFollowsKeyWindow(false);
}

} // namespace
