#include "Classes/core/MCBossIndexVC.h"
#include "Classes/core/MCBossMainVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/setting/MCScanErrorVC.h"
#include "Classes/setting/MCScanSuccessVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/core/HomeTestFixture.h"

#include <httplib.h>

#include <cstdlib>

namespace {

class BossHomeTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        // What the boss sign-in stores from the store's information.
        editAccount([](MCAccount& a) { a.entShortName = "鹭禾小馆"; });
        addFunction("order");
        addFunction("pay");
    }

    // Makes the boss root, shows it and waits for the first figures.
    void open() {
        root = MCBossMainVC::mainVC();
        show(root);
        home = std::dynamic_pointer_cast<MCBossIndexVC>(root->viewControllers().front());
        ASSERT_TRUE(home);
        ASSERT_TRUE(testenv::runUntil([&] { return requestCount(kBrief) >= 1 && !busy(); }));
    }
    bool busy() const { return home && ProgressHud::HUDForView(*home->view()) != nullptr; }
    // Back to the home, once its figures have come again.
    void backHome() {
        root->popToRootViewControllerAnimated(false);
        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runUntil([&] { return !busy(); }));
    }
    UIViewController::Ptr top() const { return root->topViewController(); }

    // Taps a tile (once the figures' busy HUD no longer covers the home) and
    // waits for the push slide.
    void tapTile(const std::shared_ptr<UIButton>& tile) {
        ASSERT_TRUE(testenv::runUntil([&] { return !busy(); }));
        uitest::tap(*tile);
        testenv::advance(0.4);
    }

    // Opens the scanner of a tile with the camera seeing nothing, and lets
    // the slide run. The scanner's session is made on a worker thread; it is
    // waited for on a still clock, so the session starts when the tile was
    // tapped and its frames come every frame interval from then, whatever
    // the speed of the threads.
    void openScanner(const std::shared_ptr<UIButton>& tile) {
        camera->showNothing();
        ASSERT_TRUE(testenv::runUntil([&] { return !busy(); }));
        uitest::tap(*tile);
        scanner = std::dynamic_pointer_cast<KQQRScanVC>(top());
        ASSERT_TRUE(scanner) << "the scanner opens at once";
        ASSERT_TRUE(testenv::runUntil([&] { return scanner->session() && scanner->session()->isRunning(); }));
        testenv::advance(0.4); // four frame intervals: the slide is over with a frame
    }
    // The camera sees `code`: the next frame, one interval on, brings it, so
    // the code is read at that moment of the clock (its decoding is waited
    // for with the clock still).
    void showCode(const std::string& code) {
        cameraSees(code);
        testenv::advance(camera->frameInterval());
    }

    // Opens the authorisation scanner, lets the camera read `code`, and
    // returns once the scanner is gone from the stack.
    void scanAuthCode(const std::string& code) {
        openScanner(home->scanCodeAuthorButton);
        showCode(code);
        ASSERT_TRUE(testenv::runUntil([&] { return top() == home; })) << "the code was never read";
    }

    // Today's summary (今日汇总) as the store reports it to the signed-in boss.
    static Json todaySummaryOfTheStore() {
        httplib::Client client("127.0.0.1", sim->port());
        client.set_url_encode(false);
        const std::string path = "/s1/web/catering/getTodaySum.action;jsessionid=" +
                                 MCAccount::currentAccount()->sessionId.value_or("");
        auto res = client.Post(path.c_str(), httplib::Params{});
        return res && res->status == 200 ? Json::parse(res->body, nullptr, false) : Json();
    }

    static constexpr const char* kBrief = "/web/catering/getTodayCouponStatistics.action";
    std::shared_ptr<MCBossMainVC> root;
    std::shared_ptr<MCBossIndexVC> home;
    std::shared_ptr<KQQRScanVC> scanner;
};

std::string attributedFontSizes(const NSAttributedString& text) {
    std::string out;
    for (const auto& run : text.runs()) {
        if (!out.empty()) out += ",";
        out += utf16Substring(text.string(), run.range) + ":" +
               (run.attributes.font ? std::to_string(static_cast<int>(run.attributes.font->pointSize())) : "-");
    }
    return out;
}

// ---- today's figures ------------------------------------------------------------------

