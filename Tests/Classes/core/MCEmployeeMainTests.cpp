/*
 * Runs the staff main screen in a simulated window and checks what opens, what is refused and what
 * is drawn. Tests store an account with a chosen rights mask first, then build the screen, because
 * its first tab and centre button follow from that account. Taps go through one helper that leaves
 * its outcome in the fixture for the test to inspect. The longer tests follow table-side ordering
 * through its modals, the printer reconnection timer, and the real order list and coupon keypad.
 * Tests that build the screen repeatedly clear the window's root controller at the end of each
 * round.
 */
#include "Classes/core/MCEmployeeMainVC.h"
#include "Classes/coupon/MCCheckCouponVC.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/UIKit/UITableView.h"
#include "Tests/Classes/core/HomeTestFixture.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/support/WindowPicture.h"

#include <QTest>

namespace {

// Holds the screen under test and the outcome of the latest tab tap. The sign-in helper has to run
// before open(), and tapTab() needs the screen that open() stores in main.
class EmployeeMainTest : public HomeTest {
protected:
    // A staff device signed in to E1001 with these rights.
    void signInEmployee(NSInteger rights, bool order = true) {
        // A new account object is built on each call, so rights or functions edited in an earlier
        // round do not carry over. Extra edits such as editAccount() or addFunction() therefore
        // have to follow this call.
        auto account = std::make_shared<MCAccount>();
        account->loginType = MCLoginTypeEmployee;
        account->entId = "E1001";
        account->appNodeUrl = sim->nodeUrl("s1");
        account->accountRights = rights;
        // Without ordering, companyFunctionsRight is left as a new account has it. The rights mask
        // is independent of this flag, so a device may hold the order right in a store that lacks
        // the order function.
        if (order) {
            auto f = std::make_shared<MCCompanyFunction>();
            f->funType = "order";
            account->companyFunctionsRight = std::vector<std::shared_ptr<MCCompanyFunction>>{f};
        }
        account->save();
    }
    // Replaces main with a newly created controller, so references taken from an earlier one
    // should not be used after this. The short advance lets the work started by showing the screen
    // run.
    void open() {
        main = MCEmployeeMainVC::mainVC();
        show(main);
        testenv::advance(0.1);
    }
    // Uses at(), so an index past the last button throws instead of reading beyond the list. A
    // negative index turns into a huge unsigned value and throws as well.
    KQTabBarButton& tabButton(int index) { return *main->customTabBar()->barButtons().at(static_cast<std::size_t>(index)); }
    // Taps a tab; true when it opened.
    bool tapTab(int index) {
        // The log size is noted before the tap so that an older message is not taken for this
        // tap's refusal. If the tap logs nothing, refusal becomes null.
        const std::size_t before = ProgressHud::log().size();
        uitest::tap(tabButton(index));
        testenv::runUntilIdle();
        // Success is judged by the tab selected afterwards, so tapping the tab already on display
        // also counts as opened. Tests that expect a refusal must start from a different tab.
        opened = main->selectedIndex() == static_cast<std::size_t>(index);
        refusal = ProgressHud::log().size() > before ? ProgressHud::log().back() : nullptr;
        return opened;
    }
    // Gives null both when nothing is presented and when the presented controller is not a
    // navigation controller, so callers can cast the result and assert once.
    UIViewController::Ptr topOfPresented() const {
        auto presented = main->presentedViewController();
        auto* nav = presented ? presented->asNavigationController() : nullptr;
        return nav ? nav->topViewController() : nullptr;
    }

