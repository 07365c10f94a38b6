/*
 * Drives the printer settings, scan and chooser screens through taps and simulated time, then
 * reads back their views, the HUD log and what the manager stored. The fixture supplies two
 * simulated printers, the manager, the window and the navigation stack. A typical test connects a
 * printer, walks from the settings home to the screen it needs, acts and advances the clock before
 * checking. The advance matters, because screen changes, dialogs and radio answers complete in
 * simulated time. Radio delays and the account are shared state, so tests that slow the radio set
 * the delay back at the end.
 */
#include "Tests/Classes/print/PrintScreensTestFixture.h"

#include "Classes/print/MCOrderPrintTypeChooseCell.h"
#include "Classes/print/MCOrderPrinterChooseVC.h"
#include "Classes/print/MCPrinterCell.h"
#include "Classes/print/MCPrinterScanVC.h"
#include "Classes/print/MCPrinterSettingDetailVC.h"
#include "Classes/print/MCPrinterSettingUpdateVC.h"
#include "Classes/print/MCR7PrinterSelectPopView.h"
#include "Platform/UIKit/UIKeyboard.h"

namespace {

constexpr int kPrinterScreensReceipt = kMCPrinterRoleReceipt;
constexpr int kPrinterScreensKitchen = kMCPrinterRoleKitchen;

// The helpers follow the navigation path: home, then the role's row, then the scan screen. The
// open helpers return null when the expected screen did not end up on top, so callers assert the
// result before using it.
class PrinterScreensTest : public PrintScreensTest {
protected:
    // The role printer screen of the role, over the settings home.
    MCPrinterSettingDetailVC* openRole(int role) {
        auto home = openHome();
        if (!home) return nullptr;
        // Together with the advance after the tap, opening a role screen uses 14 simulated
        // seconds. A test that depends on timing has to start its count after this helper returns.
        testenv::advance(13);   // a reconnection run and its message
        uitest::tap(*home->printerRow(role));
        testenv::advance(1);
        return dynamic_cast<MCPrinterSettingDetailVC*>(top());
    }
    MCPrinterScanVC* openScan(int role) {
        auto* detail = openRole(role);
        if (!detail) return nullptr;
        detail->toPrinterScan();
        // Only half a second, so the scan started by opening the screen is still running when the
        // caller gets it. Tests add this 0.5 to their own waits when they reason about the end of
        // the scan.
        testenv::advance(0.5);
        return dynamic_cast<MCPrinterScanVC*>(top());
    }
    // Copies the titles in row order, so the result stays valid if the screen rebuilds its rows
    // afterwards.
    static std::vector<std::string> titles(KTBaseSettingVC& vc, NSInteger section) {
        std::vector<std::string> out;
        for (const auto& item : vc.settingGroup(section)->settingItems) out.push_back(item->title);
        return out;
    }
    // Gives null if the row has a cell of another type. Callers dereference it directly, so they
    // check the row count first.
    static MCPrinterCell* printerCell(MCPrinterSettingDetailVC& d, NSInteger row) {
        return dynamic_cast<MCPrinterCell*>(cellAt(*d.tableView(), row));
    }
};

// ---- role printer screen ----------------------------------------------------------------

TEST_F(PrinterScreensTest, RoleScreenShowsThePanelOrTheConnectedPrinters) {
    // Nothing remembered: the panel without a message.
    auto* detail = openRole(kPrinterScreensReceipt);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), std::optional<std::string>("小票打印机设置"));
    EXPECT_FALSE(detail->unConnectView()->isHidden());
    EXPECT_TRUE(detail->tableView()->isHidden());
    EXPECT_DOUBLE_EQ(detail->unconnectHeight(), 0);

    // One printer serving both roles: one row, no tick column.
    ASSERT_TRUE(connect(kitchen, kPrinterScreensKitchen)->isConnected());
    manager->savePrinterAlias("后厨", kitchen->identifier());
    // The screen was already open when the printer connected and the alias was saved. Calling the
    // appearance hook by hand makes it reload from the manager without leaving and returning.
    detail->viewWillAppear(false);
    EXPECT_TRUE(detail->unConnectView()->isHidden());
    ASSERT_EQ(detail->dataSource().size(), 1u);
    // The tick in the data and the width of the tick column are separate: the sole printer counts
    // as checked for the receipt role although it was connected for the kitchen, and the column is
    // still hidden.
    EXPECT_TRUE(detail->dataSource()[0]->checked);
    EXPECT_DOUBLE_EQ(printerCell(*detail, 0)->checkBoxWidth(), 0);
    EXPECT_EQ(printerCell(*detail, 0)->deviceNameLabel()->text(), std::optional<std::string>("后厨"));

    // Two printers: two rows with the tick column, the role's own ticked.
    ASSERT_TRUE(connect(receipt, kPrinterScreensReceipt)->isConnected());
    detail->viewWillAppear(false);
    ASSERT_EQ(detail->dataSource().size(), 2u);
    for (NSInteger row : {0, 1}) {
        auto* cell = printerCell(*detail, row);
        EXPECT_DOUBLE_EQ(cell->checkBoxWidth(), 43.5);
        // Compares identifiers instead of expecting a fixed row, so the check holds whichever
        // order the two printers are listed in.
        EXPECT_EQ(cell->checkBox()->isSelected(), cell->data()->connection->identifier() == receipt->identifier());
    }

    // Out of reach: the message names the saved printer (not its alias).
    receipt->setInRange(false);
    testenv::advance(1);
    detail->viewWillAppear(false);
    // Nothing here disconnects the kitchen printer, yet the panel comes back: the role's own
    // remembered printer decides, not whether some printer is connected.
    EXPECT_FALSE(detail->unConnectView()->isHidden());
    EXPECT_DOUBLE_EQ(detail->unconnectHeight(), 44);
    EXPECT_EQ(detail->unConnectLabel()->text(), std::optional<std::string>("58mm-Printer-1未连接，请重新链接！"));
}

