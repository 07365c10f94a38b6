// The boss sign-in and the store choice, driven through the screens against
// the store simulator.

#include "Classes/core/MCBossIndexVC.h"
#include "Classes/core/MCBossMainVC.h"
#include "Classes/core/MCCompanySelectVC.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/Classes/core/AppLaunchFixture.h"
#include "Tests/support/HostMouse.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

// The tests here start on the boss sign-in screen of a freshly launched app and work it by typing
// and tapping. Answers come from `sim`, which can be told to fail, delay or replace the answer of
// a path, and time moves through testenv::advance and waitFor. What came of a tap is read from the
// HUD texts, the current account, the count of sign-in notifications, the requests that reached
// `sim` and the screen on top. A one-store boss signs in straight from this screen; a boss of
// several stores goes through MCCompanySelectVC.
class BossSigninTest : public AppLaunchTest {
protected:
    // The base set-up comes first, and the welcome is skipped before launch() so that
    // openBossSignin() starts from the sign-in screens.
    void SetUp() override {
        AppLaunchTest::SetUp();
        skipWelcome();
        launch();
        boss = openBossSignin();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests may
        // dereference `boss` without checking it again.
        ASSERT_NE(boss, nullptr);
    }

    // A strong reference: the screen outlives being popped, so its state can still be read
    // afterwards. A test that needs the screen destroyed must reset this member first.
    std::shared_ptr<MCBossSigninVC> boss;
};

TEST_F(BossSigninTest, OneStoreBossReachesTheBossRoot) {
    EXPECT_EQ(boss->title(), "老板登录");
    typeAndLogin(*boss, StoreSim::kOneStoreBossPhone, StoreSim::kOneStoreBossSmsCode);
    // This and the HUD text are checked before waitFor, while the sign-in is still under way; once
    // the answers are in, the state has moved on.
    EXPECT_FALSE(boss->loginBtn()->isEnabled()) << "disabled until the verification answers";
    EXPECT_EQ(uitest::lastHudText(), "正在登录，请稍候...");
    // The notification marks the end of the sign-in. The account is read without further waiting
    // below, so its fields must be filled by the time this is delivered.
    ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) == 1; }));

    auto account = MCAccount::currentAccount();
    EXPECT_EQ(account->loginType, MCLoginTypeBoss);
    EXPECT_EQ(account->adminNo, StoreSim::kOneStoreBossPhone);
    EXPECT_EQ(account->entId, "E1001");
    EXPECT_EQ(account->entShortName, "鹭禾小馆");
    ASSERT_TRUE(account->companyFunctionsRight.has_value());
    EXPECT_TRUE(account->hasFuncType(kMCFunctionOrder));
    EXPECT_EQ(account->deviceList, (std::vector<std::string>{"R7-前台"}));
    ASSERT_TRUE(account->severalCompanyInfos.has_value());
    EXPECT_EQ(account->severalCompanyInfos->size(), 1u);
    EXPECT_EQ(sim->requestsTo("/wpnq/registerLHMC.action").size(), 1u);
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").at(0)["params"]["entId"], "E1001");
    EXPECT_TRUE(asked(kMCMainStoryboardName, kMCBossMainVCIdentifier));
    EXPECT_EQ(top<MCCompanySelectVC>(), nullptr) << "one store never shows the list";
    // The activity of the store arrives in the local database.
    EXPECT_TRUE(waitFor([] {
        // The activity flag may come later than the notification, so it is waited for and not read
        // once.
        return NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey) == "1";
    }));
}

TEST_F(BossSigninTest, TheBossHomeMadeOnSignInShowsTheStoresFunctions) {
    // The real boss root: it is made and shown while "signIn_notification"
    // is delivered, so the store's functions must be stored by then.
    MCBossMainVC::registerStoryboard();
    typeAndLogin(*boss, StoreSim::kOneStoreBossPhone, StoreSim::kOneStoreBossSmsCode);
    ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) == 1; }));
    // The cast gives null when the root is some other controller, so the assertion below checks
    // the kind of root as well as its presence.
    auto main = std::dynamic_pointer_cast<MCBossMainVC>(root());
    ASSERT_NE(main, nullptr);
    auto home = std::dynamic_pointer_cast<MCBossIndexVC>(main->viewControllers().front());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isViewLoaded());
    // E1001 has "pay" and "order": the scan-to-pay items and the ordering tile.
    const auto& left = home->navigationItem()->leftBarButtonItems();
    // Fatal on purpose: left[1] below would be out of range with fewer items.
    ASSERT_EQ(left.size(), 2u);
    auto* caption = dynamic_cast<UILabel*>(left[1]->customView().get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "收款");
    EXPECT_EQ(home->returnVoucherLabel->text(), "点菜");
    // Lets the requests started by the new home screen finish before the test ends.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
}

