/*
 * Tests MCPrintManager, the single object that assigns printers to the receipt and kitchen roles,
 * remembers them, reconnects them and prints orders. The fixture puts two simulated printers into
 * the shared world, signs in an employee and starts the manager. Its restart replaces the manager
 * and cuts the connections while the stored settings stay, which separates what is persistent from
 * what is live. Results arrive through handlers, some inside the call and some after the clock has
 * been advanced, and the tests check at which of these moments they come. The manager is reset
 * after each test because it is shared by the process.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Classes/core/MCAccount.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int kReceipt = kMCPrinterRoleReceipt;
constexpr int kKitchen = kMCPrinterRoleKitchen;

// Reads the order from the source tree. Text that cannot be parsed is reported and then replaced
// by an empty object, so the caller still gets a result to look at; it should check that the order
// is inside before relying on it.
std::shared_ptr<MCGetOrderDetailResult> sampleOrder() {
    const auto path =
        std::filesystem::path(buildpaths::sourceDir()) / "Tests/Classes/print/tickets/sample-order.json";
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = parseJson(buffer.str());
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return MCGetOrderDetailResult::kt_instanceWithDictionary(parsed.value.value_or(Json::object()));
}

// Counts lines that equal the text once leading spaces are gone, so a centred title matches by its
// words alone. It covers all finished jobs of the printer, so a test interested in one print must
// take the count before and subtract it. Blank lines are passed over first, because cutting a
// string at a position that was not found would throw.
int linesWithText(const SimulatedThermalPrinter& printer, const std::string& text) {
    int n = 0;
    for (const auto& job : printer.jobs())
        for (const auto& line : job.decoded.lines)
            if (const std::string t = line.text(); t.find_first_not_of(' ') != std::string::npos &&
                                                   t.substr(t.find_first_not_of(' ')) == text)
                ++n;
    return n;
}

class PrintManagerTest : public ::testing::Test {
protected:
    // The account is saved before the manager starts, so the manager finds a signed-in employee
    // from its first moment on.
    void SetUp() override {
        receipt = CBSimulatedWorld::shared().addPrinter("前台打印机");
        kitchen = CBSimulatedWorld::shared().addPrinter("厨房打印机");
        signIn(true);
        start();
    }
    // The application is told to let go of the key window before the window is destroyed.
    // Resetting the manager last keeps its roles, timers and connections out of the next test.
    void TearDown() override {
        if (window) UIApplication::sharedApplication().setKeyWindow(nullptr);
        window.reset();
        MCPrintManager::resetForTesting();
    }

    void signIn(bool orderFunction) {
        auto account = std::make_shared<MCAccount>();
        account->loginType = MCLoginTypeEmployee;
        if (orderFunction) {
            auto f = std::make_shared<MCCompanyFunction>();
            f->funType = kMCFunctionOrder;
            account->companyFunctionsRight = std::vector<std::shared_ptr<MCCompanyFunction>>{f};
        }
        ASSERT_TRUE(account->save());
    }

    // A fresh manager, as after a start of the program; its central reports
    // its state first.
    void start() {
        manager = MCPrintManager::sharedInstance();
        // The return value is not needed. Asking for it before the clock moves lets the first
        // state report arrive in the step that follows.
        manager->bleManager();
        testenv::advance(0.01);
    }

    // The program ends and starts again: the connections are gone, what is
    // stored stays.
    void restart() {
        // The power goes off and on to break the links in the simulated world, and it has to be on
        // again before start() or the new manager would begin with Bluetooth off. Connections and
        // references that a test took before this call belong to the old manager.
        MCPrintManager::resetForTesting();
        CBSimulatedWorld::shared().setPoweredOn(false);
        testenv::advance(0.01);
        CBSimulatedWorld::shared().setPoweredOn(true);
        start();
    }

    // Returns what the handler was given, which after a refusal is a connection that is not
    // connected. Tests that need a working printer therefore check the pointer and its state. The
    // handler writes to locals, so it must answer within the second.
    std::shared_ptr<KQBLEConnection> connect(const std::shared_ptr<CBSimulatedPeripheral>& p, int role) {
        std::shared_ptr<KQBLEConnection> result;
        bool called = false;
        manager->connectPrinter(p, role, [&](const std::shared_ptr<KQBLEConnection>& c) {
            called = true;
            result = c;
        });
        testenv::advance(1);   // connect and discover the write characteristic
        EXPECT_TRUE(called);
        return result;
    }

    // Lists the receipt role first and the kitchen role second. A "-" means nothing is stored for
    // the role, a "?" that a printer is stored without a usable name.
    std::vector<std::string> remembered() {
        std::vector<std::string> list;
        for (int role : {kReceipt, kKitchen}) {
            auto r = manager->savedPrinterConnection(role);
            list.push_back(r ? r->name.value_or("?") : "-");
        }
        return list;
    }

    // A key window for the system alerts, and the alerts on it.
    void showWindow() {
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
    }
    // The pointers belong to the window's view tree. They are good while the alert is on screen
    // and must be fetched again after it has been dismissed.
    std::vector<UIAlertView*> alertsShown() const {
        return window ? uitest::findAll<UIAlertView>(*window) : std::vector<UIAlertView*>{};
    }

    std::shared_ptr<CBSimulatedPeripheral> receipt, kitchen;
    std::shared_ptr<MCPrintManager> manager;
    std::shared_ptr<UIWindow> window;
};

// ---- roles --------------------------------------------------------------------------------

TEST_F(PrintManagerTest, AKitchenPrinterAloneServesBothRolesAndIsRememberedForBoth) {
    auto c = connect(kitchen, kKitchen);
    ASSERT_TRUE(c && c->isConnected());
    EXPECT_EQ(manager->printerConnection(kKitchen), c);
    EXPECT_EQ(manager->printerConnection(kReceipt), c);
    EXPECT_EQ(remembered(), (std::vector<std::string>{"厨房打印机", "厨房打印机"}));
    // Both roles are filled but the history has one entry: it is kept by printer, not by role.
    ASSERT_EQ(manager->printerHistory().size(), 1u);

    // A receipt printer of its own now replaces it for role 1 only, and the
    // kitchen printer stays connected for role 2.
    auto r = connect(receipt, kReceipt);
    ASSERT_TRUE(r && r->isConnected());
    EXPECT_EQ(manager->printerConnection(kReceipt), r);
    EXPECT_EQ(manager->printerConnection(kKitchen), c);
    EXPECT_TRUE(c->isConnected());
    // Asks the simulated printer itself, so the check does not depend on what the manager believes
    // about the link.
    EXPECT_EQ(kitchen->state(), CBPeripheralState::Connected);
    EXPECT_EQ(remembered(), (std::vector<std::string>{"前台打印机", "厨房打印机"}));

    // A third printer for role 1 disconnects the old receipt printer, which
    // no other role uses.
    auto bar = CBSimulatedWorld::shared().addPrinter("吧台打印机");
    auto b = connect(bar, kReceipt);
    ASSERT_TRUE(b && b->isConnected());
    EXPECT_EQ(receipt->state(), CBPeripheralState::Disconnected);
    EXPECT_EQ(manager->printerConnection(kReceipt), b);
    EXPECT_EQ(manager->printerConnection(kKitchen), c);
    // The receipt printer lost its role to the third one and yet stays in the history, which makes
    // three.
    EXPECT_EQ(manager->printerHistory().size(), 3u);
}

// Printing is possible while the printer of either role is connected (the
// store settings' printer row reads it), whichever of the two went away.
TEST_F(PrintManagerTest, PrintingIsPossibleWhileEitherRolesPrinterIsConnected) {
    // A cloud terminal could make printing possible without any Bluetooth printer, so the checks
    // below mean something only when it is not in use.
    ASSERT_FALSE(MCAccount::currentAccount()->isUseR7Print()) << "no cloud terminal";
    EXPECT_FALSE(manager->isPrintConnectionEnable());
    const struct {
        const char* gone;
        bool receiptGoes;
    } cases[] = {{"the receipt printer went away", true}, {"the kitchen printer went away", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gone);
        // The first case leaves both printers out of range. Each case therefore starts without
        // connections and puts both back before connecting.
        restart();
        receipt->setInRange(true);
        kitchen->setInRange(true);
        // The receipt printer connects first. A kitchen printer that connects alone takes both
        // roles, and this test needs one printer for each.
        auto r = connect(receipt, kReceipt);
        auto k = connect(kitchen, kKitchen);
        ASSERT_TRUE(r && r->isConnected());
        ASSERT_TRUE(k && k->isConnected());
        EXPECT_TRUE(manager->isPrintConnectionEnable());

        (c.receiptGoes ? receipt : kitchen)->setInRange(false);
        testenv::advance(1);
        // Exactly one of the two may be gone at this point; otherwise the next check would not
        // show that the other printer is enough.
        ASSERT_NE(r->isConnected(), k->isConnected());
        EXPECT_TRUE(manager->isPrintConnectionEnable()) << "the other printer is still there";

        (c.receiptGoes ? kitchen : receipt)->setInRange(false);
        testenv::advance(1);
        EXPECT_FALSE(manager->isPrintConnectionEnable());
    }
}

TEST_F(PrintManagerTest, ARefusedConnectReachesTheCallerAndChangesNoRole) {
    kitchen->setRefusesConnections(true);
    auto c = connect(kitchen, kKitchen);
    // The connection is delivered although the printer refused it. Neither the live role nor the
    // stored record is touched by the attempt.
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isConnected());
    EXPECT_FALSE(manager->printerConnection(kKitchen));
    EXPECT_EQ(remembered(), (std::vector<std::string>{"-", "-"}));
}

TEST_F(PrintManagerTest, ForgettingAPrinterClearsEveryRoleButKeepsTheHistory) {
    auto c = connect(kitchen, kKitchen);
    ASSERT_TRUE(c && c->isConnected());
    // The stored records are gone as soon as this returns, while the link itself ends after the
    // clock has moved. That is why the two are checked on different sides of the wait.
    manager->disPairConnection(c);
    EXPECT_EQ(remembered(), (std::vector<std::string>{"-", "-"}));
    testenv::advance(1);
    EXPECT_EQ(kitchen->state(), CBPeripheralState::Disconnected);
    // The disconnect drops the first role holding it; the other keeps a
    // connection that now reports not connected.
    EXPECT_FALSE(manager->printerConnection(kReceipt));
    ASSERT_TRUE(manager->printerConnection(kKitchen));
    EXPECT_FALSE(manager->printerConnection(kKitchen)->isConnected());
    ASSERT_EQ(manager->printerHistory().size(), 1u);

    // Remembering it again under a new name keeps its place in the history.
    connect(receipt, kReceipt);
    // The name changes but the identifier stays, so the manager recognises the printer and updates
    // its entry instead of adding another.
    kitchen->setName("新厨房");
    connect(kitchen, kKitchen);
    restart();
    const auto& history = manager->printerHistory();
    // Two entries after three connects. The kitchen printer stands first though it was connected
    // last, since the update left it in its place, and the restart shows that this order is
    // stored.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].name, std::optional<std::string>("新厨房"));
    EXPECT_EQ(history[1].name, std::optional<std::string>("前台打印机"));
    EXPECT_EQ(remembered(), (std::vector<std::string>{"前台打印机", "新厨房"}));
}

TEST_F(PrintManagerTest, StoredPrintersSurviveARestartAndDamagedEntriesAreSkipped) {
    connect(receipt, kReceipt);
    connect(kitchen, kKitchen);
    // The alias is saved under the printer's identifier. The printer without an alias falls back
    // to its stored name, as the second of the two checks below shows.
    manager->savePrinterAlias("收银台", receipt->identifier());
    restart();
    EXPECT_EQ(remembered(), (std::vector<std::string>{"前台打印机", "厨房打印机"}));
    EXPECT_EQ(manager->printerHistory().size(), 2u);
    EXPECT_EQ(manager->adjustedConnectionLogName(*manager->savedPrinterConnection(kReceipt)),
              std::optional<std::string>("收银台"));
    EXPECT_EQ(manager->adjustedConnectionLogName(*manager->savedPrinterConnection(kKitchen)),
              std::optional<std::string>("厨房打印机"));

    struct Case {
        const char* name;
        std::function<void(NSUserDefaults&)> damage;
        std::vector<std::string> remembered;
        std::size_t history;
    };
    // Packs a value in the format the manager stores, so that a case can hand over a well-formed
    // archive with the wrong content in it.
    const auto archived = [](const Json& j) { return NSKeyedArchiver::archivedDataWithRootObject(j).value(); };
    // In the last case the record for role 1 has no uuid and is dropped, and role 7 is unknown and
    // ignored. Role 2 has a uuid but a number for a name, so it is kept and shows as "?". In the
    // history the bare 1 is skipped and the record after it survives: one bad entry does not cost
    // the good ones.
    const std::vector<Case> cases = {
        {"not an archive",
         [](NSUserDefaults& d) {
             d.setData(Bytes{1, 2, 3}, kMCPrinterConnectLogKey);
             d.setData(Bytes{}, kMCPrinterConnectHistoryKey);
         },
         {"-", "-"}, 0},
        {"wrong kinds",
         [&](NSUserDefaults& d) {
             d.setString("x", kMCPrinterConnectLogKey);
             d.setData(archived(Json::object()), kMCPrinterConnectHistoryKey);
         },
         {"-", "-"}, 0},
        {"records without a uuid, unknown roles",
         [&](NSUserDefaults& d) {
             d.setData(archived({{"1", {{"name", "无"}}}, {"7", {{"uuid", "A"}}}, {"2", {{"uuid", "B"}, {"name", 5}}}}),
                       kMCPrinterConnectLogKey);
             d.setData(archived(Json::array({1, {{"uuid", "B"}, {"name", "乙"}}})), kMCPrinterConnectHistoryKey);
         },
         {"-", "?"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes both keys, so nothing of the case before it is left. The restart that
        // follows makes a new manager read the damaged store.
        c.damage(*NSUserDefaults::standardUserDefaults());
        restart();
        EXPECT_EQ(remembered(), c.remembered);
        EXPECT_EQ(manager->printerHistory().size(), c.history);
    }
}

TEST_F(PrintManagerTest, CopiesAndFontKeepTheirDefaultsAndRefuseBadValues) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(manager->printCount(), 1);
    EXPECT_EQ(manager->printFont(), 1);
    // Written past the manager's setter, as a stored value might be. Reading guards against it on
    // its own and still gives one copy.
    defaults->setInteger(0, kMCPrinterCountKey);
    EXPECT_EQ(manager->printCount(), 1);
    manager->setPrintCount(3);
    // A refused value changes nothing: the count stays at 3 and does not fall back to the default
    // of 1.
    for (std::int64_t bad : {0, -1}) manager->setPrintCount(bad);
    EXPECT_EQ(manager->printCount(), 3);
    // Zero is a valid font although it is refused as a number of copies. With nothing stored the
    // font is 1, so reading has to tell a missing value from a stored 0.
    manager->setPrintFont(0);
    for (std::int64_t bad : {2, -1}) manager->setPrintFont(bad);
    EXPECT_EQ(manager->printFont(), 0);
    restart();
    EXPECT_EQ(manager->printCount(), 3);
    EXPECT_EQ(manager->printFont(), 0);
}

// ---- reconnection -------------------------------------------------------------------------

TEST_F(PrintManagerTest, WithNothingRememberedARunReportsZeroAtOnceWithoutScanning) {
    std::vector<std::int64_t> results;
    manager->startAutoLinkBLE(8, [&](std::int64_t r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<std::int64_t>{0});
    EXPECT_FALSE(manager->isScaning());
    EXPECT_FALSE(manager->isBLEScaning());
    // Longer than the time-out of 8 seconds that was passed in, so a timer left running would have
    // reported a second time by now.
    testenv::advance(10);
    EXPECT_EQ(results, std::vector<std::int64_t>{0});
}

TEST_F(PrintManagerTest, AReconnectionRunReportsTheBitsOfEachRole) {
    struct Case {
        const char* name;
        bool oneForBoth;        // the kitchen printer remembered for both roles
        bool receiptInRange, kitchenRefuses;
        std::int64_t result;
        double endsBy;          // seconds after the start
        int connects;           // connect attempts the kitchen printer saw
    };
    // The result adds up bits. For the receipt role 4 means connected and 1 failed; for the
    // kitchen role 8 means connected and 2 failed. Both connected gives 4 + 8 = 12, both failed 1
    // + 2 = 3, and a connected receipt printer with a refusing kitchen printer 4 + 2 = 6. When the
    // receipt printer is not found, the run lasts until its time-out and reports 0, even though
    // the kitchen printer is in range.
    const Case cases[] = {
        {"one printer for both", true, true, false, 12, 1, 1},
        {"one printer for both, refused", true, true, true, 3, 1, 1},
        {"both in range", false, true, false, 12, 1, 1},
        {"only the kitchen printer in range", false, false, false, 0, 8, 1},
        {"receipt connects, kitchen refuses", false, true, true, 6, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored printers are removed before the restart, so the manager starts knowing none.
        // The connects then store the pair for this case, and the second restart drops the links
        // while the records stay.
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCPrinterConnectLogKey);
        receipt->setInRange(true);
        kitchen->setRefusesConnections(false);
        restart();
        // If the receipt printer is left out, the kitchen printer fills both roles and is stored
        // for both, which is what the cases with one printer need.
        if (!c.oneForBoth) connect(receipt, kReceipt);
        connect(kitchen, kKitchen);
        restart();
        // Set after the connects above, which need both printers in reach and willing. The
        // conditions of the case are meant for the reconnection run alone.
        receipt->setInRange(c.receiptInRange);
        kitchen->setRefusesConnections(c.kitchenRefuses);

        std::vector<std::int64_t> results;
        manager->startAutoLinkBLE(8, [&](std::int64_t r) { results.push_back(r); });
        EXPECT_TRUE(manager->isScaning());
        // For a run that ends by time-out the clock goes to 7.99 s, where nothing may have been
        // reported, and then by 0.02 to 8.01 s. For a run that ends within a second it does not
        // move here, and the step below moves it by 1.
        testenv::advance(c.endsBy - 0.001 > 1 ? c.endsBy - 0.01 : 0);
        if (c.endsBy > 1) {
            EXPECT_TRUE(results.empty());
        }
        testenv::advance(c.endsBy > 1 ? 0.02 : 1);
        EXPECT_EQ(results, std::vector<std::int64_t>{c.result});
        EXPECT_FALSE(manager->isScaning());
        testenv::advance(10);   // a cancelled time-out reports nothing more
        EXPECT_EQ(results.size(), 1u);
        if (c.result & 8) {
            EXPECT_TRUE(manager->printerConnection(kKitchen)->isConnected());
        }
        if (c.oneForBoth && c.result == 12) {
            // One printer for two roles has to give one shared connection, not two connections to
            // the same device.
            EXPECT_EQ(manager->printerConnection(kReceipt), manager->printerConnection(kKitchen));
        }
    }
}

TEST_F(PrintManagerTest, SilentReconnectionRunsAtOnceThenEveryEightSeconds) {
    connect(kitchen, kKitchen);
    restart();
    std::vector<std::pair<double, std::optional<double>>> runs;
    manager->startSilentAutoLinkBLE(10);
    manager->startSilentAutoLinkBLE(10);   // one timer however often started
    runs.emplace_back(RunLoop::main().now(), manager->lastAutoLinkTimeout());
    EXPECT_EQ(runs.front().second, std::optional<double>(8)) << "the run at once waits 8 s";
    // The second start has added neither a timer nor a run.
    EXPECT_EQ(manager->autoLinkRunCount(), 1);
    testenv::advance(1);
    // One second after the start the printer is back, well inside the 8 seconds the first run may
    // take.
    EXPECT_TRUE(manager->printerConnection(kKitchen) && manager->printerConnection(kKitchen)->isConnected());

    // The printer goes away; each tick starts a run that looks for it again.
    kitchen->setInRange(false);
    testenv::advance(7);
    EXPECT_EQ(manager->autoLinkRunCount(), 2);
    EXPECT_EQ(manager->lastAutoLinkTimeout(), std::optional<double>(10));
    // Still scanning at the next tick: the tick is skipped.
    testenv::advance(8);
    EXPECT_EQ(manager->autoLinkRunCount(), 2);
    kitchen->setInRange(true);
    testenv::advance(8);   // the run at 8 s ended at 18 s, the tick at 24 s runs
    EXPECT_EQ(manager->autoLinkRunCount(), 3);
    // The run that began with the tick at 24 s finds the printer, which came back into range after
    // the tick at 16 s had been skipped.
    testenv::advance(1);
    EXPECT_TRUE(manager->printerConnection(kKitchen) && manager->printerConnection(kKitchen)->isConnected());

    // With Bluetooth off a run starts, finds nothing and tells no one.
    showWindow();
    CBSimulatedWorld::shared().setPoweredOn(false);
    testenv::advance(8);
    EXPECT_EQ(manager->autoLinkRunCount(), 4);
    EXPECT_TRUE(alertsShown().empty());
    // The same lack of power, asked about directly, does raise the alert. The silence belongs to
    // the background runs, not to the Bluetooth state.
    EXPECT_FALSE(manager->checkBLE());
    EXPECT_EQ(alertsShown().size(), 1u);
}

// The homes start it with 10 s: a run at once with an 8-second time-out,
// then a tick every 8 seconds from the start, each run with 10 seconds.
TEST_F(PrintManagerTest, SilentReconnectionTicksAtEightSixteenAndTwentyFourSeconds) {
    // No printer is remembered here, so a run reports at once and never overlaps the next tick. In
    // the test above a run that was still scanning made the manager skip one.
    manager->startSilentAutoLinkBLE(10);
    EXPECT_EQ(manager->autoLinkRunCount(), 1);
    EXPECT_EQ(manager->lastAutoLinkTimeout(), std::optional<double>(8));
    struct Tick {
        double at;     // seconds after the start
        int runs;      // runs made by then
    };
    // Each tick is looked at 0.05 s before and after it is due, so a timer that is early or late
    // by more than that is noticed.
    const Tick ticks[] = {{7.95, 1}, {8.05, 2}, {15.95, 2}, {16.05, 3}, {23.95, 3}, {24.05, 4}};
    double elapsed = 0;
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.at);
        // The clock takes a step, not a time of day: going from 7.95 to 8.05 means advancing by
        // 0.10.
        testenv::advance(t.at - elapsed);
        elapsed = t.at;
        EXPECT_EQ(manager->autoLinkRunCount(), t.runs);
        if (t.runs > 1) {
            EXPECT_EQ(manager->lastAutoLinkTimeout(), std::optional<double>(10));
        }
    }
}

// Bluetooth off or missing stops a scan with the system alert, which stays
// until its one button "好" is tapped; every other state lets the scan start
// with no alert.
TEST_F(PrintManagerTest, BluetoothOffOrMissingIsToldByTheSystemAlertUntilItsButtonIsTapped) {
    struct Case {
        MCBLEState state;
        const char* title;   // nullptr: no alert, the scan starts
        const char* message;
    };
    const std::vector<Case> cases = {
        {MCBLEState::PoweredOff, "蓝牙未开启", "请前往'设置'->'蓝牙'中开启蓝牙"},
        {MCBLEState::Unsupported, "抱歉，该设备不支持蓝牙4.0", "连接打印机只支持iPhone4S及以上机型"},
        {MCBLEState::Unknown, nullptr, nullptr},
        {MCBLEState::Resetting, nullptr, nullptr},
        {MCBLEState::Unauthorized, nullptr, nullptr},
        {MCBLEState::PoweredOn, nullptr, nullptr},
    };
    showWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // Puts the given state in place of the central's own, so states that the simulated power
        // switch does not produce can be tested too.
        manager->setBleStateForTesting(c.state);
        int found = 0;
        manager->startScanPrinter([&](const std::shared_ptr<CBPeripheral>&) { ++found; });
        const auto alerts = alertsShown();
        if (!c.title) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_TRUE(manager->isScaning());
            // The scan has to end here, or the next case would begin with one already running and
            // its own check would prove nothing.
            manager->stopScanPriner();
            continue;
        }
        EXPECT_FALSE(manager->isScaning());
        ASSERT_EQ(alerts.size(), 1u);
        // The reference is good until the button is tapped. After that the alert has left the
        // window and must not be used.
        UIAlertView& alert = *alerts.front();
        EXPECT_EQ(alert.title(), c.title);
        EXPECT_EQ(alert.message(), c.message);
        EXPECT_EQ(alert.buttonTitles(), std::vector<std::string>{"好"});
        EXPECT_EQ(window->subviews().back().get(), &alert);
        // Time alone does not take it away.
        testenv::advance(30);
        ASSERT_EQ(alertsShown().size(), 1u);
        // Layout runs before the button is fetched and tapped, so that it has its place in the
        // window by then.
        window->layoutIfNeeded();
        UIButton* ok = alert.buttonAtIndex(0);
        ASSERT_TRUE(ok);
        uitest::tap(*ok);
        EXPECT_TRUE(alertsShown().empty());
        EXPECT_EQ(found, 0);
    }
}

// ---- printing -----------------------------------------------------------------------------

TEST_F(PrintManagerTest, PrintingReportsWhyNothingWasPrinted) {
    const auto order = sampleOrder();
    ASSERT_TRUE(order && order->orderInfo);
    const auto noOrder = std::make_shared<MCGetOrderDetailResult>(); // a reply without its order
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int role;
        std::shared_ptr<MCGetOrderDetailResult> detail;
        std::int64_t code;
    };
    // The cases fix the order of the checks as well as the codes: Bluetooth comes first, then the
    // printer, then the order. With no order and no printer the missing printer is reported; with
    // no order and Bluetooth off it is Bluetooth.
    const std::vector<Case> cases = {
        {"no printer for the role", [] {}, kReceipt, order, MCPrintResultNoPrinter},
        {"unknown role", [&] { connect(kitchen, kKitchen); }, 3, order, MCPrintResultNoPrinter},
        {"unsupported", [&] { connect(kitchen, kKitchen); manager->setBleStateForTesting(MCBLEState::Unsupported); },
         kKitchen, order, MCPrintResultBluetoothUnsupported},
        {"Bluetooth off with a stale connection",
         [&] {
             connect(kitchen, kKitchen);
             CBSimulatedWorld::shared().setPoweredOn(false);
             testenv::advance(0.1);
             // The role must still hold its connection after the power loss. Without one, the case
             // would not show that the Bluetooth state is reported ahead of the printer.
             ASSERT_TRUE(manager->printerConnection(kKitchen));
         },
         kKitchen, order, MCPrintResultBluetoothOff},
        {"printer out of range",
         [&] {
             connect(kitchen, kKitchen);
             kitchen->setInRange(false);
             // The kitchen printer was serving both roles. Its disconnect takes the connection
             // away from the receipt role, the first that holds it, so printing for that role
             // finds no printer.
             testenv::advance(1);
         },
         kReceipt, order, MCPrintResultNoPrinter},
        {"no reply, kitchen printer connected", [&] { connect(kitchen, kKitchen); }, kKitchen, nullptr,
         MCPrintResultNoOrder},
        {"a reply without its order, kitchen printer connected", [&] { connect(kitchen, kKitchen); }, kKitchen,
         noOrder, MCPrintResultNoOrder},
        {"no reply, receipt printer connected", [&] { connect(receipt, kReceipt); }, kReceipt, nullptr,
         MCPrintResultNoOrder},
        {"a reply without its order, receipt printer connected", [&] { connect(receipt, kReceipt); }, kReceipt,
         noOrder, MCPrintResultNoOrder},
        {"no reply and no printer: the printer is missing first", [] {}, kKitchen, nullptr, MCPrintResultNoPrinter},
        {"no reply with Bluetooth off: Bluetooth first",
         [&] {
             connect(kitchen, kKitchen);
             manager->setBleStateForTesting(MCBLEState::PoweredOff);
         },
         kKitchen, nullptr, MCPrintResultBluetoothOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the stored printers and the forced state before the restart gives each case the
        // same empty start. The printer also has to be in range again, since one case moves it
        // away.
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCPrinterConnectLogKey);
        kitchen->setInRange(true);
        manager->setBleStateForTesting(std::nullopt);
        restart();
        c.arrange();
        kitchen->clearReceivedWrites();
        receipt->clearReceivedWrites();
        std::vector<std::int64_t> codes;
        manager->printOrder(c.detail, c.role, "all", [&](std::int64_t code) { codes.push_back(code); });
        // The code is there before the clock is advanced, and there is exactly one. Callers can
        // rely on hearing why nothing was printed within the call.
        EXPECT_EQ(codes, std::vector<std::int64_t>{c.code});
        // Gives a ticket begun by mistake the time to be closed and listed, since an open job does
        // not show among the jobs.
        testenv::advance(5);
        EXPECT_TRUE(kitchen->receivedWrites().empty());
        EXPECT_TRUE(receipt->receivedWrites().empty());
        EXPECT_TRUE(kitchen->printerDevice().jobs().empty());
        EXPECT_TRUE(receipt->printerDevice().jobs().empty());
    }
    // The same printer prints the order itself.
    manager->setBleStateForTesting(std::nullopt);
    std::vector<std::int64_t> codes;
    manager->printOrder(order, kKitchen, "all", [&](std::int64_t code) { codes.push_back(code); });
    EXPECT_EQ(codes, std::vector<std::int64_t>{MCPrintResultPrinted});
}

TEST_F(PrintManagerTest, EveryCopyIsACompleteTicket) {
    const auto order = sampleOrder();
    // The kitchen printer takes both roles at first, then the receipt printer takes over its own,
    // so the two jobs below go to different devices.
    connect(kitchen, kKitchen);
    connect(receipt, kReceipt);
    struct Case {
        std::optional<std::int64_t> stored;
        int copies;
    };
    // A missing count and a stored 0 both print one copy; a stored 3 prints three.
    for (const auto& c : {Case{std::nullopt, 1}, Case{0, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.copies);
        auto defaults = NSUserDefaults::standardUserDefaults();
        if (c.stored) defaults->setInteger(*c.stored, kMCPrinterCountKey);
        else defaults->removeObjectForKey(kMCPrinterCountKey);
        // Jobs pile up on the printers over the cases, so the copies of one case are the
        // difference to the count taken here. Each ticket has its title once, which makes the
        // titles a count of complete copies.
        const int kitchenBefore = linesWithText(kitchen->printerDevice(), "点菜单");
        const int receiptBefore = linesWithText(receipt->printerDevice(), "消费单");
        std::vector<std::int64_t> codes;
        manager->printOrder(order, kKitchen, "all", [&](std::int64_t code) { codes.push_back(code); });
        manager->printOrder(order, kReceipt, "all", [&](std::int64_t code) { codes.push_back(code); });
        EXPECT_EQ(codes, (std::vector<std::int64_t>{0, 0}));
        // The printers list a ticket after a spell without data, so counting right after the calls
        // would miss the last one.
        testenv::advance(5);
        EXPECT_EQ(linesWithText(kitchen->printerDevice(), "点菜单") - kitchenBefore, c.copies);
        EXPECT_EQ(linesWithText(receipt->printerDevice(), "消费单") - receiptBefore, c.copies);
        // Checked as a total, not a difference: no receipt may ever have come out of the kitchen
        // printer.
        EXPECT_EQ(linesWithText(kitchen->printerDevice(), "消费单"), 0);
    }
}

TEST_F(PrintManagerTest, AFailedWriteStopsTheJobAndReportsAFailure) {
    const auto order = sampleOrder();
    // With three copies asked for, a failure in the first has to end the whole job. Going on would
    // send further slices or report a code for each copy.
    manager->setPrintCount(3);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"dropped midway", [&] {
             connect(kitchen, kKitchen);
             // Armed after the connect, so the five slices are counted from the print job itself.
             kitchen->dropAfterWrites(5);
         }},
        {"write characteristic not found yet", [&] {
             // Finding the services now takes 5 seconds while connect() waits for one. The
             // connection is up, but the characteristic to write to is not known yet, so the first
             // write is refused.
             CBSimulatedWorld::shared().delays().services = 5;
             connect(kitchen, kKitchen);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCPrinterConnectLogKey);
        restart();
        c.arrange();
        kitchen->clearReceivedWrites();
        std::vector<std::int64_t> codes;
        manager->printOrder(order, kKitchen, "all", [&](std::int64_t code) { codes.push_back(code); });
        // Both causes, a lost link and a missing characteristic, reach the caller as the same code
        // and are reported once.
        EXPECT_EQ(codes, std::vector<std::int64_t>{MCPrintResultWriteFailed});
        // Five slices at most in the first case and none in the second; the upper bound covers
        // both.
        EXPECT_LE(kitchen->receivedWrites().size(), 5u);
        // The delays belong to the shared world. A short one is set again so that later connects
        // find the characteristic within their second.
        CBSimulatedWorld::shared().delays().services = 0.05;
    }
}

} // namespace
