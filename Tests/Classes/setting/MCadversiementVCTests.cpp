// The rolling text ad screen against the store simulator's ads on the
// service root: loading (and the offline placeholder with retry), the
// template buttons at the cursor, the switch, editing and saving.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/setting/MCadversiementVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <QPlainTextEdit>
#include <QTest>

namespace {

constexpr const char* kMCadversiementVCQueryPath = "/helpdesk/order/queryRollingAds.action";
constexpr const char* kMCadversiementVCUpdatePath = "/helpdesk/order/updateRollingAds.action";
const std::string kFixtureText = "本店新推双人闽南套餐，欢迎品尝";
// An on-screen keyboard, 216 points high, hidden and shown.
const CGRect kAdKeyboardHidden = CGRectMake(0, 667, 375, 216);
const CGRect kAdKeyboardShown = CGRectMake(0, 451, 375, 216);
// The fixture's templates, in the service's order.
const std::vector<std::string> kTemplates = {"欢迎光临鹭禾小馆！", "双人闽南套餐仅需88元", "节日期间全场九折",
                                             "招牌沙茶面，现点现煮"};

class AdTest : public CoreTest {
protected:
    static void SetUpTestSuite() {
        CoreTest::SetUpTestSuite();
        setenv("MERCHANT_SERVICE_ROOT", (sim->baseUrl() + "/").c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        unsetenv("MERCHANT_SERVICE_ROOT");
        CoreTest::TearDownTestSuite();
    }
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
    }

    // The screen as the dish main screen's segue opens it, its load answered.
    std::shared_ptr<MCadversiementVC> open() {
        auto dishMain = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(dishMain);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto vc = std::dynamic_pointer_cast<MCadversiementVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCadversiementVC"));
        EXPECT_TRUE(vc);
        if (!vc) return nullptr;
        nav->pushViewController(vc, true);
        settle();
        return vc;
    }
    static void settle() {
        testenv::advance(0.5);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2.0);
    }
    void save() {
        auto bar = nav->navigationBar();
        ASSERT_EQ(bar->rightViews().size(), 1u);
        uitest::tap(*bar->rightViews()[0]);
        settle();
    }
    static Json ads(const Json& fields) {
        Json ad = {{"adsId", "AD1"}, {"adsContent", "文字"}, {"adsStatus", "1"},
                   {"mouldAdsList", Json::array({{{"id", "T1"}, {"title", "欢迎语"}, {"content", "欢迎"}},
                                                 {{"id", "T2"}, {"title", "套餐"}, {"content", "套餐"}}})}};
        ad.update(fields);
        return {{"returnCode", "00"}, {"returnMsg", "成功"}, {"rollingAds", ad}};
    }

    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(AdTest, LoadsTheAdOntoThePage) {
    auto vc = open();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "走字广告");
    ASSERT_EQ(sim->requestsTo(kMCadversiementVCQueryPath).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kMCadversiementVCQueryPath)[0]["node"], "");
    EXPECT_EQ(MC_REQUIRE(uitest::firstHud())->text, "加载中，请稍候...");
    EXPECT_FALSE(vc->backview.lock()->isHidden());
    EXPECT_EQ(vc->loadHud()->status(), 1);
    EXPECT_TRUE(vc->SwitchBtn.lock()->isOn());
    EXPECT_EQ(vc->switchstartN, "1");
    EXPECT_EQ(vc->detailstTextView.lock()->text(), kFixtureText);
    EXPECT_EQ(vc->datasoure.size(), 4u);
    ASSERT_TRUE(vc->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(vc->navigationItem()->rightBarButtonItem()->title(), "保存");
    // The text view reaches down to 15 points above the bottom.
    auto tv = vc->detailstTextView.lock();
    EXPECT_EQ(CGRectGetMaxY(tv->frame()), vc->view()->bounds().size.height - 15);
    EXPECT_EQ(tv->layer()->borderWidth(), 1);
}

