// The activity's settings when the server's answer does not come: lost after
// the server made the change (found in the activity, the outcome shown once,
// nothing sent again), lost before it (未查到, everything kept, the retry
// sends once), held past the time-out or given up at the slow-network notice
// (the check before the retry finds what the server did late).

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCAddOrModifyRuleVC.h"
#include "Classes/returncoupon/MCCouponUseLimitSettingVC.h"
#include "Classes/returncoupon/MCEditeRuleVC.h"
#include "Classes/returncoupon/MCReturnCouponSettingVC.h"
#include "Classes/returncoupon/MCReturnRuleCell.h"
#include "Classes/returncoupon/MCSelectDeadLineView.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr const char* kMarketingStatusPath = "/web/catering/updateReturnCouponActivityStatus.action";

class MarketingLostAnswerTest : public ActivityTest {
public:
    void SetUp() override {
        ActivityTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCReturnCouponSettingVC::registerStoryboard();
        MCCouponUseLimitSettingVC::registerStoryboard();
        MCAddOrModifyRuleVC::registerStoryboard();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
        settings = std::dynamic_pointer_cast<MCReturnCouponSettingVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCReturnCouponSettingVC"));
        ASSERT_TRUE(settings);
        window = std::make_shared<UIWindow>();
        nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(settings, false);
        settle();
        sim->clearRequests();
    }
    void TearDown() override {
        sim->release();
        if (window) {
            for (auto* v : uitest::findAll<MCSelectDeadLineView>(*window)) v->removeFromSuperview();
            window->setRootViewController(nullptr);
        }
        window.reset();
        nav.reset();
        settings.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
        UIScreen::mainScreen().resetForTesting();
        ActivityTest::TearDown();
    }
    static void settle() {
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    template <class T> T* top() const { return dynamic_cast<T*>(nav->topViewController().get()); }
    static constexpr const char* kSavePath = ActivityTest::kUpdatePath;
    static Json serverActivity() { return sim->state("/activityStores/E1001/activity"); }
    static std::vector<std::string> rulesInForce() { return serverRulesInForce("E1001"); }
    static bool shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The requests to `path` the server acted on (answered "00" by its route,
    // whether or not the answer reached the phone).
    static std::size_t made(const char* path) {
        const auto sent = sim->requestsTo(path);
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [](const Json& r) { return r.value("returnCode", "") == "00"; }));
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<MCReturnCouponSettingVC> settings;
};

// One change of the activity, as the store makes it on its screen.
struct Change {
    const char* name;
    const char* path;
    // Opens the screen that sends (once) and changes what it will send.
    void (*prepare)(MarketingLostAnswerTest& t);
    // Sends (again).
    void (*send)(MarketingLostAnswerTest& t);
    // The server holds the change.
    bool (*onServer)();
    // The screen shows the change made (its success outcome).
    bool (*outcomeShown)(MarketingLostAnswerTest& t);
    // What the store typed or chose is still there (the change not found).
    bool (*inputKept)(MarketingLostAnswerTest& t);
    const char* failureText;
    // A creation (the rule list may add rules): a retry after a lost answer
    // asks first, since the lost one may still arrive.
    bool creation = false;
};

struct Steps : MarketingLostAnswerTest {
    static UIButton* back(MarketingLostAnswerTest& t) { return uitest::barButton(*t.nav, true); }
    static void tapRow(MarketingLostAnswerTest&, UIView* row) {
        uitest::tap(*row);
        settle();
    }
};

const Change kChanges[] = {
    {"StopTheActivity", kMarketingStatusPath, [](MarketingLostAnswerTest&) {},
     [](MarketingLostAnswerTest& t) { uitest::tap(*t.settings->stopMirWebBtn()); },
     [] { return MarketingLostAnswerTest::serverActivity().value("status", "") == "2"; },
     [](MarketingLostAnswerTest& t) {
         auto& s = *t.settings;
         return !s.startMirWebBtn()->isHidden() && s.stopMirWebBtn()->isHidden();
     },
     [](MarketingLostAnswerTest& t) {
         auto& s = *t.settings;
         return s.startMirWebBtn()->isHidden() && !s.stopMirWebBtn()->isHidden() && !s.isSwitching();
     },
     "返券活动关闭失败"},
    {"Validity", MarketingLostAnswerTest::kSavePath,
     [](MarketingLostAnswerTest& t) {
         auto& s = *t.settings;
         Steps::tapRow(t, s.deadlineView());
     },
     [](MarketingLostAnswerTest& t) {
         auto& s = *t.settings;
         auto pickers = uitest::findAll<MCSelectDeadLineView>(*t.window);
         MC_REQUIRE(!pickers.empty());
         s.view(*pickers.back(), *pickers.back()->sureBtn(), "30"); // the wheel turned to 30 days
     },
     [] { return MarketingLostAnswerTest::serverActivity().value("deadlineDay", "") == "30"; },
     [](MarketingLostAnswerTest& t) {
         return t.settings->deadlineLabel()->text() == "收到券后30天内有效";
     },
     [](MarketingLostAnswerTest& t) {
         return t.settings->deadlineLabel()->text() == "收到券后15天内有效";
     },
     "返券有效期更新失败，请重试"},
    {"UseLimit", MarketingLostAnswerTest::kSavePath,
     [](MarketingLostAnswerTest& t) {
         auto& s = *t.settings;
         Steps::tapRow(t, s.useLimitView());
         auto* screen = t.top<MCCouponUseLimitSettingVC>();
         MC_REQUIRE(screen);
         screen->textView()->setText("仅限堂食");
     },
     [](MarketingLostAnswerTest& t) { uitest::tap(*Steps::back(t)); },
     [] { return MarketingLostAnswerTest::serverActivity().value("useLimitDetail", "") == "仅限堂食"; },
     [](MarketingLostAnswerTest& t) { return t.top<MCReturnCouponSettingVC>() != nullptr; },
     [](MarketingLostAnswerTest& t) {
         auto* screen = t.top<MCCouponUseLimitSettingVC>();
         return screen && screen->textView()->text() == "仅限堂食" && !screen->isSaving();
     },
     "返券使用说明更新失败，请重试"},
    {"DeleteARule", MarketingLostAnswerTest::kSavePath,
     [](MarketingLostAnswerTest& t) {
         auto& s = *t.settings;
         Steps::tapRow(t, s.rulesView());
         auto* screen = t.top<MCAddOrModifyRuleVC>();
         MC_REQUIRE(screen);
         auto cards = uitest::findAll<MCReturnRuleCell>(*screen->tableView());
         MC_REQUIRE(cards.size() == 2u);
         auto second = std::max_element(cards.begin(), cards.end(), [](MCReturnRuleCell* a, MCReturnRuleCell* b) {
             return a->frame().origin.y < b->frame().origin.y;
         });
         uitest::tap(*(*second)->deleteBtn()); // R13
         testenv::runUntilIdle();
     },
     [](MarketingLostAnswerTest& t) { uitest::tap(*Steps::back(t)); },
     [] { return MarketingLostAnswerTest::rulesInForce() == std::vector<std::string>{"R11 100/10/-"}; },
     [](MarketingLostAnswerTest& t) { return t.top<MCReturnCouponSettingVC>() != nullptr; },
     [](MarketingLostAnswerTest& t) {
         auto* screen = t.top<MCAddOrModifyRuleVC>();
         return screen && screen->rules.size() == 1u && screen->deleteRules.size() == 1u && !screen->isSaving();
     },
     "更新返券规则失败，点返回再试一次", true},
};

std::string caseName(const ::testing::TestParamInfo<Change>& info) { return info.param.name; }

// The answer is lost after the server made the change: the activity is asked
// for, the change found, its outcome shown once; nothing is sent again.
class LostAfterTheChange : public Steps, public ::testing::WithParamInterface<Change> {};

TEST_P(LostAfterTheChange, ShowsTheOutcomeOnceAndSendsNothingAgain) {
    const Change& c = GetParam();
    c.prepare(*this);
    sim->clearRequests();
    sim->overridePath(c.path, {{"loseReply", "close"}, {"times", 1}});
    c.send(*this);
    settle();
    EXPECT_TRUE(shown(MCChangeOutcome::kChecking));
    EXPECT_FALSE(shown(c.failureText));
    EXPECT_TRUE(c.onServer());
    EXPECT_TRUE(c.outcomeShown(*this)) << "the change shows as made";
    EXPECT_EQ(sim->requestsTo(c.path).size(), 1u) << "nothing sent again";
    EXPECT_GE(sim->requestsTo(kActivityPath).size(), 1u) << "checked by the activity's load";
}

INSTANTIATE_TEST_SUITE_P(Changes, LostAfterTheChange, ::testing::ValuesIn(kChanges), caseName);

// Refused, and the refusal lost: 未查到, everything kept; the retry asks
// the server again first (and the person too, for a creation) and then sends
// once.
class LostWithoutTheChange : public Steps, public ::testing::WithParamInterface<Change> {};

TEST_P(LostWithoutTheChange, SaysNotFoundKeepsTheInputAndTheRetrySendsOnce) {
    const Change& c = GetParam();
    c.prepare(*this);
    sim->clearRequests();
    sim->overridePath(c.path, {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}});
    c.send(*this);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_TRUE(shown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
    EXPECT_FALSE(shown(c.failureText));
    testenv::advance(3);
    EXPECT_FALSE(c.onServer());
    EXPECT_TRUE(c.inputKept(*this)) << "what was chosen stays";

    c.send(*this);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr, c.creation)
        << "the lost one may still arrive";
    if (c.creation) uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    settle();
    EXPECT_EQ(sim->requestsTo(c.path).size(), 2u) << "the retry sends once";
    EXPECT_EQ(made(c.path), 1u);
    EXPECT_TRUE(c.onServer());
    EXPECT_TRUE(c.outcomeShown(*this));
}