TEST_F(BossSigninTest, TwoStoreBossChoosesTheSecondStoreAfterTheFirstStoresDataIsWiped) {
    typeAndLogin(*boss, StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode);
    // On a timeout the HUD texts are printed, since a refused sign-in would have left its reason
    // there.
    ASSERT_TRUE(waitFor([&] { return top<MCCompanySelectVC>() != nullptr; }))
        << ::testing::PrintToString(uitest::hudTexts());
    // Half a second for the push to settle before the list and its cells are read.
    testenv::advance(0.5);
    auto select = top<MCCompanySelectVC>();
    EXPECT_EQ(select->title(), "选择企业");
    EXPECT_TRUE(sim->requestsTo("/lhmc/login.action").empty()) << "several stores: no sign-in from the boss screen";
    auto& table = *select->allCompanysTableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    // Index paths are {section, row}: {0, 0} is the first store and {0, 1} the second, both in the
    // single section counted above.
    auto first = std::dynamic_pointer_cast<MCCompanySelectCell>(table.cellForRowAtIndexPath({0, 0}));
    auto second = std::dynamic_pointer_cast<MCCompanySelectCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->companyButton()->currentTitleText(), "鹭禾茶餐厅");
    EXPECT_EQ(second->companyButton()->currentTitleText(), "鹭禾面馆 二店");
    // No store has been chosen in this session yet, so neither row may carry the mark. The next
    // test sets a store and expects the mark on its row.
    EXPECT_TRUE(first->checkedImage()->isHidden());
    EXPECT_TRUE(second->checkedImage()->isHidden());
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, 68);

    // The first store's local data, as a signed-in store would have it.
    auto db = MCDBManager::sharedInstance();
    auto rule = std::make_shared<MCCouponRuleInfo>();
    rule->ruleId = "r1";
    rule->amount = "100";
    rule->couponContent = "10";
    rule->isDeleted = "0";
    ASSERT_TRUE(db->deleteAndInsertCouponRules({rule}));
    auto activity = std::make_shared<MCReturnCouponInfo>();
    activity->status = "1";
    activity->deadlineDay = "30";
    ASSERT_TRUE(db->deleteAndInsertCouponInfo(activity));
    auto record = std::make_shared<MCSendCouponInfo>();
    record->id = "s1";
    record->version = "7";
    ASSERT_TRUE(db->saveReturnCouponRecordToDB({record}));
    NSUserDefaults::standardUserDefaults()->setString("1", kMCActivityStatusKey);

    // Tapping the row outside its button does nothing.
    uitest::tapAt(*second, CGPointMake(5, 5));
    EXPECT_EQ(db->getVersion(), "7");

    // The sign-in is held back: everything local is gone before it answers.
    sim->overridePath("/lhmc/login.action", {{"delayMs", 30000}});
    uitest::tap(*second->companyButton());
    // Read straight after the tap with no waiting, so the version and the status flag must be
    // cleared within the tap itself.
    EXPECT_EQ(db->getVersion(), "0");
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).has_value());
    // Empty optionals tell "not answered yet" from an answer of "0" or no rules. The callbacks
    // write to these locals by reference, so the test waits for both before going on.
    std::optional<std::string> deadline;
    db->getDeadLineDay([&](std::string d) { deadline = d; });
    std::optional<std::size_t> rules;
    db->getAllReturnRules([&](std::vector<std::shared_ptr<MCCouponRuleInfo>> r) { rules = r.size(); });
    ASSERT_TRUE(waitFor([&] { return deadline && rules; }));
    EXPECT_EQ(*deadline, "0");
    EXPECT_EQ(*rules, 0u);
    EXPECT_EQ(count(kMCSignInNotification), 0);

    // The request has to be at the simulator before release(), so that there is a held answer to
    // let go.
    ASSERT_TRUE(waitFor([] { return sim->requestsTo("/lhmc/login.action").size() == 1; }));
    sim->release();
    ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) == 1; }));
    auto account = MCAccount::currentAccount();
    EXPECT_EQ(account->entId, "E2002");
    EXPECT_EQ(account->entShortName, "鹭禾面馆 二店");
    EXPECT_EQ(account->adminNo, StoreSim::kTwoStoreBossPhone);
    EXPECT_EQ(account->appNodeUrl, sim->nodeUrl("s3")) << "the last store's server, whichever is chosen";
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").at(0)["params"]["entId"], "E2002");
    // Re-registration, then once more with the other loads.
    EXPECT_TRUE(waitFor([] { return sim->requestsTo("/wpnq/registerLHMC.action").size() == 2; }));
    EXPECT_TRUE(asked(kMCMainStoryboardName, kMCBossMainVCIdentifier));
}

