/*
 * Drives the print settings home screen the way a user would and checks three things: what the
 * screen shows, what the manager and the account store, and which requests reach the simulated
 * server. A test puts the simulated printers, Bluetooth or server into a state, opens the screen,
 * taps or clicks, then moves the test clock or drains the network before it reads labels, HUD
 * texts and stored values. Nothing that takes time has happened until that clock or network step,
 * so the order of these calls matters. Tests that open the screen repeatedly take it off the
 * window and drop the navigation controller before the next opening.
 */
#include "Tests/Classes/print/PrintScreensTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/support/HostMouse.h"

#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/print/MCPrinterSettingDetailVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/UISwitch.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace {

// Plain int copies of the two roles, so that one value can be handed to connect(), to the screen's
// row accessors and to the comparison with detailType.
constexpr int kPrintSettingIndexVCReceipt = kMCPrinterRoleReceipt;
constexpr int kPrintSettingIndexVCKitchen = kMCPrinterRoleKitchen;

// Adds the print settings helpers to the shared fixture. The printers, manager, server, window and
// navigation controller used below come from that fixture.
class PrintSettingHomeTest : public PrintScreensTest {
protected:
    // Remembers the receipt printer for role 1 and the kitchen printer for
    // role 2, then starts the program again (nothing connected).
    void rememberBoth() {
        connect(kitchen, kPrintSettingIndexVCKitchen);
        connect(receipt, kPrintSettingIndexVCReceipt);
        // Has to come last: the connections above are what make the roles remembered, and the
        // restart then leaves them remembered but unlinked, the state in which auto-link has work
        // to do.
        restart();
    }
    // An unset text and an empty one both read as "" here, so a check against "" cannot tell them
    // apart.
    std::string statusText(MCPrintSettingIndexVC& home, int role) { return home.printerStatusLabel(role)->text().value_or(""); }
    std::string nameText(MCPrintSettingIndexVC& home, int role) { return home.printerNameLabel(role)->text().value_or(""); }
    // Row 0 shows the number of copies and row 1 the font; the tests below rely on this order.
    UITableViewCell* settingsCell(MCPrintSettingIndexVC& home, NSInteger row) { return cellAt(*home.tableView(), row); }
};