    std::shared_ptr<MCEmployeeMainVC> main;
    bool opened = false;
    // The last message logged by the latest tapTab() call, or null if that tap logged none.
    std::shared_ptr<ProgressHud::LogEntry> refusal;
};

// ---- the rights gate -------------------------------------------------------------------

TEST_F(EmployeeMainTest, TabsFollowTheRightsBits) {
    const char* refusals[] = {"尚未开通返券权限，请先让老板授权", "尚未开通验券权限，请先让老板授权",
                              "尚未开通订单权限，请先让老板授权"};
    // Indexed by tab, like the refusal texts. The bits do not follow the tab order: tab 0 needs 2,
    // tab 1 needs 1 and tab 2 needs 4.
    const NSInteger needed[] = {2, 1, 4};
    struct Case {
        NSInteger rights;
        std::size_t firstTab;
    };
    // Covers all eight masks of the three bits. The first tab is the leftmost one allowed, with
    // tab 3 as the fallback. For example, rights 5 is 4 + 1: tab 0 lacks its bit 2, tab 1 has its
    // bit 1, so the screen starts on tab 1.
    const std::vector<Case> cases = {{0, 3}, {1, 1}, {2, 0}, {3, 0}, {4, 2}, {5, 1}, {6, 0}, {7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rights " + std::to_string(c.rights));
        signInEmployee(c.rights);
        open();
        ASSERT_EQ(main->childViewControllers().size(), 4u);
        EXPECT_EQ(main->selectedIndex(), c.firstTab);
        for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE(tab);
            // Start from "我的店铺", which always opens.
            ASSERT_TRUE(tapTab(3));
            // With rights 6, tab 1 gives 6 & 1 = 0 and must be refused, while tab 2 gives 6 & 4 =
            // 4 and must open.
            const bool allowed = (c.rights & needed[tab]) != 0;
            EXPECT_EQ(tapTab(tab), allowed);
            if (allowed) continue;
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->text, refusals[tab]);
            EXPECT_EQ(refusal->hideDelay, std::optional<double>(0.65));
            EXPECT_EQ(main->selectedIndex(), 3u) << "the previous tab stays";
            // Runs past the 0.65 second hide delay, so this refusal is gone before the next tap.
            testenv::advance(1.0);
        }
        window->setRootViewController(nullptr);
    }
}

// The same controller refuses and then opens the same tab, which can only pass if the stored
// account is consulted at the tap. Rights remembered from when the screen was built would fail the
// second tap.
TEST_F(EmployeeMainTest, RightsAreReadAfreshOnEveryTap) {
    signInEmployee(0);
    open();
    EXPECT_FALSE(tapTab(2));
    // New rights arrive (as a push stores them); the tab on display stays.
    editAccount([](MCAccount& a) { a.accountRights = MCAccountRightOrder; });
    EXPECT_EQ(main->selectedIndex(), 3u);
    testenv::advance(1); // the refusal covers the screen until it hides
    EXPECT_TRUE(tapTab(2));
}

TEST_F(EmployeeMainTest, TabTitlesAndOrderAreFixed) {
    signInEmployee(7);
    open();
    const char* titles[] = {"返券", "验券", "订单", "我的店铺"};
    // The position of each child matters as much as its title, since the other tests address tabs
    // by these indexes.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(main->childViewControllers()[static_cast<std::size_t>(i)]->tabBarItem()->title(),
                                          std::optional<std::string>(titles[i]));
    EXPECT_TRUE(asked("returncoupon", "MCReturnCouponVC"));
    EXPECT_TRUE(asked("checkcoupon", "MCCheckCouponVC"));
    EXPECT_TRUE(asked("Order", "", true));
    EXPECT_TRUE(asked("EmployeeSetting", "", true));
}

// ---- the orders tab's red dot ----------------------------------------------------------