TEST_F(BossHomeTest, ShowsTodaysFiguresOfTheStoreWithTheIncomeInYuan) {
    open();
    EXPECT_EQ(home->title(), std::optional<std::string>("鹭禾小馆"));
    // E1001's 14 orders of today (none cancelled), 100100 fen in all.
    EXPECT_EQ(home->todayOrderNumLabel->text(), "14");
    // 100100 fen, the digits after the point at half size.
    ASSERT_TRUE(home->todayIncomeNumLabel->attributedText());
    EXPECT_EQ(attributedFontSizes(*home->todayIncomeNumLabel->attributedText()), "1001.:34,00:17");
    // The same day as today's summary tells it.
    const Json summary = todaySummaryOfTheStore();
    ASSERT_EQ(summary.value("returnCode", ""), "00") << summary.dump();
    EXPECT_EQ(summary["orderDetail"]["orderCount"], 14);
    EXPECT_EQ(summary["orderDetail"]["totalExpanseByFen"], 100100);
    EXPECT_EQ(home->todayReturnVoucherNumLabel->text(),
              std::to_string(summary["returnCouponDetail"]["sendNum"].get<long long>()));
    // Verified coupons and verified return coupons together.
    EXPECT_EQ(home->todayVerifyVoucherNumLabel->text(),
              std::to_string(summary["couponDetail"]["verifyNum"].get<long long>() +
                             summary["returnCouponDetail"]["verifyNum"].get<long long>()));
    EXPECT_EQ(home->todayOrderDescriptLabel->text(), "今日订单");
    EXPECT_EQ(home->todayIncomeDescriptLabel->text(), "今日收入（元）");
    EXPECT_NE(lastHudWithText("正在获取数据，请稍候..."), nullptr);
}

TEST(BossHomeFigures, FenBecomeYuanWithExactlyTwoDecimals) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"0", "0.00"},           {"100", "1.00"},
        {"12345", "123.45"},     {"5", "0.05"},
        {"-250", "-2.50"},       {"  42", "0.42"},
        {"12ab", "0.12"},        {"abc", "0.00"},
        {std::nullopt, "0.00"},  {"900719925474099312", "9007199254740993.12"},
        {"99999999999999999999", "--"},
    };
    for (const auto& [fen, yuan] : cases) {
        SCOPED_TRACE(fen.value_or("(nil)"));
        EXPECT_EQ(MCBossIndexVC::yuanText(fen), yuan);
    }
    EXPECT_EQ(attributedFontSizes(*MCBossIndexVC::incomeText("0.00")), "0.:34,00:17");
    EXPECT_EQ(attributedFontSizes(*MCBossIndexVC::incomeText("7")), "7:34");
}

TEST_F(BossHomeTest, FailedFiguresKeepWhatWasShownAndSayWhy) {
    open();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"server code", [&] { sim->overridePath(kBrief, {{"returnCode", "05"}}); }, "服务器异常，请稍候再试"},
        {"no network", [] { Reachability::setOverrideForTesting(NetworkStatus::NotReachable); }, "网络异常，请稍候再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        home->loadCompanyBriefInfo();
        ASSERT_TRUE(testenv::runUntil([&] { return lastHudWithText(c.toast) != nullptr; }));
        testenv::advance(0.6);
        auto toast = lastHudWithText(c.toast);
        ASSERT_TRUE(toast->duration());
        EXPECT_NEAR(*toast->duration(), 0.5, 0.01);
        EXPECT_EQ(home->todayOrderNumLabel->text(), "14");
        EXPECT_EQ(home->todayIncomeNumLabel->text(), "1001.00");
        sim->clearOverride(kBrief);
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    }
}