// Runs the automatic linking on entry for every useful mix of roles and reach. A single failing
// role is named in the message, while two failing roles give the general text. In "kitchen found
// only" both roles need linking and only the kitchen printer is in reach, so the message names the
// receipt printer and the rows read 未连接 and 已连接.
TEST_F(PrintSettingHomeTest, AutoLinkOnEntryTellsWhichRoleFailed) {
    struct Case {
        const char* name;
        bool link1, link2;   // the role's remembered printer is not connected on entry
        bool reach1, reach2; // its printer is in reach
        const char* text;
        const char* status1;
        const char* status2;
    };
    const std::vector<Case> cases = {
        {"receipt only, found", true, false, true, true, "连接成功", "已连接", "已连接"},
        {"receipt only, away", true, false, false, true, "小票打印机连接失败", "未连接", "已连接"},
        {"kitchen only, found", false, true, true, true, "连接成功", "已连接", "已连接"},
        {"kitchen only, away", false, true, true, false, "厨房单打印机连接失败", "已连接", "未连接"},
        {"both found", true, true, true, true, "连接成功", "已连接", "已连接"},
        {"both away", true, true, false, false, "连接失败", "未连接", "未连接"},
        {"kitchen found only", true, true, false, true, "小票打印机连接失败", "未连接", "已连接"},
        {"receipt found only", true, true, true, false, "厨房单打印机连接失败", "已连接", "未连接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings every case to the same start, whatever the one before it left behind.
        rememberBoth();
        // A role that needs no linking has its printer connected already.
        if (!c.link1) {
            ASSERT_TRUE(connect(receipt, kPrintSettingIndexVCReceipt)->isConnected());
        }
        if (!c.link2) {
            ASSERT_TRUE(connect(kitchen, kPrintSettingIndexVCKitchen)->isConnected());
        }
        // Reach is changed only after the connections above are made. In the table a role that
        // needs no linking always has its printer in reach, so this step does not cut a link that
        // the case counts on.
        receipt->setInRange(c.reach1);
        kitchen->setInRange(c.reach2);
        // Clears the messages of earlier cases, so that the log read below holds only what this
        // opening shows.
        ProgressHud::resetLogForTesting();

        auto home = openHome();
        ASSERT_TRUE(home);
        EXPECT_EQ(uitest::lastHudText(), "自动连接打印机中,请稍候...");
        // Long enough on the test clock for the linking to finish, also for a printer that is out
        // of reach.
        testenv::advance(11);
        EXPECT_EQ(uitest::lastHudText(), c.text);
        ASSERT_FALSE(ProgressHud::log().empty());
        // The result message is set to go away by itself after 1.5 seconds; the two seconds that
        // follow outlast it before the rows are read.
        EXPECT_EQ(ProgressHud::log().back()->hideDelay, std::optional<double>(1.5));
        testenv::advance(2);
        EXPECT_EQ(statusText(*home, kPrintSettingIndexVCReceipt), c.status1);
        EXPECT_EQ(statusText(*home, kPrintSettingIndexVCKitchen), c.status2);

        // The screen leaves the window before the next case opens its own. Both printers must be
        // back in reach, since rememberBoth() has to connect them again.
        window->setRootViewController(nullptr);
        nav.reset();
        receipt->setInRange(true);
        kitchen->setInRange(true);
        restart();
    }
}

// Covers two reasons for staying idle: no printer is remembered, and printers are remembered but
// Bluetooth is off. The first shows no HUD at all, the second shows an alert instead of linking.
TEST_F(PrintSettingHomeTest, NothingToLinkOrBluetoothOffStartsNoAutoLink) {
    openHome();
    EXPECT_EQ(manager->autoLinkRunCount(), 0);
    EXPECT_TRUE(uitest::hudTexts().empty());

    rememberBoth();
    // The power goes off before the screen opens because linking is decided on entry; the short
    // advance lets the change arrive first.
    CBSimulatedWorld::shared().setPoweredOn(false);
    testenv::advance(0.01);
    auto home = openHome();
    EXPECT_EQ(manager->autoLinkRunCount(), 0);
    // The row handed over lies beneath the alert. The check of top() a second later would catch a
    // tap that went through to it, since opening a row pushes another screen.
    closeTheOneAlert("蓝牙未开启", "请前往'设置'->'蓝牙'中开启蓝牙", *home->printerRow(kPrintSettingIndexVCReceipt));
    testenv::advance(1);
    EXPECT_EQ(top(), home.get()) << "the row under the alert opened nothing";
    // The remembered printers are shown as not connected.
    EXPECT_EQ(nameText(*home, kPrintSettingIndexVCReceipt), "58mm-Printer-1");
    EXPECT_EQ(statusText(*home, kPrintSettingIndexVCReceipt), "未连接");
    // This icon marks a printer that is remembered but not connected; a role without a remembered
    // printer has a different one, as PrinterRowsFollowConnectionsAndAliases shows.
    EXPECT_EQ(imageName(home->printerIcon(kPrintSettingIndexVCReceipt)), "blue_print_unconn");
}

// The program's window: the alert is drawn over the settings home, takes the
// mouse, and a click on "好" closes it.
TEST_F(PrintSettingHomeTest, TheBluetoothAlertIsInTheProgramsWindowUntilItsButtonIsClicked) {
    // A real Qt window shows the simulated key window here, so the clicks and pictures below pass
    // through the same host as in the running program.
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    const auto click = [&host](const CGPoint& at) { uitest::clickInHost(host, at); };
    // Syncs before grabbing, so the picture shows the current state of the views, and converts to
    // one fixed pixel format for the comparison below.
    const auto picture = [&host] {
        host.syncNow();
        return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    rememberBoth();
    CBSimulatedWorld::shared().setPoweredOn(false);
    testenv::advance(0.01);
    auto home = openHome();
    ASSERT_TRUE(home);
    ASSERT_EQ(shownAlerts().size(), 1u);
    // Layout has to be done before the row's position is taken, because that point is worked out
    // once and used for both clicks.
    window->layoutIfNeeded();
    const CGPoint rowPoint = uitest::rootPoint(*home->printerRow(kPrintSettingIndexVCReceipt));
    const QImage withAlert = picture();

    // The same point is clicked again once the alert is gone and then opens a screen. That second
    // click proves this one was stopped by the alert and did not simply miss the row.
    click(rowPoint);
    testenv::advance(1);
    EXPECT_EQ(top(), home.get()) << "the row under the alert took the click";
    ASSERT_EQ(shownAlerts().size(), 1u);
    UIButton* ok = shownAlerts().front()->buttonAtIndex(0);
    ASSERT_TRUE(ok);
    click(uitest::rootPoint(*ok));
    EXPECT_TRUE(shownAlerts().empty());

    // The alert dimmed the screen beneath it (a corner, away from its card).
    const QImage without = picture();
    // Five points in from the left and five up from the bottom. The check below wants this corner
    // more than 40 gray levels darker under the alert: if it is 240 without the alert, it must be
    // below 200 with it.
    const QPoint p(5, static_cast<int>(window->bounds().size.height) - 5);
    ASSERT_TRUE(without.rect().contains(p));
    EXPECT_LT(qGray(withAlert.pixel(p)) + 40, qGray(without.pixel(p)));
    // Now the row opens its screen.
    click(rowPoint);
    testenv::advance(1);
    EXPECT_NE(top(), home.get());
}

// Follows the two rows through four states: nothing remembered, one printer connected for both
// roles, the printer renamed, and the printer out of reach.
TEST_F(PrintSettingHomeTest, PrinterRowsFollowConnectionsAndAliases) {
    auto home = openHome();
    for (int role : {kPrintSettingIndexVCReceipt, kPrintSettingIndexVCKitchen}) {
        EXPECT_EQ(imageName(home->printerIcon(role)), "printer_disconnect_little");
        EXPECT_EQ(nameText(*home, role), "");
        EXPECT_EQ(statusText(*home, role), "未连接");
    }
    // One printer serves both roles: both rows show it connected, kept
    // current by the connection notices while the screen is open.
    auto c = connect(kitchen, kPrintSettingIndexVCKitchen);
    ASSERT_TRUE(c && c->isConnected());
    for (int role : {kPrintSettingIndexVCReceipt, kPrintSettingIndexVCKitchen}) {
        EXPECT_EQ(imageName(home->printerIcon(role)), "blue_print_conn");
        EXPECT_EQ(nameText(*home, role), "58mm-Printer-2");
        EXPECT_EQ(statusText(*home, role), "已连接");
    }
    // The alias is stored under the printer's identifier and not under a role, which is why both
    // rows carry it at the end of the test. The rows are refreshed by hand here, while connection
    // changes reach them through notices.
    manager->savePrinterAlias("后厨", kitchen->identifier());
    home->updatePrinterShow();
    EXPECT_EQ(nameText(*home, kPrintSettingIndexVCKitchen), "后厨");

    // Losing the printer changes the status and the icon only; the remembered name stays, so the
    // user can still see which printer is meant.
    kitchen->setInRange(false);
    testenv::advance(1);
    for (int role : {kPrintSettingIndexVCReceipt, kPrintSettingIndexVCKitchen}) {
        EXPECT_EQ(statusText(*home, role), "未连接") << role;
        EXPECT_EQ(imageName(home->printerIcon(role)), "blue_print_unconn");
        EXPECT_EQ(nameText(*home, role), "后厨");
    }
}

// The number of copies is kept on the device alone: choosing it changes the manager and the cell,
// and no request goes out, unlike the font.
TEST_F(PrintSettingHomeTest, CopiesPickerStoresTheChosenNumberWithoutTheServer) {
    auto home = openHome();
    EXPECT_EQ(settingsCell(*home, 0)->detailTextLabel()->text().value_or(""), "1联");
    EXPECT_EQ(settingsCell(*home, 1)->detailTextLabel()->text().value_or(""), "大");

    tapRow(*home->tableView(), 0);
    testenv::advance(1);
    auto& pop = *home->printCountPopView();
    ASSERT_TRUE(pop.isShow());
    auto* picker = pop.picker();
    // Row n of the wheel stands for n + 1 copies. Row 59 is therefore "60", which the manager
    // stores as 60 and the cell shows as "60联".
    ASSERT_EQ(picker->numberPicker()->numberOfRowsInComponent(0), 60);
    EXPECT_EQ(picker->dataSource().front(), "1");
    EXPECT_EQ(picker->dataSource().back(), "60");
    // Three rows in view.
    EXPECT_DOUBLE_EQ(picker->numberPicker()->rowHeightForComponent(0) * 3, picker->numberPicker()->bounds().size.height);
    picker->numberPicker()->selectRow(59, 0, false);
    uitest::tap(*picker->confirmButton());
    testenv::advance(1);
    EXPECT_EQ(manager->printCount(), 60);
    EXPECT_FALSE(pop.isShow());
    EXPECT_EQ(settingsCell(*home, 0)->detailTextLabel()->text().value_or(""), "60联");
    EXPECT_TRUE(sim->requests().empty());
}

// The wheel's row is the stored font value itself: row 0 is 0 and shows as 标准, row 1 is 1 and
// shows as 大. The manager starts at 1 here, so choosing row 0 is a real change, and a refusal must
// put back both the wheel and the cell.
TEST_F(PrintSettingHomeTest, FontIsStoredOnlyWhenTheServerTookIt) {
    auto home = openHome();
    tapRow(*home->tableView(), 1);
    testenv::advance(1);
    auto& pop = *home->printFontPopView();
    ASSERT_TRUE(pop.isShow());
    auto* wheel = pop.picker()->numberPicker();
    EXPECT_EQ(wheel->selectedRowInComponent(0), 1);

    // Refused: the font stays, the wheel goes back, the sheet stays open.
    sim->overridePath("/order/updatePrintFont.action", {{"returnCode", "01"}, {"returnMsg", "失败"}});
    wheel->selectRow(0, 0, false);
    uitest::tap(*pop.picker()->confirmButton());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(uitest::lastHudText(), "设置打印机字体失败，请稍候再试");
    EXPECT_EQ(manager->printFont(), 1);
    testenv::advance(1);
    EXPECT_TRUE(pop.isShow());
    EXPECT_EQ(wheel->selectedRowInComponent(0), 1);
    EXPECT_EQ(settingsCell(*home, 1)->detailTextLabel()->text().value_or(""), "大");

    // Taken: stored, the sheet closes.
    testenv::advance(2);
    // From here the simulated server answers the font request by itself again, so the same choice
    // now goes through.
    sim->clearOverride("/order/updatePrintFont.action");
    wheel->selectRow(0, 0, false);
    uitest::tap(*pop.picker()->confirmButton());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(manager->printFont(), 0);
    EXPECT_FALSE(pop.isShow());
    EXPECT_EQ(settingsCell(*home, 1)->detailTextLabel()->text().value_or(""), "标准");
    const auto sent = sim->requestsTo("/order/updatePrintFont.action");
    // One request was refused and one was taken. The last carries "0", the row chosen on the
    // wheel, sent as text.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back()["params"]["businessParamValue"], "0");

    // A change pushed by the server is shown and moves the wheel.
    manager->setPrintFont(1);
    // The notice is posted without an object, so the new font has to be in the manager before it
    // goes out.
    NSNotificationCenter::defaultCenter().postNotificationName(kMCPrintFontChangeFromPushNotification, nullptr);
    EXPECT_EQ(settingsCell(*home, 1)->detailTextLabel()->text().value_or(""), "大");
    EXPECT_EQ(wheel->selectedRowInComponent(0), 1);
}

// A slow font: the window's HUD takes every touch until the answer (the
// sheet's confirm a second later, the back arrow), so one font is sent.
TEST_F(PrintSettingHomeTest, ASlowFontIsSentOnce) {
    const std::string kFont = "/order/updatePrintFont.action";
    auto home = openHome();
    tapRow(*home->tableView(), 1);
    testenv::advance(1);
    auto& pop = *home->printFontPopView();
    ASSERT_TRUE(pop.isShow());
    pop.picker()->numberPicker()->selectRow(0, 0, false);
    // Holds the answer back, which leaves the test time to look at the screen while the font is
    // still on its way.
    sim->overridePath(kFont, {{"delayMs", 3000}});
    uitest::tap(*pop.picker()->confirmButton());
    // The checks below make sense only once the request has reached the server; before that there
    // would be no held answer to wait on.
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kFont));
    ASSERT_FALSE(ProgressHud::log().empty());
    auto hud = ProgressHud::log().back();
    // The HUD hangs on the window and not on the screen's own view, so it covers the navigation
    // bar and the sheet as well.
    EXPECT_EQ(hud->host, window.get());
    testenv::advance(1);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*pop.picker()->confirmButton()));
    // The back button is tested only where the bar has one.
    if (UIButton* back = uitest::barButton(*nav, true)) {
        EXPECT_TRUE(heldreply::tapLandsOnHud(*back));
    }
    // Sends the button's action directly, past the HUD that would catch a touch. The single
    // request counted at the end shows that the screen itself does not send a second font while
    // one is under way.
    pop.picker()->confirmButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    testenv::advance(1);

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_TRUE(hud->hiddenAt);
    EXPECT_EQ(sim->requestsTo(kFont).size(), 1u);
    EXPECT_EQ(manager->printFont(), 0);
    EXPECT_FALSE(pop.isShow());
}