TEST_F(EmployeeMainTest, OrdersRedDotFromStoredRemindersClearedByOpeningTheTab) {
    // The order of the rounds matters: the waiting round comes last and leaves its reminder
    // stored, which the check after the loop depends on.
    for (bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        // Stored reminders outlive a screen, so each round begins by removing them.
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCNewOrderRemindKey);
        // Holding both rights makes tab 1 the first tab. The orders tab is then not on display
        // yet, and the tap below is a real switch to it.
        signInEmployee(MCAccountRightOrder | MCAccountRightVerifyCoupon);
        if (waiting) MCRemotePushNotificationManager::sharedInstance()->newOrderRemind("O-9");
        open();
        auto item = main->childViewControllers()[2]->tabBarItem();
        // A single space is the badge value that stands for a dot without a number.
        EXPECT_EQ(item->badgeValue(), std::optional<std::string>(waiting ? " " : ""));
        EXPECT_TRUE(tapTab(2));
        EXPECT_EQ(item->badgeValue(), std::optional<std::string>(""));
        EXPECT_EQ(!MCRemotePushNotificationManager::storedOrderReminders().empty(), waiting)
            << "opening the tab does not drop the reminders";
        window->setRootViewController(nullptr);
    }
    // Without the orders right the dot stays.
    signInEmployee(0);
    // The reminder from the last round is still stored, so this new screen starts with the dot
    // although the account has no rights.
    open();
    auto item = main->childViewControllers()[2]->tabBarItem();
    EXPECT_EQ(item->badgeValue(), std::optional<std::string>(" "));
    // Clearing the dot belongs to opening the tab, so a refused tap must leave it alone.
    EXPECT_FALSE(tapTab(2));
    EXPECT_EQ(item->badgeValue(), std::optional<std::string>(" "));
}

// ---- the centre button and table-side ordering ------------------------------------------

TEST_F(EmployeeMainTest, CentreButtonOnlyForStoresWithOrdering) {
    // Rights stay at 7 in both rounds, which shows that the button depends on the store's order
    // function and not on the staff member's rights.
    for (bool order : {true, false}) {
        SCOPED_TRACE(order);
        signInEmployee(7, order);
        open();
        EXPECT_EQ(main->customTabBar()->centerBtn() != nullptr, order);
        window->setRootViewController(nullptr);
    }
}

// The tabs show their pictures only: a tab's title has no room, so no piece
// of it shows at the tab's corner (above the bar, when the bar does not clip
// for the centre button).
TEST_F(EmployeeMainTest, TabsShowTheirPicturesAndNoTitleText) {
    for (bool order : {true, false}) {
        SCOPED_TRACE(order);
        signInEmployee(7, order);
        open();
        window->layoutIfNeeded();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            KQTabBarButton& tab = tabButton(i);
            // The title has to exist for the pixel check to mean anything; a tab with no title
            // would also draw zero title pixels.
            ASSERT_FALSE(tab.titleLabel()->text().value_or("").empty());
            EXPECT_EQ(uitest::pixelsDrawnBy(window, *tab.titleLabel()), 0);
            EXPECT_GT(uitest::pixelsDrawnBy(window, *tab.imageView()), 0) << "the picture shows the tab";
        }
        window->setRootViewController(nullptr);
    }
}