// ---- printer actions ----------------------------------------------------------------------

TEST_F(PrinterScreensTest, RenameRefusesAnEmptyNameAndKeepsSpaces) {
    ASSERT_TRUE(connect(kitchen, kPrinterScreensKitchen)->isConnected());
    auto* detail = openRole(kPrinterScreensKitchen);
    ASSERT_TRUE(detail);
    tapRow(*detail->tableView(), 0);
    testenv::advance(1);
    auto* update = dynamic_cast<MCPrinterSettingUpdateVC*>(top());
    ASSERT_TRUE(update);
    EXPECT_EQ(update->title(), std::optional<std::string>("58mm-Printer-2"));
    // The order is part of the check, since the tests tap these rows by index: 0 disconnects, 1
    // unpairs, 2 renames.
    EXPECT_EQ(titles(*update, 0), (std::vector<std::string>{"断开连接", "取消配对", "重命名"}));

    tapRow(*update->tableView(), 2);
    testenv::advance(1);
    // The screen keeps one alert view and reuses it, so this pointer also serves the second rename
    // further down.
    auto* alert = update->alertView();
    ASSERT_TRUE(update->popView().isShow());
    EXPECT_EQ(alert->titleLabel()->text(), std::optional<std::string>("重命名"));
    EXPECT_EQ(alert->textField()->text(), "58mm-Printer-2");

    // The name has 14 characters, so 20 deletions are enough to leave the field empty.
    uitest::deleteBackward(*alert->textField(), 20);
    uitest::tap(*alert->rightBtn());
    EXPECT_EQ(uitest::lastHudText(), "设备名称不能为空");
    testenv::advance(1);
    // Read after a full second, by which time a HUD of 0.6 seconds has ended. The tolerance
    // absorbs floating-point error in the simulated clock.
    EXPECT_NEAR(uitest::lastHudDuration(), 0.6, 1e-9);
    EXPECT_TRUE(update->popView().isShow());
    // A refused name must leave no alias at all, which differs from an alias holding an empty
    // string.
    EXPECT_EQ(manager->printerAlias(kitchen->identifier()), std::nullopt);

    // Two spaces count as a name: they are neither trimmed nor refused, and the screen title takes
    // them over unchanged.
    uitest::typeText(*alert->textField(), "  ");
    uitest::tap(*alert->rightBtn());
    testenv::advance(1);
    EXPECT_FALSE(update->popView().isShow());
    EXPECT_EQ(manager->printerAlias(kitchen->identifier()), std::optional<std::string>("  "));
    EXPECT_EQ(update->title(), std::optional<std::string>("  "));

    // Cancel stores nothing.
    tapRow(*update->tableView(), 2);
    testenv::advance(1);
    // Changes the text before cancelling, so a cancel that stored the field would show up as a
    // different alias.
    uitest::typeText(*alert->textField(), "x");
    uitest::tap(*alert->leftBtn());
    testenv::advance(1);
    EXPECT_EQ(manager->printerAlias(kitchen->identifier()), std::optional<std::string>("  "));
}