TEST_F(BossSigninTest, StoreChoiceMarksTheCurrentStoreAndReportsFailures) {
    typeAndLogin(*boss, StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode);
    ASSERT_TRUE(waitFor([&] { return top<MCCompanySelectVC>() != nullptr; }));
    testenv::advance(0.5);
    // As from the settings screen: the session's store is marked.
    auto account = MCAccount::currentAccount();
    // The session's store is set and saved before the new list is made, so the list finds E2001 as
    // the current store. E2001 belongs to the first row.
    account->entId = "E2001";
    account->save();
    auto select = MCCompanySelectVC::initWithCompanysWithPhone(std::string(StoreSim::kTwoStoreBossPhone));
    signinNav()->pushViewController(select, false);
    testenv::advance(0.5);
    auto& table = *select->allCompanysTableView();
    auto first = std::dynamic_pointer_cast<MCCompanySelectCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->checkedImage()->isHidden());

    // One failing answer: what the simulator replies, the HUD text expected, and how many seconds
    // that text is shown.
    struct Case {
        Json override;
        std::string text;
        double seconds;
    };
    const Case cases[] = {
        {{{"returnCode", "05"}}, "登录失败，请稍候再试", 1.0},
    };
    for (const auto& c : cases) {
        sim->overridePath("/lhmc/login.action", c.override);
        // The same button is tapped again in the steps that follow, so a failure must leave the
        // list usable.
        uitest::tap(*first->companyButton());
        EXPECT_TRUE(hudShownFor(c.text, c.seconds));
        EXPECT_EQ(MCAccount::currentAccount()->entId, "E2001") << "the session is unchanged";
    }
    // An override set without "times" stays until it is cleared. Left in place, it would also
    // answer the sign-ins in the steps below.
    sim->clearOverride("/lhmc/login.action");

    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    uitest::tap(*first->companyButton());
    EXPECT_TRUE(hudShownFor("网络错误，请稍候再试", 1.0));
    // The network must be back before the next tap, or that tap would end in the network error and
    // not reach the registration.
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);

    // With the sign-in answering normally again, the push registration is the step that fails.
    // This screen shows its text for 1.5 seconds; the boss sign-in screen uses a text with
    // trailing dots and 2 seconds.
    sim->overridePath("/wpnq/registerLHMC.action", {{"returnCode", "01"}});
    uitest::tap(*first->companyButton());
    EXPECT_TRUE(hudShownFor("注册消息中心失败，请稍候再试", 1.5));
    EXPECT_EQ(MCAccount::currentAccount()->entId, "E2001");
    EXPECT_EQ(count(kMCSignInNotification), 0);
    sim->clearOverride("/wpnq/registerLHMC.action");

    // "111": the session ends and the stack returns to its root.
    sim->overridePath("/lhmc/login.action", {{"returnCode", "111"}});
    uitest::tap(*first->companyButton());
    ASSERT_TRUE(waitFor([&] { return top<MCEmployeeSigninVC>() != nullptr; }));
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
    EXPECT_FALSE(MCAccount::currentAccount()->token.has_value());
}