// Follows the manual route from scanner to desk chooser to menu. Each step is found as the top of
// the presented navigation controller.
TEST_F(EmployeeMainTest, CentreButtonOpensTheOrderingScannerInAModal) {
    signInEmployee(7);
    // With nothing in view no code is read, so the scanner stays up until its manual entry button
    // is tapped.
    camera->showNothing();
    open();
    auto* centre = main->customTabBar()->centerBtn();
    ASSERT_TRUE(centre);
    centre->sendActionsForControlEvents(UIControlEventTouchUpInside);
    testenv::advance(0.4);
    auto scanner = std::dynamic_pointer_cast<KQQRScanVC>(topOfPresented());
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->title(), std::optional<std::string>("扫码点菜"));
    ASSERT_EQ(scanner->navigationItem()->leftBarButtonItems().size(), 1u);
    auto close = scanner->navigationItem()->leftBarButtonItems()[0];
    EXPECT_TRUE(close->image());
    EXPECT_EQ(close->style(), UIBarButtonItemStyle::Plain);

    // The manual entry: the scanner goes, then the chooser comes in its own modal.
    ASSERT_TRUE(testenv::runUntil([&] { return scanner->actionBtn() && !(scanner->hud() && scanner->hud()->isShown()); }));
    testenv::advance(0.3);
    uitest::tap(*scanner->actionBtn());
    // Two separate steps, one for the scanner's modal going away and one for the chooser's modal
    // coming up.
    testenv::advance(0.4);
    testenv::advance(0.4);
    auto chooser = std::dynamic_pointer_cast<FakeChooseTableVC>(topOfPresented());
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isNotShowTopInfoWrapper);
    ASSERT_EQ(chooser->navigationItem()->leftBarButtonItems().size(), 1u);

    chooser->confirm("");
    auto toast = lastHudWithText("请输入完整的桌位信息");
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->hideDelay, std::optional<double>(0.5));
    // The refused entry only shows a message; the same chooser object stays on top, ready for
    // another try.
    EXPECT_EQ(topOfPresented(), chooser);

    // A desk with a number: the menu inside the modal.
    chooser->confirm("12");
    testenv::advance(0.4);
    auto menu = std::dynamic_pointer_cast<FakeMenuVC>(topOfPresented());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->merhantInfo->deskNumber, std::optional<std::string>("12"));

    // The close item dismisses the modal.
    chooser->navigationItem()->leftBarButtonItems()[0]->performAction();
    testenv::advance(0.5);
    // The chooser's close item ends the whole modal, even with the menu lying on top of the
    // chooser.
    EXPECT_FALSE(main->presentedViewController());
}

TEST_F(EmployeeMainTest, StickerOpensTheMenuOnTheSelectedTab) {
    signInEmployee(7);
    open();
    // The scanner comes up with the camera seeing nothing; its session (made
    // on a worker thread) is waited for on a still clock, and the sticker
    // arrives with the frame after the slide.
    camera->showNothing();
    main->toMenu();
    auto scanner = std::dynamic_pointer_cast<KQQRScanVC>(topOfPresented());
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(testenv::runUntil([&] { return scanner->session() && scanner->session()->isRunning(); }));
    testenv::advance(0.4);
    // The desk travels in the deskNum parameter: D203 here is expected back as the menu's deskId.
    // The entId matches the signed-in account.
    cameraSees("http://m.example.com/d?entId=E1001&deskNum=D203");
    testenv::advance(camera->frameInterval());
    // The code is read, then the modal slides away before the desk is looked up.
    ASSERT_TRUE(testenv::runUntil([&] { return scanner->session() && !scanner->session()->isRunning(); }));
    testenv::advance(0.4);
    EXPECT_FALSE(main->presentedViewController());
    // After a scanned sticker the menu goes onto the selected tab's own navigation stack, unlike
    // the manual route, which keeps it inside the modal. The stack is polled because the desk is
    // looked up first.
    auto* nav = main->selectedViewController()->asNavigationController();
    ASSERT_TRUE(testenv::runUntil([&] { return std::dynamic_pointer_cast<FakeMenuVC>(nav->topViewController()) != nullptr; }));
    auto menu = std::dynamic_pointer_cast<FakeMenuVC>(nav->topViewController());
    ASSERT_TRUE(menu->merhantInfo);
    EXPECT_EQ(menu->merhantInfo->deskId, std::optional<std::string>("D203"));
    auto busy = lastHudWithText("加载中，请稍候...");
    ASSERT_TRUE(busy);
    // The waiting message sits on the main screen's view, as the scanner's modal has already gone
    // by then.
    EXPECT_EQ(busy->host, main->view().get());
}

TEST_F(EmployeeMainTest, OrderingWithoutTablesPushesTheMenuAtOnce) {
    signInEmployee(7);
    // This edit must come after the sign-in, which would overwrite it, and before toMenu(), which
    // acts on it.
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    open();
    main->toMenu();
    auto* nav = main->selectedViewController()->asNavigationController();
    // Checked with no clock advance after toMenu(), so the push has to happen within that call,
    // without a scanner or a desk lookup.
    auto menu = std::dynamic_pointer_cast<FakeMenuVC>(nav->topViewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), std::optional<std::string>("点菜"));
    EXPECT_FALSE(main->presentedViewController());
}