TEST_F(PrinterScreensTest, DisconnectAndUnpairAskFirstAndAreOfferedOnlyWhileConnected) {
    ASSERT_TRUE(connect(kitchen, kPrinterScreensKitchen)->isConnected());
    auto* detail = openRole(kPrinterScreensKitchen);
    ASSERT_TRUE(detail);
    tapRow(*detail->tableView(), 0);
    testenv::advance(1);
    auto* update = dynamic_cast<MCPrinterSettingUpdateVC*>(top());
    ASSERT_TRUE(update);

    tapRow(*update->tableView(), 0);
    testenv::advance(1);
    EXPECT_EQ(update->alertView()->subTitle()->text(), std::optional<std::string>("确定要与打印机 58mm-Printer-2 断开吗?"));
    // The left button cancels and the right one confirms. Cancelling must leave the link up, which
    // the next check reads from the peripheral itself.
    uitest::tap(*update->alertView()->leftBtn());
    testenv::advance(1);
    EXPECT_EQ(kitchen->state(), CBPeripheralState::Connected);

    tapRow(*update->tableView(), 0);
    testenv::advance(1);
    uitest::tap(*update->alertView()->rightBtn());
    testenv::advance(1);
    EXPECT_EQ(kitchen->state(), CBPeripheralState::Disconnected);
    // The row stays in place with a new title, so the row indexes used below still mean the same
    // actions.
    EXPECT_EQ(update->disConnectItem()->title, "已断开连接");
    // Still remembered, so the reconnection finds it again.
    EXPECT_TRUE(manager->savedPrinterConnection(kPrinterScreensKitchen));

    // Not connected: neither action opens a dialog.
    for (NSInteger row : {0, 1}) {
        tapRow(*update->tableView(), row);
        testenv::advance(1);
        EXPECT_FALSE(update->popView().isShow()) << row;
    }

    // Connected again: unpairing forgets it for both roles.
    update->conn = connect(kitchen, kPrinterScreensKitchen);
    // The screen works on the connection held in conn, so the new one is assigned by hand. It must
    // be connected, or the next tap would open no dialog, as the loop above has just shown.
    ASSERT_TRUE(update->conn->isConnected());
    tapRow(*update->tableView(), 1);
    testenv::advance(1);
    EXPECT_EQ(update->alertView()->subTitle()->text(), std::optional<std::string>("确定要与打印机 58mm-Printer-2 取消配对吗?"));
    uitest::tap(*update->alertView()->rightBtn());
    testenv::advance(1);
    EXPECT_FALSE(manager->savedPrinterConnection(kPrinterScreensKitchen));
    EXPECT_FALSE(manager->savedPrinterConnection(kPrinterScreensReceipt));
    EXPECT_EQ(update->disPairItem()->title, "已取消配对");
    // Going back makes the role screen appear again and reload. With the printer forgotten, its
    // panel has message height 0, unlike the 44 shown for a remembered printer out of reach.
    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    EXPECT_FALSE(detail->unConnectView()->isHidden());
    EXPECT_DOUBLE_EQ(detail->unconnectHeight(), 0);
}

