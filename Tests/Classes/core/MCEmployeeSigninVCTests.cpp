// The staff device's QR sign-in against the store simulator: the QR of the
// authorisation URL at each screen height, the authorisation push signing the
// device in, the failures, and the offline page.

#include "Classes/core/MCAuthMiMsg.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/UIScreen.h"
#include "Tests/Classes/core/AppLaunchFixture.h"
#include "Tests/support/ScreenCodes.h"

using screencodes::codesOnScreen;

// Adds the staff sign-in start to the app launch fixture. Tests that need a finished code use
// startAndWaitForQR() and must check it for null; a test interested in the waiting state launches
// by hand.
class EmployeeSigninTest : public AppLaunchTest {
protected:
    // Starts signed out on the staff screen and waits for its QR code.
    std::shared_ptr<MCEmployeeSigninVC> startAndWaitForQR() {
        // Returns null if another screen is on top or the code does not arrive in time, leaving
        // the assertion to the caller. The notice label stays hidden until the code is drawn, so
        // its appearance is the signal that the code is ready.
        skipWelcome();
        launch();
        auto vc = top<MCEmployeeSigninVC>();
        if (!vc) return nullptr;
        if (!waitFor([&] { return !vc->noticeLabel()->isHidden(); })) return nullptr;
        return vc;
    }

    // Read from the account manager on each call, so it follows a renewed URL. Gives an empty
    // string while no URL is held.
    static std::string authUrl() { return MCAccountManager::sharedInstance()->employeeAuthUrl().value_or(""); }
};

TEST_F(EmployeeSigninTest, QRCodeSizeAndPlaceFollowTheScreenHeight) {
    struct Case {
        CGSize screen;
        double side, top, gap;
        double lineBottom, luheBottom, wechatBottom;
    };
    // One row for each layout. The last three columns are distances from the bottom, written as a
    // base of 118, 64 or 24 plus or minus an adjustment, so the 480 point screen expects 103, 54
    // and 14.
    const Case cases[] = {
        {{320, 480}, 215, 10, 0, 118 - 15, 64 - 10, 24 - 10},
        {{320, 568}, 215, 30, 15, 118, 64, 24},
        {{375, 667}, 250, 35, 20, 118 + 10, 64 + 10, 24 + 20},
        {{414, 736}, 275, 46, 35, 118 + 10, 64 + 10, 24 + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.height);
        UIKitTesting::reset();
        // The size is set before the launch because the sign-in screen picks its layout from the
        // screen height.
        UIScreen::mainScreen().setSize(c.screen);
        auto vc = startAndWaitForQR();
        ASSERT_NE(vc, nullptr);
        EXPECT_EQ(vc->title(), "员工登录");
        const CGRect qr = vc->qrImageView()->frame();
        EXPECT_DOUBLE_EQ(qr.size.width, c.side);
        EXPECT_DOUBLE_EQ(qr.size.height, c.side);
        EXPECT_DOUBLE_EQ(qr.origin.y, c.top);
        // Centred across the wrapper: the code's left edge plus half its side equals half the
        // wrapper's width.
        EXPECT_DOUBLE_EQ(qr.origin.x + qr.size.width / 2, vc->qrCodeImageWrapper()->bounds().size.width / 2);
        // The notice hangs below the code by the layout's gap. On the 667 point screen that is 35
        // + 250 + 20 = 305.
        EXPECT_DOUBLE_EQ(vc->noticeLabel()->frame().origin.y, c.top + c.side + c.gap);
        EXPECT_EQ(vc->noticeLabel()->text(), "(请老板扫描授权登录)");
        EXPECT_DOUBLE_EQ(vc->lineBottom, c.lineBottom);
        EXPECT_DOUBLE_EQ(vc->luheMerchantBottom, c.luheBottom);
        EXPECT_DOUBLE_EQ(vc->wechatMerchantBottom, c.wechatBottom);
        ASSERT_NE(vc->qrImageView()->image(), nullptr);
        // The drawn image may differ from the view's side by a tenth, which is 25 points for a
        // side of 250.
        EXPECT_NEAR(vc->qrImageView()->image()->size().width, c.side, c.side * 0.1);
        EXPECT_FALSE(vc->qrImageView()->isAnimating());
        // What the boss's camera reads is this device's authorisation URL.
        EXPECT_EQ(codesOnScreen(*vc->view()), std::vector<std::string>{authUrl()});
        EXPECT_NE(authUrl().find("authId="), std::string::npos);
    }
}

