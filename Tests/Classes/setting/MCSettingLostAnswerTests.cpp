// The store's settings when a save's answer is lost (the connection cut after
// the server acted or without it acting, a time-out while the server holds
// the request, the user who stops waiting): the screen finds out from the
// server's own state, shows a save made once, keeps what was typed when none
// was made, and checks again before a second save sends.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/setting/MCCompanyInfoCell.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/setting/MCSettingVC.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/setting/MCAuthorManageVC.h"
#include "Classes/setting/MCBossAuthManager.h"
#include "Classes/setting/MCScanConfirmVC.h"
#include "Classes/setting/MCScanSuccessVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include "Tests/support/SendPermitForTesting.h"

namespace {

class LostAnswerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }

    // `vc` pushed over a home screen in a key window, its load answered.
    void show(const std::shared_ptr<UIViewController>& vc) {
        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(vc, true);
        testenv::advance(0.5);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }
    static int count(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    // HUDs that said `text` at some point (a busy HUD's texts included).
    static int said(const std::string& text) {
        int n = 0;
        for (const auto& e : ProgressHud::log()) n += static_cast<int>(std::count(e->texts.begin(), e->texts.end(), text));
        return n;
    }
    // The busy HUD over the window, while it is up.
    std::shared_ptr<ProgressHud> busyHud() const {
        auto hud = window ? ProgressHud::HUDForView(*window) : nullptr;
        return hud && hud->isShown() && hud->mode() != ProgressHudMode::Text ? hud : nullptr;
    }
    // How a wait for an answer that the server holds ends without it.
    enum class WaitEnds { TimeOut, Stopped };
    // (Every caller holds its request with a delayMs override.)
    void endWait(WaitEnds how) {
        ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the request";
        if (how == WaitEnds::TimeOut) {
            testenv::advance(40);
        } else {
            testenv::advance(MCChangeOutcome::kWayOutSeconds);
            auto hud = busyHud();
            ASSERT_TRUE(hud) << "the window waits";
            EXPECT_EQ(hud->labelText(), MCChangeOutcome::kSlow);
            auto stop = hud->actionButton();
            ASSERT_TRUE(stop) << "a slow wait offers its way out";
            EXPECT_EQ(stop->currentTitle(), std::optional<std::string>(MCChangeOutcome::kStop));
            uitest::tap(*stop);
            EXPECT_FALSE(busyHud()) << "stopping frees the window at once";
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
    }

    // The HUD's way out after a wait of kWayOutSeconds, taken; the window
    // is free at once.
    void endWaitWithoutNetwork() {
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        auto hud = busyHud();
        ASSERT_TRUE(hud) << "the window waits";
        EXPECT_EQ(hud->labelText(), MCChangeOutcome::kSlow);
        auto stop = hud->actionButton();
        ASSERT_TRUE(stop) << "a slow wait offers its way out";
        uitest::tap(*stop);
        EXPECT_FALSE(busyHud()) << "stopping frees the window at once";
    }

    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

// ---- store information --------------------------------------------------------------------

constexpr const char* kCompanyQuery = "/web/companyInfo/query.action";
constexpr const char* kCompanyUpdate = "/web/companyInfo/update.action";

class CompanyInfoLostAnswerTest : public LostAnswerTest {
protected:
    std::shared_ptr<MCCompanyInfoVC> openWithNewName(const std::string& name) {
        auto vc = std::dynamic_pointer_cast<MCCompanyInfoVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCCompanyInfoVC"));
        if (!vc) return nullptr;
        show(vc);
        auto cell = std::dynamic_pointer_cast<MCCompanyInfoCell>(
            vc->myTableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
        if (!cell) return nullptr;
        uitest::deleteBackward(*cell->mySubTextField, static_cast<int>(cell->mySubTextField->text().size()) + 1);
        uitest::typeText(*cell->mySubTextField, name);
        return vc;
    }
    // Row `row`'s field (0 name, 1 area code, 2 telephone, 3 address) typed anew.
    static void retype(MCCompanyInfoVC& vc, NSInteger row, const std::string& text) {
        auto cell = std::dynamic_pointer_cast<MCCompanyInfoCell>(
            vc.myTableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        uitest::deleteBackward(*cell->mySubTextField, static_cast<int>(cell->mySubTextField->text().size()) + 1);
        uitest::typeText(*cell->mySubTextField, text);
    }
    void save(MCCompanyInfoVC& vc) {
        auto* button = dynamic_cast<UIButton*>(vc.navigationItem()->rightBarButtonItem()->customView().get());
        ASSERT_TRUE(button);
        uitest::tap(*button);
    }
    static std::string storeName() { return sim->state("/stores/E1001/companyInfo").value("short_name", ""); }
    bool onScreen(const std::shared_ptr<MCCompanyInfoVC>& vc) const { return nav->topViewController() == vc; }
};

// The answer is lost once; a second tap, where one is needed, sends once more.
TEST_F(CompanyInfoLostAnswerTest, ALostAnswerIsCheckedAgainstTheProfile) {
    struct Case {
        const char* what;
        Json lose;          // the override of the update
        bool made;          // the server acted on the first save
    };
    const Case cases[] = {
        {"cut after acting", {{"loseReply", "close"}, {"times", 1}}, true},
        {"cut without acting", {{"returnCode", "00"}, {"loseReply", "close"}, {"times", 1}}, false},
        {"a gateway that gave up", {{"status", 504}, {"times", 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        const std::string before = storeName();
        auto vc = openWithNewName("新名字");
        ASSERT_TRUE(vc);
        sim->clearRequests();
        sim->overridePath(kCompanyUpdate, c.lose);
        save(*vc);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        EXPECT_EQ(count("保存企业信息失败"), 0) << "an unknown outcome is no failure";
        EXPECT_EQ(sim->requestsTo(kCompanyQuery).size(), 1u) << "the profile was asked for";
        if (c.made) {
            EXPECT_EQ(count("保存企业信息成功"), 1);
            EXPECT_FALSE(onScreen(vc)) << "back, as after a save";
            EXPECT_EQ(MCAccount::currentAccount()->entShortName, std::optional<std::string>("新名字"));
            EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 1u) << "nothing sent again";
            continue;
        }
        EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
        EXPECT_EQ(storeName(), before);
        ASSERT_TRUE(onScreen(vc));
        EXPECT_EQ(vc->fields()[0], "新名字") << "the typed name stays";
        EXPECT_NE(MCAccount::currentAccount()->entShortName, std::optional<std::string>("新名字"));

        save(*vc);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(kCompanyQuery).size(), 2u) << "checked again before sending";
        EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 2u) << "the retry sent once";
        EXPECT_EQ(count("保存企业信息成功"), 1);
        EXPECT_EQ(storeName(), "新名字");
        EXPECT_FALSE(onScreen(vc));
    }
}

// The server holds the save past the wait; it acts once the wait has ended
// and the first check found nothing. The check before the retry finds it.
TEST_F(CompanyInfoLostAnswerTest, ASaveTheServerMadeLateIsFoundBeforeItIsSentTwice) {
    for (const auto how : {WaitEnds::TimeOut, WaitEnds::Stopped}) {
        SCOPED_TRACE(how == WaitEnds::TimeOut ? "time-out" : "stopped waiting");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        auto vc = openWithNewName("迟到的名字");
        ASSERT_TRUE(vc);
        sim->clearRequests();
        sim->overridePath(kCompanyUpdate, {{"delayMs", 600000}, {"times", 1}});
        save(*vc);
        // The server holds it (a change opens a connection of its own first).
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kCompanyUpdate).size() == 1u; }));
        endWait(how);
        EXPECT_EQ(count("保存企业信息失败"), 0);
        EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1) << "the first check finds nothing";
        ASSERT_TRUE(onScreen(vc));
        EXPECT_EQ(vc->fields()[0], "迟到的名字");

        sim->release(); // the server acts now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(storeName(), "迟到的名字");

        save(*vc);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 1u) << "found, not sent twice";
        EXPECT_EQ(count("保存企业信息成功"), 1);
        EXPECT_FALSE(onScreen(vc));
        EXPECT_EQ(MCAccount::currentAccount()->entShortName, std::optional<std::string>("迟到的名字"));
    }
}