INSTANTIATE_TEST_SUITE_P(Changes, LostWithoutTheChange, ::testing::ValuesIn(kChanges), caseName);

// The server holds the use description past the time-out, or the store stops
// waiting at 10 s; it saves it late: the back button's check finds it and
// goes back without sending it again.
class HeldThenMadeLate : public Steps, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldThenMadeLate, TheCheckBeforeTheRetryFindsIt) {
    const bool wayOut = GetParam();
    const Change& c = kChanges[2]; // the use description
    c.prepare(*this);
    sim->clearRequests();
    sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
    c.send(*this);
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(c.path).empty(); }));
    testenv::advance(MCChangeOutcome::kWayOutSeconds);
    EXPECT_EQ(uitest::lastHudText(), MCChangeOutcome::kSlow);
    UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
    ASSERT_TRUE(stop) << "不再等待 on the HUD";
    auto* screen = top<MCCouponUseLimitSettingVC>();
    ASSERT_TRUE(screen);
    if (wayOut) {
        uitest::tap(*stop);
        testenv::advance(0.5);
        EXPECT_EQ(uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop), nullptr);
        EXPECT_FALSE(screen->isSaving()) << "the window is free";
    } else {
        testenv::advance(kMCHttpDefaultTimeout - MCChangeOutcome::kWayOutSeconds);
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_TRUE(shown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
    EXPECT_FALSE(shown(c.failureText));
    testenv::advance(3);
    EXPECT_TRUE(c.inputKept(*this));

    sim->release(); // the held save is made now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(c.onServer());
    c.send(*this);
    settle();
    EXPECT_EQ(sim->requestsTo(c.path).size(), 1u) << "found before sending again";
    EXPECT_TRUE(c.outcomeShown(*this));
}

INSTANTIATE_TEST_SUITE_P(Waits, HeldThenMadeLate, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "StoppedWaiting" : "TimedOut"; });

