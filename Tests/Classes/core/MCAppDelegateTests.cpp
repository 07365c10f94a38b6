// Start-up, root switching and the life-cycle callbacks of the application
// delegate, against the store simulator.

#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCBossMainVC.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Classes/kits/KQSegmentedView.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CAAnimation.h"
#include "Tests/Classes/core/AppLaunchFixture.h"

namespace {

// A stand-in for a root screen that the home screens register.
class FakeRoot : public UIViewController {
public:
    std::string className() const override { return "FakeRoot"; }
};

// Lets the root switch be tested without the real home screens. Both builders return the same
// class, so tests tell the roots apart by storyboardIdentifier, which is set here. Call it before
// the root is asked for.
void registerFakeRoots() {
    auto main = UIStoryboard::storyboardWithName(kMCMainStoryboardName);
    main->registerViewController(kMCBossMainVCIdentifier, [] {
        auto vc = std::make_shared<FakeRoot>();
        vc->storyboardIdentifier = kMCBossMainVCIdentifier;
        return vc;
    });
    main->registerViewController(kMCEmployeeMainVCIdentifier, [] {
        auto vc = std::make_shared<FakeRoot>();
        vc->storyboardIdentifier = kMCEmployeeMainVCIdentifier;
        return vc;
    });
}

// Whether the window's layer runs a transition of exactly 0.25 s from now.
::testing::AssertionResult fadesFor025(UIWindow& window) {
    // Brackets the end: the transition must run at 0.24 s and be gone at 0.26 s, so 0.2 s fails
    // the second check and 0.3 s the third. Call it straight after the root switch, since any
    // clock step in between counts against the duration. A successful call leaves the clock 0.26 s
    // further on.
    if (!window.layer()->hasAnimations()) return ::testing::AssertionFailure() << "no transition runs";
    testenv::advance(0.24);
    if (!window.layer()->hasAnimations()) return ::testing::AssertionFailure() << "ended before 0.25 s";
    testenv::advance(0.02);
    if (window.layer()->hasAnimations()) return ::testing::AssertionFailure() << "still runs after 0.25 s";
    return ::testing::AssertionSuccess();
}

} // namespace

class AppDelegateTest : public AppLaunchTest {};

TEST_F(AppDelegateTest, FirstStartShowsWelcomeAndStartsNothingForTheSession) {
    launch();
    auto welcome = std::dynamic_pointer_cast<MCWelcomeVC>(root());
    // The cast gives null for any other root; the test stops here because welcome is dereferenced
    // below.
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(asked("welcome", "MCWelcomeVC"));
    EXPECT_TRUE(window().isKeyWindow());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(count(kMCHideAllAlertNotification), 0) << "the welcome pages come without HideAllAlert";
    EXPECT_FALSE(window().layer()->hasAnimations());
    EXPECT_TRUE(welcome->prefersStatusBarHidden());
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);

    // Crash reports: started once with the key of the build settings, tracking
    // on, no report entry.
    EXPECT_TRUE(CrashReporter::shared().isStarted());
    EXPECT_TRUE(CrashReporter::shared().isCrashTrackingOn());
    EXPECT_FALSE(CrashReporter::shared().showsReportEntry());
    EXPECT_EQ(CrashReporter::shared().appKey(), BuildSettings::crashReportKey());

    // Nobody is signed in: no record download, no activity reload, and the
    // price-change query sends nothing.
    EXPECT_EQ(MCCouponManager::sharedInstance()->downloadCouponTimer(), nullptr);
    // The empty request lists below prove something only after pending traffic has had its chance
    // to arrive.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/order/getEntMemberPrivilege.action").empty());
    EXPECT_TRUE(sim->requestsTo("/web/catering/getReturnCouponActivityInfo.action").empty());
    // A missing key reads as false too, so the next check is needed to show that the launch really
    // stored a value.
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey(kMCIsPopChangePriceViewKey));
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->objectForKey(kMCIsPopChangePriceViewKey).is_null());
}

TEST_F(AppDelegateTest, TheLaunchStartsThePrintersBluetoothCentral) {
    // Rules out a central left from before, so the single one counted after launch() was created
    // by it.
    EXPECT_TRUE(CBSimulatedWorld::shared().centrals().empty());
    launch();
    EXPECT_EQ(CBSimulatedWorld::shared().centrals().size(), 1u);
    // The state is read after a short clock step, since a central reports it through a callback
    // and not on creation.
    testenv::advance(0.1);
    EXPECT_EQ(MCPrintManager::sharedInstance()->bleState(), MCBLEState::PoweredOn);
}

