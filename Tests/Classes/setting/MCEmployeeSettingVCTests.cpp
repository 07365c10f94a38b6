// The employee's "我的店铺" against the store simulator: badges, caption and
// rows by the rights and functions (rebuilt on appearance and when the
// application becomes active), the activity label from the stored rules, the
// magnified code saved to the album, sign-out and where the rows lead (the
// new-order switch is in MCStoreSettingVCTests, with the boss's screen).

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/print/KQBLEManager.h"
#include "Classes/setting/MCEmployeeSettingVC.h"
#include "Platform/Device/AVMetadataObject.h"
#include "Platform/Device/BarcodeDecoder.h"
#include "Platform/Device/PhotoAlbum.h"
#include "Platform/Device/VideoFrame.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

namespace {

constexpr const char* kActivityPath = "/web/catering/getReturnCouponActivityInfo.action";
constexpr const char* kBalancePath = "/order/queryAccountJournal.action";
constexpr const char* kSignOutPath = "/lhmc/staffLoginOut.action";

// SetUp leaves an employee with rights 6. A test that needs other rights calls employee() again
// before open(), because the screen reads the account when it appears. The fixture owns nav and
// window, so the screen stays in its window after open() has returned.
class EmployeeSettingTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        // The storyboard requests and the HUD log are kept statically. Entries left by an earlier
        // test would otherwise be found by asked() and hudWithText().
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
        // A staff phone of E1001 on a live session (the boss's session serves the requests).
        ASSERT_TRUE(signInOneStoreBoss());
        // The functions are loaded before employee() runs, because employee() may take "order" out
        // of that list.
        ASSERT_TRUE(loadStoreFunctions());
        employee(6, "前台收银", true);
    }
    void TearDown() override {
        // The album test's saver captures that test's local vectors by reference, so it must not
        // outlive the test.
        PhotoAlbum::setSaverForTesting(nullptr);
        // The screen is taken off the window first. The run until idle afterwards lets work still
        // queued finish before the next test starts.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }

    // Rewrites the current account in place and saves it, without telling an open screen. The
    // rights are a bit mask: 1 gives 验, 2 gives 返 and 4 gives 单, so 6 is 返 and 单. Passing
    // orderFunction as true leaves the function list as it is; it does not put back an "order"
    // erased by an earlier call.
    static void employee(NSInteger rights, const std::string& device, bool orderFunction) {
        auto account = MCAccount::currentAccount();
        account->loginType = MCLoginTypeEmployee;
        account->accountRights = rights;
        account->deviceName = device;
        account->entShortName = "鹭禾小馆";
        if (!orderFunction && account->companyFunctionsRight) {
            auto& fns = *account->companyFunctionsRight;
            fns.erase(std::remove_if(fns.begin(), fns.end(), [](const auto& f) { return f->funType == "order"; }),
                      fns.end());
        }
        account->save();
    }

    // The tab's screen in its navigation controller in the window, appeared and answered.
    std::shared_ptr<MCEmployeeSettingVC> open() {
        auto vc = std::dynamic_pointer_cast<MCEmployeeSettingVC>(
            UIStoryboard::storyboardWithName("EmployeeSetting")->instantiateInitialViewController());
        EXPECT_TRUE(vc) << "the initial screen of \"EmployeeSetting\"";
        // A fatal assertion cannot be used in a function that returns a value, so a failed cast is
        // recorded above and null is returned. Callers that loop over cases check for it.
        if (!vc) return nullptr;
        // A further call replaces nav and window, which gives a test with several cases a new
        // screen for each case.
        nav = std::make_shared<KQNavigationController>(vc);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
        return vc;
    }
    // Lets the appearance run first so that its requests are sent, then has them answered, then
    // leaves time for what the answers set off.
    static void settle() {
        testenv::advance(0.5);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        // The condition is never true, so this runs for the full 0.05 instead of stopping early.
        testenv::runUntil([] { return false; }, 0.05);
        testenv::advance(0.1);
    }

    // The rows are read from the model, not from the cells. at(0) throws when there is no group,
    // so a screen without rows fails the test instead of reading past the end.
    static std::vector<std::string> titles(MCEmployeeSettingVC& vc) {
        std::vector<std::string> out;
        for (const auto& item : vc.settingGroups().at(0)->settingItems) out.push_back(item->title);
        return out;
    }
    // The item's index in group 0 serves as the row in section 0, so this holds as long as the
    // table shows the items in the model's order. The result is null when no item has the title or
    // the cell is of another type.
    static std::shared_ptr<KTSettingCell> cell(MCEmployeeSettingVC& vc, const std::string& title) {
        const auto& items = vc.settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->title == title)
                return std::dynamic_pointer_cast<KTSettingCell>(
                    vc.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)));
        return nullptr;
    }
    // A missing row gives "<no row>", which differs from the empty text of a row without a label.
    // A case that expects "" therefore still fails when the row itself is gone.
    static std::string label(MCEmployeeSettingVC& vc, const std::string& title) {
        auto c = cell(vc, title);
        return c ? c->labelView()->text().value_or("") : std::string("<no row>");
    }
    // The texts come in the order of rightFlags, so comparing the lists checks the order of the
    // badges as well as which are visible.
    static std::vector<std::string> badges(MCEmployeeSettingVC& vc) {
        std::vector<std::string> out;
        for (const auto& flag : vc.rightFlags)
            if (!flag->isHidden()) out.push_back(flag->text().value_or(""));
        return out;
    }
    // Searches from the newest entry back, matching the entry's text or one of its texts. The
    // entry is shared, so a test can keep it and look later at whether a hide was requested.
    static std::shared_ptr<ProgressHud::LogEntry> hudWithText(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)->text == text || std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end())
                return *it;
        return nullptr;
    }
    // Lists the storyboard requests since the last reset in the order they were made, as
    // "storyboard/identifier".
    static std::vector<std::string> asked() {
        std::vector<std::string> out;
        for (const auto& r : UIStoryboard::requests()) out.push_back(r.storyboard + "/" + r.identifier);
        return out;
    }
    // What a camera reads from the picture laid on white.
    static std::string readCode(const UIImagePtr& image) {
        // The two failure texts in this function tell a missing picture from one that holds no
        // readable code.
        if (!image) return "<no picture>";
        const int w = image->pixelWidth(), h = image->pixelHeight(), m = 20;
        // A QR reader needs a light border around the code, so 20 white pixels are added on each
        // side. A picture of 100 by 100 becomes 140 by 140, and its first pixel lands at index 20
        // * 140 + 20 = 2820.
        std::vector<std::uint8_t> lum(static_cast<std::size_t>((w + 2 * m) * (h + 2 * m)), 255);
        // The top byte of the pixel is its alpha, and a pixel more than about half opaque counts
        // as black whatever its colour. Transparent ones keep the white of the buffer, which suits
        // a code drawn on a clear ground.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((image->pixelARGB(x, y) >> 24) > 0x80) lum[static_cast<std::size_t>((y + m) * (w + 2 * m) + x + m)] = 0;
        auto frame = VideoFrame::fromGray(w + 2 * m, h + 2 * m, lum);
        auto found = BarcodeDecoder::decode(frame, {AVMetadataObjectTypeQRCode});
        return found.empty() ? "<nothing read>" : found.front()->stringValue().value_or("");
    }

    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(EmployeeSettingTest, RightsGiveBadgesCaptionAndRows) {
    struct Case {
        NSInteger rights;
        bool orderFunction;
        std::vector<std::string> badges;
        bool caption;
        std::vector<std::string> rows;
    };
    // Badges and caption follow the rights; 打印机设置 follows the store's order function instead.
    // Rights 5 is 1 + 4: the badges are 验 and 单, bit 4 brings the caption and the new-order row,
    // and 返券活动 is absent because bit 2 is clear. Rights 0 with the order function still has the
    // printer row.
    const std::vector<Case> cases = {
        {1, true, {"验"}, false, {"今日汇总", "打印机设置"}},
        {1, false, {"验"}, false, {"今日汇总"}},
        {6, true, {"返", "单"}, true, {"今日汇总", "返券活动", "有新订单时弹窗提示我", "打印机设置"}},
        {6, false, {"返", "单"}, true, {"今日汇总", "返券活动", "有新订单时弹窗提示我"}},
        {0, true, {}, false, {"今日汇总", "打印机设置"}},
        // Return coupons and orders each alone: every badge and row keyed to its own bit.
        {2, true, {"返"}, false, {"今日汇总", "返券活动", "打印机设置"}},
        {4, true, {"单"}, true, {"今日汇总", "有新订单时弹窗提示我", "打印机设置"}},
        {5, true, {"验", "单"}, true, {"今日汇总", "有新订单时弹窗提示我", "打印机设置"}},
        {7, true, {"验", "返", "单"}, true, {"今日汇总", "返券活动", "有新订单时弹窗提示我", "打印机设置"}},
    };
    // Indexed like rightFlags: 验, 返, 单.
    const std::vector<UIColorPtr> colours = {UIColor::colorWithRed(0, 170 / 255.0, 1, 1),
                                             UIColor::colorWithRed(0, 240 / 255.0, 1, 1),
                                             UIColor::colorWithRed(1, 122 / 255.0, 122 / 255.0, 1)};
    for (const auto& c : cases) {
        SCOPED_TRACE("rights " + std::to_string(c.rights) + (c.orderFunction ? " with" : " without") + " orders");
        // An earlier case may have erased "order" from the functions, and employee() has no way to
        // add it, so the list is loaded again for each case.
        ASSERT_TRUE(loadStoreFunctions());
        employee(c.rights, "前台收银", c.orderFunction);
        // Cleared after the loading above, so the counts below belong to this screen's opening
        // alone.
        sim->clearRequests();
        auto vc = open();
        ASSERT_TRUE(vc);
        EXPECT_EQ(badges(*vc), c.badges);
        for (std::size_t i = 0; i < 3; ++i) {
            if (!vc->rightFlags[i]->isHidden()) {
                EXPECT_TRUE(vc->rightFlags[i]->backgroundColor()->isEqual(*colours[i])) << i;
            }
        }
        EXPECT_EQ(!vc->qrLabel.lock()->isHidden(), c.caption);
        EXPECT_EQ(titles(*vc), c.rows);
        EXPECT_EQ(vc->merchantNameLabel.lock()->text(), std::optional<std::string>("鹭禾小馆"));
        EXPECT_EQ(vc->deviceName.lock()->text(), std::optional<std::string>("前台收银"));
        EXPECT_TRUE(sim->requestsTo(kBalancePath).empty()) << "employees get no balance";
        // The activity is asked for once whatever the rights, even in the cases where the 返券活动 row
        // is not shown.
        EXPECT_EQ(sim->requestsTo(kActivityPath).size(), 1u);
    }
}