// 关闭 or a new validity held, 不再等待, back; 返券活动 opened afresh (it shows
// what the server still holds); the change lands; the same change tapped
// again on the screen opened afresh. The change belongs to the activity, not
// to the screen: the new screen checks the earlier one first, finds it made
// and sends nothing again.
TEST_F(MarketingLostAnswerTest, AChangeLeftAfterAStoppedWaitIsFoundByTheSettingsOpenedAfresh) {
    for (const std::size_t which : {std::size_t{0}, std::size_t{1}}) { // 关闭, the validity
        const Change& c = kChanges[which];
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        nav->popToRootViewControllerAnimated(false);
        auto fresh = [this] {
            settings = std::dynamic_pointer_cast<MCReturnCouponSettingVC>(
                UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
                    "MCReturnCouponSettingVC"));
            nav->pushViewController(settings, true);
            testenv::advance(0.5);
            settle();
        };
        fresh();
        ProgressHud::resetLogForTesting();
        c.prepare(*this);
        sim->clearRequests();
        sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
        c.send(*this);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(c.path).size() == 1 && sim->held() == 1; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        ASSERT_TRUE(stop);
        uitest::tap(*stop);
        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        ASSERT_FALSE(c.onServer()) << "the server still holds it";
        for (auto* v : uitest::findAll<MCSelectDeadLineView>(*window)) v->removeFromSuperview();
        nav->popViewControllerAnimated(true);
        testenv::advance(1);
        settings.reset();

        fresh();
        ASSERT_TRUE(c.inputKept(*this)) << "opened afresh on what the server still holds";
        sim->release(); // made late
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(c.onServer());
        c.prepare(*this);
        c.send(*this);
        settle();
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u) << "found before sending again";
        EXPECT_FALSE(shown(c.failureText));
    }
}