TEST_F(AppDelegateTest, LaunchOptionsOrAStoredFlagSkipTheWelcomePages) {
    // No welcome flag is stored at this point, so the push payload alone has to skip the pages.
    launch({{"aps", {{"alert", "有新订单"}}}});
    ASSERT_NE(std::dynamic_pointer_cast<MCSigninMainVC>(root()), nullptr);
    EXPECT_NE(top<MCEmployeeSigninVC>(), nullptr);
    EXPECT_FALSE(asked("welcome", "MCWelcomeVC"));
    EXPECT_EQ(count(kMCHideAllAlertNotification), 1);

    // A flag written by any version is enough.
    UIKitTesting::reset();
    NSUserDefaults::standardUserDefaults()->setString("1.0.0", kMCShowWelcomeFlagKey);
    launch();
    EXPECT_NE(std::dynamic_pointer_cast<MCSigninMainVC>(root()), nullptr);
    EXPECT_FALSE(asked("welcome", "MCWelcomeVC"));
}

TEST_F(AppDelegateTest, WelcomeDotsFollowTheSwipesAndFinishStoresTheFlag) {
    launch();
    auto welcome = std::dynamic_pointer_cast<MCWelcomeVC>(root());
    ASSERT_NE(welcome, nullptr);
    testenv::advance(0.5);
    auto& dots = *welcome->pageSplit();
    auto& pages = *welcome->scrollView();
    // Taken from the live view, so the offsets below follow the page width instead of a fixed
    // screen size.
    const double width = pages.bounds().size.width;
    EXPECT_EQ(dots.buttonItems().size(), 3u);
    EXPECT_FALSE(dots.enable());
    EXPECT_EQ(pages.contentSize().width, 3 * width);

    // Swipes: past the middle of a page the dot moves; on the last page the
    // dots hide, and they come back when swiping back.
    uitest::pan(pages, CGPointMake(width - 20, 300), CGPointMake(40, 300));
    testenv::advance(1.0);
    EXPECT_EQ(pages.contentOffset().x, width);
    EXPECT_EQ(dots.selectedIndex(), 1);
    EXPECT_FALSE(dots.isHidden());
    // The points are in content coordinates, so this is the first swipe moved on by one page. Each
    // drags left by width - 60, e.g. from 355 to 40 on a page 375 wide.
    uitest::pan(pages, CGPointMake(2 * width - 20, 300), CGPointMake(width + 40, 300));
    testenv::advance(1.0);
    EXPECT_EQ(pages.contentOffset().x, 2 * width);
    EXPECT_TRUE(dots.isHidden());
    // Set directly, without a swipe, to stop between two pages: 1.4 rounds to index 1, which is
    // not the last page, so the hidden dots return.
    pages.setContentOffset(CGPointMake(1.4 * width, 0));
    testenv::advance(0.5);
    EXPECT_EQ(dots.selectedIndex(), 1) << "1.4 pages in is nearest to the second page";
    EXPECT_FALSE(dots.isHidden());
    // 1.6 rounds to index 2. That is the last page, so the dots hide before it is fully in view.
    pages.setContentOffset(CGPointMake(1.6 * width, 0));
    testenv::advance(0.5);
    EXPECT_EQ(dots.selectedIndex(), 2);
    EXPECT_TRUE(dots.isHidden());

    // Bottom distances follow the screen height (667): H / 5 - 30 and - 44.
    EXPECT_DOUBLE_EQ(welcome->pageSplitBottom, 667.0 / 5 - 30);
    // 667 / 5 is 133.4, which gives 103.4 for the dots and 89.4 for the button. The literal has to
    // stay a double: integer division would yield 133.
    EXPECT_DOUBLE_EQ(welcome->finishBtnBottom, 667.0 / 5 - 44);

    // Brings the last page fully into view again after the stop at 1.6 pages, before the button is
    // tapped.
    pages.setContentOffset(CGPointMake(2 * width, 0));
    auto* hit = uitest::tap(*welcome->finishBtn());
    // The touch may land on a view inside the button, which counts as well. Anything else would
    // mean that another view covers it.
    EXPECT_TRUE(hit == welcome->finishBtn().get() || hit->isDescendantOfView(welcome->finishBtn().get()));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCShowWelcomeFlagKey), kMCAppShortVersion);
    ASSERT_NE(std::dynamic_pointer_cast<MCSigninMainVC>(root()), nullptr);
    EXPECT_EQ(count(kMCHideAllAlertNotification), 1);
    // Comes after checks that leave the clock alone, so the 0.25 s are still measured from the
    // tap.
    EXPECT_TRUE(fadesFor025(window()));
    EXPECT_FALSE(MCWelcomeVC::needShow());
}