TEST_F(BossSigninTest, InputFilterRefusesATwelfthDigitButNotDeletionsOrPastes) {
    auto& phone = *boss->phoneField();
    // typeText returns how many characters were accepted: of twelve digits typed, the last "2" is
    // refused, leaving the eleven of "13800000001".
    EXPECT_EQ(uitest::typeText(phone, "138000000012"), 11);
    EXPECT_EQ(phone.text(), "13800000001");
    uitest::deleteBackward(phone);
    EXPECT_EQ(phone.text(), "1380000000");
    // An empty range at position 0 is an insertion: five digits go in front of the ten held,
    // giving fifteen. The length of eleven is therefore no invariant of the field, and code
    // reading it must check for itself.
    EXPECT_TRUE(phone.replaceCharactersInRange(NSRange{0, 0}, "99999"));
    EXPECT_EQ(phone.text(), "999991380000000") << "a paste at the start is not cut";
    auto& code = *boss->codeField();
    // The same rule with a limit of six: the "7" is refused.
    EXPECT_EQ(uitest::typeText(code, "1234567"), 6);
    EXPECT_EQ(code.text(), "123456");
}

// The phone field in the program's window: typed, selected, copied and
// pasted with the desktop's keys (Ctrl+A once ended the program); a paste
// goes through the screen's filter as typing does.
TEST_F(BossSigninTest, DesktopKeysInThePhoneFieldOfTheWindow) {
    // The host shows the program's key window in a real Qt widget. It is synchronised before the
    // click so that the field is in place to be hit.
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    auto& phone = *boss->phoneField();
    uitest::clickInHost(host, phone);
    ASSERT_TRUE(phone.isFirstResponder());
    // The click has just made the field first responder; this second sync lets the host put its
    // line edit over it, which lineEdit() then returns.
    host.syncNow();
    QLineEdit* input = host.lineEdit();
    ASSERT_NE(input, nullptr);

    QTest::keyClicks(input, "13800000001");
    EXPECT_EQ(phone.text(), "13800000001");
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    // NSRange is {location, length}, so {0, 11} covers the whole number.
    EXPECT_EQ(phone.selectedRange(), (NSRange{0, 11}));
    QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "13800000001");

    // At the end of a full number the screen refuses a paste.
    QTest::keyClick(input, Qt::Key_End);
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(phone.text(), "13800000001");
    // Both sides are compared because the text lives twice, in the app's field and in Qt's line
    // edit. A refused edit must not remain visible in the line edit.
    EXPECT_EQ(input->text(), "13800000001");
    // Over the selected number it replaces it.
    QGuiApplication::clipboard()->setText("13800000002");
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(phone.text(), "13800000002");

    // Shift+Left, Ctrl+Backspace, Ctrl+X, Ctrl+Z, Tab, Escape, Return: the
    // program goes on and the field shows what it holds.
    QTest::keyClick(input, Qt::Key_Left, Qt::ShiftModifier);
    // The caret stood after the eleventh digit, so one step left selects the single character at
    // index 10. Ctrl+X then cuts it and leaves ten digits.
    EXPECT_EQ(phone.selectedRange(), (NSRange{10, 1}));
    QTest::keyClick(input, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(phone.text(), "1380000000");
    // Ctrl+Backspace deletes a word, and a run of digits is one word, so the field ends up empty.
    QTest::keyClick(input, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(phone.text(), "");
    QTest::keyClicks(input, "139");
    // Ctrl goes with Z alone; the other keys are sent plain. After each one the "139" must stand
    // on both sides, so undo may not bring back earlier text.
    for (Qt::Key k : {Qt::Key_Z, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Return}) {
        QTest::keyClick(input, k, k == Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(phone.text(), "139");
        EXPECT_EQ(input->text(), "139");
    }
    // Lets work queued by Return or Escape run first, so that a late change of screen would be
    // seen by the check below.
    testenv::runUntilIdle();
    EXPECT_EQ(top<MCBossSigninVC>(), boss) << "still on the sign-in screen";
}

TEST_F(BossSigninTest, CountdownRunsSixtyTicksAndResetsWhenTheScreenGoes) {
    auto& btn = *boss->codeBtn();
    EXPECT_EQ(btn.titleForState(UIControlStateDisabled), "60s后获取");
    uitest::typeText(*boss->phoneField(), StoreSim::kOneStoreBossPhone);
    uitest::tap(btn);
    EXPECT_FALSE(btn.isEnabled());
    EXPECT_EQ(btn.currentTitleText(), "60s后获取");
    // A copy of the pointer: the screen drops its timer at the end, and the test still needs the
    // object to see that it was invalidated.
    const auto timer = boss->timer();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(waitFor([] { return !sim->requestsTo("/sdm/vcode/generateCode.action").empty(); }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet()); // the "00" answer keeps the countdown
    EXPECT_EQ(sim->requestsTo("/sdm/vcode/generateCode.action")[0]["params"]["phone"], StoreSim::kOneStoreBossPhone);

    // A tap while it runs starts nothing and sends nothing.
    uitest::tap(btn);
    // The same timer object means the countdown was not restarted, and the request count below
    // shows that no second code was asked for.
    EXPECT_EQ(boss->timer(), timer) << ::testing::PrintToString(uitest::hudTexts());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo("/sdm/vcode/generateCode.action").size(), 1u);

    testenv::advance(1.0);
    EXPECT_EQ(btn.currentTitleText(), "59s后获取");
    // 1 + 58 seconds make 59 ticks, so the title reads "1s后获取" and the button is still disabled.
    // The next second is the 60th tick, which enables it and puts the count back to 60, not 0.
    testenv::advance(58.0);
    EXPECT_EQ(btn.currentTitleText(), "1s后获取");
    EXPECT_FALSE(btn.isEnabled());
    testenv::advance(1.0);
    EXPECT_TRUE(btn.isEnabled()) << "enabled on the 60th tick";
    EXPECT_EQ(boss->countDown(), 60);
    EXPECT_EQ(boss->timer(), nullptr);
    EXPECT_EQ(btn.titleForState(UIControlStateDisabled), "60s后获取");
    EXPECT_FALSE(timer->isValid());

    // Leaving the screen in the middle resets it for the next start.
    uitest::tap(btn);
    testenv::advance(10.0);
    EXPECT_EQ(btn.currentTitleText(), "50s后获取");
    // The fixture's reference keeps the popped screen alive, so its button, count and timer can be
    // checked after it has left.
    signinNav()->popViewControllerAnimated(true);
    testenv::advance(0.5);
    EXPECT_TRUE(btn.isEnabled());
    EXPECT_EQ(boss->countDown(), 60);
    EXPECT_EQ(boss->timer(), nullptr);
    EXPECT_EQ(btn.titleForState(UIControlStateDisabled), "60s后获取");
}

TEST_F(BossSigninTest, CodeRequestFailuresStopTheCountdown) {
    // One failed code request: the returnCode answered, or no value for an unreachable network,
    // and the HUD text expected.
    struct Case {
        std::optional<std::string> code; // nullopt: no network
        std::string text;
    };
    const Case cases[] = {
        {std::string("30"), "该手机号不是老板号"},
        {std::string("99"), "验证码获取失败"},
        {std::nullopt, "亲，网络不好，请稍候重试"},
    };
    uitest::typeText(*boss->phoneField(), StoreSim::kOneStoreBossPhone);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.code)
            sim->overridePath("/sdm/vcode/generateCode.action", {{"returnCode", *c.code}});
        else
            Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
        // Each round taps the same button, so the former failure must have enabled it again and
        // ended its countdown; otherwise this tap would send nothing.
        uitest::tap(*boss->codeBtn());
        EXPECT_TRUE(hudShownFor(c.text, 0.75));
        EXPECT_TRUE(boss->codeBtn()->isEnabled());
        EXPECT_EQ(boss->timer(), nullptr);
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    }
}