// Offline before any figure came: no figure shows as if it were today's
// ("--", not 0 and 0.00) and the reason stays on the panel, not for 0.5 s
// only; the first fetch that succeeds puts the figures in its place.
TEST_F(BossHomeTest, BeforeAnyFigureCameAFailureShowsNoFiguresAndALastingReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no network", [] { Reachability::setOverrideForTesting(NetworkStatus::NotReachable); }, "网络异常，请稍候再试"},
        {"server code", [&] { sim->overridePath(kBrief, {{"returnCode", "05"}}); }, "服务器异常，请稍候再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        root = MCBossMainVC::mainVC();
        show(root);
        home = std::dynamic_pointer_cast<MCBossIndexVC>(root->viewControllers().front());
        ASSERT_TRUE(home);
        ASSERT_TRUE(testenv::runUntil([&] { return lastHudWithText(c.reason) != nullptr; }));
        testenv::advance(5);
        EXPECT_FALSE(busy());
        for (const auto* figure : {&home->todayOrderNumLabel, &home->todayIncomeNumLabel,
                                   &home->todayReturnVoucherNumLabel, &home->todayVerifyVoucherNumLabel})
            EXPECT_EQ((*figure)->text(), "--");
        ASSERT_TRUE(home->figuresFailureLabel);
        EXPECT_FALSE(home->figuresFailureLabel->isHidden()) << "the reason lasts";
        EXPECT_EQ(home->figuresFailureLabel->text(), c.reason);

        sim->clearOverride(kBrief);
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification, nullptr);
        ASSERT_TRUE(testenv::runUntil([&] { return !busy() && home->todayOrderNumLabel->text() == "14"; }));
        EXPECT_EQ(home->todayIncomeNumLabel->text(), "1001.00");
        EXPECT_TRUE(home->figuresFailureLabel->isHidden());

        // Once figures came, a failure keeps them and says why only briefly.
        c.arrange();
        home->loadCompanyBriefInfo();
        testenv::advance(5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(home->todayOrderNumLabel->text(), "14");
        EXPECT_TRUE(home->figuresFailureLabel->isHidden());
        sim->clearOverride(kBrief);
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    }
}

TEST_F(BossHomeTest, FetchesAgainOnEveryAppearanceAndActivation) {
    open();
    EXPECT_EQ(requestCount(kBrief), 1);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification, nullptr);
    ASSERT_TRUE(testenv::runUntil([&] { return requestCount(kBrief) == 2 && !busy(); }));
    // Back from a pushed screen.
    root->pushViewController(std::make_shared<MCBaseVC>(), true);
    testenv::advance(0.4);
    root->popViewControllerAnimated(true);
    testenv::advance(0.4);
    ASSERT_TRUE(testenv::runUntil([&] { return requestCount(kBrief) == 3 && !busy(); }));
    // Other notifications fetch nothing.
    home->notificationHandler(NSNotification{"UIApplicationWillResignActiveNotification", nullptr, {}});
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(requestCount(kBrief), 3);
}

// ---- bar items and tiles ----------------------------------------------------------------

TEST_F(BossHomeTest, BarItemsAndTileFourFollowTheStoreFunctions) {
    struct Case {
        bool pay, order;
        std::size_t leftItems;
        const char* tile4;
    };
    for (const Case& c : {Case{true, true, 2, "点菜"}, Case{false, false, 0, "授权管理"}}) {
        SCOPED_TRACE(c.tile4);
        if (!c.pay) dropFunction("pay");
        if (!c.order) dropFunction("order");
        open();
        const auto& left = home->navigationItem()->leftBarButtonItems();
        ASSERT_EQ(left.size(), c.leftItems);
        if (c.pay) {
            auto* caption = dynamic_cast<UILabel*>(left[1]->customView().get());
            ASSERT_TRUE(caption);
            EXPECT_EQ(caption->text(), "收款");
        }
        EXPECT_EQ(home->returnVoucherLabel->text(), c.tile4);
        EXPECT_TRUE(home->navigationItem()->rightBarButtonItem());
    }
}