// The late save is found by the check before the retry, but the form was
// corrected after 未查到: the earlier save is said to have gone through and
// what the form holds now is sent as its own save; the same form again sends
// nothing and succeeds once.
TEST_F(CompanyInfoLostAnswerTest, ARetryAfterALateSaveSendsTheCorrectedFormAndNotTheSameFormAgain) {
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "the telephone corrected" : "the form unchanged");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        auto vc = openWithNewName("迟到的名字");
        ASSERT_TRUE(vc);
        sim->clearRequests();
        sim->overridePath(kCompanyUpdate, {{"delayMs", 600000}, {"times", 1}});
        save(*vc);
        // The server holds it (a change opens a connection of its own first).
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kCompanyUpdate).size() == 1u; }));
        endWait(WaitEnds::TimeOut);
        ASSERT_EQ(count(MCChangeOutcome::kNotFound), 1);
        sim->release(); // the server acts now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(storeName(), "迟到的名字");

        if (corrected) retype(*vc, 2, "7700999");
        save(*vc);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        if (corrected) {
            // The correction goes once the note that the earlier save landed has had its time.
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        testenv::advance(3);
        const Json info = sim->state("/stores/E1001/companyInfo");
        EXPECT_EQ(count("保存企业信息成功"), 1);
        EXPECT_FALSE(onScreen(vc));
        if (!corrected) {
            EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 1u) << "found, not sent twice";
            EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved + "\n正在保存企业信息，请稍候..."), 0);
            continue;
        }
        EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 2u) << "the corrected form is sent";
        EXPECT_EQ(info.value("tel", ""), "7700999");
        EXPECT_EQ(info.value("short_name", ""), "迟到的名字");
        EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved + "\n正在保存企业信息，请稍候..."), 1)
            << "what landed is said while the correction is sent";
    }
}