TEST_F(PrinterScreensTest, TheDialogMovesAboveTheKeyboard) {
    ASSERT_TRUE(connect(kitchen, kPrinterScreensKitchen)->isConnected());
    auto* detail = openRole(kPrinterScreensKitchen);
    ASSERT_TRUE(detail);
    tapRow(*detail->tableView(), 0);
    testenv::advance(1);
    auto* update = dynamic_cast<MCPrinterSettingUpdateVC*>(top());
    ASSERT_TRUE(update);
    tapRow(*update->tableView(), 2);
    testenv::advance(1);
    auto* alert = update->alertView();
    // Worked out from centre and bounds because a transform changes the frame but leaves these two
    // alone.
    const double bottom = alert->center().y + alert->bounds().size.height / 2;
    // Describes a keyboard reaching from the given top edge down to 667, the bottom of the screen.
    // The 0.3 second advance outlasts the 0.25 second animation, so the transform is read at its
    // final value.
    const auto post = [](double top) {
        NSNotificationCenter::defaultCenter().postNotificationName(
            UIKeyboardWillChangeFrameNotification, nullptr,
            {{UIKeyboardFrameEndUserInfoKey, {0, top, 375, 667 - top}}, {UIKeyboardAnimationDurationUserInfoKey, 0.25}});
        testenv::advance(0.3);
    };
    post(bottom - 40);
    // The keyboard covers the lowest 40 points of the dialog, which rises by 50: the overlap plus
    // a gap of 10. A negative ty moves it up.
    EXPECT_DOUBLE_EQ(alert->transform().ty, -50);
    // A top edge of 667 gives a keyboard of height 0, which is how a hidden keyboard is reported
    // here. The shift must then be undone completely.
    post(667);
    EXPECT_TRUE(CGAffineTransformIsIdentity(alert->transform()));
}

// ---- scan and connect -------------------------------------------------------------------------

TEST_F(PrinterScreensTest, ScanListsEachPrinterOnceByAliasNameOrUnnamed) {
    // Three printers cover the three sources of a row title: the receipt printer has an alias, the
    // kitchen printer only its own name, and this one neither.
    auto unnamed = CBSimulatedPeripheral::printer("x");
    unnamed->setName(std::nullopt);
    CBSimulatedWorld::shared().addPeripheral(unnamed);
    manager->savePrinterAlias("收银台", receipt->identifier());
    auto* scan = openScan(kPrinterScreensReceipt);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->title(), std::optional<std::string>("连接打印机"));
    EXPECT_FALSE(scan->scanBtn()->isEnabled());
    // Nothing paired yet: no header for the first section.
    EXPECT_TRUE(scan->settingGroup(0)->settingItems.empty());
    EXPECT_DOUBLE_EQ(*scan->heightForHeaderInSection(*scan->tableView(), 0), 0.1);
    EXPECT_FALSE(scan->viewForHeaderInSection(*scan->tableView(), 0));

    testenv::advance(3);   // printers advertise many times during the scan
    auto found = titles(*scan, 1);
    // Discovery order is not part of the contract, so the titles are sorted. The comparison goes
    // by UTF-8 bytes, which puts the title starting with a digit before the Chinese ones.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"58mm-Printer-2", "收银台", "未命名设备"}));
    EXPECT_DOUBLE_EQ(*scan->heightForHeaderInSection(*scan->tableView(), 1), 44);

    // Adds up to 10.6 seconds since the screen was opened (0.5 + 3 + 7.1), by which time the scan
    // has ended by itself and the button is usable again.
    testenv::advance(7.1);
    EXPECT_TRUE(scan->scanBtn()->isEnabled());
    EXPECT_FALSE(manager->isScaning());
    // A second scan adds nothing already listed.
    uitest::tap(*scan->scanBtn());
    EXPECT_FALSE(scan->scanBtn()->isEnabled());
    testenv::advance(10.1);
    EXPECT_EQ(scan->settingGroup(1)->settingItems.size(), 3u);
}

TEST_F(PrinterScreensTest, ConnectingAFoundPrinterGivesItTheRoleAndCloses) {
    auto* scan = openScan(kPrinterScreensKitchen);
    ASSERT_TRUE(scan);
    testenv::advance(1);
    const auto items = scan->settingGroup(1)->settingItems;
    NSInteger row = -1;
    // Looks the row up by title because the printers can be found in either order. The start value
    // -1 means not found and is caught by the assertion before any tap.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->title == "58mm-Printer-2") row = static_cast<NSInteger>(i);
    ASSERT_GE(row, 0);
    tapRow(*scan->tableView(), row, 1);
    // Read before the clock moves: the progress message must appear in the tap itself, not when
    // the radio answers.
    EXPECT_EQ(uitest::lastHudText(), "正在连接打印机，请稍候...");
    testenv::advance(1);
    EXPECT_TRUE(hudShown("连接成功!"));
    ASSERT_TRUE(manager->printerConnection(kPrinterScreensKitchen));
    EXPECT_EQ(manager->printerConnection(kPrinterScreensKitchen)->identifier(), kitchen->identifier());
    EXPECT_TRUE(dynamic_cast<MCPrinterSettingDetailVC*>(top()));
    // Leaving stops the scan.
    EXPECT_FALSE(manager->isScaning());
}