TEST_F(AppDelegateTest, WelcomeWithAFinishHandlerOnlyCallsIt) {
    // The app is not launched in this test, so the storyboard is registered by hand before its
    // first screen is requested.
    MCWelcomeVC::registerStoryboard();
    auto vc = std::dynamic_pointer_cast<MCWelcomeVC>(
        UIStoryboard::storyboardWithName("welcome")->instantiateInitialViewController());
    ASSERT_NE(vc, nullptr);
    int calls = 0;
    // Captures vc by reference. A captured copy of the shared pointer would make the screen own
    // itself through its handler and never be released.
    vc->finishBtnClickHandler = [&](MCWelcomeVC& w, UIButton& b) {
        ++calls;
        EXPECT_EQ(&w, vc.get());
        EXPECT_EQ(&b, vc->finishBtn().get());
    };
    // The button has to exist before finish() hands it to the handler.
    vc->loadViewIfNeeded();
    vc->finish();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(MCWelcomeVC::needShow()) << "the about screen's pages write no flag";
}

TEST_F(AppDelegateTest, StoredBossSessionStartsItsRootAndBackgroundWork) {
    // The session, the welcome flag and the fake roots must all be in place before launch(), which
    // chooses the root from what is stored.
    ASSERT_TRUE(signInOneStoreBoss());
    skipWelcome();
    registerFakeRoots();
    launch();

    EXPECT_TRUE(asked(kMCMainStoryboardName, kMCBossMainVCIdentifier));
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->storyboardIdentifier, kMCBossMainVCIdentifier);
    EXPECT_EQ(count(kMCHideAllAlertNotification), 1);
    EXPECT_TRUE(fadesFor025(window()));
    EXPECT_NE(MCCouponManager::sharedInstance()->downloadCouponTimer(), nullptr);

    // The activity reload fills "activity_status"; without an order id no
    // price-change query goes out.
    ASSERT_TRUE(waitFor([] {
        return NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).has_value();
    }));
    // By now a price-change query would have reached the simulator, so the empty list that follows
    // is meaningful.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/order/getEntMemberPrivilege.action").empty());

    // Life cycle: resigning stops the download, the foreground restarts it;
    // termination drops the reminded orders.
    UIApplication::sharedApplication().resignActive();
    EXPECT_EQ(MCCouponManager::sharedInstance()->downloadCouponTimer(), nullptr);
    UIApplication::sharedApplication().enterBackground();
    UIApplication::sharedApplication().enterForeground();
    EXPECT_NE(MCCouponManager::sharedInstance()->downloadCouponTimer(), nullptr);
    // Puts a value under the key first; otherwise the null after termination would also pass if
    // nothing was removed.
    NSUserDefaults::standardUserDefaults()->setObject(Json::binary({1, 2, 3}), kMCNewOrderRemindKey);
    UIApplication::sharedApplication().terminate();
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(kMCNewOrderRemindKey).is_null());
}

TEST_F(AppDelegateTest, BossSessionLaunchesIntoTheRegisteredBossRoot) {
    ASSERT_TRUE(signInOneStoreBoss());
    skipWelcome();
    launch();
    EXPECT_TRUE(asked(kMCMainStoryboardName, kMCBossMainVCIdentifier));
    // registerFakeRoots() is not called here, so the identifier must lead to the real home screen.
    EXPECT_NE(std::dynamic_pointer_cast<MCBossMainVC>(root()), nullptr);

    // A signed-out launch still gets its sign-in screen.
    MCAccount::invalid();
    // Clears the UI for a second launch in the same test. The session is already gone, while the
    // welcome flag is still stored, so sign-in appears and not the welcome pages.
    UIKitTesting::reset();
    launch();
    EXPECT_NE(std::dynamic_pointer_cast<MCSigninMainVC>(root()), nullptr);
}