// A check that does not answer either: 不再等待 is offered during the check as
// during the send. After it the window is free at once: the messages that
// follow (已停止等待, then the finding) let the back arrow through, and the
// finding shows, alone, where the person went.
TEST_F(CompanyInfoLostAnswerTest, ACheckThatWaitsOffersTheWayOutAndItsMessagesLetTapsThrough) {
    auto vc = openWithNewName("新名字");
    ASSERT_TRUE(vc);
    sim->clearRequests();
    sim->overridePath(kCompanyUpdate, {{"returnCode", "00"}, {"loseReply", "close"}, {"times", 1}});
    sim->overridePath(kCompanyQuery, {{"delayMs", 600000}, {"times", 1}});
    save(*vc);
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kCompanyQuery).size() == 1; }));
    testenv::advance(1);
    ASSERT_TRUE(busyHud());
    EXPECT_EQ(busyHud()->labelText(), MCChangeOutcome::kChecking);
    endWaitWithoutNetwork();

    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    testenv::advance(0.5);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kStopped)) << "said while the window is free";
    EXPECT_EQ(uitest::tap(*back), back) << "the message lets the tap through";
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), home);

    sim->release(); // the check answers now: nothing was saved
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
    int shownNow = 0;
    for (const auto& e : ProgressHud::log()) shownNow += e->hiddenAt ? 0 : 1;
    EXPECT_EQ(shownNow, 1) << "one message at a time";
    testenv::advance(MCChangeOutcome::kMessageSeconds - 1);
    EXPECT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kNotFound)) << "readable for 2.5 s";
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kCompanyUpdate).size(), 1u);
}

// ---- desk switch and business hours --------------------------------------------------------

constexpr const char* kBaseInfo = "/web/catering/getStoreBaseInfo.action";

class StoreManagementLostAnswerTest : public LostAnswerTest {
protected:
    std::shared_ptr<MCSettingVC> open() {
        EXPECT_TRUE(loadStoreFunctions());
        auto vc = std::dynamic_pointer_cast<MCSettingVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateInitialViewController());
        if (vc) show(vc);
        return vc;
    }
    static std::shared_ptr<KTSettingCell> cell(MCSettingVC& vc, const std::string& title) {
        const auto& items = vc.settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->title == title)
                return std::dynamic_pointer_cast<KTSettingCell>(
                    vc.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)));
        return nullptr;
    }
    static Json settings() { return sim->state("/stores/E1001/settings"); }
};