TEST_F(PrinterScreensTest, AConnectThatFailsOrNeverEndsEndsTheHud) {
    // One way for a connection to fail. The wait is the simulated time after which the text must
    // be showing: 1 second for a refusal, one second past the time-out for a printer that stays
    // silent.
    struct Case {
        const char* name;
        std::function<void(CBSimulatedPeripheral&)> prepare;
        double wait;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"refused", [](CBSimulatedPeripheral& p) { p.setRefusesConnections(true); }, 1, "连接失败!"},
        {"never answers", [](CBSimulatedPeripheral&) { CBSimulatedWorld::shared().delays().connect = 1e6; },
         MCPrinterScanVC::kConnectTimeout + 1, "连接超时，请重试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scan = openScan(kPrinterScreensReceipt);
        ASSERT_TRUE(scan);
        testenv::advance(1);
        // Applied only after the scan has had a second to find the printer, so the failure affects
        // the connection attempt and not the discovery.
        c.prepare(*receipt);
        auto* item = [&]() -> KTSettingItem* {
            for (const auto& i : scan->settingGroup(1)->settingItems)
                if (i->title == "58mm-Printer-1") return i.get();
            return nullptr;
        }();
        ASSERT_TRUE(item);
        // Runs the row's action directly. The pointer is owned by the section's list, so it is
        // good only while the rows are not rebuilt.
        item->option();
        testenv::advance(c.wait);
        EXPECT_EQ(uitest::lastHudText(), c.text);
        // Waits past the message to show that a failure, unlike a success, does not close the
        // screen and gives the printer no role.
        testenv::advance(2);
        EXPECT_EQ(top(), scan);
        EXPECT_FALSE(manager->printerConnection(kPrinterScreensReceipt));
        // Undoes both kinds of failure and drops the whole navigation stack, so the next case
        // opens a fresh home screen. The scan and item pointers must not be used after this point.
        CBSimulatedWorld::shared().delays().connect = 0.1;
        receipt->setRefusesConnections(false);
        window->setRootViewController(nullptr);
        nav.reset();
        testenv::advance(1);
    }
}

// The printer is slower than the time-out: the time-out ends the connection
// and its message stays; the end of the attempt, reported later (the
// connection dropped), shows nothing more and leaves the screen where it is.
TEST_F(PrinterScreensTest, AnAnswerAfterTheTimeOutComesToNothing) {
    auto* scan = openScan(kPrinterScreensReceipt);
    ASSERT_TRUE(scan);
    testenv::advance(1);
    // The answer is due one second after the time-out, which leaves a window in which only the
    // time-out can have spoken.
    CBSimulatedWorld::shared().delays().connect = MCPrinterScanVC::kConnectTimeout + 1;
    KTSettingItem* item = nullptr;
    for (const auto& i : scan->settingGroup(1)->settingItems)
        if (i->title == "58mm-Printer-1") item = i.get();
    ASSERT_TRUE(item);
    // Marks the end of the log, so messages from opening the screen are left out of the comparison
    // below.
    const std::size_t before = ProgressHud::log().size();
    item->option();
    // Halfway through that window: the time-out has passed and the printer's own answer would
    // still be half a second away.
    testenv::advance(MCPrinterScanVC::kConnectTimeout + 0.5);
    EXPECT_EQ(uitest::lastHudText(), "连接超时，请重试");
    // The dropped attempt is reported after the radio's (slow) delay.
    testenv::advance(MCPrinterScanVC::kConnectTimeout + 3);
    // With T as the time-out, 2T + 3.5 seconds have passed since the attempt began. A drop at T
    // reported one slow delay later, at 2T + 1, is therefore already in the past. Comparing the
    // full list of texts catches an extra message as well as a wrong order.
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ProgressHud::log().size(); ++i)
        for (const auto& t : ProgressHud::log()[i]->texts) shown.push_back(t);
    EXPECT_EQ(shown, (std::vector<std::string>{"正在连接打印机，请稍候...", "连接超时，请重试"}));
    EXPECT_EQ(top(), scan);
    CBSimulatedWorld::shared().delays().connect = 0.1;
}