TEST_F(AdTest, AFailedLoadShowsTheOfflinePlaceholderAndRetries) {
    sim->overridePath(kMCadversiementVCQueryPath, {{"returnCode", "01"}, {"times", 1}});
    auto vc = open();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(vc->hasLoadHud());
    auto hud = vc->loadHud();
    EXPECT_EQ(hud->status(), 5);
    EXPECT_TRUE(uitest::isShown(*hud));
    EXPECT_TRUE(vc->backview.lock()->isHidden());
    EXPECT_FALSE(vc->navigationItem()->rightBarButtonItem());
    // Centred in the navigation controller's view.
    EXPECT_EQ(hud->frame().origin.y, (nav->view()->bounds().size.height - 200) / 2);

    ASSERT_TRUE(hud->reloadBtn());
    uitest::tap(*hud->reloadBtn());
    settle();
    EXPECT_EQ(sim->requestsTo(kMCadversiementVCQueryPath).size(), 2u);
    EXPECT_EQ(hud->status(), 1);
    EXPECT_FALSE(vc->backview.lock()->isHidden());
    EXPECT_EQ(vc->detailstTextView.lock()->text(), kFixtureText);
}

TEST_F(AdTest, TemplateButtonsInsertAtTheCursor) {
    auto vc = open();
    ASSERT_TRUE(vc);
    auto tv = vc->detailstTextView.lock();
    struct Case {
        const char* name;
        std::weak_ptr<UIButton> button;
        std::int32_t selected;
        std::string text;    // before
        NSRange selection;   // before
        std::size_t mould;   // the template inserted
    };
    const std::vector<Case> cases = {
        {"welcome at the start", vc->welcomeBtn, 0, "ABC", {0, 0}, 0},
        {"feature at the end", vc->featureBtn, 1, "ABC", {3, 0}, 3},
        {"set meal in the middle", vc->SetMealBtn, 2, "ABC", {1, 0}, 1},
        {"preferential before a selection", vc->preferentialBtn, 3, "ABCD", {1, 2}, 2},
        {"after a two-unit character", vc->welcomeBtn, 0, "😀x", {2, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tv->setText(c.text);
        tv->setSelectedRange(c.selection);
        auto button = c.button.lock();
        ASSERT_EQ(uitest::tap(*button), button.get());
        const std::string mould = kTemplates[c.mould];
        const std::string expected = UTF16::replace(c.text, c.selection.location, 0, mould);
        EXPECT_EQ(tv->text(), expected);
        EXPECT_EQ(tv->selectedRange().location, c.selection.location + UTF16::length(mould));
        EXPECT_EQ(tv->selectedRange().length, 0u);
        EXPECT_EQ(vc->selectedBtn, c.selected);
        for (const auto& other : {vc->welcomeBtn, vc->featureBtn, vc->SetMealBtn, vc->preferentialBtn}) {
            auto b = other.lock();
            const bool chosen = b == button;
            const auto background = chosen ? UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1)
                                           : UIColor::colorWithRed(240 / 255.0, 240 / 255.0, 240 / 255.0, 1);
            EXPECT_TRUE(b->backgroundColor()->isEqual(*background)) << b->titleForState(UIControlStateNormal).value_or("");
            EXPECT_TRUE(b->titleColorForState(UIControlStateNormal)
                            ->isEqual(*(chosen ? UIColor::whiteColor() : UIColor::blackColor())));
        }
    }
    // Nothing reaches the server before saving.
    EXPECT_TRUE(sim->requestsTo(kMCadversiementVCUpdatePath).empty());
}

TEST_F(AdTest, MissingTemplatesLeaveTheirButtonsIdle) {
    sim->overridePath(kMCadversiementVCQueryPath, {{"json", ads(Json::object())}});
    auto vc = open();
    ASSERT_TRUE(vc);
    auto tv = vc->detailstTextView.lock();
    ASSERT_EQ(vc->datasoure.size(), 2u);
    for (const auto& idle : {vc->featureBtn, vc->preferentialBtn}) {
        uitest::tap(*idle.lock());
        EXPECT_EQ(tv->text(), "文字");
        EXPECT_EQ(vc->selectedBtn, 0);
    }
    uitest::tap(*vc->SetMealBtn.lock());
    EXPECT_EQ(tv->text(), "文字套餐");
    EXPECT_EQ(vc->selectedBtn, 2);
}

TEST_F(AdTest, SavedTextAndStateAreReadBack) {
    auto vc = open();
    ASSERT_TRUE(vc);
    auto tv = vc->detailstTextView.lock();
    tv->setSelectedRange(NSRange{0, 0});
    uitest::tap(*vc->welcomeBtn.lock());
    auto sw = vc->SwitchBtn.lock();
    uitest::tap(*sw);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(vc->switchstartN, "0");
    save();
    auto sent = sim->requestsTo(kMCadversiementVCUpdatePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"],
              Json({{"adsContent", kTemplates[0] + kFixtureText}, {"adsStatus", "0"}, {"adsId", "AD1"}}));
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "保存成功");
    EXPECT_EQ(nav->topViewController(), vc);

    window->setRootViewController(nullptr);
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->detailstTextView.lock()->text(), kTemplates[0] + kFixtureText);
    EXPECT_FALSE(again->SwitchBtn.lock()->isOn());
}