// The font's answer comes after the screen went (a new root took it): the
// font is stored all the same and the HUD goes.
TEST_F(PrintSettingHomeTest, AFontTakenAfterTheScreenWentIsStored) {
    const std::string kFont = "/order/updatePrintFont.action";
    auto home = openHome();
    tapRow(*home->tableView(), 1);
    testenv::advance(1);
    auto pop = home->printFontPopView();
    ASSERT_TRUE(pop && pop->isShow());
    pop->picker()->numberPicker()->selectRow(0, 0, false);
    sim->overridePath(kFont, {{"delayMs", 3000}});
    uitest::tap(*pop->picker()->confirmButton());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kFont));
    auto hud = ProgressHud::log().back();
    EXPECT_FALSE(hud->hiddenAt);

    // The test's own references must all go, along with the window's root and the navigation
    // controller; one left over would keep the screen alive and the weak pointer could not expire.
    pop.reset();
    std::weak_ptr<MCPrintSettingIndexVC> gone = home;
    window->setRootViewController(nullptr);
    nav.reset();
    home.reset();
    testenv::advance(1);
    // Proves the screen is destroyed while the answer is still held, so storing the font and
    // hiding the HUD below cannot depend on it.
    ASSERT_TRUE(gone.expired());

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(manager->printFont(), 0);
    EXPECT_TRUE(hud->hiddenAt);
}