TEST_F(PrinterScreensTest, PairedPrintersAreListedWithTheirStateAtOpening) {
    ASSERT_TRUE(connect(kitchen, kPrinterScreensKitchen)->isConnected());
    ASSERT_TRUE(connect(receipt, kPrinterScreensReceipt)->isConnected());
    receipt->setInRange(false);
    testenv::advance(1);
    auto* scan = openScan(kPrinterScreensReceipt);
    ASSERT_TRUE(scan);
    // A reference to the live list, not a copy, so anything that rebuilds the rows also changes
    // what the loops below walk over.
    const auto& paired = scan->settingGroup(0)->settingItems;
    ASSERT_EQ(paired.size(), 2u);
    // Keyed by title, so the order of the paired rows does not matter. A row without a subtitle
    // would show up as an empty string and fail the comparison.
    std::map<std::string, std::string> state;
    for (const auto& p : paired) state[p->title] = p->subTitle.value_or("");
    EXPECT_EQ(state, (std::map<std::string, std::string>{{"58mm-Printer-1", "未连接"}, {"58mm-Printer-2", "已连接"}}));

    // The receipt printer is out of reach and not found: failure at once.
    testenv::advance(1);
    for (const auto& p : paired)
        if (p->title == "58mm-Printer-1") p->option();
    EXPECT_EQ(uitest::lastHudText(), "连接失败");
    EXPECT_EQ(top(), scan);

    // The connected kitchen printer takes the receipt role too.
    testenv::advance(1);
    // Connecting rebuilds the rows: take the row out of the list first.
    std::shared_ptr<std::remove_cvref_t<decltype(*paired.front())>> kitchenRow;
    // Sharing ownership keeps the row, and the action stored in it, alive while that action
    // replaces the list. Calling it from inside the loop could destroy the running callback and
    // invalidate the iteration.
    for (const auto& p : paired)
        if (p->title == "58mm-Printer-2") kitchenRow = p;
    ASSERT_TRUE(kitchenRow);
    kitchenRow->option();
    // No time passes before this check, because an existing connection needs no radio exchange.
    // The text has no exclamation mark, unlike the one shown after a new connection.
    EXPECT_EQ(uitest::lastHudText(), "连接成功");
    // The role moves away from the unreachable receipt printer, so the kitchen printer now holds
    // both roles.
    EXPECT_EQ(manager->printerConnection(kPrinterScreensReceipt)->identifier(), kitchen->identifier());
    EXPECT_TRUE(dynamic_cast<MCPrinterSettingDetailVC*>(top()));
}

// ---- choosers ---------------------------------------------------------------------------------

class Wrapper : public MCListPopVCDeleagte {
public:
    // The chooser asks its delegate for the view to appear in. The same one is returned on each
    // call, and the test adds it to the window before the first opening.
    std::shared_ptr<UIView> view = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UIView> listPopVCPopWrapperView(MCListPopVC&) override { return view; }
};