TEST_F(AdTest, StatusAndTextAreSentAsTheyAre) {
    struct Case {
        const char* name;
        Json reply;
        std::string typed;       // replaces the text ("" empties it)
        std::string sentStatus;
        const char* message;
        Json update = Json(); // the update's answer; null: the simulator's own
    };
    const std::vector<Case> cases = {
        // The simulator, like the service, takes only "0" and "1": a state
        // it does not know shows on and is saved as on, as the switch shows.
        {"unknown status shows on and is saved as on", ads({{"adsStatus", "7"}}), "新文字", "1", "保存成功"},
        {"no status at all", ads({{"adsStatus", nullptr}}), "新文字", "1", "保存成功"},
        {"an empty status", ads({{"adsStatus", ""}}), "新文字", "1", "保存成功"},
        {"off stays off", ads({{"adsStatus", "0"}}), "新文字", "0", "保存成功"},
        {"an empty text is sent", ads(Json::object()), "", "1", "保存成功"},
        {"a refused save", ads(Json::object()), "新文字", "1", "保存失败", {{"returnCode", "03"}}},
        {"a save the server never took", ads(Json::object()), "新文字", "1", "保存失败", {{"status", 500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->overridePath(kMCadversiementVCQueryPath, {{"json", c.reply}});
        if (c.update.is_null())
            sim->clearOverride(kMCadversiementVCUpdatePath);
        else
            sim->overridePath(kMCadversiementVCUpdatePath, c.update);
        sim->clearRequests();
        auto vc = open();
        ASSERT_TRUE(vc);
        EXPECT_EQ(vc->SwitchBtn.lock()->isOn(), c.sentStatus == "1");
        vc->detailstTextView.lock()->setText(c.typed);
        save();
        auto sent = sim->requestsTo(kMCadversiementVCUpdatePath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["params"]["adsStatus"], c.sentStatus);
        EXPECT_EQ(sent[0]["params"]["adsContent"], c.typed);
        EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, c.message);
        // A failure keeps what was typed for another try.
        EXPECT_EQ(vc->detailstTextView.lock()->text(), c.typed);
        window->setRootViewController(nullptr);
    }
}

// A store that has never stored an ad (the demo's E2002) gets an empty one:
// the switch shows on, and 保存 untouched stores the ad as on, at once.
TEST_F(AdTest, AStoreWithoutAnAdSavesItAsTheSwitchShows) {
    ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2002"));
    auto vc = open();
    ASSERT_TRUE(vc);
    EXPECT_FALSE(vc->backview.lock()->isHidden());
    EXPECT_FALSE(vc->adQueryModelT->adsStatus);
    auto sw = vc->SwitchBtn.lock();
    EXPECT_TRUE(sw->isOn());
    uitest::typeText(*vc->detailstTextView.lock(), "今日面条买一送一");
    vc->view()->endEditing(true);
    save();
    auto sent = sim->requestsTo(kMCadversiementVCUpdatePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["adsStatus"], "1");
    EXPECT_EQ(uitest::lastHudText(), "保存成功");
    const Json stored = sim->state("/menuStores/E2002/rollingAds");
    EXPECT_EQ(stored.value("adsStatus", ""), "1");
    EXPECT_EQ(stored.value("adsContent", ""), "今日面条买一送一");

    // Switched off and saved, it stays off when the screen opens again.
    uitest::tap(*sw);
    save();
    ASSERT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath).size(), 2u);
    EXPECT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath)[1]["params"]["adsStatus"], "0");
    EXPECT_EQ(uitest::lastHudText(), "保存成功");
    window->setRootViewController(nullptr);
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->SwitchBtn.lock()->isOn());
    EXPECT_EQ(again->detailstTextView.lock()->text(), "今日面条买一送一");
}