// A font the server holds past 不再等待, the screen left and opened afresh, the
// server storing it meanwhile: the same font chosen again is checked first,
// found stored and shown, and not sent twice.
TEST_F(PrintSettingHomeTest, AFontStoppedOnALeftScreenIsCheckedBeforeItIsSentAgain) {
    const std::string kFont = "/order/updatePrintFont.action";
    // Opens the font sheet, picks row 0 and confirms, without waiting for the network. A failed
    // ASSERT in here leaves only the lambda, not the test around it.
    const auto chooseStandard = [](MCPrintSettingIndexVC& home) {
        tapRow(*home.tableView(), 1);
        testenv::advance(1);
        auto pop = home.printFontPopView();
        ASSERT_TRUE(pop && pop->isShow());
        pop->picker()->numberPicker()->selectRow(0, 0, false);
        uitest::tap(*pop->picker()->confirmButton());
    };
    auto home = openHome();
    ASSERT_TRUE(home);
    // Only the first font request is held. A second one would be answered at once and show up in
    // the request count below.
    sim->overridePath(kFont, {{"delayMs", 600000}, {"times", 1}});
    chooseStandard(*home);
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kFont));
    // The button that ends the wait is offered only after this time, so the clock must reach it
    // before the HUD is searched for it.
    testenv::advance(MCChangeOutcome::kWayOutSeconds);
    auto busy = ProgressHud::HUDForView(*window);
    ASSERT_TRUE(busy && busy->actionButton()) << "a slow wait offers its way out";
    EXPECT_EQ(busy->actionButton()->currentTitle(), std::optional<std::string>(MCChangeOutcome::kStop));
    uitest::tap(*busy->actionButton());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    // Stopping the wait is not taken as success: the server has not stored the font yet, so the
    // old value stays.
    EXPECT_EQ(manager->printFont(), 1) << "not found stored yet";

    // Left, and opened afresh; the server stores the font now.
    window->setRootViewController(nullptr);
    nav.reset();
    home.reset();
    testenv::advance(1);
    home = openHome();
    ASSERT_TRUE(home);
    // Lets the held request through on the server before the font is chosen again, so the check
    // made for the second choice can find it stored.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());

    chooseStandard(*home);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    // These two counts belong together: the font went out once over both choices, and the stored
    // font was asked for instead of a resend.
    EXPECT_EQ(sim->requestsTo(kFont).size(), 1u) << "found stored, not sent again";
    EXPECT_GE(sim->requestsTo("/order/queryPrintFont.action").size(), 2u) << "checked before the choice was sent";
    EXPECT_EQ(manager->printFont(), 0);
    EXPECT_FALSE(home->printFontPopView()->isShow());
    EXPECT_EQ(settingsCell(*home, 1)->detailTextLabel()->text().value_or(""), "标准");
}