TEST_F(PrinterScreensTest, ReprintChoiceAnswersOncePerOpening) {
    auto chooser = std::dynamic_pointer_cast<MCOrderPrinterChooseVC>(
        UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderPrinterChooseVC"));
    ASSERT_TRUE(chooser);
    auto wrapper = std::make_shared<Wrapper>();
    window->addSubview(wrapper->view);
    chooser->setDelegate(wrapper);
    // One chooser serves all three rounds, so the guard against a second answer has to be reset by
    // each opening. Without that, the second round would collect nothing.
    for (const auto& [row, expected] : std::vector<std::pair<NSInteger, std::string>>{{0, "add"}, {1, "all"}, {2, "cancel"}}) {
        std::vector<std::string> answers;
        // Captures this round's vector by reference, so the handler is replaced before the chooser
        // is shown again.
        chooser->chooseHandler = [&](MCOrderPrinterChooseVC&, const std::string& r) { answers.push_back(r); };
        chooser->showUsePopMode();
        testenv::advance(1);
        EXPECT_DOUBLE_EQ(chooser->realTotalHeight(), 176.5);
        auto* cell = dynamic_cast<MCOrderPrintTypeChooseCell*>(cellAt(*chooser->tableView(), row));
        ASSERT_TRUE(cell);
        tapRow(*chooser->tableView(), row);
        // The repeated tap comes while the chooser has not yet been told to hide, and must add no
        // second answer.
        tapRow(*chooser->tableView(), row);
        EXPECT_EQ(answers, std::vector<std::string>{expected});
        chooser->hideUsePopMode();
        testenv::advance(1);
    }
    EXPECT_EQ(dynamic_cast<MCOrderPrintTypeChooseCell*>(cellAt(*chooser->tableView(), 1))->contentLabel()->text(),
              std::optional<std::string>("打印全部"));
}

TEST_F(PrinterScreensTest, CloudChooserTicksTheStoredNameAndHandsOverTheTick) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> devices;
        std::optional<std::string> stored;
        std::string confirmed;
    };
    const std::vector<Case> cases = {
        {"no list", std::nullopt, std::nullopt, ""},
        {"stored ticked", std::vector<std::string>{"A", "B"}, "B", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto account = MCAccount::currentAccount();
        // The account is filled and saved before the pop-up is created, since the list and the
        // ticked name come from it. A missing list must give zero rows and an empty name.
        account->deviceList = c.devices;
        account->r7PrintName = c.stored;
        account->save();
        std::vector<std::string> heard;
        auto pop = MCR7PrinterSelectPopView::popViewWithBtnClickHandler(
            [&](UIButton& b, MCR7PrinterSelectPopView&, const std::string& name) {
                // Records the button's tag with the name, for example "1:B" for confirm and "0:B"
                // for cancel.
                heard.push_back(std::to_string(b.tag()) + ":" + name);
            });
        pop->showInView(window.get(), false);
        testenv::advance(1);
        auto* alert = pop->alert();
        EXPECT_EQ(alert->dataSource().size(), c.devices ? c.devices->size() : 0u);
        EXPECT_EQ(alert->checkR7DeviceName(), c.stored.value_or(""));
        // Centred in the window.
        EXPECT_DOUBLE_EQ(alert->center().x, window->bounds().size.width / 2);
        uitest::tap(*alert->confirmBtn());
        // Cancel hands over the ticked name just as confirm does, so a handler has to look at the
        // tag to tell them apart. Neither tap stops the other from being reported within one
        // opening.
        uitest::tap(*alert->cancelBtn());
        EXPECT_EQ(heard, (std::vector<std::string>{"1:" + c.confirmed, "0:" + c.confirmed}));
        if (c.devices) {
            // Choosing the first row moves the tick from B to A: the reported name changes and the
            // second row loses its image, so one row is ticked at a time.
            tapRow(*alert->tableView(), 0);
            EXPECT_EQ(alert->checkR7DeviceName(), "A");
            EXPECT_EQ(imageName(uitest::present(cellAt(*alert->tableView(), 0), "cellAt(*alert->tableView(), 0)").imageView().get()), "green_selected");
            EXPECT_EQ(imageName(uitest::present(cellAt(*alert->tableView(), 1), "cellAt(*alert->tableView(), 1)").imageView().get()), "green_normal");
        }
        pop->hideAnimation(false);
        testenv::advance(1);
    }
}

TEST_F(PrinterScreensTest, RowPickerStoresAnyIndexButMovesOnlyToARow) {
    auto pop = MCPrinterPrinterPopView::popView();
    auto* picker = pop->picker();
    picker->setDataSource({"标准", "大"});
    pop->setSelectedIndex(1);
    EXPECT_EQ(picker->numberPicker()->selectedRowInComponent(0), 1);
    // With two rows the valid indexes are 0 and 1. The index 5 is stored as given while the wheel
    // stays on row 1, so code reading the stored index has to check its range before using it.
    pop->setSelectedIndex(5);
    EXPECT_EQ(picker->selecedIndex(), 5);
    EXPECT_EQ(picker->numberPicker()->selectedRowInComponent(0), 1);
    // No delegate: a confirm is ignored.
    uitest::tap(*picker->confirmButton());
    // The sheet slides up from below the bottom edge.
    pop->showInView(window.get());
    // Read before any time passes: the sheet starts shifted down by its own height, just out of
    // view.
    EXPECT_DOUBLE_EQ(picker->transform().ty, picker->bounds().size.height);
    testenv::advance(1);
    EXPECT_TRUE(CGAffineTransformIsIdentity(picker->transform()));
    // The frame gives the resting position only once the transform is back to identity, which is
    // why that is checked first.
    EXPECT_DOUBLE_EQ(picker->frame().origin.y + picker->frame().size.height, window->bounds().size.height);
}

} // namespace