// 关闭 and the validity are two records of the activity: one held, given up
// at 不再等待 and still unknown, the other, tapped next on the same screen,
// goes at once (nothing asked first) and shows its outcome, and leaves the
// held one's outcome alone: landed late and tapped again, it is found made
// and not sent twice.
TEST_F(MarketingLostAnswerTest, TheStatusAndTheValidityAreSavedApartWhileTheOtherIsUnknown) {
    const std::pair<std::size_t, std::size_t> orders[] = {{0, 1}, {1, 0}}; // 关闭 first, the validity first
    for (const auto& [first, second] : orders) {
        const Change& held = kChanges[first];
        const Change& next = kChanges[second];
        SCOPED_TRACE(std::string(held.name) + " held, then " + next.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        nav->popToRootViewControllerAnimated(false);
        settings = std::dynamic_pointer_cast<MCReturnCouponSettingVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCReturnCouponSettingVC"));
        nav->pushViewController(settings, true);
        testenv::advance(0.5);
        settle();
        ProgressHud::resetLogForTesting();

        held.prepare(*this);
        sim->clearRequests();
        sim->overridePath(held.path, {{"delayMs", 600000}, {"times", 1}});
        held.send(*this);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(held.path).size() == 1 && sim->held() == 1; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        ASSERT_TRUE(stop);
        uitest::tap(*stop);
        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        for (auto* v : uitest::findAll<MCSelectDeadLineView>(*window)) v->removeFromSuperview();
        ASSERT_FALSE(held.onServer());

        sim->clearRequests();
        ProgressHud::resetLogForTesting(); // the stopped wait's 未查到 said
        next.prepare(*this);
        next.send(*this);
        settle();
        EXPECT_TRUE(next.onServer()) << "sent at once";
        EXPECT_TRUE(next.outcomeShown(*this));
        EXPECT_EQ(sim->requestsTo(next.path).size(), 1u);
        EXPECT_FALSE(uitest::findButtonWithTitle(*window, "继续")) << "nothing asked";
        EXPECT_FALSE(shown(MCChangeOutcome::kNotFound));
        for (auto* v : uitest::findAll<MCSelectDeadLineView>(*window)) v->removeFromSuperview();

        sim->release(); // the held one made late
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(held.onServer());
        EXPECT_TRUE(next.onServer());
        testenv::advance(3);

        // The held one tapped again: its own record still holds it, so it
        // is found made and not sent twice.
        const auto sent = sim->requestsTo(held.path).size();
        held.prepare(*this);
        held.send(*this);
        settle();
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(held.path).size(), sent) << "found before sending again";
        EXPECT_TRUE(held.outcomeShown(*this));
        EXPECT_FALSE(shown(held.failureText));
        for (auto* v : uitest::findAll<MCSelectDeadLineView>(*window)) v->removeFromSuperview();
    }
}