TEST_F(BossHomeTest, TilesOpenTheirScreensThroughTheRegistry) {
    dropFunction("order");
    open();
    struct Case {
        std::function<std::shared_ptr<UIButton>()> tile;
        const char* storyboard;
        const char* identifier;   // nullptr: the initial screen
        const char* label;
    };
    const std::vector<Case> cases = {
        {[&] { return home->authorManagementButton; }, "BossReport", nullptr, "统计"},
        {[&] { return home->staticsButton; }, "Order", nullptr, "订单"},
        {[&] { return home->returnVoucherButton; }, "Setting", "MCAuthorManageVC", "授权管理"},
        {[&] { return home->verifyVoucherButton; }, "checkcoupon", "MCCheckCouponVC", "验券"},
        {[&] { return home->orderButton; }, "returncoupon", "MCReturnCouponVC", "返券"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UIStoryboard::resetForTesting();
        tapTile(c.tile());
        EXPECT_TRUE(asked(c.storyboard, c.identifier ? c.identifier : "", c.identifier == nullptr));
        EXPECT_EQ(top(), home) << "nothing is registered there yet";
    }
    // A registered screen is pushed.
    UIStoryboard::storyboardWithName("returncoupon")->registerViewController("MCReturnCouponVC", [] {
        return std::make_shared<MCBaseVC>();
    });
    tapTile(home->orderButton);
    EXPECT_NE(top(), home);
}

TEST_F(BossHomeTest, BarButtonsOpenStoreSettingsAndCollectPayment) {
    open();
    auto* store = dynamic_cast<UIButton*>(home->navigationItem()->rightBarButtonItem()->customView().get());
    ASSERT_TRUE(store);
    store->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(asked("Setting", "", true));
    auto* gathering = dynamic_cast<UIButton*>(home->navigationItem()->leftBarButtonItems()[0]->customView().get());
    ASSERT_TRUE(gathering);
    gathering->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(asked("Order", "MCGatheringVC"));
}

// ---- the red dot of the orders tile --------------------------------------------------------

TEST_F(BossHomeTest, RedDotFollowsTheNewOrderReminders) {
    open();
    EXPECT_FALSE(home->orderRemind->image()) << "no reminder at load";
    // A reminder arrives while the home is shown.
    MCRemotePushNotificationManager::sharedInstance()->newOrderRemind("O-1");
    testenv::runUntilIdle();
    ASSERT_TRUE(home->orderRemind->image());
    EXPECT_FALSE(home->orderRemind->isHidden());
    auto tileButton = home->staticsButton;
    // Tapping the orders tile hides it although the reminder stays stored.
    tapTile(tileButton);
    EXPECT_TRUE(home->orderRemind->isHidden());
    EXPECT_FALSE(MCRemotePushNotificationManager::storedOrderReminders().empty());
    // Reminders gone: the picture is removed at the next notification.
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCNewOrderRemindKey);
    NSNotificationCenter::defaultCenter().postNotificationName(kMCNewOrderRemindNotification, nullptr);
    EXPECT_FALSE(home->orderRemind->image());
    // The rebuild made no second tile.
    EXPECT_EQ(home->staticsButton, tileButton);
}

TEST_F(BossHomeTest, RedDotShownAtLoadWhenRemindersWait) {
    MCRemotePushNotificationManager::sharedInstance()->newOrderRemind("O-7");
    open();
    EXPECT_TRUE(home->orderRemind->image());
    EXPECT_FALSE(home->orderRemind->isHidden());
}

// ---- printers ---------------------------------------------------------------------------

TEST_F(BossHomeTest, LoadingTheRootStartsTheSilentPrinterReconnection) {
    open();
    auto printer = MCPrintManager::sharedInstance();
    ASSERT_TRUE(printer->silentAutoLinkTimer());
    // One run at once with 8 s, then every 8 s a run with 10 s.
    EXPECT_EQ(printer->autoLinkRunCount(), 1);
    EXPECT_EQ(printer->lastAutoLinkTimeout(), std::optional<double>(8.0));
    testenv::advance(8.0);
    EXPECT_EQ(printer->autoLinkRunCount(), 2);
    EXPECT_EQ(printer->lastAutoLinkTimeout(), std::optional<double>(10.0));
    printer->stopSilentAutoLinkBLE();
}

// ---- scanning a device's authorisation code ------------------------------------------------