TEST_F(StoreManagementLostAnswerTest, ALostSaveIsCheckedAgainstTheStoresSettings) {
    struct Change {
        const char* what;
        const char* path;
        // Makes the change as the boss does; `again`: the retry after nothing was found.
        std::function<void(StoreManagementLostAnswerTest&, MCSettingVC&, bool again)> make;
        std::function<std::string()> server;                  // the state on the server
        std::function<std::string(MCSettingVC&)> shown;       // the state the row shows
        std::function<std::string()> account;                 // the state the account keeps
        std::string before, after;
    };
    const std::vector<Change> changes = {
        {"desk switch", "/order/setDeskSwitchStatus.action",
         [](auto& t, MCSettingVC& vc, bool) { uitest::tap(*MC_REQUIRE(t.cell(vc, "区分桌位"))->swithView()); },
         [] { return settings().value("deskSwitchStatus", ""); },
         [](MCSettingVC& vc) { return std::string(MC_REQUIRE(cell(vc, "区分桌位"))->swithView()->isOn() ? "1" : "0"); },
         [] { return std::string(MCAccount::currentAccount()->isDistinguishTable ? "1" : "0"); }, "1", "0"},
        {"business hours", "/order/setBusinessTime.action",
         [](auto& t, MCSettingVC& vc, bool again) {
             uitest::tap(*MC_REQUIRE(t.cell(vc, "营业时间")));
             testenv::advance(0.3);
             auto picker = vc.myDatePicker();
             if (!again) { // the retry sends what was chosen before
                 picker->startTime->pickerView()->scrollComponentByRows(0, 13);
                 picker->endTime->pickerView()->scrollComponentByRows(0, -20);
             }
             uitest::tap(*picker->okButton);
             testenv::advance(0.3);
         },
         [] {
             const Json hours = settings()["businessTime"];
             return hours.value("openTime", "") + "-" + hours.value("closeTime", "");
         },
         [](MCSettingVC& vc) { return MC_REQUIRE(cell(vc, "营业时间"))->labelView()->text().value_or(""); },
         [] {
             auto a = MCAccount::currentAccount();
             return a->businessOpenTime.value_or("") + "-" + a->businessCloseTime.value_or("");
         },
         "09:00-22:00", "22:00-02:00"},
    };
    for (const auto& change : changes)
        for (const bool made : {true, false}) {
            SCOPED_TRACE(std::string(change.what) + (made ? ", made" : ", not made"));
            sim->reset();
            ASSERT_TRUE(signInOneStoreBoss());
            ProgressHud::resetLogForTesting();
            auto vc = open();
            ASSERT_TRUE(vc);
            ASSERT_EQ(change.server(), change.before);
            sim->clearRequests();
            sim->overridePath(change.path, made ? Json{{"loseReply", "close"}, {"times", 1}}
                                                : Json{{"returnCode", "00"}, {"loseReply", "close"}, {"times", 1}});
            change.make(*this, *vc, false);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(3);
            EXPECT_EQ(count("保存信息失败"), 0) << "an unknown outcome is no failure";
            EXPECT_EQ(sim->requestsTo(kBaseInfo).size(), 1u) << "the store's settings were asked for";
            if (made) {
                EXPECT_EQ(change.shown(*vc), change.after);
                EXPECT_EQ(change.account(), change.after);
                EXPECT_EQ(count(MCChangeOutcome::kNotFound), 0);
                EXPECT_FALSE(busyHud());
                EXPECT_EQ(sim->requestsTo(change.path).size(), 1u) << "nothing sent again";
                continue;
            }
            EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
            EXPECT_EQ(change.shown(*vc), change.before) << "the row shows what the server holds";
            EXPECT_EQ(change.account(), change.before);

            change.make(*this, *vc, true);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            EXPECT_EQ(sim->requestsTo(kBaseInfo).size(), 2u) << "checked again before sending";
            EXPECT_EQ(sim->requestsTo(change.path).size(), 2u) << "the retry sent once";
            EXPECT_EQ(change.server(), change.after);
            EXPECT_EQ(change.shown(*vc), change.after);
            EXPECT_EQ(change.account(), change.after);
        }
}

// Hours made late after 未查到: a second 确定 with the hours corrected sends
// them as their own change after saying the earlier ones went through; with
// the same hours nothing is sent again.
TEST_F(StoreManagementLostAnswerTest, HoursCorrectedAfterALateSaveAreSentAsTheirOwnChange) {
    constexpr const char* kPath = "/order/setBusinessTime.action";
    const std::string sending = MCChangeOutcome::kEarlierSaved + "\n正在保存营业时间，请稍候...";
    auto pick = [](MCSettingVC& vc, int openRows, int closeRows) {
        uitest::tap(*MC_REQUIRE(cell(vc, "营业时间")));
        testenv::advance(0.3);
        auto picker = vc.myDatePicker();
        if (openRows) picker->startTime->pickerView()->scrollComponentByRows(0, openRows);
        if (closeRows) picker->endTime->pickerView()->scrollComponentByRows(0, closeRows);
        uitest::tap(*picker->okButton);
        testenv::advance(0.3);
    };
    auto serverHours = [] {
        const Json hours = settings()["businessTime"];
        return hours.value("openTime", "") + "-" + hours.value("closeTime", "");
    };
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "the opening hour corrected" : "the hours unchanged");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        auto vc = open();
        ASSERT_TRUE(vc);
        sim->clearRequests();
        sim->overridePath(kPath, {{"delayMs", 600000}, {"times", 1}});
        pick(*vc, 13, -20);
        endWait(WaitEnds::TimeOut);
        ASSERT_EQ(count(MCChangeOutcome::kNotFound), 1);
        sim->release(); // the server acts now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(serverHours(), "22:00-02:00");

        pick(*vc, corrected ? 1 : 0, 0); // the wheels offer the hours sent
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        if (corrected) {
            // The correction goes once the note that the earlier save landed has had its time.
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        testenv::advance(3);
        const std::string expected = corrected ? "23:00-02:00" : "22:00-02:00";
        EXPECT_EQ(serverHours(), expected);
        EXPECT_EQ(MC_REQUIRE(cell(*vc, "营业时间"))->labelView()->text().value_or(""), expected);
        const auto account = MCAccount::currentAccount();
        EXPECT_EQ(account->businessOpenTime.value_or("") + "-" + account->businessCloseTime.value_or(""), expected);
        EXPECT_EQ(sim->requestsTo(kPath).size(), corrected ? 2u : 1u);
        EXPECT_EQ(said(sending), corrected ? 1 : 0) << "what landed is said while the correction is sent";
        EXPECT_EQ(count("保存信息失败"), 0);
    }
}