// 返券规则 with R13 deleted, the save held, 不再等待: the check finds nothing
// yet and the save may still arrive.
class RulesSaveLeftUnknown : public MarketingLostAnswerTest {
public:
    MCAddOrModifyRuleVC* holdTheSaveAndStopWaiting() {
        kChanges[3].prepare(*this);
        auto* screen = top<MCAddOrModifyRuleVC>();
        MC_REQUIRE(screen);
        sim->clearRequests();
        sim->overridePath(kSavePath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*Steps::back(*this));
        MC_REQUIRE(testenv::runUntil([&] { return sim->held() == 1; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        MC_REQUIRE(stop);
        uitest::tap(*stop);
        testenv::advance(0.5);
        MC_REQUIRE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        EXPECT_TRUE(shown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
        testenv::advance(3);
        MC_REQUIRE(top<MCAddOrModifyRuleVC>() == screen);
        return screen;
    }
};

// Back while the held save is still not found asks first; besides 取消 and
// 继续 the card offers to leave, dropping the edits. Leaving sends nothing;
// the held save lands later, and 返券规则 opened afresh checks it as it
// shows (nothing left unknown for its own back to check first).
TEST_F(RulesSaveLeftUnknown, BackCanLeaveWithoutSendingAndTheScreenOpenedNextChecksTheEarlierSave) {
    holdTheSaveAndStopWaiting();
    uitest::tap(*Steps::back(*this));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    const auto texts = uitest::visibleTexts(*window);
    EXPECT_NE(std::find(texts.begin(), texts.end(), MCChangeOutcome::kMayArriveQuestion), texts.end());
    ASSERT_TRUE(uitest::findButtonWithTitle(*window, "取消"));
    ASSERT_TRUE(uitest::findButtonWithTitle(*window, "继续"));
    UIButton* leave = uitest::findButtonWithTitle(*window, MCActivitySaveOnBack::kLeaveAnswer);
    ASSERT_TRUE(leave) << "a way out that does not send";
    uitest::tap(*leave);
    settle();
    EXPECT_TRUE(top<MCReturnCouponSettingVC>()) << "back on 返券活动";
    EXPECT_EQ(uitest::findButtonWithTitle(*window, "继续"), nullptr) << "the card has gone";
    EXPECT_EQ(sim->requestsTo(kSavePath).size(), 1u) << "nothing sent";
    EXPECT_FALSE(ProgressHud::hudForView(*window) && ProgressHud::hudForView(*window)->isShown() &&
                 ProgressHud::hudForView(*window)->mode() != ProgressHudMode::Text)
        << "no busy HUD left over the window";

    sim->release(); // the held save is made now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(rulesInForce(), std::vector<std::string>{"R11 100/10/-"});
    const std::size_t loads = sim->requestsTo(kActivityPath).size();
    Steps::tapRow(*this, settings->rulesView());
    testenv::advance(1);
    settle();
    ASSERT_TRUE(top<MCAddOrModifyRuleVC>());
    EXPECT_EQ(sim->requestsTo(kActivityPath).size(), loads + 1) << "checked as the screen shows";
    EXPECT_EQ(sim->requestsTo(kSavePath).size(), 1u);
}

// The held save lands while the screen holds a further change: the first
// back finds it, says it was saved and that the screen's change is not, and
// sends nothing; the next back saves the screen.
TEST_F(RulesSaveLeftUnknown, AnEarlierSaveFoundLateSaysTheScreensChangeIsNotSavedYet) {
    auto* screen = holdTheSaveAndStopWaiting();
    auto added = std::make_shared<MCCouponRuleInfo>();
    added->amount = std::string("300");
    added->couponContent = std::string("30");
    added->consumeAmountLimit = std::string("0");
    added->isDeleted = std::string("0");
    screen->passValue(added, "add");
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(rulesInForce(), std::vector<std::string>{"R11 100/10/-"});

    ProgressHud::resetLogForTesting();
    uitest::tap(*Steps::back(*this));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_EQ(uitest::lastHudText(), "上次提交的\"返券规则\"已保存；屏幕上的修改尚未保存，点返回保存");
    EXPECT_EQ(sim->requestsTo(kSavePath).size(), 1u) << "nothing sent over what landed";
    testenv::advance(3);
    EXPECT_EQ(top<MCAddOrModifyRuleVC>(), screen);

    uitest::tap(*Steps::back(*this));
    settle();
    EXPECT_EQ(sim->requestsTo(kSavePath).size(), 2u);
    EXPECT_TRUE(top<MCReturnCouponSettingVC>());
    EXPECT_EQ(rulesInForce().size(), 2u);
}

// 返券规则: R11's threshold 100 → 120 through the editor, the save on back
// held past 不再等待, then back again and 放弃本次修改并返回. 返券规则 opened
// afresh shows the rules the server holds (100, 200); there the person
// changes R13's threshold (200 → 250), deletes R13, or adds a rule; the held
// save lands (120, 200). Back finds it: the screen takes 120 into R11, which
// the person did not change there, and keeps what they did; it says the
// earlier save went through and sends nothing. The next back sends the
// screen: 120 with the person's change, so the landed 120 is not undone. A
// rule the held save added (300) is taken in as well, and kept by the next
// back.
class RulesSaveLandingLate : public MarketingLostAnswerTest {
public:
    void SetUp() override {
        MarketingLostAnswerTest::SetUp();
        MCEditeRuleVC::registerStoryboard();
    }
    static void slide() {
        testenv::advance(KQNavigationController::kPushDuration + 0.05);
        settle();
    }
    MCAddOrModifyRuleVC* openRules() {
        Steps::tapRow(*this, settings->rulesView());
        slide();
        return top<MCAddOrModifyRuleVC>();
    }
    // The card of row `row`, scrolled into sight.
    static MCReturnRuleCell* card(MCAddOrModifyRuleVC& screen, NSInteger row) {
        UITableView& table = *screen.tableView();
        table.layoutIfNeeded();
        return dynamic_cast<MCReturnRuleCell*>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).get());
    }
    // The cards as shown: threshold/coupon value/least spending text.
    static std::vector<std::string> cards(MCAddOrModifyRuleVC& screen) {
        std::vector<std::string> out;
        for (NSInteger i = 0; i < screen.tableView()->numberOfRowsInSection(0); ++i) {
            auto* c = card(screen, i);
            out.push_back(c ? c->cost()->text().value_or("") + "/" + c->content()->text().value_or("") : "<no cell>");
        }
        return out;
    }
    // The editor opened from card `row` (or from "+" for -1): the threshold
    // typed, the other two fields when given, 保存.
    void edit(MCAddOrModifyRuleVC& screen, NSInteger row, const char* cost, const char* content = nullptr,
              const char* use = nullptr) {
        if (row < 0)
            uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, false)));
        else
            uitest::tap(*MC_REQUIRE(card(screen, row)));
        slide();
        auto* editor = top<MCEditeRuleVC>();
        MC_REQUIRE(editor);
        UITextField* fields[] = {editor->cost(), editor->content(), editor->use()};
        const char* texts[] = {cost, content, use};
        for (int i = 0; i < 3; ++i) {
            if (!texts[i]) continue;
            fields[i]->setText("");
            uitest::typeText(*fields[i], texts[i]);
        }
        uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, false)));
        slide();
        MC_REQUIRE(top<MCAddOrModifyRuleVC>() == &screen);
    }
    static std::vector<std::string> thresholdsOnServer() {
        std::vector<std::string> out;
        for (const auto& r : serverRules("E1001"))
            if (r.value("isDeleted", "") == "0") out.push_back(r.value("amount", "-"));
        return out;
    }
};