TEST_F(BossHomeTest, AuthorisationCodesOpenTheAuthorisationOrTheErrorScreen) {
    open();
    struct Case {
        const char* code;
        double delay;           // after the scanner closes
        const char* authId;     // nullptr: the error screen
        const char* regId;
    };
    const std::vector<Case> cases = {
        {"a?b?authId=A1&regId=R9", 0.3, "A1", "R9"},
        {"a?b%3FauthId%3DA1%26regId%3DR9", 0.3, "A1", "R9"},
        {"https://h/x?from=lhmc?authId=%E5%BA%97A&regId=7f3c&extra=1", 0.3, "店A", "7f3c"},
        {"x?authId=A1&regId=R9", 0.25, nullptr, nullptr},       // one "?" only
        {"a?b?authId=A1", 0.25, nullptr, nullptr},              // no "&"
        {"a?b?regId=R9&authId=A1", 0.3, nullptr, nullptr},      // the ids swapped
        {"a?b?authId=&regId=R9", 0.3, nullptr, nullptr},        // empty authId
        {"a?b?authId=A1&regId=", 0.3, nullptr, nullptr},        // empty regId
        {"a?b?authId=A1&regId=R9%zz", 0.3, nullptr, nullptr},   // malformed escape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        backHome();
        scanAuthCode(c.code);
        testenv::advance(c.delay - 0.02);
        EXPECT_EQ(top(), home) << "nothing before the delay";
        testenv::advance(0.03);
        if (c.authId) {
            auto success = std::dynamic_pointer_cast<MCScanSuccessVC>(top());
            ASSERT_TRUE(success);
            ASSERT_TRUE(success->authParam);
            EXPECT_EQ(success->authParam->authId, std::optional<std::string>(c.authId));
            EXPECT_EQ(success->authParam->regId, std::optional<std::string>(c.regId));
            // No such request waits on the simulator: the device is unknown.
            ASSERT_TRUE(testenv::runUntil([&] {
                auto hud = ProgressHud::HUDForView(*success->view());
                return hud && hud->labelText() == "获取设备信息失败";
            }));
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<MCScanErrorVC>(top()));
        }
        testenv::advance(1.5);
    }
}

// The program's road: the camera is the picture file named by
// MERCHANT_CAMERA_IMAGE (the device the lookup gives the program), read by the
// real decoder. That camera is ready at once, so the code is read while the
// scanner still slides in; the clock runs in display frames, as the program's.
TEST_F(BossHomeTest, ScanningAPictureFileOpensTheAuthorisationOrTheErrorScreen) {
    open();
    // A staff device waiting for the boss: the code it shows.
    httplib::Client client("127.0.0.1", sim->port());
    auto res = client.Post("/sdm/web/wx/authUrl.action",
                           httplib::Params{{"deviceId", "0123456789ABCDEF0123456789ABCDEF"},
                                           {"regId", "abcdef0123"},
                                           {"deviceModel", "iPhone"}});
    ASSERT_TRUE(res && res->status == 200);
    const std::string authUrl = Json::parse(res->body).value("qrUrl", "");
    ASSERT_NE(authUrl.find("authId="), std::string::npos);

    enum class Then { Authorisation, Error, KeepsScanning };
    struct Case {
        const char* name;
        std::string code;   // empty: a picture without a code
        Then then;
    };
    const Case cases[] = {
        {"a staff device's code", authUrl, Then::Authorisation},
        {"another code", "https://example.com/menu?desk=3", Then::Error},
        {"no code", "", Then::KeepsScanning},
    };
    AVCaptureDevice::setDevicesForTesting(std::nullopt);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backHome();
        QImage nothing(120, 120, QImage::Format_Grayscale8);
        nothing.fill(90);
        const std::string picture = codeimages::savePng(
            codeimages::scene(c.code.empty() ? nothing : codeimages::qr(c.code)), "camera_image_" + std::to_string(++n));
        ::setenv("MERCHANT_CAMERA_IMAGE", picture.c_str(), 1);
        sim->clearRequests();
        ASSERT_TRUE(testenv::runUntil([&] { return !busy(); }));
        uitest::tap(*home->scanCodeAuthorButton);
        auto scanner = std::dynamic_pointer_cast<KQQRScanVC>(top());
        ASSERT_TRUE(scanner);
        // The camera opens on a worker while the scanner slides in.
        ASSERT_TRUE(testenv::runUntil([&] { return scanner->session() && scanner->session()->isRunning(); }));
        for (int frame = 0; frame < 90; ++frame) {
            testenv::advance(1.0 / 60);
            if (auto session = scanner->session()) session->waitUntilDecoderIdleForTesting();
            testenv::runUntilIdle();
        }
        if (c.then == Then::Authorisation) {
            auto success = std::dynamic_pointer_cast<MCScanSuccessVC>(top());
            ASSERT_TRUE(success) << "top: " << (top() ? top()->className() : "none");
            ASSERT_TRUE(testenv::runUntil([&] {
                const auto asked = sim->requestsTo("/lhmc/authDeviceInfo.action");
                return !asked.empty() && asked.back().value("returnCode", "") == "00";
            })) << "the device's information was not asked for";
        } else if (c.then == Then::Error) {
            EXPECT_TRUE(std::dynamic_pointer_cast<MCScanErrorVC>(top())) << "top: " << (top() ? top()->className() : "none");
            EXPECT_TRUE(sim->requestsTo("/lhmc/authDeviceInfo.action").empty());
        } else {
            EXPECT_EQ(top(), scanner) << "the scanner stays and reads on";
            EXPECT_TRUE(scanner->session()->isRunning());
            EXPECT_TRUE(sim->requestsTo("/lhmc/authDeviceInfo.action").empty());
        }
        testenv::advance(1.5);
    }
    ::unsetenv("MERCHANT_CAMERA_IMAGE");
}