// Each height bound of the QR's layout belongs to the smaller screen; a point
// more takes the next layout (the screens above show each layout as drawn).
TEST(EmployeeSigninLayout, EachHeightBoundBelongsToTheSmallerScreen) {
    // Needs no running app, since the layout is a static function of the height alone. For
    // example, 568 still gives a side of 215 and 569 gives 250; 668 already takes the largest
    // layout, the one used at 736.
    const struct {
        double height;
        double side, top, gap;
    } cases[] = {
        {480, 215, 10, 0},  {481, 215, 30, 15}, {568, 215, 30, 15},
        {569, 250, 35, 20}, {667, 250, 35, 20}, {668, 275, 46, 35},
    };
    for (const auto& c : cases) {
        const auto layout = MCEmployeeSigninVC::layoutForScreenHeight(c.height);
        EXPECT_DOUBLE_EQ(layout.side, c.side) << c.height;
        EXPECT_DOUBLE_EQ(layout.top, c.top) << c.height;
        EXPECT_DOUBLE_EQ(layout.noticeGap, c.gap) << c.height;
    }
}

TEST_F(EmployeeSigninTest, WaitsWithTheSpinnerAndRedrawsForANewURLOrHeight) {
    skipWelcome();
    // Launched by hand, because the shared helper would wait until the code is there and miss the
    // spinner.
    launch();
    auto vc = top<MCEmployeeSigninVC>();
    ASSERT_NE(vc, nullptr);
    EXPECT_TRUE(vc->qrImageView()->isAnimating()) << "no URL yet";
    EXPECT_EQ(vc->qrImageView()->animationImages().size(), 8u);
    EXPECT_TRUE(vc->noticeLabel()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !vc->noticeLabel()->isHidden(); }));
    // Kept to tell a redrawn image from the one already showing.
    const auto first = vc->qrImageView()->image();

    // A new URL replaces the code.
    NSNotificationCenter::defaultCenter().postNotificationName(kMCLoadQRUrlNotification, nullptr,
                                                               {{"qr_url", "http://example.invalid/auth?x=1"}});
    // No wait is needed after the post: the observer redraws within the notification call.
    EXPECT_NE(vc->qrImageView()->image(), first);
    EXPECT_EQ(codesOnScreen(*vc->view()), std::vector<std::string>{"http://example.invalid/auth?x=1"});

    // A screen made while a URL is held shows the code at once.
    auto again = std::make_shared<MCEmployeeSigninVC>();
    // This controller is loaded on its own, with no launch and no wait, so its code has to come
    // from the URL already held.
    again->loadViewIfNeeded();
    EXPECT_FALSE(again->qrImageView()->isAnimating());
    EXPECT_NE(again->qrImageView()->image(), nullptr);
    EXPECT_FALSE(again->noticeLabel()->isHidden());

    // A layout pass redraws at the image view's height.
    CGRect f = vc->qrImageView()->frame();
    // Shrinks the image view on purpose, then calls the layout hook directly. The expected 250 is
    // the side for heights from 569 to 667, the range the default test screen falls in.
    f.size = CGSizeMake(150, 150);
    vc->qrImageView()->setFrame(f);
    vc->viewDidLayoutSubviews();
    EXPECT_DOUBLE_EQ(vc->qrImageView()->frame().size.height, 250) << "the layout puts the side back";
}