TEST_F(RulesSaveLandingLate, TheLateSaveIsTakenIntoTheRulesThePersonDidNotChange) {
    struct Case {
        const char* name;
        std::function<void(RulesSaveLandingLate& t, MCAddOrModifyRuleVC& screen)> change;
        std::vector<std::string> shown; // the cards once the landing is found
        std::vector<std::string> saved; // the thresholds in force after the next back
        bool heldAdds = false;          // the held save also adds 300/30 (a rule the screen opened next never showed)
    };
    const std::vector<Case> cases = {
        {"R13 changed", [](RulesSaveLandingLate& t, MCAddOrModifyRuleVC& s) { t.edit(s, 1, "250"); },
         {"120/10元代金券", "250/20元代金券"}, {"120", "250"}},
        {"R13 deleted",
         [](RulesSaveLandingLate&, MCAddOrModifyRuleVC& s) {
             uitest::tap(*MC_REQUIRE(card(s, 1))->deleteBtn());
             testenv::runUntilIdle();
         },
         {"120/10元代金券"}, {"120"}},
        {"a rule added", [](RulesSaveLandingLate& t, MCAddOrModifyRuleVC& s) { t.edit(s, -1, "300", "30", "0"); },
         {"120/10元代金券", "200/20元代金券", "300/30元代金券"}, {"120", "200", "300"}},
        {"R13 changed, the held save adding a rule", [](RulesSaveLandingLate& t, MCAddOrModifyRuleVC& s) { t.edit(s, 1, "250"); },
         {"120/10元代金券", "250/20元代金券", "300/30元代金券"}, {"120", "250", "300"}, true},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!std::exchange(firstCase, false)) {
            // The fixtures' rules again, and 返券活动 opened on them.
            sim->reset();
            ASSERT_TRUE(signInOneStoreBoss());
            settings = std::dynamic_pointer_cast<MCReturnCouponSettingVC>(
                UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
                    "MCReturnCouponSettingVC"));
            ASSERT_TRUE(settings);
            nav->setViewControllers({nav->viewControllers().front(), settings}, false);
            settle();
        }
        auto* first = openRules();
        ASSERT_TRUE(first);
        ASSERT_EQ(cards(*first), (std::vector<std::string>{"100/10元代金券", "200/20元代金券"}));
        edit(*first, 0, "120");
        if (c.heldAdds) edit(*first, -1, "300", "30", "0");
        ASSERT_EQ(cards(*first).front(), "120/10元代金券");
        sim->overridePath(kSavePath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*MC_REQUIRE(Steps::back(*this)));
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop)));
        settle();
        testenv::advance(3);
        uitest::tap(*MC_REQUIRE(Steps::back(*this)));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, MCActivitySaveOnBack::kLeaveAnswer)));
        slide();
        ASSERT_TRUE(top<MCReturnCouponSettingVC>());

        auto* screen = openRules();
        ASSERT_TRUE(screen);
        ASSERT_EQ(cards(*screen), (std::vector<std::string>{"100/10元代金券", "200/20元代金券"})) << "the server's";
        c.change(*this, *screen);
        sim->release(); // the held save lands: 120, 200
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(thresholdsOnServer(), c.heldAdds ? (std::vector<std::string>{"120", "200", "300"})
                                                   : (std::vector<std::string>{"120", "200"}));

        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        uitest::tap(*MC_REQUIRE(Steps::back(*this)));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        EXPECT_EQ(uitest::lastHudText(), "上次提交的\"返券规则\"已保存；屏幕上的修改尚未保存，点返回保存");
        EXPECT_TRUE(sim->requestsTo(kSavePath).empty()) << "nothing sent over what landed";
        testenv::advance(3);
        ASSERT_EQ(top<MCAddOrModifyRuleVC>(), screen);
        EXPECT_EQ(cards(*screen), c.shown);

        uitest::tap(*MC_REQUIRE(Steps::back(*this)));
        settle();
        slide();
        EXPECT_EQ(sim->requestsTo(kSavePath).size(), 1u);
        EXPECT_TRUE(top<MCReturnCouponSettingVC>());
        EXPECT_EQ(thresholdsOnServer(), c.saved) << "the landed 120 undone";
    }
}

} // namespace