// ---- table-side ordering from tile 4 --------------------------------------------------------

TEST_F(BossHomeTest, DeskStickersOpenTheMenuOrLeadToTheManualChoice) {
    open();
    struct Case {
        const char* code;
        const char* toast;       // nullptr: the desk is looked up
        bool chooser;            // the manual choice follows
        const char* deskNumber;  // the menu opens for this desk
    };
    const std::vector<Case> cases = {
        {"http://m.example.com/d?entId=E1001&deskNum=D203", nullptr, false, "3"},
        {"http://m.example.com/d?entId=E2001&deskNum=D203", "无桌位信息，请您手动输入桌位号", true, nullptr},
        {"http://m.example.com/d?entId=E1001", "无桌位信息，请您手动输入桌位号", true, nullptr},
        {"http://m.example.com/d?entId=E1001&deskNum=D203&x", "仅支持扫描鹭禾二维码，请您手动输入桌位号", true, nullptr},
        {"http://m.example.com/d?deskNum=D203", "仅支持扫描鹭禾二维码，请您手动输入桌位号", true, nullptr},
        {"just words", "仅支持扫描鹭禾二维码，请您手动输入桌位号", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        backHome();
        const std::size_t huds = ProgressHud::log().size();
        openScanner(home->returnVoucherButton);
        EXPECT_EQ(scanner->title(), std::optional<std::string>("扫码点菜"));
        EXPECT_EQ(scanner->headSubTitle, std::optional<std::string>("请扫描桌贴二维码"));
        EXPECT_EQ(top(), scanner);
        showCode(c.code);
        ASSERT_TRUE(testenv::runUntil([&] { return top() != scanner; })) << "the sticker was never read";
        if (c.toast) {
            auto toast = lastHudWithText(c.toast);
            ASSERT_TRUE(toast);
            EXPECT_EQ(toast->host, window.get());
            EXPECT_EQ(toast->hideDelay, std::optional<double>(2.0));
            auto chooser = std::dynamic_pointer_cast<FakeChooseTableVC>(top());
            ASSERT_TRUE(chooser) << "the manual choice follows at once";
            EXPECT_TRUE(chooser->isNotShowTopInfoWrapper);
            EXPECT_TRUE(chooser->finishChooseTableAction);
        } else {
            ASSERT_TRUE(testenv::runUntil([&] { return std::dynamic_pointer_cast<FakeMenuVC>(top()) != nullptr; }));
            auto menu = std::dynamic_pointer_cast<FakeMenuVC>(top());
            ASSERT_TRUE(menu->merhantInfo);
            EXPECT_EQ(menu->merhantInfo->deskId, std::optional<std::string>("D203"));
            EXPECT_EQ(menu->merhantInfo->deskNumber, std::optional<std::string>(c.deskNumber));
            EXPECT_EQ(menu->merhantInfo->entId, std::optional<std::string>("E1001"));
            const auto shown = hudsSince(huds);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& e) { return e->text == "加载中，请稍候..."; }));
            const auto lookups = sim->requestsTo("/order/getDeskInfoById.action");
            ASSERT_FALSE(lookups.empty());
            EXPECT_EQ(lookups.back()["params"]["entId"], "E1001");
            EXPECT_EQ(lookups.back()["params"]["resourceId"], "D203");
        }
        testenv::advance(2.5);
    }
}