TEST_F(BossSigninTest, InputAndVerificationFailures) {
    // Checks made before anything is sent.
    uitest::typeText(*boss->phoneField(), "12345");
    uitest::tap(*boss->codeBtn());
    EXPECT_TRUE(hudShownFor("请输入合法的手机号码", 1.0));
    EXPECT_EQ(boss->timer(), nullptr);
    uitest::tap(*boss->loginBtn());
    EXPECT_TRUE(hudShownFor("请输入合法的手机号码", 1.0));
    uitest::deleteBackward(*boss->phoneField(), 5);
    uitest::typeText(*boss->phoneField(), StoreSim::kOneStoreBossPhone);
    // The phone is valid now and the code one digit short, so the complaint moves on to the code,
    // still without a request.
    uitest::typeText(*boss->codeField(), "12345");
    uitest::tap(*boss->loginBtn());
    EXPECT_TRUE(hudShownFor("验证码输入错误", 1.0));
    EXPECT_TRUE(sim->requestsTo("/sdm/vcode/verifyCode.action").empty());

    // A wrong code: the session is reset, with no store list.
    uitest::typeText(*boss->codeField(), "9");
    ASSERT_EQ(boss->codeField()->text(), "123459");
    uitest::tap(*boss->loginBtn());
    EXPECT_TRUE(hudShownFor("验证码错误，请稍候再试", 1.0));
    EXPECT_TRUE(boss->loginBtn()->isEnabled());
    EXPECT_FALSE(MCAccount::currentAccount()->severalCompanyInfos.has_value());

    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    uitest::tap(*boss->loginBtn());
    EXPECT_TRUE(hudShownFor("网络错误，请稍候再试", 1.0));
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);

    // A verified phone that owns no store is told so; nothing is signed in.
    sim->overridePath("/sdm/vcode/verifyCode.action",
                      {{"json", {{"returnCode", "00"}, {"data", {{"tokenId", "T1"}, {"companyInfo", Json::array()}}}}}});
    uitest::tap(*boss->loginBtn());
    EXPECT_TRUE(hudShownFor("该手机号下没有可登录的门店", 1.0));
    EXPECT_TRUE(sim->requestsTo("/lhmc/login.action").empty());
    EXPECT_EQ(top<MCBossSigninVC>(), boss);
}