TEST_F(EmployeeSettingTest, RowsFollowRightsChangedWhileTheScreenLives) {
    // Replaces the rights 6 from SetUp before the screen is first built.
    employee(1, "前台收银", true);
    auto vc = open();
    ASSERT_EQ(badges(*vc), std::vector<std::string>{"验"});

    // The boss gives orders and return coupons and renames the phone (a push stores it in the account).
    employee(6, "吧台", true);
    EXPECT_EQ(badges(*vc), std::vector<std::string>{"验"}) << "nothing changes by itself";
    // Cleared here so that the single activity request counted below is the one made on becoming
    // active, not the one from open().
    sim->clearRequests();
    UIApplication::sharedApplication().becomeActive();
    settle();
    EXPECT_EQ(badges(*vc), (std::vector<std::string>{"返", "单"}));
    EXPECT_FALSE(vc->qrLabel.lock()->isHidden());
    EXPECT_EQ(vc->deviceName.lock()->text(), std::optional<std::string>("吧台"));
    EXPECT_EQ(titles(*vc), (std::vector<std::string>{"今日汇总", "返券活动", "有新订单时弹窗提示我", "打印机设置"}));
    EXPECT_EQ(sim->requestsTo(kActivityPath).size(), 1u);

    // Rights taken away show on the next appearance.
    employee(0, "吧台", true);
    // Pushing another screen and popping it makes the same MCEmployeeSettingVC appear again. A new
    // instance would not show whether the old rows are replaced.
    auto other = std::make_shared<MCBaseVC>();
    nav->pushViewController(other, false);
    testenv::advance(0.5);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(badges(*vc).empty());
    EXPECT_EQ(titles(*vc), (std::vector<std::string>{"今日汇总", "打印机设置"}));
    EXPECT_EQ(vc->settingGroups().size(), 1u) << "the rows are rebuilt, not added again";
}