TEST_F(AppDelegateTest, SignInFollowsTheStoreDeskSwitchAndSignOutCleansUp) {
    skipWelcome();
    registerFakeRoots();
    launch();
    ASSERT_NE(std::dynamic_pointer_cast<MCSigninMainVC>(root()), nullptr);

    // A boss session, then the sign-in notification: boss root; the store's
    // desk switch ("1" for E1001) arrives after the switch.
    ASSERT_TRUE(signInOneStoreBoss());
    auto account = MCAccount::currentAccount();
    // Switched off so that the store's "1" becomes visible as a change; the switch is on by
    // default and would hide whether the reply was applied.
    account->isDistinguishTable = false;
    account->save();
    // Starts the count of settings requests that is used further down for the refused reply.
    sim->clearRequests();
    NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
    EXPECT_EQ(root()->storyboardIdentifier, kMCBossMainVCIdentifier);
    // Checked before any wait: the root changes within the notification, the switch only with the
    // network reply.
    EXPECT_FALSE(MCAccount::currentAccount()->isDistinguishTable) << "the reply has not come yet";
    ASSERT_TRUE(waitFor([] { return MCAccount::currentAccount()->isDistinguishTable; }));
    EXPECT_NE(MCCouponManager::sharedInstance()->downloadCouponTimer(), nullptr);

    // A refused settings reply changes nothing.
    sim->overridePath("/web/catering/getStoreBaseInfo.action", {{"returnCode", "99"}});
    // Reads the record again because the reply has saved a newer one. Saving the earlier copy
    // would write its old fields back.
    account = MCAccount::currentAccount();
    account->isDistinguishTable = false;
    account->save();
    NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
    // The first sign-in sent one request since the list was cleared, so the second belongs to this
    // notification.
    ASSERT_TRUE(waitFor([] { return sim->requestsTo("/web/catering/getStoreBaseInfo.action").size() >= 2; }));
    // The refused reply must be handled before the check, or the switch would still be false
    // simply because nothing had come in.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(MCAccount::currentAccount()->isDistinguishTable);

    // Sign-out: sign-in root, "activity_status" removed, local records gone.
    ASSERT_TRUE(waitFor([] {
        return NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).has_value();
    }));
    // The old store's returned-coupon records are stored (and one more page
    // is on its way when the sign-out comes).
    auto record = std::make_shared<MCSendCouponInfo>();
    record->id = "old-store-record";
    record->version = "7";
    ASSERT_TRUE(MCDBManager::sharedInstance()->saveReturnCouponRecordToDB({record}));
    // Makes sure that the record moved the version away from "0"; without this the "0" after the
    // sign-out would prove nothing.
    ASSERT_NE(MCDBManager::sharedInstance()->getVersion(), "0");
    // A full interval lets the download timer fire. Its reply must not bring records of the old
    // store back once the sign-out has emptied the database.
    testenv::advance(MCCouponManager::kDownloadInterval);
    MCAccount::invalidNeedSendSignoutNotification(true);
    EXPECT_NE(std::dynamic_pointer_cast<MCSigninMainVC>(root()), nullptr);
    // The wait above saw this key present, so its absence here comes from the sign-out.
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).has_value());
    EXPECT_EQ(MCCouponManager::sharedInstance()->downloadCouponTimer(), nullptr);
    EXPECT_EQ(MCCouponManager::sharedInstance()->returnCouponRecordDownPageIndex(), 0);
    // Gives a late download reply the chance to arrive before the database is inspected.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "0");
    // The optional separates two states: no value while the callback has not run, and an empty
    // list when the database holds no records.
    std::optional<std::vector<std::shared_ptr<MCSendCouponInfo>>> stored;
    // The callback writes to a local by reference, so the wait on the next line also keeps stored
    // alive until the result is in.
    MCDBManager::sharedInstance()->getReturnCouponRecord([&](auto records) { stored = std::move(records); });
    ASSERT_TRUE(waitFor([&] { return stored.has_value(); }));
    EXPECT_TRUE(stored->empty()) << stored->size() << " records of the old store are left";
}

TEST_F(AppDelegateTest, EmployeeSignInAsksForTheEmployeeRootWithoutStoreSettings) {
    skipWelcome();
    launch();
    auto account = MCAccount::currentAccount();
    account->loginType = MCLoginTypeEmployee;
    account->entId = "E1001";
    // With a store id and a reachable server set, a settings request would be possible. That none
    // is sent is therefore due to the employee login and not to a missing address.
    account->appNodeUrl = sim->nodeUrl("s1");
    account->save();
    sim->clearRequests();
    NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
    EXPECT_TRUE(asked(kMCMainStoryboardName, kMCEmployeeMainVCIdentifier));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/web/catering/getStoreBaseInfo.action").empty());
}

TEST_F(AppDelegateTest, PushRegistrationFailureIsReportedToTheQRScreen) {
    skipWelcome();
    launch();
    Json info;
    // The null object accepts the notification from any sender. The block fills info while the
    // notification is being posted, so no wait is needed before it is read.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        kMCLoadQRUrlFailNotification, nullptr, [&](const NSNotification& n) { info = n.userInfo(); });
    UIApplication::sharedApplication().didFailToRegisterForRemoteNotifications("no permission");
    // The block refers to the local info, so it is removed before the test can leave this scope.
    NSNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(info[kMCLoadQRFailReasonCodeKey], "1");
    EXPECT_EQ(info[kMCLoadQRFailReasonKey], "通知注册失败，请检查设置是否开启通知");
    auto employee = top<MCEmployeeSigninVC>();
    ASSERT_NE(employee, nullptr);
    // The sign-in screen in front has switched to its offline page as well, with no clock step or
    // network run in between.
    EXPECT_TRUE(employee->isOfflinePageShown());
}