// Nothing the server offers tells whether the new-order reminder was saved:
// the screen says so, and the next change asks before it sends.
TEST_F(StoreManagementLostAnswerTest, ALostReminderChoiceIsSaidAndTheNextOneAsksFirst) {
    constexpr const char* kSwitchPath = "/order/updateSendMsgSwitch.action";
    constexpr const char* kTitle = "有新订单时弹窗提示我";
    auto vc = open();
    ASSERT_TRUE(vc);
    const bool stored = MCAccount::currentAccount()->isRemindMeNewOrderArrive;
    auto switchView = [&] { return MC_REQUIRE(cell(*vc, kTitle))->swithView(); };
    ASSERT_EQ(switchView()->isOn(), stored);

    sim->overridePath(kSwitchPath, {{"loseReply", "close"}, {"times", 1}});
    uitest::tap(*switchView());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_EQ(count("网络异常，无法确认新订单提醒设置是否已保存"), 1);
    EXPECT_EQ(count("保存信息失败，请稍后再试"), 0);
    EXPECT_EQ(switchView()->isOn(), stored) << "the choice kept on this phone";
    testenv::advance(3);
    ASSERT_EQ(sim->requestsTo(kSwitchPath).size(), 1u);

    // Declined: nothing sent, the switch as before, the window free.
    uitest::tap(*switchView());
    testenv::advance(0.5);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kResendTitle)) << "asked first";
    EXPECT_EQ(sim->requestsTo(kSwitchPath).size(), 1u);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    testenv::advance(0.5);
    EXPECT_EQ(sim->requestsTo(kSwitchPath).size(), 1u);
    EXPECT_EQ(switchView()->isOn(), stored);
    EXPECT_FALSE(busyHud());

    // Confirmed: sent once, and saved.
    uitest::tap(*switchView());
    testenv::advance(0.5);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_EQ(sim->requestsTo(kSwitchPath).size(), 2u);
    EXPECT_EQ(MCAccount::currentAccount()->isRemindMeNewOrderArrive, !stored);
    EXPECT_EQ(switchView()->isOn(), !stored);
}

// ---- authorised devices ----------------------------------------------------------------------

constexpr const char* kDeviceList = "/lhmc/authDeviceList.action";
constexpr const char* kUpdateAuth = "/lhmc/updateAuth.action";

class DevicesLostAnswerTest : public LostAnswerTest {
protected:
    void SetUp() override {
        LostAnswerTest::SetUp();
        MCBossAuthManager::resetForTesting();
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
        LostAnswerTest::TearDown();
    }
    static std::shared_ptr<MCAuthorManageCell> rowNamed(MCAuthorManageVC& vc, const std::string& name) {
        auto table = vc.allAuthorizedDevicesTableView.lock();
        for (std::size_t i = 0; table && i < vc.allAuthorizedDevices().size(); ++i)
            if (vc.allAuthorizedDevices()[i]->deviceName == name)
                return std::dynamic_pointer_cast<MCAuthorManageCell>(
                    table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)));
        return nullptr;
    }
    // The authorisation a scan of the employee device "ee01" asks for.
    static std::string employeeAuthId() {
        std::optional<std::string> url;
        MCAccountManager::sharedInstance()->loadEmployeeAuthUrl(
            MCSendPermitForTesting::permit(), "ee01",
            [&](const std::string&, const std::optional<std::string>& text) { url = text.value_or(""); });
        if (!testenv::runUntil([&] { return url.has_value(); })) return "";
        const auto at = url->find("authId=");
        if (at == std::string::npos) return "";
        return url->substr(at + 7, url->find('&', at) - at - 7);
    }
    // 后厨平板 as the server holds it.
    static Json serverKitchen() {
        const Json state = sim->state();
        for (const auto& d : state.value("devices", Json::array()))
            if (d.value("deviceName", "") == "后厨平板") return d;
        return Json::object();
    }
};