TEST_F(BossHomeTest, DeskLookupFailureKeepsTheHomeAndSaysSo) {
    open();
    for (const char* desk : {"NOPE", "D203"}) {
        SCOPED_TRACE(desk);
        if (std::string(desk) == "D203") sim->overridePath("/order/getDeskInfoById.action", {{"returnCode", "99"}});
        openScanner(home->returnVoucherButton);
        showCode(std::string("http://m.example.com/d?entId=E1001&deskNum=") + desk);
        ASSERT_TRUE(testenv::runUntil([&] { return lastHudWithText("获取数据失败,请稍候再试") != nullptr; }));
        EXPECT_EQ(top(), home) << "no manual choice after a failed look-up";
        testenv::advance(2.0);
        ProgressHud::resetLogForTesting();
    }
}

// The scanner's button leads to the desk typed by hand, with the camera's
// picture and on a machine without a camera (the white scanner keeps the
// button: no sticker can be read there, so it is the only road).
TEST_F(BossHomeTest, ManualDeskChoiceFromTheScannerButton) {
    struct Case {
        const char* name;
        bool hasCamera;
    };
    for (const Case& c : {Case{"the camera sees nothing", true}, Case{"no camera", false}}) {
        SCOPED_TRACE(c.name);
        if (c.hasCamera) {
            camera->showNothing();
        } else {
            AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{});
        }
        open();
        tapTile(home->returnVoucherButton);
        auto scanner = std::dynamic_pointer_cast<KQQRScanVC>(top());
        ASSERT_TRUE(scanner);
        ASSERT_TRUE(
            testenv::runUntil([&] { return scanner->actionBtn() && !(scanner->hud() && scanner->hud()->isShown()); }));
        testenv::advance(0.3);
        EXPECT_EQ(static_cast<bool>(scanner->session()), c.hasCamera);
        EXPECT_EQ(static_cast<bool>(scanner->noticeLabel()), c.hasCamera) << "no notice without a camera";
        EXPECT_EQ(scanner->buttonTitle->string(), "扫不上？直接输入");
        EXPECT_TRUE(uitest::isShown(*scanner->actionBtn()));
        EXPECT_EQ(uitest::tap(*scanner->actionBtn()), scanner->actionBtn().get());
        EXPECT_EQ(top(), home) << "the scanner closes at once";
        testenv::advance(0.19);
        EXPECT_EQ(top(), home);
        testenv::advance(0.02);
        auto chooser = std::dynamic_pointer_cast<FakeChooseTableVC>(top());
        ASSERT_TRUE(chooser);
        testenv::advance(0.4);

        // A desk without a number keeps the chooser and says so for 1.5 s.
        chooser->confirm("");
        EXPECT_EQ(top(), chooser);
        auto toast = lastHudWithText("请输入完整的桌位信息");
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->hideDelay, std::optional<double>(1.5));
        EXPECT_EQ(toast->host, chooser->view().get());

        chooser->confirm("8", "1");
        auto menu = std::dynamic_pointer_cast<FakeMenuVC>(top());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->merhantInfo->deskNumber, std::optional<std::string>("8"));
        EXPECT_EQ(menu->merhantInfo->deskType, std::optional<std::string>("1"));
        EXPECT_FALSE(menu->merhantInfo->deskId);
        EXPECT_EQ(root->viewControllers().size(), 3u) << "the chooser stays beneath the menu";
        testenv::advance(2.0);
        ProgressHud::resetLogForTesting();
        window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }
}

TEST_F(BossHomeTest, OrderingWithoutTablesOrWithoutTheFunction) {
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    open();
    tapTile(home->returnVoucherButton);
    auto menu = std::dynamic_pointer_cast<FakeMenuVC>(top());
    ASSERT_TRUE(menu) << "no scanner for a store without tables";
    EXPECT_EQ(menu->title(), std::optional<std::string>("点菜"));
    EXPECT_FALSE(menu->merhantInfo);

    backHome();
    dropFunction("order");
    home->jumpToDishMenuVC();
    auto toast = lastHudWithText("该商家尚未开通此功能");
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->hideDelay, std::optional<double>(2.0));
    EXPECT_EQ(top(), home);
}

} // namespace