TEST_F(EmployeeSigninTest, AuthorisedDeviceSignsInWhenThePushArrives) {
    auto vc = startAndWaitForQR();
    ASSERT_NE(vc, nullptr);
    // The device must be listening before it is authorised, since the authorisation reaches it as
    // a push.
    ASSERT_TRUE(waitFor([] { return !sim->pushDevices().empty(); })) << "the device listens for its push";
    sim->authoriseDevice(MCAccountManager::deviceId(), "E1001", "前台收银");
    // The sign-in notification marks the end of the chain, so the account is read only after it
    // has been posted.
    ASSERT_TRUE(waitFor([&] { return count(kMCSignInNotification) == 1; }));
    EXPECT_EQ(count(kMCEmployeeAuthedNotification), 1);
    EXPECT_TRUE(std::find(uitest::hudTexts().begin(), uitest::hudTexts().end(), "登录中，请稍候") !=
                uitest::hudTexts().end());

    // These fields come from the store's authorisation and the login that follows; the device name
    // is the one given to authoriseDevice() above.
    auto account = MCAccount::currentAccount();
    EXPECT_EQ(account->loginType, MCLoginTypeEmployee);
    EXPECT_EQ(account->entId, "E1001");
    EXPECT_EQ(account->appNodeUrl, sim->nodeUrl("s1"));
    EXPECT_EQ(account->entShortName, "鹭禾小馆");
    EXPECT_EQ(account->deviceName, "前台收银");
    EXPECT_EQ(account->accountRights, 7);
    EXPECT_TRUE(account->sessionId.has_value());
    EXPECT_TRUE(account->hasFuncType(kMCFunctionOrder));
    // Login must be sent exactly once, while registration with the message centre may take place
    // more than once.
    EXPECT_EQ(sim->requestsTo("/wxLogin/deviceLogin.action").size(), 1u);
    EXPECT_GE(sim->requestsTo("/wpnq/registerLHMC.action").size(), 1u);
    EXPECT_TRUE(asked(kMCMainStoryboardName, kMCEmployeeMainVCIdentifier));
}