// Renaming 后厨平板 and kicking it out, each with its answer lost after the
// server acted or without it acting.
TEST_F(DevicesLostAnswerTest, ALostChangeIsCheckedAgainstTheDeviceList) {
    struct Change {
        const char* what;
        const char* path;
        const char* success;
        std::function<void(DevicesLostAnswerTest&, MCAuthorManageVC&)> make; // as the boss does, from the list
        std::function<bool(MCAuthorManageVC&)> done;                          // the list shows it made
    };
    const std::vector<Change> changes = {
        {"rename", "/lhmc/updateAuth.action", "修改成功",
         [](DevicesLostAnswerTest& t, MCAuthorManageVC& vc) {
             auto popup = vc.modityPopup();
             if (!popup->isShow()) { // the retry goes from the dialog left open
                 uitest::tap(*MC_REQUIRE(t.rowNamed(vc, "后厨平板"))->modifyButton);
                 testenv::advance(1);
                 auto field = popup->alert()->textField.lock();
                 field->setText("");
                 uitest::typeText(*field, "后厨 2");
             }
             uitest::tap(*popup->alert()->submitButton.lock());
         },
         [](MCAuthorManageVC& vc) { return rowNamed(vc, "后厨 2") && !rowNamed(vc, "后厨平板"); }},
        {"kick out", "/lhmc/cancelAuth.action", "删除成功",
         [](DevicesLostAnswerTest& t, MCAuthorManageVC& vc) {
             uitest::tap(*MC_REQUIRE(t.rowNamed(vc, "后厨平板"))->removeButton);
             testenv::advance(1);
             uitest::tap(*dynamic_cast<MCAlertView&>(*vc.removePopup()->contentView()).rightBtn());
         },
         [](MCAuthorManageVC& vc) { return !rowNamed(vc, "后厨平板") && !vc.allAuthorizedDevices().empty(); }},
    };
    for (const auto& change : changes)
        for (const bool made : {true, false}) {
            SCOPED_TRACE(std::string(change.what) + (made ? ", made" : ", not made"));
            sim->reset();
            ASSERT_TRUE(signInOneStoreBoss());
            ProgressHud::resetLogForTesting();
            auto vc = std::make_shared<MCAuthorManageVC>();
            show(vc);
            ASSERT_TRUE(rowNamed(*vc, "后厨平板"));
            sim->clearRequests();
            sim->overridePath(change.path, made ? Json{{"loseReply", "close"}, {"times", 1}}
                                                : Json{{"returnCode", "00"}, {"loseReply", "close"}, {"times", 1}});
            change.make(*this, *vc);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.5);
            if (made) {
                EXPECT_TRUE(uitest::findViewWithText(*window, change.success)) << "the finding stays to be read";
            }
            testenv::advance(2.5);
            EXPECT_EQ(count("修改失败") + count("删除失败"), 0) << "an unknown outcome is no failure";
            EXPECT_EQ(sim->requestsTo(kDeviceList).size(), 1u) << "the list was asked for, once";
            if (made) {
                EXPECT_EQ(count(change.success), 1);
                EXPECT_TRUE(change.done(*vc)) << "the list shows the server's state";
                EXPECT_FALSE(vc->modityPopup()->isShow());
                EXPECT_EQ(sim->requestsTo(change.path).size(), 1u) << "nothing sent again";
                continue;
            }
            EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
            EXPECT_TRUE(rowNamed(*vc, "后厨平板"));
            if (std::string(change.what) == "rename") {
                ASSERT_TRUE(vc->modityPopup()->isShow()) << "the dialog stays with what was typed";
                EXPECT_EQ(vc->modityPopup()->alert()->textField.lock()->text(), "后厨 2");
            }

            change.make(*this, *vc);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(3);
            EXPECT_EQ(sim->requestsTo(change.path).size(), 2u) << "the retry sent once";
            EXPECT_GE(sim->requestsTo(kDeviceList).size(), 2u) << "checked again before sending";
            EXPECT_EQ(count(change.success), 1);
            EXPECT_TRUE(change.done(*vc));
        }
}

// The rights of 后厨平板 (orders only) changed from its dialog with the
// answer lost; the server holds the request and acts after the first check.
// The retry from the dialog left open finds the late change first: with
// another right ticked since, that change is said to have gone through and
// the dialog's rights are sent as their own change; with the dialog as it
// was, nothing is sent and the success shows once.
TEST_F(DevicesLostAnswerTest, RightsCorrectedAfterALateChangeAreSentAsTheirOwnChange) {
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "the return right ticked too" : "the dialog unchanged");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        auto vc = std::make_shared<MCAuthorManageVC>();
        show(vc);
        uitest::tap(*MC_REQUIRE(rowNamed(*vc, "后厨平板"))->modifyButton);
        testenv::advance(1);
        auto popup = vc->modityPopup();
        auto* card = MC_REQUIRE(popup->alert());
        uitest::tap(*card->btn0.lock()); // 验券 granted
        sim->clearRequests();
        sim->overridePath(kUpdateAuth, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*card->submitButton.lock());
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kUpdateAuth).size() == 1u; }));
        {
            const auto& over = window->subviews();
            const auto at = [&](const std::shared_ptr<UIView>& v) { return std::find(over.begin(), over.end(), v); };
            ASSERT_TRUE(busyHud());
            EXPECT_GT(at(busyHud()), at(popup)) << "the busy HUD lies over the dialog";
        }
        endWait(WaitEnds::TimeOut);
        ASSERT_EQ(count(MCChangeOutcome::kNotFound), 1);
        ASSERT_TRUE(popup->isShow());
        sim->release(); // the server acts now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(serverKitchen().value("verifyCouponRight", ""), "1");

        if (corrected) uitest::tap(*card->btn1.lock()); // 返券 granted as well
        uitest::tap(*card->submitButton.lock());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        if (corrected) {
            // The correction goes once the note that the earlier save landed has had its time.
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        testenv::advance(3);
        EXPECT_EQ(count("修改成功"), 1);
        EXPECT_EQ(count("修改失败"), 0);
        EXPECT_FALSE(popup->isShow());
        const Json kitchen = serverKitchen();
        EXPECT_EQ(kitchen.value("verifyCouponRight", ""), "1");
        EXPECT_EQ(kitchen.value("orderRight", ""), "1");
        if (!corrected) {
            EXPECT_EQ(sim->requestsTo(kUpdateAuth).size(), 1u) << "found, not sent twice";
            EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved + "\n正在修改，请稍候..."), 0);
            EXPECT_EQ(kitchen.value("returnCouponRight", ""), "0");
            continue;
        }
        EXPECT_EQ(sim->requestsTo(kUpdateAuth).size(), 2u) << "the corrected rights are sent";
        EXPECT_EQ(kitchen.value("returnCouponRight", ""), "1");
        EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved + "\n正在修改，请稍候..."), 1)
            << "what landed is said while the correction is sent";
    }
}