// Two clicks on 保存 through the program's window, the second after the
// service has answered the first (it answers within milliseconds): one
// update, while the result shows and after it; a click once the result has
// gone saves again.
TEST_F(AdTest, TwoQuickClicksOnSaveSendOneUpdate) {
    auto vc = open();
    ASSERT_TRUE(vc);
    sim->clearRequests();
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    ASSERT_NE(host.windowHandle(), nullptr);
    const auto& bar = nav->navigationBar()->rightViews();
    ASSERT_EQ(bar.size(), 1u);
    const CGPoint p = uitest::rootPoint(*bar[0]);
    const QPoint at(static_cast<int>(p.x), static_cast<int>(p.y));
    auto click = [&] {
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, at);
        testenv::runUntilIdle();
    };
    click();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath).size(), 1u);
    EXPECT_EQ(uitest::lastHudText(), "保存成功");
    testenv::advance(0.06);
    host.syncNow();
    click();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath).size(), 1u) << "a second click 60 ms later";
    // Late in the result's 1.5 s, still one.
    testenv::advance(1.2);
    host.syncNow();
    click();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath).size(), 1u) << "a click while the result shows";

    // Once the message has gone, 保存 saves again.
    testenv::advance(1.0);
    host.syncNow();
    click();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2.0);
    EXPECT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath).size(), 2u);
    EXPECT_EQ(uitest::lastHudText(), "保存成功");
}

TEST_F(AdTest, EditingLiftsThePageForAnOnScreenKeyboardAndHintsWhenEmpty) {
    auto vc = open();
    ASSERT_TRUE(vc);
    auto tv = vc->detailstTextView.lock();
    auto* hint = vc->placeholderLabel();
    ASSERT_TRUE(hint);
    uitest::tap(*tv);
    ASSERT_TRUE(tv->isFirstResponder());
    // The desktop's keyboard covers nothing: the page stays.
    testenv::advance(0.5);
    EXPECT_TRUE(CGAffineTransformIsIdentity(vc->view()->transform()));
    EXPECT_TRUE(CGAffineTransformIsIdentity(vc->view()->presentationTransform()));

    // An on-screen keyboard lifts it.
    postKeyboardFrameChange(kAdKeyboardHidden, kAdKeyboardShown);
    EXPECT_EQ(vc->view()->transform(), CGAffineTransformMakeTranslation(0, -220));
    testenv::advance(0.2);
    const double midway = vc->view()->presentationTransform().ty;
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -220);
    testenv::advance(0.3);
    EXPECT_EQ(vc->view()->presentationTransform().ty, -220);

    tv->setSelectedRange(NSRange{0, UTF16::length(tv->text())});
    tv->deleteBackward();
    EXPECT_EQ(hint->text(), std::optional<std::string>("请输入内容"));
    uitest::typeText(*tv, "今日");
    EXPECT_EQ(hint->text(), std::optional<std::string>(""));

    // A drag of the page ends the editing: the text is kept in the record and the page comes back.
    auto scroll = vc->ScrollView.lock();
    uitest::pan(*scroll, CGPointMake(180, 400), CGPointMake(180, 300));
    testenv::advance(0.5);
    EXPECT_FALSE(tv->isFirstResponder());
    EXPECT_EQ(vc->adQueryModelT->adsContent, std::optional<std::string>("今日"));
    EXPECT_TRUE(CGAffineTransformIsIdentity(vc->view()->presentationTransform()));

    // A keyboard that goes while the text is edited takes the lift with it.
    uitest::tap(*tv);
    ASSERT_TRUE(tv->isFirstResponder());
    postKeyboardFrameChange(kAdKeyboardHidden, kAdKeyboardShown);
    testenv::advance(0.5);
    EXPECT_EQ(vc->view()->presentationTransform().ty, -220);
    postKeyboardFrameChange(kAdKeyboardShown, kAdKeyboardHidden);
    testenv::advance(0.5);
    EXPECT_TRUE(CGAffineTransformIsIdentity(vc->view()->presentationTransform()));
    EXPECT_TRUE(tv->isFirstResponder());
}