TEST_F(BossSigninTest, SignInFailures) {
    uitest::typeText(*boss->phoneField(), StoreSim::kOneStoreBossPhone);
    uitest::typeText(*boss->codeField(), StoreSim::kOneStoreBossSmsCode);

    // "times" 1 spends the override on a single request, so the next attempts get the simulator's
    // normal answer without clearing it. The typed phone and code are reused for the four attempts
    // of this test.
    sim->overridePath("/lhmc/login.action", {{"returnCode", "05"}, {"times", 1}});
    uitest::tap(*boss->loginBtn());
    EXPECT_TRUE(hudShownFor("登录失败，请稍候再试", 1.0));

    // No network once the code is verified: the verification answer is held
    // while the network goes.
    sim->overridePath("/sdm/vcode/verifyCode.action", {{"delayMs", 30000}, {"times", 1}});
    uitest::tap(*boss->loginBtn());
    // Two verifications: one from the attempt above and the one now held. The network may go down
    // only after the second has been sent, or the failure would come before the verification.
    ASSERT_TRUE(waitFor([] { return sim->requestsTo("/sdm/vcode/verifyCode.action").size() == 2; }));
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    sim->release();
    EXPECT_TRUE(hudShownFor("网络错误，请稍候再试", 1.0));
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    // Still the one request from the "05" attempt: the second attempt stopped before asking to
    // sign in.
    EXPECT_EQ(sim->requestsTo("/lhmc/login.action").size(), 1u);

    // Push registration refused: the store is saved, the screen stays.
    sim->overridePath("/wpnq/registerLHMC.action", {{"returnCode", "01"}, {"times", 1}});
    uitest::tap(*boss->loginBtn());
    EXPECT_TRUE(hudShownFor("注册消息中心失败，请稍候再试...", 2.0));
    EXPECT_EQ(MCAccount::currentAccount()->entId, "E1001");
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeBoss);
    EXPECT_EQ(count(kMCSignInNotification), 0);
    EXPECT_EQ(top<MCBossSigninVC>(), boss);

    // A failed store profile still completes the sign-in, without functions.
    sim->overridePath("/web/companyInfo/query.action", {{"status", 500}});
    uitest::tap(*boss->loginBtn());
    // The count was still 0 after the three failed attempts, so this 1 belongs to the fourth.
    ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) == 1; }));
    // No value at all, as opposed to an empty list: code reading the functions or devices must
    // allow for them being absent after a completed sign-in.
    EXPECT_FALSE(MCAccount::currentAccount()->companyFunctionsRight.has_value());
    EXPECT_FALSE(MCAccount::currentAccount()->deviceList.has_value());
}