// A lost change is made only when the listed device matches it in every
// field: a device that differs from what was sent by one right alone was
// not changed (the server did not act), and the retry sends.
TEST_F(DevicesLostAnswerTest, ALostChangeOfOneRightIsNotFoundWhileTheListDiffersInThatRight) {
    struct Case {
        const char* what;
        std::weak_ptr<UIButton> MCAuthorModityAlert::*box;
        const char* key;
    };
    for (const Case& c : {Case{"the order right", &MCAuthorModityAlert::btn2, "orderRight"},
                          Case{"the verify right", &MCAuthorModityAlert::btn0, "verifyCouponRight"},
                          Case{"the return right", &MCAuthorModityAlert::btn1, "returnCouponRight"}}) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        auto vc = std::make_shared<MCAuthorManageVC>();
        show(vc);
        const std::string before = serverKitchen().value(c.key, "");
        uitest::tap(*MC_REQUIRE(rowNamed(*vc, "后厨平板"))->modifyButton);
        testenv::advance(1);
        auto* card = MC_REQUIRE(vc->modityPopup()->alert());
        uitest::tap(*(card->*c.box).lock());
        sim->clearRequests();
        sim->overridePath(kUpdateAuth, {{"returnCode", "00"}, {"loseReply", "close"}, {"times", 1}});
        uitest::tap(*card->submitButton.lock());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        EXPECT_EQ(count("修改成功"), 0) << "nothing was changed";
        EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
        EXPECT_TRUE(vc->modityPopup()->isShow());
        ASSERT_EQ(serverKitchen().value(c.key, ""), before);

        uitest::tap(*card->submitButton.lock());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(kUpdateAuth).size(), 2u) << "the retry sends";
        EXPECT_NE(serverKitchen().value(c.key, ""), before);
        EXPECT_EQ(count("修改成功"), 1);
    }
}

// A lost change of a device that another of the boss's devices removed
// meanwhile: whether the change landed before the removal cannot be told
// from a list without the device, so it is not said to be not found.
TEST_F(DevicesLostAnswerTest, ALostChangeOfADeviceRemovedMeanwhileCannotBeTold) {
    ASSERT_TRUE(signInOneStoreBoss());
    ProgressHud::resetLogForTesting();
    auto vc = std::make_shared<MCAuthorManageVC>();
    show(vc);
    uitest::tap(*MC_REQUIRE(rowNamed(*vc, "后厨平板"))->modifyButton);
    testenv::advance(1);
    auto* card = MC_REQUIRE(vc->modityPopup()->alert());
    uitest::tap(*card->btn2.lock());
    sim->clearRequests();
    sim->overridePath(kUpdateAuth, {{"returnCode", "00"}, {"loseReply", "close"}, {"times", 1}});
    sim->overridePath(kDeviceList, {{"json", {{"returnCode", "00"}, {"data", Json::array()}}}, {"times", 1}});
    uitest::tap(*card->submitButton.lock());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    EXPECT_EQ(sim->requestsTo(kDeviceList).size(), 1u) << "the check read the list";
    EXPECT_EQ(said(MCChangeOutcome::kNotFound), 0);
    EXPECT_EQ(said("修改成功"), 0);
    EXPECT_EQ(said(MCChangeOutcome::kCannotTell), 1);
    EXPECT_EQ(sim->requestsTo(kUpdateAuth).size(), 1u) << "nothing sent again";
}