// In the program's window, once the ad text has the focus: the desktop's
// keys, a drag of the page, the bar's "保存" and back arrow all work, with
// the page in place or lifted for an on-screen keyboard.
TEST_F(AdTest, TheFocusedTextLeavesTheBarKeysAndDragsWorking) {
    enum class Way { Escape, Tab, Drag, Save, Back };
    struct Case {
        const char* name;
        Way way;
        bool keyboard;  // an on-screen keyboard lifted the page
    };
    const std::vector<Case> cases = {
        {"Escape", Way::Escape, false},
        {"Tab", Way::Tab, false},
        {"a drag of the page", Way::Drag, false},
        {"保存", Way::Save, false},
        {"the back arrow", Way::Back, false},
        {"保存 over the lifted page", Way::Save, true},
        {"the back arrow over the lifted page", Way::Back, true},
        {"Escape on the lifted page", Way::Escape, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        auto vc = open();
        ASSERT_TRUE(vc);
        auto tv = vc->detailstTextView.lock();
        QtViewHost host;
        host.setFollowsKeyWindow(true);
        host.show();
        host.syncNow();
        ASSERT_NE(host.windowHandle(), nullptr);
        auto at = [](const UIView& v) {
            const CGPoint p = uitest::rootPoint(v);
            return QPoint(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        auto clickAt = [&](QPoint p) {
            QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, p);
            testenv::advance(0.05);
            testenv::runUntilIdle();
            host.syncNow();
        };

        clickAt(at(*tv));
        ASSERT_TRUE(tv->isFirstResponder());
        if (c.keyboard) postKeyboardFrameChange(kAdKeyboardHidden, kAdKeyboardShown);
        testenv::advance(0.5);
        host.syncNow();
        EXPECT_EQ(vc->view()->presentationTransform().ty, c.keyboard ? -220 : 0);
        QPlainTextEdit* input = host.plainTextEdit();
        ASSERT_NE(input, nullptr);
        // The ad as loaded (a case that saved changed it for the next).
        const std::string typed = tv->text() + " 9pm";
        QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(input, " 9pm");
        EXPECT_EQ(tv->text(), typed);

        switch (c.way) {
        case Way::Escape: QTest::keyClick(input, Qt::Key_Escape); break;
        case Way::Tab: QTest::keyClick(input, Qt::Key_Tab); break;
        case Way::Drag: {
            // On the captions above the text, down by 80 points.
            const QPoint from = at(*vc->SwitchBtn.lock()) - QPoint(200, 0);
            QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, from);
            for (int i = 1; i <= 8; ++i) {
                testenv::advance(0.02);
                QTest::mouseMove(host.windowHandle(), from + QPoint(0, 10 * i));
            }
            QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, from + QPoint(0, 80));
            break;
        }
        case Way::Save: clickAt(at(*nav->navigationBar()->rightViews()[0])); break;
        case Way::Back: clickAt(at(*uitest::barButton(*nav, true))); break;
        }
        settle();
        host.syncNow();

        if (c.way == Way::Back) {
            EXPECT_NE(nav->topViewController(), vc);
            EXPECT_TRUE(sim->requestsTo(kMCadversiementVCUpdatePath).empty());
        } else {
            EXPECT_EQ(nav->topViewController(), vc);
            EXPECT_FALSE(tv->isFirstResponder());
            EXPECT_EQ(host.plainTextEdit(), nullptr);
            EXPECT_EQ(tv->text(), typed) << "nothing typed by the key";
            EXPECT_EQ(vc->adQueryModelT->adsContent, std::optional<std::string>(typed));
            EXPECT_TRUE(CGAffineTransformIsIdentity(vc->view()->presentationTransform()));
            const auto sent = sim->requestsTo(kMCadversiementVCUpdatePath);
            if (c.way == Way::Save) {
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(sent[0]["params"]["adsContent"], typed);
                EXPECT_EQ(uitest::lastHudText(), "保存成功");
            } else {
                EXPECT_TRUE(sent.empty());
            }
        }
        if (c.keyboard) postKeyboardFrameChange(kAdKeyboardShown, kAdKeyboardHidden);
        window->setRootViewController(nullptr);
        host.syncNow();
    }
}