// With no terminal the row is hidden, with one the switch takes it straight away, and with two a
// chooser opens and nothing is stored until one is picked.
TEST_F(PrintSettingHomeTest, CloudTerminalRowByNumberOfTerminals) {
    struct Case {
        const char* name;
        std::vector<std::string> devices;
        bool rowShown;
        bool chooserOpens;
        std::string storedAfterSwitchOn;
    };
    const std::vector<Case> cases = {
        {"none", {}, false, false, ""},
        {"one", {"R7-前台"}, true, false, "R7-前台"},
        {"two", {"R7-后厨", "R7-吧台"}, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDevices(c.devices);
        auto home = openHome();
        EXPECT_EQ(!home->r7PrintSettingWrapper()->isHidden(), c.rowShown);
        EXPECT_DOUBLE_EQ(home->r7PrinterSettingWrapperH(), c.rowShown ? 44 : 0);
        // The terminal row takes 44 points and the two printer rows together 128. The header is
        // therefore 128 high without terminals, 172 with the switch off, and 44 once a terminal is
        // chosen.
        EXPECT_DOUBLE_EQ(home->tableHeaderView()->frame().size.height, home->r7PrinterSettingWrapperH() + 128);
        if (c.rowShown) {
            auto* sw = home->r7PrintSwitch();
            EXPECT_FALSE(sw->isOn());
            sw->setOn(true);
            // Setting a switch from code does not send its event, so the test sends the event that
            // a user's touch would cause.
            sw->sendActionsForControlEvents(UIControlEventValueChanged);
            testenv::advance(1);
            EXPECT_EQ(MCAccount::currentAccount()->r7PrintName.value_or(""), c.storedAfterSwitchOn);
            // The chooser may not exist when it was not needed, so the check below treats a null
            // pointer as not shown.
            const auto& chooser = home->printerR7PopViewIfMade();
            EXPECT_EQ(chooser && chooser->isShow(), c.chooserOpens);
            if (!c.chooserOpens) {
                // Chosen: the printer rows go out of view.
                EXPECT_DOUBLE_EQ(home->tableHeaderView()->frame().size.height, 44);
                sw->setOn(false);
                sw->sendActionsForControlEvents(UIControlEventValueChanged);
                // Switching off stores an empty name and does not clear the value, so code that
                // reads it must treat "" as no terminal chosen.
                EXPECT_EQ(MCAccount::currentAccount()->r7PrintName, std::optional<std::string>(""));
                EXPECT_DOUBLE_EQ(home->tableHeaderView()->frame().size.height, 44 + 128);
            }
        }
        window->setRootViewController(nullptr);
        nav.reset();
        testenv::advance(1);
    }
}

// Walks through the chooser in one opening of the screen: a tap outside, cancel, confirm without a
// choice, and confirm with one. The account must stay without a terminal until the last step.
TEST_F(PrintSettingHomeTest, CloudTerminalChooserCancelsConfirmsAndRefusesNoChoice) {
    setDevices({"R7-后厨", "R7-吧台"});
    auto home = openHome();
    auto* sw = home->r7PrintSwitch();
    const auto switchOn = [&] {
        sw->setOn(true);
        sw->sendActionsForControlEvents(UIControlEventValueChanged);
        testenv::advance(1);
    };
    switchOn();
    auto chooser = home->printerR7PopViewIfMade();
    ASSERT_TRUE(chooser && chooser->isShow());
    auto* alert = chooser->alert();
    EXPECT_EQ(alert->dataSource(), (std::vector<std::string>{"R7-后厨", "R7-吧台"}));
    // A tap outside does not close it.
    uitest::tapAt(*chooser, CGPointMake(5, 5));
    testenv::advance(1);
    EXPECT_TRUE(chooser->isShow());

    // Cancel with nothing chosen: the switch goes off again.
    uitest::tap(*alert->cancelBtn());
    testenv::advance(1);
    EXPECT_FALSE(chooser->isShow());
    EXPECT_FALSE(sw->isOn());
    EXPECT_FALSE(MCAccount::currentAccount()->isUseR7Print());

    // Confirm without a tick: a message inside the chooser, nothing stored.
    switchOn();
    uitest::tap(*alert->confirmBtn());
    EXPECT_EQ(uitest::lastHudText(), "请选择鹭禾云终端");
    testenv::advance(1);
    // Read a second after the message appeared, when its 0.65 seconds are over and its duration is
    // known.
    EXPECT_NEAR(uitest::lastHudDuration(), 0.65, 1e-9);
    EXPECT_TRUE(chooser->isShow());
    EXPECT_FALSE(MCAccount::currentAccount()->isUseR7Print());

    // The tick alone stores nothing. Confirm takes the ticked row, here row 1, which is "R7-吧台" in
    // the list checked above.
    tapRow(*alert->tableView(), 1);
    EXPECT_EQ(imageName(uitest::present(cellAt(*alert->tableView(), 1), "cellAt(*alert->tableView(), 1)").imageView().get()), "green_selected");
    EXPECT_EQ(imageName(uitest::present(cellAt(*alert->tableView(), 0), "cellAt(*alert->tableView(), 0)").imageView().get()), "green_normal");
    uitest::tap(*alert->confirmBtn());
    testenv::advance(1);
    EXPECT_FALSE(chooser->isShow());
    EXPECT_EQ(MCAccount::currentAccount()->r7PrintName, std::optional<std::string>("R7-吧台"));
    EXPECT_TRUE(sw->isOn());
    EXPECT_DOUBLE_EQ(home->tableHeaderView()->frame().size.height, 44);
}

// Both printers are remembered and unlinked, which would start linking on entry; the chosen
// terminal is the one thing that holds it back. The clock moves as far as in the auto-link test,
// so a late start would be noticed too.
TEST_F(PrintSettingHomeTest, WithACloudTerminalChosenNoAutoLinkAndNoPrinterRows) {
    rememberBoth();
    setDevices({"R7-前台"}, "R7-前台");
    auto home = openHome();
    testenv::advance(11);
    EXPECT_EQ(manager->autoLinkRunCount(), 0);
    EXPECT_TRUE(home->r7PrintSwitch()->isOn());
    EXPECT_DOUBLE_EQ(home->tableHeaderView()->frame().size.height, 44);
    EXPECT_FALSE(hudShown("自动连接打印机中,请稍候..."));
}

// The table lays its rows out again under the header's new height each time
// the cloud terminal switch is clicked in the program's window: no empty
// band where the printer rows were, no settings row left under the header,
// whichever way the screen was opened.
TEST_F(PrintSettingHomeTest, TheSettingsRowsFollowTheHeaderWhenTheCloudTerminalSwitchIsClicked) {
    struct Case {
        const char* name;
        bool openedOn;
    };
    const std::vector<Case> cases = {{"opened off", false}, {"opened on", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDevices({"R7-前台"}, c.openedOn ? std::optional<std::string>("R7-前台") : std::nullopt);
        auto home = openHome();
        ASSERT_TRUE(home);
        // Made after the screen is open and again for each case, so every case starts with a
        // window of its own.
        QtViewHost host;
        host.setFollowsKeyWindow(true);
        host.show();
        host.syncNow();
        // The mouse clicks below are sent to the native window, which exists only once the host
        // has been shown.
        ASSERT_NE(host.windowHandle(), nullptr);
        UITableView& table = *home->tableView();
        auto* sw = home->r7PrintSwitch();
        ASSERT_TRUE(sw);

        // Where each part must lie, and that a user sees it there.
        const auto expectLaidOut = [&](bool on, const char* when) {
            SCOPED_TRACE(when);
            testenv::advance(0.5);
            table.layoutIfNeeded();
            host.syncNow();
            // 44 points for the terminal row alone, or 44 + 128 = 172 with the printer rows.
            const double header = on ? 44 : 44 + 128;
            EXPECT_DOUBLE_EQ(home->tableHeaderView()->frame().size.height, header);
            const QImage picture = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Runs down the table as the expected top of the next row. With the switch off the
            // first row starts at 172 + 10 = 182, with it on at 44 + 10 = 54, and each later row
            // starts where the one before it ends.
            double bottom = header + 10;  // the section's 10-point header
            for (NSInteger row = 0; row < 2; ++row) {
                auto* cell = cellAt(table, row);
                ASSERT_TRUE(cell) << "row " << row;
                EXPECT_DOUBLE_EQ(cell->frame().origin.y, bottom) << "row " << row;
                // The window shows a white row where it belongs.
                const CGPoint at = uitest::rootPoint(table, CGPointMake(table.bounds().size.width - 60, bottom + 6));
                // The sampled pixel is 60 points in from the right edge and 6 below the row's
                // expected top, so a row left at its old place shows up as another color.
                const QPoint px(static_cast<int>(at.x), static_cast<int>(at.y));
                ASSERT_TRUE(picture.rect().contains(px));
                EXPECT_EQ(QColor(picture.pixel(px)).name().toStdString(), "#ffffff") << "row " << row;
                bottom = CGRectGetMaxY(cell->frame());
                // The click at the row's title lands on the row, not on the header.
                const CGPoint inCell = CGPointMake(100, cell->bounds().size.height / 2);
                // Asks the window and not the table, so a header that still covers the row would
                // be found as the hit view and fail the check.
                UIView* hit = window->hitTest(uitest::rootPoint(*cell, inCell), nullptr);
                EXPECT_TRUE(hit && (hit == cell || hit->isDescendantOfView(cell))) << "row " << row;
            }
            for (int role : {kPrintSettingIndexVCReceipt, kPrintSettingIndexVCKitchen}) {
                // Cut off by the header under the cloud terminal, whole without it.
                UIView* row = home->printerRow(role);
                const CGRect inHeader = row->convertRectToView(row->bounds(), home->tableHeaderView().get());
                // A printer row is whole when its lower edge lies within the header's height. That
                // must hold exactly when the switch is off.
                EXPECT_EQ(CGRectGetMaxY(inHeader) <= header, !on) << "role " << role;
            }
            // The test-print button follows the rows.
            EXPECT_DOUBLE_EQ(home->testPrintBtn()->superview()->frame().origin.y, bottom + 10);
        };
        // Clicks through the native window, so the switch has to be hit at its drawn place and
        // must send its own event.
        const auto clickSwitch = [&] {
            const CGPoint at = uitest::rootPoint(*sw);
            QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
            testenv::runUntilIdle();
        };

        // The layout is checked on opening and after each click, so both directions of the change
        // are covered from either starting state.
        expectLaidOut(c.openedOn, "opened");
        clickSwitch();
        EXPECT_EQ(sw->isOn(), !c.openedOn);
        EXPECT_EQ(MCAccount::currentAccount()->isUseR7Print(), !c.openedOn);
        expectLaidOut(!c.openedOn, "switched once");
        clickSwitch();
        EXPECT_EQ(sw->isOn(), c.openedOn);
        expectLaidOut(c.openedOn, "switched back");

        window->setRootViewController(nullptr);
        nav.reset();
        testenv::advance(1);
    }
}

// The test print shows a fixed sample order that is made without asking the server, which the
// empty request list at the end confirms.
TEST_F(PrintSettingHomeTest, TestPrintOpensTheOrderDetailWithTheSampleOrder) {
    auto home = openHome();
    uitest::tap(*home->testPrintBtn());
    testenv::advance(1);
    auto* detail = dynamic_cast<MCOrderDetailVC*>(top());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->isForPrinterTest());
    const auto& o = detail->orderInfo();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->orderId, std::optional<std::string>("8888888888888"));
    // The total fits the dishes checked below: five dishes, two of each at 188, give 5 × 2 × 188 =
    // 1880. A change to one of these numbers must keep the others in step.
    EXPECT_EQ(o->summaryPriceByFen->longLongValue(), 1880);
    EXPECT_EQ(o->deskNo, std::optional<std::string>("08"));
    EXPECT_EQ(o->remark, std::optional<std::string>("不吃辣"));
    ASSERT_TRUE(o->dishList);
    std::vector<std::string> names;
    for (const auto& d : *o->dishList) {
        names.push_back(d->dishName.value_or(""));
        EXPECT_EQ(d->num, 2);
        EXPECT_EQ(d->dishPriceByFen->longLongValue(), 188);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"鱼香肉丝", "锅包肉", "宫保鸡丁", "京酱肉丝", "软炸小黄鱼"}));
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(PrintSettingHomeTest, APrinterRowOpensItsRoleUnlessBluetoothLEIsMissing) {
    auto home = openHome();
    uitest::tap(*home->printerRow(kPrintSettingIndexVCKitchen));
    testenv::advance(1);
    auto* detail = dynamic_cast<MCPrinterSettingDetailVC*>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailType, kPrintSettingIndexVCKitchen);
    EXPECT_EQ(detail->title(), std::optional<std::string>("厨房单打印机设置"));
    // Popped without animation, so the home screen is on top again at once for the second half.
    nav->popViewControllerAnimated(false);

    // Set only now, because the first tap needs a working Bluetooth state to open the detail
    // screen. From here a tap on a row must bring up the alert and leave the home screen on top.
    manager->setBleStateForTesting(MCBLEState::Unsupported);
    uitest::tap(*home->printerRow(kPrintSettingIndexVCReceipt));
    testenv::advance(1);
    EXPECT_EQ(top(), home.get());
    closeTheOneAlert("抱歉，该设备不支持蓝牙4.0", "连接打印机只支持iPhone4S及以上机型",
                     *home->printerRow(kPrintSettingIndexVCKitchen));
    testenv::advance(1);
    EXPECT_EQ(top(), home.get()) << "the row under the alert opened nothing";
}