TEST_F(EmployeeSettingTest, ActivityLabelFromTheStoredRules) {
    auto rule = [](const char* amount, const char* content, const char* id) {
        auto r = std::make_shared<MCCouponRuleInfo>();
        r->amount = amount;
        r->couponContent = content;
        r->ruleId = id;
        r->isDeleted = "0";
        return r;
    };
    struct Case {
        const char* name;
        Json reply;
        std::vector<std::shared_ptr<MCCouponRuleInfo>> stored;
        std::string label;
    };
    const Json running = {{"returnCode", "00"}, {"data", {{"status", "1"}}}};
    // The row gets a label when the activity runs and exactly one rule is stored: amount 100 with
    // content 10 reads 满100元返10元. With two rules, none, a status of "0" or a refused request, the
    // label stays empty.
    const std::vector<Case> cases = {
        {"running, one rule", running, {rule("100", "10", "r1")}, "满100元返10元"},
        {"running, two rules", running, {rule("100", "10", "r1"), rule("200", "30", "r2")}, ""},
        {"running, no rule", running, {}, ""},
        {"never started", {{"returnCode", "00"}, {"data", {{"status", "0"}}}}, {rule("100", "10", "r1")}, ""},
        {"refused", {{"returnCode", "99"}}, {rule("100", "10", "r1")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules are in place before open(), since the label is made from the stored ones. The
        // call also removes the rules of the case before.
        ASSERT_TRUE(MCDBManager::sharedInstance()->deleteAndInsertCouponRules(c.stored));
        sim->overridePath(kActivityPath, {{"json", c.reply}});
        auto vc = open();
        // Waits for the expected label but ignores the result, so that the check below can report
        // the text that is really there.
        testenv::runUntil([&] { return label(*vc, "返券活动") == c.label; }, 2.0);
        EXPECT_EQ(label(*vc, "返券活动"), c.label);
    }
    // The screen stores no rules of its own: what the server sent is not written.
    sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"}, {"data", {{"status", "1"}, {"rules", Json::array()}}}}}});
    // The reply carries an empty list of rules while the table holds r9. Had the screen written
    // the reply, no rule would be left and the label would be empty, as in "running, no rule".
    ASSERT_TRUE(MCDBManager::sharedInstance()->deleteAndInsertCouponRules({rule("50", "5", "r9")}));
    auto vc = open();
    testenv::runUntil([&] { return label(*vc, "返券活动") == "满50元返5元"; }, 2.0);
    EXPECT_EQ(label(*vc, "返券活动"), "满50元返5元");
}

TEST_F(EmployeeSettingTest, TheStoresCodeMagnifiesAndSavesToTheAlbum) {
    auto vc = open();
    // Both the small and the magnified code are decoded and compared with this address, so a
    // picture that merely looks like a code does not pass.
    const std::string site = BuildSettings::mobileSiteHost() + "E1001";
    EXPECT_EQ(MCEmployeeSettingVC::microSiteAddress(), site);
    // The small code is drawn off the main thread and arrives on the button.
    auto button = vc->qrImageBtn.lock();
    ASSERT_TRUE(testenv::runUntil([&] { return button->backgroundImageForState(UIControlStateNormal) != nullptr; }));
    EXPECT_EQ(readCode(button->backgroundImageForState(UIControlStateNormal)), site);

    std::vector<UIImagePtr> saved;
    std::vector<PhotoAlbumCompletion> answers;
    // The saver keeps the completion instead of calling it. The test then decides when the album
    // answers and can look at the screen in between.
    PhotoAlbum::setSaverForTesting([&](const UIImagePtr& image, PhotoAlbumCompletion done) {
        saved.push_back(image);
        answers.push_back(std::move(done));
    });
    struct Case {
        const char* name;
        std::shared_ptr<NSError> error;
        const char* message;
    };
    // A null error stands for success; any other goes to the failure message, here a denied
    // access.
    const std::vector<Case> cases = {
        {"saved", nullptr, "保存完毕"},
        {"refused", NSError::errorWithDomain(PhotoAlbum::kErrorDomain, PhotoAlbum::AccessDenied, "no access"), "保存失败..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::tap(*button);
        auto magnify = vc->magnifyView();
        ASSERT_TRUE(magnify);
        EXPECT_EQ(magnify->superview(), window.get()) << "over the whole window";
        EXPECT_EQ(magnify->frame(), window->bounds());
        testenv::advance(0.3);
        auto image = magnify->imageView.lock()->image();
        EXPECT_EQ(readCode(image), site);
        // Compares the picture's pixels directly with the view's width, with one pixel allowed for
        // rounding.
        EXPECT_NEAR(image->pixelWidth(), magnify->imageView.lock()->bounds().size.width, 1) << "as wide as its view";

        const std::size_t before = saved.size();
        uitest::tap(*magnify->saveButton());
        EXPECT_FALSE(magnify->superview()) << "closed at once, before the album answers";
        ASSERT_EQ(saved.size(), before + 1);
        // Compares the pointers: the picture handed to the album is the one on show, not a second
        // drawing of it.
        EXPECT_EQ(saved.back(), image);
        // The message must wait for the album. It appears once the kept completion is called on
        // the next line.
        EXPECT_FALSE(hudWithText(c.message));
        answers.back()(c.error);
        auto hud = hudWithText(c.message);
        ASSERT_TRUE(hud);
        // The magnifier has already left the window by now, so the message is shown on the
        // screen's own view.
        EXPECT_EQ(hud->host, vc->view().get());
        EXPECT_EQ(hud->hideDelay, std::optional<double>(0.65));
        // Goes past the 0.65 hide delay, so the message is finished before the log is emptied for
        // the next case.
        testenv::advance(1.0);
        ProgressHud::resetLogForTesting();
    }

    // Close, and the general "close every popup".
    uitest::tap(*button);
    auto magnify = vc->magnifyView();
    uitest::tap(*magnify->closeButton());
    EXPECT_FALSE(magnify->superview());
    uitest::tap(*button);
    // Asked for again after the tap, so the test does not rely on the closed view being used a
    // second time.
    magnify = vc->magnifyView();
    ASSERT_TRUE(magnify->superview());
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
    EXPECT_FALSE(magnify->superview());
    // The two pictures come from the two cases of the loop above; neither way of closing has added
    // a third.
    EXPECT_EQ(saved.size(), 2u) << "closing saves nothing";
}

TEST_F(EmployeeSettingTest, SignOutAsksThenSignsOutWhateverTheServerSays) {
    for (bool serverFails : {false, true}) {
        SCOPED_TRACE(serverFails ? "server fails" : "server answers");
        // The first round uses the session from SetUp and ends signed out, so the second needs a
        // new sign-in and the employee's account again.
        if (serverFails) {
            ASSERT_TRUE(signInOneStoreBoss());
            employee(6, "前台收银", true);
            sim->overridePath(kSignOutPath, {{"status", 500}});
        }
        // The first round leaves the counter at 1.
        signouts = 0;
        auto vc = open();
        sim->clearRequests();

        // "取消" closes the question and nothing more.
        uitest::tap(*vc->signOutBtn.lock());
        testenv::advance(0.5);
        auto* alert = uitest::findFirst<MCAlertView>(*window);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->titleLabel()->text(), std::optional<std::string>("您确定要退出吗？"));
        EXPECT_EQ(alert->subTitle()->text(), std::optional<std::string>("退出后，再次登录需要重新授权"));
        EXPECT_EQ(alert->leftBtn()->currentTitleText(), "确定");
        uitest::tap(*alert->rightBtn());
        EXPECT_FALSE(uitest::findFirst<MCAlertView>(*window)) << "closed at once";
        // The network is run out before the check, so a request sent with some delay would still
        // be seen.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(sim->requestsTo(kSignOutPath).empty());

        uitest::tap(*vc->signOutBtn.lock());
        testenv::advance(0.5);
        // Looked up again, because the earlier raw pointer belongs to the question that was
        // closed.
        alert = uitest::findFirst<MCAlertView>(*window);
        ASSERT_TRUE(alert);
        uitest::tap(*alert->leftBtn());
        EXPECT_FALSE(uitest::findFirst<MCAlertView>(*window));
        auto hud = hudWithText("正在退出登录，请稍候...");
        ASSERT_TRUE(hud);
        // Checked between the tap and the network run, while the request is still unanswered. An
        // application that signed out at once would already show 1 here.
        EXPECT_EQ(signouts, 0) << "only once the server answered";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo(kSignOutPath).size(), 1u);
        // Holds for the 500 as well: a failed request ends the session on the phone just like a
        // successful one.
        EXPECT_EQ(signouts, 1);
        EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
        // The entry taken before the answer is still held, so it tells whether a hide was
        // requested at some point during the sign-out.
        EXPECT_FALSE(hud->hideRequestedAt) << "the HUD stays until the sign-in screen replaces the shell";
    }
}

TEST_F(EmployeeSettingTest, RowsAndFooterLeadToTheirScreens) {
    auto vc = open();
    struct Case {
        const char* row;
        std::string asked;
    };
    const std::vector<Case> cases = {
        {"今日汇总", "EmployeeReport/MCEmployeeReportIndexVC"},
        {"返券活动", "Setting/MCReturnCouponSettingVC"},
        {"打印机设置", "print/MCPrintSettingIndexVC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Emptied before each tap, so the first request in the log is the screen this row asked
        // for. Only the first is compared, because the opened screen may ask for more.
        UIStoryboard::resetForTesting();
        uitest::tap(*MC_REQUIRE(cell(*vc, c.row)));
        testenv::advance(0.5);
        ASSERT_FALSE(asked().empty());
        EXPECT_EQ(asked().front(), c.asked);
        // Going back is skipped if the tap pushed nothing, as the screen is then still on top.
        if (nav->topViewController() != vc) nav->popToViewController(vc, false);
        settle();
    }
    EXPECT_EQ(label(*vc, "打印机设置"), "未连接");
    NSNotificationCenter::defaultCenter().postNotificationName(KQBLEConnectionDidConnectedNotification, nullptr);
    EXPECT_EQ(label(*vc, "打印机设置"), "未连接") << "asks the print manager, which has no printer";

    // The footer: hotline, about.
    auto call = vc->serverCallBtn.lock();
    EXPECT_EQ(call->currentAttributedTitle()->string(), "客服热线：" + BuildSettings::hotline());
    // The button ends 15 points from the right edge: on a screen 375 wide its right side lies at
    // 360.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(call->frame()), UIScreen::mainScreen().bounds().size.width - 15);
    // The application's list of opened addresses may already hold entries, so the tap is measured
    // as one more than before.
    const auto before = UIApplication::sharedApplication().openedURLs().size();
    uitest::tap(*call);
    ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), before + 1);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel:" + BuildSettings::hotlineDial());
    // A popup left open would lie over the screen during the pan and the tap that follow.
    if (auto popup = UIApplication::sharedApplication().phoneNumberPopup())
        if (auto* close = uitest::findButtonWithTitle(*popup, "知道了")) uitest::tap(*close);

    UIStoryboard::resetForTesting();
    auto table = vc->tableView();
    const CGRect tb = table->bounds();
    // Drags from near the bottom of the table to near its top to bring the end of the footer into
    // view. A scroll view's bounds start at its content offset, so the points are counted from
    // tb.origin.y and not from zero.
    uitest::pan(*table, CGPointMake(CGRectGetMidX(tb), tb.origin.y + tb.size.height - 20),
                CGPointMake(CGRectGetMidX(tb), tb.origin.y + 20));
    // Lets the scrolling come to rest, so that the button does not move under the tap.
    testenv::advance(2.0);
    uitest::tap(*vc->aboutAppBtn.lock());
    EXPECT_EQ(asked(), std::vector<std::string>{"Setting/MCAboutVC"});
}

} // namespace