// The boss's grant after a scan, its answer lost once the server acted: the
// done screen once, nothing granted twice.
TEST_F(DevicesLostAnswerTest, ALostGrantIsFoundInTheDeviceList) {
    std::optional<std::string> url;
    MCAccountManager::sharedInstance()->loadEmployeeAuthUrl(
        MCSendPermitForTesting::permit(), "ee01", [&](const std::string&, const std::optional<std::string>& text) { url = text.value_or(""); });
    ASSERT_TRUE(testenv::runUntil([&] { return url.has_value(); }));
    const auto at = url->find("authId=");
    ASSERT_NE(at, std::string::npos);
    const std::string authId = url->substr(at + 7, url->find('&', at) - at - 7);

    auto grant = std::make_shared<MCScanSuccessVC>();
    grant->authParam = std::make_shared<MCAuthEmployeeParam>();
    grant->authParam->authId = authId;
    grant->authParam->regId = "ee01";
    show(grant);
    ASSERT_TRUE(grant->curDevice());
    grant->deviceRenameTextField()->setText("收银台");
    sim->clearRequests();
    sim->overridePath("/lhmc/authConfirm.action", {{"loseReply", "close"}, {"times", 1}});
    uitest::tap(*grant->authorSigninButton());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    EXPECT_EQ(count("授权登录失败"), 0);
    EXPECT_EQ(sim->requestsTo(kDeviceList).size(), 1u);
    auto done = std::dynamic_pointer_cast<MCScanConfirmVC>(nav->topViewController());
    ASSERT_TRUE(done) << "the done screen";
    EXPECT_EQ(done->deviceAlias, std::optional<std::string>("收银台"));
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "pushed once";
    EXPECT_EQ(sim->requestsTo("/lhmc/authConfirm.action").size(), 1u);
}

// A change of a device held by the server past 不再等待, its screen left, the
// same device's screen opened afresh, then the server acting; the same change
// made again there: the earlier send is checked first and shown made, and
// nothing is sent twice.
TEST_F(DevicesLostAnswerTest, AChangeStoppedOnALeftScreenIsCheckedFirstFromTheScreenOpenedAfresh) {
    struct Case {
        const char* what;
        const char* path;
        std::function<std::shared_ptr<UIViewController>(const std::string& authId)> open;
        std::function<void(DevicesLostAnswerTest&, UIViewController&)> act; // as the boss does
        std::function<bool(DevicesLostAnswerTest&, UIViewController&)> shownMade;
    };
    const std::vector<Case> cases = {
        {"the grant after a scan", "/lhmc/authConfirm.action",
         [](const std::string& authId) -> std::shared_ptr<UIViewController> {
             auto grant = std::make_shared<MCScanSuccessVC>();
             grant->authParam = std::make_shared<MCAuthEmployeeParam>();
             grant->authParam->authId = authId;
             grant->authParam->regId = "ee01";
             return grant;
         },
         [](DevicesLostAnswerTest&, UIViewController& vc) {
             auto& grant = dynamic_cast<MCScanSuccessVC&>(vc);
             grant.deviceRenameTextField()->setText("收银台");
             uitest::tap(*grant.authorSigninButton());
         },
         [this](DevicesLostAnswerTest&, UIViewController&) {
             auto done = std::dynamic_pointer_cast<MCScanConfirmVC>(nav->topViewController());
             return done && done->deviceAlias == std::optional<std::string>("收银台");
         }},
        {"踢出 on 授权管理", "/lhmc/cancelAuth.action",
         [](const std::string&) -> std::shared_ptr<UIViewController> { return std::make_shared<MCAuthorManageVC>(); },
         [](DevicesLostAnswerTest&, UIViewController& vc) {
             auto& list = dynamic_cast<MCAuthorManageVC&>(vc);
             uitest::tap(*MC_REQUIRE(rowNamed(list, "后厨平板"))->removeButton);
             testenv::advance(1);
             uitest::tap(*dynamic_cast<MCAlertView&>(*list.removePopup()->contentView()).rightBtn());
         },
         [](DevicesLostAnswerTest&, UIViewController& vc) {
             auto& list = dynamic_cast<MCAuthorManageVC&>(vc);
             return !rowNamed(list, "后厨平板") && !list.allAuthorizedDevices().empty() && said("删除成功") == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        MCRecordOutcome::resetForTesting();
        ProgressHud::resetLogForTesting();
        const std::string authId = employeeAuthId();
        ASSERT_FALSE(authId.empty());

        auto first = c.open(authId);
        show(first);
        sim->clearRequests();
        sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
        c.act(*this, *first);
        endWait(WaitEnds::Stopped);
        nav->popViewControllerAnimated(true); // left
        testenv::advance(1);
        first.reset();

        auto again = c.open(authId);
        show(again);
        sim->release(); // the server acts now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ProgressHud::resetLogForTesting();
        c.act(*this, *again);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u) << "the earlier send was found, not made twice";
        EXPECT_TRUE(c.shownMade(*this, *again)) << "the screen shows the change made";
        EXPECT_EQ(said("授权登录失败") + said("删除失败"), 0);
    }
}

} // namespace