// A font whose answer is lost after the server stored it: the store's font
// is asked, and the choice is taken once, without a failure or a resend.
TEST_F(PrintSettingHomeTest, ALostFontIsFoundInTheStoresFont) {
    const std::string kFont = "/order/updatePrintFont.action";
    auto home = openHome();
    tapRow(*home->tableView(), 1);
    testenv::advance(1);
    auto& pop = *home->printFontPopView();
    ASSERT_TRUE(pop.isShow());
    ASSERT_EQ(manager->printFont(), 1);
    // Drops earlier requests, so the counts below cover this one choice.
    sim->clearRequests();
    // The server handles the request but its reply is lost, once only. A resend would get its
    // answer and look like success, so the request count at the end is what rules it out.
    sim->overridePath(kFont, {{"loseReply", "close"}, {"times", 1}});
    pop.picker()->numberPicker()->selectRow(0, 0, false);
    uitest::tap(*pop.picker()->confirmButton());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    const auto texts = uitest::hudTexts();
    // Searches every HUD text and not just the last one, so a failure message that was shown
    // briefly and then replaced is caught as well.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "设置打印机字体失败，请稍候再试"), 0);
    EXPECT_EQ(sim->requestsTo("/order/queryPrintFont.action").size(), 1u) << "the store's font was asked";
    EXPECT_EQ(manager->printFont(), 0);
    EXPECT_FALSE(pop.isShow());
    EXPECT_EQ(settingsCell(*home, 1)->detailTextLabel()->text().value_or(""), "标准");
    EXPECT_EQ(sim->requestsTo(kFont).size(), 1u);
}

} // namespace