// The verification answered after the screen has gone (a new root took the
// window while the answer was held): the stores it names are kept in the
// account, the HUD is taken down, and nothing goes on to sign in.
TEST_F(BossSigninTest, AVerificationAnsweredAfterTheScreenWentKeepsTheStoresAndEndsItsHud) {
    sim->overridePath("/sdm/vcode/verifyCode.action", {{"delayMs", 3000}, {"times", 1}});
    typeAndLogin(*boss, StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode);
    ASSERT_TRUE(waitFor([] { return !sim->requestsTo("/sdm/vcode/verifyCode.action").empty(); }));
    // The log entry is shared, so it can be examined after the HUD and its screen are gone. The
    // loop keeps the last entry with this text.
    std::shared_ptr<ProgressHud::LogEntry> busy;
    for (const auto& entry : ProgressHud::log())
        if (entry->text == "正在登录，请稍候...") busy = entry;
    ASSERT_TRUE(busy);

    // The weak pointer watches the screen without holding it. The fixture's own reference goes
    // first; replacing the root then drops the old stack, and with it the screen.
    std::weak_ptr<MCBossSigninVC> weak = boss;
    boss.reset();
    window().setRootViewController(std::make_shared<MCBaseVC>());
    testenv::advance(0.5);
    ASSERT_TRUE(weak.expired()) << "the screen is really gone";
    // The gone screen's HUD is off the window (its request's way out also
    // takes it down with the screen).
    EXPECT_FALSE(ProgressHud::HUDForView(window())) << "no HUD of the gone screen stays";

    // Only half a second of the 3-second delay has passed, so the answer is still held and arrives
    // after the screen's end.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    const auto stores = MCAccount::currentAccount()->severalCompanyInfos;
    ASSERT_TRUE(stores.has_value());
    EXPECT_EQ(stores->size(), 2u);
    // The entry has a time once hiding was requested.
    EXPECT_TRUE(busy->hideRequestedAt) << "the answer takes the HUD down";
    EXPECT_TRUE(sim->requestsTo("/lhmc/login.action").empty());
    EXPECT_EQ(top<MCCompanySelectVC>(), nullptr);
}

TEST_F(BossSigninTest, ExpiredSignInReturnsToTheStaffScreen) {
    // Set before the login tap, since that one tap leads on to the sign-in request. The "111"
    // answer has the same outcome here as on the store list: session cleared, staff sign-in on
    // top.
    sim->overridePath("/lhmc/login.action", {{"returnCode", "111"}});
    typeAndLogin(*boss, StoreSim::kOneStoreBossPhone, StoreSim::kOneStoreBossSmsCode);
    ASSERT_TRUE(waitFor([&] { return top<MCEmployeeSigninVC>() != nullptr; }));
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
    EXPECT_FALSE(MCAccount::currentAccount()->token.has_value());
    EXPECT_EQ(count(kMCSignInNotification), 0);
}

TEST_F(BossSigninTest, HotlineOffersTheCall) {
    uitest::tap(*boss->callPhoneBtn());
    // The application object records the URLs it is asked to open, so the call can be checked by
    // the one entry the tap leaves.
    const auto& urls = UIApplication::sharedApplication().openedURLs();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], "tel:" + BuildSettings::hotlineDial());
    // The popup shows the number as the sign-in screen does, not its digits.
    auto popup = UIApplication::sharedApplication().phoneNumberPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(BuildSettings::hotline(), "400-000-0000");
    // The two forms differ by the dashes, so finding the first and not the second proves which one
    // the popup displays.
    EXPECT_TRUE(uitest::findViewWithText(*popup, BuildSettings::hotline()));
    EXPECT_FALSE(uitest::findViewWithText(*popup, BuildSettings::hotlineDial()));
}