// ---- printers ---------------------------------------------------------------------------

TEST_F(EmployeeMainTest, SilentPrinterReconnectionStartsOnceAndRunsOnlyWhenItMay) {
    signInEmployee(7);
    open();
    auto printer = MCPrintManager::sharedInstance();
    ASSERT_TRUE(printer->silentAutoLinkTimer());
    // The count is already 1 shortly after opening, so the first attempt does not wait for a full
    // timer interval.
    EXPECT_EQ(printer->autoLinkRunCount(), 1);
    // A second start keeps the one timer.
    auto timer = printer->silentAutoLinkTimer();
    // The interval passed here has no effect on a running timer: neither the timer object nor the
    // run count may change.
    printer->startSilentAutoLinkBLE(10.0);
    EXPECT_EQ(printer->silentAutoLinkTimer(), timer);
    EXPECT_EQ(printer->autoLinkRunCount(), 1);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool runs;
    };
    // Each case changes one condition from a state in which reconnection may run. Bluetooth being
    // switched off does not stop an attempt, whereas an unsupported or unauthorised state does.
    const std::vector<Case> cases = {
        {"scan running", [&] { printer->setScaningForTesting(true); }, false},
        {"bluetooth unsupported", [&] { printer->setBleStateForTesting(MCBLEState::Unsupported); }, false},
        {"bluetooth unauthorised", [&] { printer->setBleStateForTesting(MCBLEState::Unauthorized); }, false},
        {"bluetooth off", [&] { printer->setBleStateForTesting(MCBLEState::PoweredOff); }, true},
        {"no ordering function", [&] { signInEmployee(7, false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The print manager is shared between rounds, so scanning, Bluetooth state and account are
        // all put back before arrange() applies its one change. Arranging first would let the
        // reset undo it.
        printer->setScaningForTesting(false);
        printer->setBleStateForTesting(MCBLEState::PoweredOn);
        signInEmployee(7);
        c.arrange();
        // Only the difference counts, since the total keeps growing over the rounds. The eight
        // seconds that follow are expected to hold one attempt, or none when blocked.
        const int before = printer->autoLinkRunCount();
        testenv::advance(8.0);
        EXPECT_EQ(printer->autoLinkRunCount() - before, c.runs ? 1 : 0);
    }
    printer->stopSilentAutoLinkBLE();
    EXPECT_FALSE(printer->silentAutoLinkTimer());
    printer->stopSilentAutoLinkBLE();   // harmless when none runs
    const int stopped = printer->autoLinkRunCount();
    // Long enough for more than one of the attempts seen above, so a timer that survived the stop
    // would raise the count.
    testenv::advance(20.0);
    EXPECT_EQ(printer->autoLinkRunCount(), stopped);
}

// ---- the orders tab's list ----------------------------------------------------------------

// The orders tab shows its list right below the bar: no room kept for the
// bar (the tab's bar is opaque) and the refresh header out of sight at
// rest, after switching tabs and scrolling too.
TEST_F(EmployeeMainTest, OrdersTabListStartsBelowTheBarWithItsRefreshHeaderOutOfSight) {
    // Has to come before open(), which builds the tabs; the cast below needs the real order list
    // in the third tab.
    MCOrderIndexVC::registerStoryboard();
    signInEmployee(MCAccountRightOrder);
    addFunction("electronicMenu");
    open();
    // With the order right alone, the orders tab is the first one allowed and shows without a tap.
    ASSERT_EQ(main->selectedIndex(), 2u);
    auto* nav = main->childViewControllers()[2]->asNavigationController();
    ASSERT_TRUE(nav);
    auto list = std::dynamic_pointer_cast<MCOrderIndexVC>(nav->topViewController());
    ASSERT_TRUE(list);
    testenv::runUntil([&] { return !list->isLoading(); });
    testenv::runUntilIdle();
    UITableView& table = *list->tableView();
    auto header = kt_refreshHeader(table);
    ASSERT_TRUE(header);

    // Called after each way of disturbing the list. A table's bounds origin moves with its scroll
    // offset, so at offset 0 the header's lower edge must lie at y 0 or above.
    auto expectAtRest = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(table.contentInset().top, 0);
        EXPECT_EQ(table.contentOffset().y, 0);
        const CGRect listInWindow = table.convertRectToView(table.bounds(), nullptr);
        EXPECT_EQ(listInWindow.origin.y, 64) << "right below the bar";
        EXPECT_LE(CGRectGetMaxY(header->frame()), table.bounds().origin.y) << "the header is above what shows";
    };
    expectAtRest("first shown");

    table.setContentOffset(CGPointMake(0, 30));
    table.setContentOffset(CGPointZero);
    window->layoutIfNeeded();
    expectAtRest("scrolled");

    // The fourth tab needs no right, so it serves as the place to leave to before coming back.
    ASSERT_TRUE(tapTab(3));
    ASSERT_TRUE(tapTab(2));
    window->layoutIfNeeded();
    expectAtRest("opened again");
}

// On the 验券 tab of a store with ordering, the keypad stands above the
// raised centre button: the 0 key is drawn whole, and mouse clicks on it
// through the program's window, at its middle and near its bottom, type 0
// and leave the ordering closed.
TEST_F(EmployeeMainTest, TheVerifyTabsZeroKeyIsClearOfTheCentreButton) {
    MCCheckCouponVC::registerStoryboard();
    signInEmployee(MCAccountRightVerifyCoupon);
    open();
    ASSERT_EQ(main->selectedIndex(), 1u);
    auto* nav = main->childViewControllers()[1]->asNavigationController();
    ASSERT_TRUE(nav);
    auto entry = std::dynamic_pointer_cast<MCCheckCouponVC>(nav->topViewController());
    ASSERT_TRUE(entry);
    window->layoutIfNeeded();
    MCCouponKeyBoard& keypad = uitest::present(entry->keyBoard(), "keypad");
    UIButton& zero = uitest::present(keypad.keyWithTag(11), "the 0 key");
    UIButton& centre = uitest::present(main->customTabBar()->centerBtn(), "the centre button");
    // Key and centre button live in different view trees, so both are converted to window
    // coordinates before they are compared.
    const CGRect zeroInWindow = zero.convertRectToView(zero.bounds(), nullptr);
    const CGRect centreInWindow = centre.convertRectToView(centre.bounds(), nullptr);
    // A precondition: if the button did not rise above the bar, it could not reach the keypad and
    // the overlap check would prove little.
    ASSERT_LT(centreInWindow.origin.y, main->tabBar()->convertRectToView(main->tabBar()->bounds(), nullptr).origin.y)
        << "the button rises above the bar";
    EXPECT_FALSE(CGRectIntersectsRect(zeroInWindow, centreInWindow)) << "nothing lies over the 0 key";

    // The clicks enter through a real Qt window, so the window itself decides which view receives
    // them. That would expose a button lying over the key even if the frames looked right.
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    ASSERT_NE(host.windowHandle(), nullptr);
    for (const double down : {0.5, 0.9}) {
        // The point is a fraction of the key's height: on a key 50 points high, 0.9 lands at y 45,
        // the edge nearest the centre button.
        const CGPoint at = uitest::rootPoint(zero, CGPointMake(zero.bounds().size.width / 2, zero.bounds().size.height * down));
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
        // Leaves time for a modal to come up, so that the final check would notice ordering opened
        // by mistake.
        testenv::advance(0.4);
    }
    // One zero for each of the two clicks; a single 0 would mean that one of them missed the key.
    EXPECT_EQ(keypad.input()->text(), "00");
    EXPECT_FALSE(main->presentedViewController()) << "the ordering stays closed";
}

} // namespace