TEST_F(EmployeeSigninTest, FailedSignInsDropTheHalfMadeSessionAndKeepTheQR) {
    auto vc = startAndWaitForQR();
    ASSERT_NE(vc, nullptr);
    // Hands the message straight to the push manager instead of waiting for delivery, so each
    // round controls when its sign-in starts.
    auto authorise = [] {
        MCAuthMiMsg msg;
        msg.entId = "E1001";
        msg.appNodeUrl = sim->nodeUrl("s1");
        msg.deviceName = "前台收银";
        msg.verifyCouponRight = "1";
        MCRemotePushNotificationManager::sharedInstance()->employeeLogin(msg);
    };
    struct Case {
        std::string path;
        std::optional<std::string> code; // nullopt: no network
        std::string text;
    };
    // The cases fail at different stages: login refused by the server, no network at all, and
    // login accepted but the message centre registration refused. The last one leaves the most to
    // undo.
    const Case cases[] = {
        {"/wxLogin/deviceLogin.action", std::string("02"), "登录失败，请重新扫码"},
        {"/wxLogin/deviceLogin.action", std::nullopt, "网络异常，请稍候再试"},
        {"/wpnq/registerLHMC.action", std::string("01"), "注册消息中心失败，请稍候重新扫码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.code)
            sim->overridePath(c.path, {{"returnCode", *c.code}});
        else
            Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
        sim->authoriseDevice(MCAccountManager::deviceId(), "E1001");
        // Counted just before the attempt, so that a later rise can be put down to this round's
        // failure.
        const auto authUrlRequests = sim->requestsTo("/sdm/web/wx/authUrl.action").size();
        authorise();
        EXPECT_TRUE(hudShownFor(c.text, 0.5));
        // Both kinds of failure are lifted whichever was used, so the next round starts with a
        // working network and server.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        sim->clearOverride(c.path);
        auto account = MCAccount::currentAccount();
        // Login type and store id must both be gone; a leftover of either would look like a half
        // signed-in device.
        EXPECT_EQ(account->loginType, MCLoginTypeNone);
        EXPECT_FALSE(account->entId.has_value());
        EXPECT_EQ(count(kMCSignInNotification), 0);
        EXPECT_NE(vc->qrImageView()->image(), nullptr);
        // The same controller object must still be on top, not a new sign-in screen. On failure
        // the notifications posted so far are printed.
        EXPECT_EQ(top<MCEmployeeSigninVC>(), vc) << ::testing::PrintToString(posted);
        // A failed login keeps the present code usable, so a new URL is only demanded after a
        // failed registration.
        if (c.path == "/wpnq/registerLHMC.action") {
            // Push registration starts again and brings a new code.
            EXPECT_TRUE(waitFor([&] { return sim->requestsTo("/sdm/web/wx/authUrl.action").size() > authUrlRequests; }));
        }
    }
}

TEST_F(EmployeeSigninTest, OfflinePageComesOnceAndGoesOnRetryOrANewURL) {
    auto vc = startAndWaitForQR();
    ASSERT_NE(vc, nullptr);
    const Json failure = {{kMCLoadQRFailReasonCodeKey, "2"}, {kMCLoadQRFailReasonKey, ""}};
    NSNotificationCenter::defaultCenter().postNotificationName(kMCLoadQRUrlFailNotification, nullptr, failure);
    // The failure is posted twice on purpose: the page may already be up when another arrives, and
    // a second copy must not be stacked on it.
    NSNotificationCenter::defaultCenter().postNotificationName(kMCLoadQRUrlFailNotification, nullptr, failure);
    ASSERT_TRUE(vc->isOfflinePageShown());
    int pages = 0;
    for (const auto& sub : vc->view()->subviews())
        if (sub == vc->noticeWrapperView()) ++pages;
    EXPECT_EQ(pages, 1);
    auto& page = *vc->noticeWrapperView();
    EXPECT_NE(uitest::findViewWithText(page, "您的手机网络好像出问题了！"), nullptr);
    EXPECT_NE(uitest::findViewWithText(page, "请检查您的网络设置"), nullptr);
    auto* placeholder = uitest::findFirst<KQLoadingHud>(page);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->status(), 5);
    EXPECT_DOUBLE_EQ(placeholder->frame().size.height, 200);
    // The placeholder is 200 high, so its origin plus 100 is its middle, which must match the
    // middle of the page.
    EXPECT_DOUBLE_EQ(placeholder->frame().origin.y + 100, page.bounds().size.height / 2);

    // Retry: the page goes and the code is asked for again.
    const auto before = sim->requestsTo("/sdm/web/wx/authUrl.action").size();
    auto* retry = uitest::findButtonWithTitle(page, "刷新一下");
    ASSERT_NE(retry, nullptr);
    uitest::tap(*retry);
    // The page goes with the tap itself, before any answer arrives; only the new request is waited
    // for.
    EXPECT_FALSE(vc->isOfflinePageShown());
    EXPECT_TRUE(waitFor([&] { return sim->requestsTo("/sdm/web/wx/authUrl.action").size() > before; }));

    // A new URL also removes it.
    NSNotificationCenter::defaultCenter().postNotificationName(kMCLoadQRUrlFailNotification, nullptr, failure);
    // Makes sure the page came back after the retry, so that its absence below is the new URL's
    // doing.
    ASSERT_TRUE(vc->isOfflinePageShown());
    NSNotificationCenter::defaultCenter().postNotificationName(kMCLoadQRUrlNotification, nullptr,
                                                               {{"qr_url", authUrl()}});
    EXPECT_FALSE(vc->isOfflinePageShown());
}