// A save whose answer is lost is checked against the ad the service holds,
// its text and its switch: made, it says so once; not made, what was typed
// or switched stays and the next save checks again and sends once. A save
// of the switch alone (the text as stored) lost before the service (the
// connection dropped on arrival) is not taken for one made because the text
// matches.
TEST_F(AdTest, ALostSaveIsCheckedAgainstTheStoredAd) {
    struct Case {
        const char* what;
        bool switchOnly; // else the text changes, the switch stays on
        bool made;
        Json override;
    };
    const std::vector<Case> cases = {
        {"the text, made, then the connection cut", false, true, {{"loseReply", "close"}, {"times", 1}}},
        {"the text, not made, then the connection cut", false, false,
         {{"returnCode", "00"}, {"loseReply", "close"}, {"times", 1}}},
        {"the switch alone, dropped on arrival", true, false, {{"loseReply", "drop"}, {"times", 1}}},
        {"the switch alone, reset after the service stored it", true, true, {{"loseReply", "reset"}, {"times", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto vc = open();
        ASSERT_TRUE(vc);
        auto tv = vc->detailstTextView.lock();
        auto sw = vc->SwitchBtn.lock();
        ASSERT_TRUE(sw->isOn());
        if (c.switchOnly) {
            uitest::tap(*sw); // off, the text untouched
        } else {
            tv->setText("今日特价");
            vc->textViewDidEndEditing(*tv);
        }
        const std::string text = c.switchOnly ? kFixtureText : "今日特价";
        const std::string status = c.switchOnly ? "0" : "1";
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        sim->overridePath(kMCadversiementVCUpdatePath, c.override);
        save();
        const auto texts = uitest::hudTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "保存失败"), 0);
        EXPECT_EQ(sim->requestsTo(kMCadversiementVCQueryPath).size(), 1u) << "the stored ad was asked for";
        if (c.made) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), "保存成功"), 1);
        } else {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), "保存成功"), 0);
            EXPECT_EQ(std::count(texts.begin(), texts.end(), MCChangeOutcome::kNotFound), 1);
            EXPECT_EQ(tv->text(), text) << "the typed text stays";
            EXPECT_EQ(sw->isOn(), !c.switchOnly) << "the switch keeps what was chosen";
            const Json before = sim->state("/menuStores/E1001/rollingAds");
            EXPECT_EQ(before.value("adsStatus", ""), "1");
            testenv::advance(MCChangeOutcome::kMessageSeconds); // the message goes
            save();
            EXPECT_EQ(sim->requestsTo(kMCadversiementVCQueryPath).size(), 2u) << "checked again first";
            EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "保存成功");
        }
        EXPECT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath).size(), c.made ? 1u : 2u);
        const Json stored = sim->state("/menuStores/E1001/rollingAds");
        EXPECT_EQ(stored.value("adsContent", ""), text);
        EXPECT_EQ(stored.value("adsStatus", ""), status);
        window->setRootViewController(nullptr);
        sim->clearOverride(kMCadversiementVCUpdatePath);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
    }
}

// The save is held past its time-out and made after 未查到; the text is then
// corrected and saved: the check before it finds the earlier save, says so,
// and sends the corrected text as its own save, which the service keeps.
TEST_F(AdTest, ACorrectedTextAfterALateSaveIsSentAndKept) {
    auto vc = open();
    ASSERT_TRUE(vc);
    auto tv = vc->detailstTextView.lock();
    tv->setText("今日特价");
    vc->textViewDidEndEditing(*tv);
    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    sim->overridePath(kMCadversiementVCUpdatePath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*nav->navigationBar()->rightViews()[0]);
    ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kMCadversiementVCUpdatePath).size() == 1; }));
    testenv::advance(40);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    ASSERT_EQ(MC_REQUIRE(uitest::lastHud())->text, MCChangeOutcome::kNotFound);
    sim->release(); // the service stores 今日特价 now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->state("/menuStores/E1001/rollingAds").value("adsContent", ""), "今日特价");

    tv->setText("今日特价：沙茶面");
    vc->textViewDidEndEditing(*tv);
    save();
    // The correction goes once the note that the earlier save landed has had its time.
    testenv::advance(MCChangeOutcome::kMessageSeconds);
    settle();
    const auto said = MC_REQUIRE(uitest::lastHud())->texts;
    EXPECT_NE(std::find(said.begin(), said.end(), MCChangeOutcome::kEarlierSaved + "\n正在保存，请稍候..."), said.end())
        << "what landed is said while the correction is sent";
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "保存成功");
    EXPECT_EQ(sim->requestsTo(kMCadversiementVCUpdatePath).size(), 2u);
    EXPECT_EQ(sim->state("/menuStores/E1001/rollingAds").value("adsContent", ""), "今日特价：沙茶面");
}

} // namespace
