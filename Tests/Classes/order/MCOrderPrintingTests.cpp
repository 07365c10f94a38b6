// Printing from the order list, the order search and the order detail, end
// to end: the store
// simulator holds the orders and takes the print marks and cloud prints, the
// simulated Bluetooth printers receive the tickets. Covers the choice between
// the cloud terminal and the Bluetooth printer, the reprint choice, the print
// mark (only after a Bluetooth kitchen ticket that was printed), the missing
// printer alert with its way to the print settings, the search's printing on
// the Bluetooth kitchen printer alone, and the printer test.

#include "Platform/Foundation/BuildPaths.h"
#include "Tests/Classes/core/ProgramRestart.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"
#include "Tests/Classes/order/OrderScreensTestFixture.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/order/MCOrderDishGroup.h"
#include "Classes/print/MCOrderPrinterChooseVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrintSettingIndexVC.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Tests/support/FoundCard.h"
#include "Tests/support/QuestionCard.h"
#include "Tests/support/Require.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using minusdish::line;

constexpr const char* kSetPrint = "/order/setPrint.action";
constexpr const char* kCloudPrint = "/order/orderPrint.action";
constexpr const char* kDetail = "/order/queryOrderInfoToEnt.action";
constexpr const char* kTicketTime = "2026-12-14 16:05:09";

// An order being eaten, printed before, whose main part is paid; its later
// batches: a paid one not printed, an unpaid one not printed and an unpaid
// one printed.
Json reprintOrder(const std::string& id) {
    Json o = minusdish::order(id, {line("P1", "白灼虾", 5800, 1), line("P2", "炒米粉", 1600, 2, 1)}, 9000);
    o["payFlag"] = "02";
    o["operator"] = "1";
    auto sub = [&](const std::string& n, const std::string& print, const std::string& payFlag, Json dish) {
        return Json{{"orderId", id + "-" + n},
                    {"parentOrderId", id},
                    {"print", print},
                    {"payFlag", payFlag},
                    {"status", "05"},
                    {"dishList", Json::array({std::move(dish)})}};
    };
    o["subOrderList"] = Json::array({sub("1", "0", "01", line("S1", "荔枝肉", 3800, 1)),
                                     sub("2", "0", "03", line("S2", "面线糊", 1200, 3)),
                                     sub("3", "1", "03", line("S3", "五香卷", 2200, 1))});
    return o;
}

// What build/ticket writes for the reply (`ticket KIND REPLY.json ARGS...`).
std::string ticketToolBytes(const Json& reply, const std::vector<std::string>& args) {
    const auto file = std::filesystem::path(testenv::dataDirectory()) / "ticket-reply.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << reply.dump();
    }
    QProcess process;
    QStringList list;
    list << QString::fromStdString(args.at(0)) << QString::fromStdString(file.string());
    for (std::size_t i = 1; i < args.size(); ++i) list << QString::fromStdString(args[i]);
    list << "--time" << kTicketTime;
    process.start(QString::fromStdString(std::string(buildpaths::binaryDir()) + "/ticket"), list);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "ticket failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    const QByteArray bytes = process.readAllStandardOutput();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The list shows the newest orders first, a page at a time: an order put into
// the simulator is created after the store's own orders so it is on page one.
Json newest(Json o) {
    o["createTime"] = "2099-12-31 23:59:59";
    return o;
}

std::string bytesText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The screens with printers: a signed-in store (no cloud terminal chosen),
// the two simulated printers in reach, the reprint choice registered.
class PrintingTest : public OrderScreensTest {
protected:
    void SetUp() override {
        OrderScreensTest::SetUp();
        MCOrderPrinterChooseVC::registerStoryboard();
        setCloudTerminal(std::nullopt);
        receipt = CBSimulatedWorld::shared().addPrinter("58mm-Printer-1");
        kitchen = CBSimulatedWorld::shared().addPrinter("58mm-Printer-2");
        MCPrintManager::setAlertPresenter([](const std::string&, const std::string&) {});
        MCPrintManager::sharedInstance()->bleManager();
        testenv::advance(0.01);
    }
    void TearDown() override {
        OrderScreensTest::TearDown();
        testenv::advance(30);
        MCPrintManager::setAlertPresenter(nullptr);
        MCPrintManager::resetForTesting();
        NSDate::clearNowForTesting();
    }

    static void setCloudTerminal(const std::optional<std::string>& name) {
        auto account = MCAccount::currentAccount();
        account->r7PrintName = name;
        account->save();
    }
    void connect(const std::shared_ptr<CBSimulatedPeripheral>& printer, int role) {
        std::shared_ptr<KQBLEConnection> made;
        MCPrintManager::sharedInstance()->connectPrinter(printer, role, [&](const auto& c) { made = c; });
        testenv::advance(1);
        ASSERT_TRUE(made && made->isConnected());
    }
    // Printing happens "now": the ticket's time is pinned to kTicketTime.
    static void pinTicketTime() {
        NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
        NSDate::setNowForTesting(*formatter.dateFromString(kTicketTime));
    }
    // The jobs a printer finished (a job ends 2 s after its last byte).
    static const std::vector<PrintJob>& jobsOf(const std::shared_ptr<CBSimulatedPeripheral>& printer) {
        testenv::advance(3);
        return printer->printerDevice().jobs();
    }

    // How many tickets under the heading ("点菜单", "消费单") the printer
    // printed: tickets sent close together come out as one job.
    static std::size_t ticketsOf(const std::shared_ptr<CBSimulatedPeripheral>& printer, const std::string& heading) {
        std::size_t n = 0;
        for (const auto& job : jobsOf(printer))
            for (auto at = job.decoded.text.find(heading); at != std::string::npos;
                 at = job.decoded.text.find(heading, at + heading.size()))
                ++n;
        return n;
    }
    // Two touches on the button in a row, as a hurried double tap: the
    // second comes before anything the first sent is answered.
    static void touchTwice(const UIView& button) {
        for (int i = 0; i < 2; ++i) {
            UIView* hit = uitest::tap(button);
            EXPECT_TRUE(hit == &button || (hit && hit->isDescendantOfView(&button)) || dynamic_cast<ProgressHud*>(hit))
                << "touch " << i + 1 << " went to " << (hit ? typeid(*hit).name() : "nothing");
        }
        testenv::advance(1);
    }

    // The list's row of an order and its cell, scrolled into sight.
    NSInteger rowOf(const std::string& id) const {
        const auto& rows = list->dataSource();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->orderInfo()->orderId == id) return static_cast<NSInteger>(i);
        return -1;
    }
    std::shared_ptr<MCOrderIndexCellFrame> frameOf(const std::string& id) const {
        const NSInteger row = rowOf(id);
        return row < 0 ? nullptr : list->dataSource()[static_cast<std::size_t>(row)];
    }
    MCOrderIndexCell* cellOf(const std::string& id) const {
        const NSInteger row = rowOf(id);
        return row < 0 ? nullptr : cellAt(*list->tableView(), row);
    }
    // Touches the row's "打印厨房单".
    void touchKitchenTicket(const std::string& id) {
        MCOrderIndexCell* cell = cellOf(id);
        ASSERT_TRUE(cell) << id;
        ASSERT_EQ(cell->leftBtn()->titleForState(UIControlStateNormal), "打印厨房单");
        UIView* hit = uitest::tap(*cell->leftBtn());
        EXPECT_TRUE(hit == cell->leftBtn() || (hit && hit->isDescendantOfView(cell->leftBtn())))
            << id << ": the touch went to " << (hit ? typeid(*hit).name() : "nothing");
        testenv::advance(1);
    }
    void reloadList() {
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(testenv::runUntil([&] { return !list->isLoading(); }));
        testenv::advance(1);
    }
    // Answers the reprint choice shown over the list or the detail.
    static void choose(MCOrderPrinterChooseVC* chooser, const std::string& row) {
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(chooser->isPoped());
        UITableView& table = *chooser->tableView();
        table.layoutIfNeeded();
        for (NSInteger i = 0; i < table.numberOfRowsInSection(0); ++i) {
            auto cell = table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0));
            if (cell && uitest::findViewWithText(*cell, row)) {
                uitest::tap(*cell);
                testenv::advance(1);
                return;
            }
        }
        FAIL() << "no row " << row;
    }
    MCAlertView* shownAlert() const {
        for (auto* alert : uitest::findAll<MCAlertView>(*window, true))
            if (alert->titleLabel()->textValue() == "打印机未连接") return alert;
        return nullptr;
    }

    std::shared_ptr<CBSimulatedPeripheral> receipt, kitchen;
};

// ---- the order list ----------------------------------------------------------------------

TEST_F(PrintingTest, ListReprintOfAddedDishesPrintsTheUnpaidUnprintedPartsAndMarksTheOrder) {
    sim->putOrder(newest(reprintOrder("P100")));
    list->refershData();
    ASSERT_NO_FATAL_FAILURE(reloadList());
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_TRUE(frameOf("P100"));
    EXPECT_EQ(frameOf("P100")->fNoticeTitleText(), "未打印厨房单");
    sim->clearRequests();

    pinTicketTime();
    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P100"));
    // Printed before with batches not printed: the choice, no fetch.
    ASSERT_TRUE(list->printChooseVCIfMade());
    EXPECT_TRUE(list->printChooseVCIfMade()->isPoped());
    EXPECT_TRUE(sim->requestsTo(kDetail).empty());
    ASSERT_NO_FATAL_FAILURE(choose(list->printChooseVCIfMade(), "只打印加菜单"));
    EXPECT_FALSE(list->printChooseVCIfMade()->isPoped());

    const auto& jobs = jobsOf(kitchen);
    ASSERT_EQ(jobs.size(), 1u);
    // The added-dish ticket holds only the unpaid batch not printed yet.
    EXPECT_EQ(jobs[0].decoded.text.rfind("加菜单", 0), 0u) << jobs[0].decoded.text;
    EXPECT_NE(jobs[0].decoded.text.find("面线糊"), std::string::npos);
    for (const char* absent : {"白灼虾", "炒米粉", "荔枝肉", "五香卷"})
        EXPECT_EQ(jobs[0].decoded.text.find(absent), std::string::npos) << absent;
    EXPECT_EQ(bytesText(jobs[0].bytes), ticketToolBytes(Json{{"orderInfo", reprintOrder("P100")}}, {"kitchen", "--sub", "add"}));
    EXPECT_TRUE(receipt->printerDevice().jobs().empty());

    // The mark names the order and every batch; the list reloads and the
    // row's notice is gone.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto marks = sim->requestsTo(kSetPrint);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["params"].value("orderId", ""), "P100,P100-1,P100-2,P100-3");
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());
    ASSERT_NO_FATAL_FAILURE(reloadList());
    ASSERT_TRUE(frameOf("P100"));
    EXPECT_FALSE(frameOf("P100")->fNoticeTitleText().has_value());
    EXPECT_EQ(frameOf("P100")->fLeftBtnTitleText(), "加菜");
}

TEST_F(PrintingTest, ListFirstTicketPrintsTheWholeOrderWithoutAsking) {
    Json first = minusdish::order("P200", {line("F1", "沙茶面", 1800, 2), line("F2", "米饭", 200, 2, 1)});
    first["print"] = "0";
    sim->putOrder(newest(first));
    list->refershData();
    ASSERT_NO_FATAL_FAILURE(reloadList());
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    sim->clearRequests();

    pinTicketTime();
    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P200"));
    EXPECT_FALSE(list->printChooseVCIfMade() && list->printChooseVCIfMade()->isPoped());
    const auto& jobs = jobsOf(kitchen);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(bytesText(jobs[0].bytes), ticketToolBytes(Json{{"orderInfo", first}}, {"kitchen"}));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto marks = sim->requestsTo(kSetPrint);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["params"].value("orderId", ""), "P200");
}

// Two quick touches on 打印厨房单: one ticket (in the copies set) and one
// mark, not two.
TEST_F(PrintingTest, ListTwoQuickTouchesOnKitchenTicketPrintAndMarkOnce) {
    Json first = minusdish::order("P210", {line("F1", "沙茶面", 1800, 2)});
    first["print"] = "0";
    sim->putOrder(newest(first));
    list->refershData();
    ASSERT_NO_FATAL_FAILURE(reloadList());
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    MCPrintManager::sharedInstance()->setPrintCount(2);
    sim->clearRequests();

    MCOrderIndexCell* cell = cellOf("P210");
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->leftBtn()->titleForState(UIControlStateNormal), "打印厨房单");
    touchTwice(*cell->leftBtn());
    EXPECT_EQ(ticketsOf(kitchen, "点菜单"), 2u) << "one ticket in two copies";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kSetPrint).size(), 1u);
}

TEST_F(PrintingTest, ListReprintCancelledOrDismissedOrFailedPrintsAndMarksNothing) {
    sim->putOrder(newest(reprintOrder("P300")));
    list->refershData();
    ASSERT_NO_FATAL_FAILURE(reloadList());
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    sim->clearRequests();

    // "取消".
    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P300"));
    ASSERT_NO_FATAL_FAILURE(choose(list->printChooseVCIfMade(), "取消"));
    EXPECT_FALSE(list->printChooseVCIfMade()->isPoped());
    // A tap on the dim layer beside the list closes it too.
    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P300"));
    ASSERT_TRUE(list->printChooseVCIfMade());
    ASSERT_TRUE(list->printChooseVCIfMade()->isPoped());
    UIView* wrapper = list->printChooseVCIfMade()->popWrapperView();
    ASSERT_TRUE(wrapper);
    uitest::tapAt(*wrapper, CGPoint{wrapper->bounds().size.width / 2, 40});
    testenv::advance(1);
    EXPECT_FALSE(list->printChooseVCIfMade()->isPoped());
    // The printer drops the connection in the middle of the ticket.
    kitchen->dropAfterWrites(3);
    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P300"));
    ASSERT_NO_FATAL_FAILURE(choose(list->printChooseVCIfMade(), "打印全部"));

    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());
    ASSERT_TRUE(frameOf("P300"));
    EXPECT_EQ(frameOf("P300")->fNoticeTitleText(), "未打印厨房单");
}

TEST_F(PrintingTest, ListPrefersTheCloudTerminalFetchesTheOrderAndMarksNothing) {
    sim->putOrder(newest(reprintOrder("P400")));
    list->refershData();
    ASSERT_NO_FATAL_FAILURE(reloadList());
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    setCloudTerminal(std::string("R7-前台"));
    sim->clearRequests();
    const auto before = list->dataSource();

    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P400"));
    EXPECT_TRUE(hudShown("正在获取数据，请稍候..."));
    // The list scrolls on while the order is fetched: the cell that was
    // touched shows another row when the answer comes.
    list->tableView()->scrollToRowAtIndexPath(
        NSIndexPath::indexPathForRow(static_cast<NSInteger>(list->dataSource().size()) - 1, 0),
        UITableViewScrollPosition::Bottom, false);
    list->tableView()->layoutIfNeeded();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_EQ(sim->requestsTo(kDetail).size(), 1u);
    // Only the row of the fetched order took the fetched record.
    const auto& after = list->dataSource();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i]->orderInfo()->orderId == "P400") {
            EXPECT_NE(after[i], before[i]);
            EXPECT_NE(after[i]->orderInfo(), before[i]->orderInfo());
        } else {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }

    ASSERT_NO_FATAL_FAILURE(choose(list->printChooseVCIfMade(), "只打印加菜单"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto prints = sim->requestsTo(kCloudPrint);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["params"].value("orderId", ""), "P400");
    EXPECT_EQ(prints[0]["params"].value("deviceNo", ""), "R7-前台");
    EXPECT_EQ(prints[0]["params"].value("printType", ""), "1");
    EXPECT_EQ(prints[0]["params"].value("isPrintAll", ""), "0");
    EXPECT_EQ(prints[0]["params"].value("authDeviceName", ""), "老板终端");
    EXPECT_TRUE(hudShown("已通过鹭禾云终端打印"));
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
    EXPECT_TRUE(jobsOf(kitchen).empty());

    // A terminal the server does not know, and a fetch that fails.
    setCloudTerminal(std::string("R7-没有"));
    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P400"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_NO_FATAL_FAILURE(choose(list->printChooseVCIfMade(), "打印全部"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(hudShown("鹭禾云终端连接失败，请稍候重试"));
    testenv::advance(3);
    sim->overridePath(kDetail, {{"returnCode", "01"}});
    sim->clearRequests();
    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P400"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(hudShown("获取数据失败，请稍候再试..."));
    ASSERT_TRUE(list->printChooseVCIfMade());
    EXPECT_FALSE(list->printChooseVCIfMade()->isPoped());
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());
}

// A touch while the choice still slides up (on the moving list it lands on
// the dim layer) closes it once it has arrived: nothing stays over the rows.
// After a failed cloud print the next touch reaches the row's button again.
TEST_F(PrintingTest, ListChoiceClosedWhileArrivingLeavesNothingOverTheRows) {
    sim->putOrder(newest(reprintOrder("P450")));
    list->refershData();
    ASSERT_NO_FATAL_FAILURE(reloadList());
    setCloudTerminal(std::string("R7-没有"));  // a terminal the server does not know
    sim->clearRequests();

    // Touches the row's button; the choice starts to come up with the
    // fetched order.
    auto touchRow = [&] {
        MCOrderIndexCell* cell = cellOf("P450");
        ASSERT_TRUE(cell);
        UIView* hit = uitest::tap(*cell->leftBtn());
        ASSERT_TRUE(hit == cell->leftBtn() || (hit && hit->isDescendantOfView(cell->leftBtn())))
            << "the touch went to " << (hit ? typeid(*hit).name() : "nothing");
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    };
    auto nothingOverTheRows = [&] {
        MCOrderPrinterChooseVC* chooser = list->printChooseVCIfMade();
        ASSERT_TRUE(chooser);
        EXPECT_FALSE(chooser->isPoped());
        EXPECT_EQ(chooser->popWrapperView(), nullptr);
        EXPECT_EQ(list->wrapperView()->superview(), nullptr) << "the dim layer is gone";
    };

    for (const bool onTheList : {true, false}) {
        SCOPED_TRACE(onTheList ? "the sliding list touched" : "the dim layer touched while the list slides");
        ASSERT_NO_FATAL_FAILURE(touchRow());
        MCOrderPrinterChooseVC* chooser = list->printChooseVCIfMade();
        ASSERT_TRUE(chooser);
        testenv::advance(0.3);  // faded in (0.2 s), sliding up (0.25 s)
        ASSERT_TRUE(chooser->isPoped());
        ASSERT_TRUE(chooser->isAnimationed());
        UIView* wrapper = chooser->popWrapperView();
        ASSERT_TRUE(wrapper);
        ASSERT_EQ(chooser->view()->superview(), wrapper);
        UIView* hit = onTheList ? uitest::tap(*chooser->view())
                                : uitest::tapAt(*wrapper, CGPoint{wrapper->bounds().size.width / 2, 40});
        EXPECT_EQ(hit, wrapper);
        testenv::advance(0.2);
        EXPECT_TRUE(chooser->isPoped()) << "it arrives first";
        testenv::advance(2);
        ASSERT_NO_FATAL_FAILURE(nothingOverTheRows());
    }
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());

    // Answered once there: the terminal refuses the print.
    ASSERT_NO_FATAL_FAILURE(touchRow());
    testenv::advance(1);
    ASSERT_NO_FATAL_FAILURE(choose(list->printChooseVCIfMade(), "打印全部"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(hudShown("鹭禾云终端连接失败，请稍候重试"));
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u);
    testenv::advance(2);
    ASSERT_NO_FATAL_FAILURE(nothingOverTheRows());

    // The next touch reaches the row and asks again.
    ASSERT_NO_FATAL_FAILURE(touchRow());
    testenv::advance(1);
    EXPECT_TRUE(list->printChooseVCIfMade()->isPoped());
    ASSERT_NO_FATAL_FAILURE(choose(list->printChooseVCIfMade(), "取消"));
    testenv::advance(1);
    ASSERT_NO_FATAL_FAILURE(nothingOverTheRows());
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
}

TEST_F(PrintingTest, ListWithoutAnyPrinterShowsTheAlertLeadingToThePrintSettings) {
    MCPrintSettingIndexVC::registerStoryboard();
    sim->putOrder(newest(reprintOrder("P500")));
    list->refershData();
    ASSERT_NO_FATAL_FAILURE(reloadList());
    sim->clearRequests();

    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P500"));
    MCAlertView* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->subTitle()->textValue(), "无法打印，请您连接好打印机");
    EXPECT_EQ(alert->leftBtn()->titleForState(UIControlStateNormal), "取消");
    EXPECT_EQ(alert->rightBtn()->titleForState(UIControlStateNormal), "去设置");
    EXPECT_FALSE(list->printChooseVCIfMade() && list->printChooseVCIfMade()->isPoped());
    uitest::tap(*alert->leftBtn());
    testenv::advance(1);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(nav->topViewController(), list);

    ASSERT_NO_FATAL_FAILURE(touchKitchenTicket("P500"));
    ASSERT_TRUE(shownAlert());
    uitest::tap(*shownAlert()->rightBtn());
    testenv::advance(1);
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(top<MCPrintSettingIndexVC>());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
    EXPECT_TRUE(sim->requestsTo(kDetail).empty());
}

// ---- the order search --------------------------------------------------------------------

class SearchPrintingTest : public PrintingTest {
protected:
    // Opens the search from the list and searches the order number.
    void searchFor(const std::string& orderNo) {
        ASSERT_TRUE(list->toSearchBtn());
        list->toSearchBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::runUntilIdle();
        search = std::dynamic_pointer_cast<MCOrderSearchVC>(nav->topViewController());
        ASSERT_TRUE(search);
        uitest::typeText(*search->searchField(), orderNo);
        uitest::pressReturn(*search->searchField());
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_EQ(search->dataSource().size(), 1u) << orderNo;
    }
    void settle() {
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(testenv::runUntil([&] { return !search->isSearching(); }));
        testenv::advance(1);
    }
    // Touches the left button of the one order found.
    void touchLeftButton(const std::string& title) {
        ASSERT_EQ(search->dataSource().size(), 1u);
        MCOrderIndexCell* cell = cellAt(*search->tableView(), 0);
        ASSERT_TRUE(cell);
        ASSERT_EQ(cell->leftBtn()->titleForState(UIControlStateNormal), title);
        UIView* hit = uitest::tap(*cell->leftBtn());
        EXPECT_TRUE(hit == cell->leftBtn() || (hit && hit->isDescendantOfView(cell->leftBtn())))
            << "the touch went to " << (hit ? typeid(*hit).name() : "nothing");
        testenv::advance(1);
    }
    std::size_t searchesSent() const { return sim->requestsTo("/order/queryOrderListByUserPhone.action").size(); }

    std::shared_ptr<MCOrderSearchVC> search;
};

TEST_F(SearchPrintingTest, ReprintGoesToTheBluetoothKitchenPrinterEvenWithACloudTerminalAndMarksTheOrder) {
    sim->putOrder(newest(reprintOrder("S100")));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    setCloudTerminal(std::string("R7-前台"));
    ASSERT_NO_FATAL_FAILURE(searchFor("S100"));
    sim->clearRequests();

    // Cancelled, and the dim layer touched: nothing printed.
    ASSERT_NO_FATAL_FAILURE(touchLeftButton("打印厨房单"));
    ASSERT_NO_FATAL_FAILURE(choose(search->printChooseVCIfMade(), "取消"));
    EXPECT_FALSE(search->printChooseVCIfMade()->isPoped());
    ASSERT_NO_FATAL_FAILURE(touchLeftButton("打印厨房单"));
    ASSERT_TRUE(search->printChooseVCIfMade()->isPoped());
    UIView* wrapper = search->printChooseVCIfMade()->popWrapperView();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->superview(), window.get());
    uitest::tapAt(*wrapper, CGPoint{wrapper->bounds().size.width / 2, 40});
    testenv::advance(1);
    EXPECT_FALSE(search->printChooseVCIfMade()->isPoped());
    EXPECT_EQ(wrapper->superview(), nullptr);
    EXPECT_TRUE(jobsOf(kitchen).empty());

    pinTicketTime();
    ASSERT_NO_FATAL_FAILURE(touchLeftButton("打印厨房单"));
    ASSERT_NO_FATAL_FAILURE(choose(search->printChooseVCIfMade(), "只打印加菜单"));
    const auto& jobs = jobsOf(kitchen);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(bytesText(jobs[0].bytes), ticketToolBytes(Json{{"orderInfo", reprintOrder("S100")}}, {"kitchen", "--sub", "add"}));
    EXPECT_TRUE(receipt->printerDevice().jobs().empty());

    // Only the Bluetooth ticket's mark went to the server: no fetch, no
    // cloud print. The mark's success searches again and the found order
    // shows its new state.
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(sim->requestsTo(kDetail).empty());
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());
    const auto marks = sim->requestsTo(kSetPrint);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["params"].value("orderId", ""), "S100,S100-1,S100-2,S100-3");
    EXPECT_EQ(searchesSent(), 1u);
    ASSERT_EQ(search->dataSource().size(), 1u);
    EXPECT_EQ(search->dataSource()[0]->fLeftBtnTitleText(), "加菜");
    EXPECT_FALSE(search->dataSource()[0]->fNoticeTitleText().has_value());
}

TEST_F(SearchPrintingTest, FirstTicketPrintsTheWholeOrderAndAFailedOneMarksNothing) {
    Json first = minusdish::order("S200", {line("F1", "沙茶面", 1800, 2), line("F2", "米饭", 200, 2, 1)});
    first["print"] = "0";
    sim->putOrder(newest(first));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(searchFor("S200"));
    sim->clearRequests();

    // The printer drops the connection in the middle of the ticket.
    kitchen->dropAfterWrites(3);
    ASSERT_NO_FATAL_FAILURE(touchLeftButton("打印厨房单"));
    EXPECT_FALSE(search->printChooseVCIfMade() && search->printChooseVCIfMade()->isPoped());
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
    EXPECT_EQ(searchesSent(), 0u);

    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    pinTicketTime();
    ASSERT_NO_FATAL_FAILURE(touchLeftButton("打印厨房单"));
    EXPECT_FALSE(search->printChooseVCIfMade() && search->printChooseVCIfMade()->isPoped());
    const auto& jobs = jobsOf(kitchen);
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(bytesText(jobs.back().bytes), ticketToolBytes(Json{{"orderInfo", first}}, {"kitchen"}));
    ASSERT_NO_FATAL_FAILURE(settle());
    const auto marks = sim->requestsTo(kSetPrint);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["params"].value("orderId", ""), "S200");
}

TEST_F(SearchPrintingTest, TwoQuickTouchesOnKitchenTicketPrintAndMarkOnce) {
    Json first = minusdish::order("S210", {line("F1", "沙茶面", 1800, 2)});
    first["print"] = "0";
    sim->putOrder(newest(first));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(searchFor("S210"));
    sim->clearRequests();
    MCOrderIndexCell* cell = cellAt(*search->tableView(), 0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->leftBtn()->titleForState(UIControlStateNormal), "打印厨房单");
    touchTwice(*cell->leftBtn());
    EXPECT_EQ(ticketsOf(kitchen, "点菜单"), 1u);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(sim->requestsTo(kSetPrint).size(), 1u);
}

TEST_F(SearchPrintingTest, WithoutAKitchenPrinterThePrintSettingsOpenEvenWithACloudTerminal) {
    sim->putOrder(newest(reprintOrder("S300")));
    for (const bool cloud : {false, true}) {
        SCOPED_TRACE(cloud ? "with a cloud terminal" : "without a cloud terminal");
        setCloudTerminal(cloud ? std::optional<std::string>("R7-前台") : std::nullopt);
        ASSERT_NO_FATAL_FAILURE(searchFor("S300"));
        sim->clearRequests();
        ASSERT_NO_FATAL_FAILURE(touchLeftButton("打印厨房单"));
        ASSERT_TRUE(topFake());
        EXPECT_EQ(topFake()->className(), "MCPrintSettingVC");
        EXPECT_FALSE(shownAlert());
        EXPECT_FALSE(search->printChooseVCIfMade() && search->printChooseVCIfMade()->isPoped());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(sim->requestsTo(kDetail).empty());
        EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());
        EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
    }
}

// ---- the order detail --------------------------------------------------------------------

class DetailPrintingTest : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        // The real detail in place of the list's stand-in.
        UIStoryboard::storyboardWithName("Order")->registerViewController(
            "MCOrderDetailVC", [] { return std::make_shared<MCOrderDetailVC>(); });
        MCPrintSettingIndexVC::registerStoryboard();
        UIApplication::sharedApplication().setKeyWindow(window);
    }

    void openDetail(const std::string& id, bool printerTest = false, std::shared_ptr<MCOrderInfo> order = nullptr) {
        if (!order) {
            order = std::make_shared<MCOrderInfo>();
            order->orderId = id;
        }
        detail = std::dynamic_pointer_cast<MCOrderDetailVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderDetailVC"));
        ASSERT_TRUE(detail);
        detail->setOrderInfo(order);
        detail->setIsForPrinterTest(printerTest);
        nav->pushViewController(detail, false);
        ASSERT_TRUE(settle());
    }
    bool settle() {
        const bool ok = testenv::runNetworkUntilQuiet() && testenv::runUntil([&] { return !detail->isLoading(); });
        testenv::advance(2);
        return ok;
    }
    void touch(const std::string& title) {
        UIButton* button = uitest::findButtonWithTitle(*detail->bottomBarWrapper(), title);
        ASSERT_TRUE(button) << title;
        // The button lies on the screen, and the touch reaches it.
        window->layoutIfNeeded();
        const CGRect onScreen = button->convertRectToView(button->bounds(), window.get());
        EXPECT_TRUE(CGRectContainsRect(window->bounds(), onScreen))
            << title << " at y " << onScreen.origin.y << " in a window " << window->bounds().size.height << " high";
        UIView* hit = uitest::tap(*button);
        EXPECT_TRUE(hit == button || (hit && hit->isDescendantOfView(button)))
            << title << ": the touch went to " << (hit ? typeid(*hit).name() : "nothing");
        testenv::advance(1);
    }
    std::vector<std::string> subTitles() const {
        std::vector<std::string> out;
        for (const auto& g : detail->dataSource())
            if (auto* d = dynamic_cast<MCOrderDishGroup*>(g.get())) out.push_back(d->subTitle);
        return out;
    }

    std::shared_ptr<MCOrderDetailVC> detail;
};

TEST_F(DetailPrintingTest, FirstKitchenTicketPrintsAllMarksTheOrderAndTheReloadShowsIt) {
    Json first = minusdish::order("D100", {line("F1", "沙茶面", 1800, 2), line("F2", "米饭", 200, 2, 1)});
    first["print"] = "0";
    sim->putOrder(newest(first));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(openDetail("D100"));
    EXPECT_EQ(subTitles(), (std::vector<std::string>{"厨房单未打印"}));
    sim->clearRequests();

    pinTicketTime();
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    EXPECT_FALSE(detail->printChooseVCIfMade());
    const auto& jobs = jobsOf(kitchen);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(bytesText(jobs[0].bytes), ticketToolBytes(Json{{"orderInfo", first}}, {"kitchen"}));
    ASSERT_TRUE(settle());
    ASSERT_EQ(sim->requestsTo(kSetPrint).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kSetPrint)[0]["params"].value("orderId", ""), "D100");
    // "MCOrderStatusChange" reloaded the detail.
    EXPECT_EQ(sim->requestsTo(kDetail).size(), 1u);
    EXPECT_EQ(subTitles(), (std::vector<std::string>{""}));
}

// The mark's answer lost on the way: the server marked the order, and the
// order's detail says so; the screens are told and the detail shows it
// marked, as after the answer.
TEST_F(DetailPrintingTest, AKitchenMarkWhoseAnswerWasLostIsReadBackFromTheOrder) {
    Json first = minusdish::order("D101", {line("F1", "沙茶面", 1800, 2)});
    first["print"] = "0";
    sim->putOrder(newest(first));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(openDetail("D101"));
    sim->clearRequests();
    sim->overridePath(kSetPrint, {{"loseReply", "close"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(sim->requestsTo(kSetPrint).size(), 1u);
    // One detail read to find out, one reload of the screen it told.
    EXPECT_EQ(sim->requestsTo(kDetail).size(), 2u);
    EXPECT_EQ(subTitles(), (std::vector<std::string>{""}));
}

// A side dish's count is per portion of its dish: the kitchen is told to
// make, and the bill charges, the dish's count times the side dish's, and the
// bill's rows add up to 合计金额.
TEST_F(DetailPrintingTest, SideDishesPrintTheirPortionsOnBothTickets) {
    const Json egg = line("E1", "加卤蛋", 300, 2);
    const Json tripe = line("E2", "加大肠", 800, 1);
    Json first = minusdish::order("D150", {line("F1", "沙茶面", 1800, 2, 0, "", {egg, tripe})});
    first["print"] = "0";
    ASSERT_EQ(first.value("summaryPriceByFen", 0LL), 2 * (1800 + 2 * 300 + 800));
    sim->putOrder(newest(first));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(connect(receipt, kMCPrinterRoleReceipt));
    ASSERT_NO_FATAL_FAILURE(openDetail("D150"));
    pinTicketTime();

    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_EQ(jobsOf(kitchen).size(), 1u);
    const std::string made = jobsOf(kitchen)[0].decoded.text;
    auto countAfter = [&made](const std::string& name) {
        const auto at = made.find("  " + name);
        if (at == std::string::npos) return std::string("missing");
        const auto lineEnd = made.find('\n', at);
        const auto next = made.find('\n', lineEnd + 1);
        std::string text = made.substr(lineEnd + 1, next - lineEnd - 1);
        text.erase(0, text.find_first_not_of(' '));
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
        return text;
    };
    EXPECT_EQ(countAfter("加卤蛋"), "4") << made;
    EXPECT_EQ(countAfter("加大肠"), "2") << made;
    ASSERT_TRUE(settle());

    testenv::advance(2);
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    ASSERT_EQ(jobsOf(receipt).size(), 1u);
    const std::string bill = jobsOf(receipt)[0].decoded.text;
    EXPECT_NE(bill.find("  加卤蛋\r\n               4    3.00   12.00"), std::string::npos) << bill;
    EXPECT_NE(bill.find("  加大肠\r\n               2    8.00   16.00"), std::string::npos) << bill;
    EXPECT_NE(bill.find("沙茶面\r\n               2   18.00   36.00"), std::string::npos) << bill;
    EXPECT_NE(bill.find("合计金额：￥64.00"), std::string::npos) << bill;
}

TEST_F(DetailPrintingTest, KitchenReprintAsksOnlyWhileABatchIsUnprinted) {
    Json all = reprintOrder("D200");
    for (auto& sub : all["subOrderList"]) sub["print"] = "1";
    sim->putOrder(newest(all));
    sim->putOrder(newest(reprintOrder("D201")));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));

    // Every batch printed: the whole order again, no question.
    ASSERT_NO_FATAL_FAILURE(openDetail("D200"));
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    EXPECT_FALSE(detail->printChooseVCIfMade() && detail->printChooseVCIfMade()->isPoped());
    ASSERT_EQ(jobsOf(kitchen).size(), 1u);
    EXPECT_EQ(jobsOf(kitchen)[0].decoded.text.rfind("点菜单", 0), 0u);

    // A batch unprinted: the question; "取消" prints nothing.
    nav->popViewControllerAnimated(false);
    ASSERT_NO_FATAL_FAILURE(openDetail("D201"));
    sim->clearRequests();
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_NO_FATAL_FAILURE(choose(detail->printChooseVCIfMade(), "取消"));
    EXPECT_FALSE(detail->printChooseVCIfMade()->isPoped());
    EXPECT_EQ(jobsOf(kitchen).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_NO_FATAL_FAILURE(choose(detail->printChooseVCIfMade(), "只打印加菜单"));
    ASSERT_EQ(jobsOf(kitchen).size(), 2u);
    EXPECT_EQ(jobsOf(kitchen)[1].decoded.text.rfind("加菜单", 0), 0u);
    ASSERT_TRUE(settle());
    ASSERT_EQ(sim->requestsTo(kSetPrint).size(), 1u);
}

TEST_F(DetailPrintingTest, CloudTerminalServesBothTicketsAndAReprintReloadsTheOrderFirst) {
    sim->putOrder(newest(reprintOrder("D300")));
    setCloudTerminal(std::string("R7-前台"));
    ASSERT_NO_FATAL_FAILURE(openDetail("D300"));
    sim->clearRequests();

    // No Bluetooth printer at all: the terminal prints; the reprint reloads
    // the order and asks.
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kDetail).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(choose(detail->printChooseVCIfMade(), "打印全部"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2); // the print's message covers the screen until it hides
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto prints = sim->requestsTo(kCloudPrint);
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0]["params"].value("orderId", ""), "D300");
    EXPECT_EQ(prints[0]["params"].value("printType", ""), "1");
    EXPECT_EQ(prints[0]["params"].value("isPrintAll", ""), "1");
    EXPECT_EQ(prints[1]["params"].value("orderId", ""), "D300");
    EXPECT_EQ(prints[1]["params"].value("printType", ""), "0");
    EXPECT_EQ(prints[1]["params"].value("isPrintAll", ""), "1");
    EXPECT_TRUE(hudShown("已通过鹭禾云终端打印"));
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());

    // A reload that fails prints nothing.
    sim->overridePath(kDetail, {{"returnCode", "01"}});
    sim->clearRequests();
    testenv::advance(2); // the print's message covers the screen until it hides
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(hudShown("获取数据失败，请稍候再试..."));
    ASSERT_TRUE(detail->printChooseVCIfMade());
    EXPECT_FALSE(detail->printChooseVCIfMade()->isPoped());
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());
}

// The cloud terminal's answer to a kitchen ticket is lost: the server offers
// no way to tell whether the terminal printed, so the screen says so instead
// of the failure, and the next touch first asks whether to print again, since
// it may print twice: "取消" prints nothing (and the button works again),
// "继续" prints.
TEST_F(DetailPrintingTest, ALostCloudPrintIsSaidAndAPrintAgainIsAskedFirst) {
  // The answer cut after its head, or reset with no byte of it (which the
  // HTTP stack would answer by printing again).
  for (const std::string loss : {"close", "reset"})
  for (const std::string button : {"打印厨房单", "打印小票"}) {
    SCOPED_TRACE(button + ", " + loss);
    const std::string id = button == "打印厨房单" ? "D160" : "D161";
    Json first = minusdish::order(id, {line("F1", "沙茶面", 1800, 2)});
    first["print"] = "0";
    first["status"] = "05";
    sim->putOrder(newest(first));
    setCloudTerminal(std::string("R7-前台"));
    ASSERT_NO_FATAL_FAILURE(openDetail(id));
    sim->clearRequests();
    sim->overridePath(kCloudPrint, {{"loseReply", loss}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(touch(button));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    EXPECT_TRUE(hudShown(MCOrderPrintActions::kCloudPrintCannotTell));
    EXPECT_FALSE(hudShown("鹭禾云终端连接失败，请稍候重试"));
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u);

    // The question before printing again; each answer in turn.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "继续" : "取消");
        ASSERT_NO_FATAL_FAILURE(touch(button));
        auto* alert = dynamic_cast<MCAlertView*>(
            uitest::findButtonWithTitle(*window, "继续") ? uitest::findButtonWithTitle(*window, "继续")->superview()
                                                         : nullptr);
        ASSERT_TRUE(alert) << "no question before printing again";
        EXPECT_EQ(alert->subTitle()->text().value_or(""), MCOrderPrintActions::kCloudPrintResend);
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u) << "printed before the answer";
        uitest::tap(again ? *alert->rightBtn() : *alert->leftBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), again ? 2u : 1u);
    }
    EXPECT_TRUE(hudShown("已通过鹭禾云终端打印"));
    // Printed once known: the next touch prints without a question.
    testenv::advance(2);
    ASSERT_NO_FATAL_FAILURE(touch(button));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(uitest::findButtonWithTitle(*window, "继续"));
    testenv::advance(2);
  }
}

// A cloud print whose answer was lost belongs to the order and its ticket,
// not to the detail that sent it: the same ticket of the order asks before
// printing again from a detail opened afresh and (for the kitchen ticket)
// from the order's row in the list, and 取消 prints nothing; the order's
// other ticket, and the same ticket of another order, print at once.
TEST_F(DetailPrintingTest, ALostCloudPrintAsksAgainFromAFreshDetailOrARowOfTheList) {
    setCloudTerminal(std::string("R7-前台"));
    for (const std::string lost : {"打印厨房单", "打印小票"}) {
        SCOPED_TRACE(lost);
        const std::string id = lost == "打印厨房单" ? "D180" : "D182", other = lost == "打印厨房单" ? "D181" : "D183";
        for (const auto& o : {id, other}) {
            Json order = minusdish::order(o, {line("F1", "沙茶面", 1800, 2)});
            order["print"] = "0";
            order["status"] = "05";
            sim->putOrder(newest(order));
        }
        ASSERT_NO_FATAL_FAILURE(openDetail(id));
        sim->overridePath(kCloudPrint, {{"loseReply", "close"}, {"times", 1}});
        ASSERT_NO_FATAL_FAILURE(touch(lost));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
        ASSERT_TRUE(hudShown(MCOrderPrintActions::kCloudPrintCannotTell));
        nav->popViewControllerAnimated(false);
        detail.reset();
        testenv::runUntilIdle();

        // Each try after the lost one: where it is tapped, and whether it
        // asks first (the same ticket of the same order) or prints at once.
        struct Retry {
            const char* where;
            std::string order, button;
            bool asks;
        };
        std::vector<Retry> retries = {{"a detail opened afresh", id, lost, true}};
        if (lost == "打印厨房单") retries.push_back({"the order's row", id, lost, true});
        retries.push_back({"the other ticket", id, lost == "打印厨房单" ? "打印小票" : "打印厨房单", false});
        retries.push_back({"another order", other, lost, false});
        for (const auto& retry : retries) {
            SCOPED_TRACE(retry.where);
            sim->clearRequests();
            const bool row = std::string(retry.where) == "the order's row";
            if (row) {
                list->refershData();
                ASSERT_NO_FATAL_FAILURE(reloadList());
                sim->clearRequests();
                ASSERT_NO_FATAL_FAILURE(touchKitchenTicket(retry.order));
            } else {
                ASSERT_NO_FATAL_FAILURE(openDetail(retry.order));
                sim->clearRequests();
                ASSERT_NO_FATAL_FAILURE(touch(retry.button));
            }
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            UIButton* cancel = uitest::findButtonWithTitle(*window, "取消");
            auto* question = cancel ? dynamic_cast<MCAlertView*>(cancel->superview()) : nullptr;
            if (!retry.asks) {
                EXPECT_FALSE(question) << "asked before printing another ticket";
                EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u) << "not printed at once";
            } else {
                ASSERT_TRUE(question) << "printed again without asking";
                EXPECT_EQ(question->subTitle()->text().value_or(""), MCOrderPrintActions::kCloudPrintResend);
                EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty()) << "printed before the answer";
                EXPECT_TRUE(questioncard::staysWhenTappedBeside(*window, MCOrderPrintActions::kCloudPrintResend))
                    << "closed by a tap beside it";
                EXPECT_TRUE(KQWindowHasHud(*window));
                EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty()) << "printed by a tap beside the question";
                uitest::tap(*cancel);
                ASSERT_TRUE(testenv::runNetworkUntilQuiet());
                testenv::advance(2);
                EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty()) << "取消 printed";
                EXPECT_FALSE(KQWindowHasHud(*window)) << "取消 left the window waiting";
            }
            testenv::advance(2);
            if (!row) {
                nav->popViewControllerAnimated(false);
                detail.reset();
                testenv::runUntilIdle();
            }
        }
    }
}

// The program ends while a cloud print waits (the kitchen ticket, or the
// receipt); the terminal's answer is never heard. The next start names it
// once on its card (the server offers no way to tell), and after a sign-out
// and the next sign-in of the same boss, the next print of that ticket asks
// first: 取消 prints nothing, 继续 prints once.
class CloudPrintRestartTest : public DetailPrintingTest {
protected:
    void kill() {
        detail.reset();
        ProgramRestart::kill(window.get());
    }
    void signInAgain() {
        program.quit();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        setCloudTerminal(std::string("R7-前台"));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        UIApplication::sharedApplication().setKeyWindow(window);
        testenv::runUntilIdle();
    }
    ProgramRestart program{*sim};
};

TEST_F(CloudPrintRestartTest, ACloudPrintLeftUnknownByTheProgramsEndIsNamedAtTheNextStartAndAskedAboutBeforeItsNextPrint) {
    for (const std::string button : {"打印厨房单", "打印小票"}) {
        SCOPED_TRACE(button);
        const bool kitchenTicket = button == "打印厨房单";
        const std::string id = kitchenTicket ? "D190" : "D191";
        Json order = minusdish::order(id, {line("F1", "沙茶面", 1800, 2)});
        order["print"] = "0";
        order["status"] = "05";
        sim->putOrder(newest(order));
        setCloudTerminal(std::string("R7-前台"));
        ASSERT_NO_FATAL_FAILURE(openDetail(id));
        sim->clearRequests();
        sim->overridePath(kCloudPrint, {{"delayMs", 600000}, {"times", 1}});
        ASSERT_NO_FATAL_FAILURE(touch(button));
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kCloudPrint));
        kill();
        sim->release(); // the terminal prints; nobody hears the answer
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(program.start());
        const std::string said =
            std::string("上次云终端打印") + (kitchenTicket ? "厨房单" : "小票") + "（订单：" + id + "）的结果无法确认";
        EXPECT_TRUE(foundcard::staysUntilRead(said));
        EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty()) << "nothing printed again";
        ASSERT_NO_FATAL_FAILURE(program.start());
        testenv::advance(1);
        EXPECT_FALSE(foundcard::showing(said)) << "said once";

        ASSERT_NO_FATAL_FAILURE(signInAgain());
        ASSERT_NO_FATAL_FAILURE(openDetail(id));
        sim->clearRequests();
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "继续" : "取消");
            ASSERT_NO_FATAL_FAILURE(touch(button));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            UIButton* answer = uitest::findButtonWithTitle(*window, again ? "继续" : "取消");
            ASSERT_TRUE(answer) << "printed again without asking";
            EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty()) << "printed before the answer";
            uitest::tap(*answer);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(2);
            EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), again ? 1u : 0u);
        }
        EXPECT_FALSE(MCKeptCreations::kept(*MCOrderPrintActions::cloudPrintRecord(id, kitchenTicket
                                                                                        ? kMCPrinterRoleKitchen
                                                                                        : kMCPrinterRoleReceipt)))
            << "printed once known: nothing kept";
        nav->popViewControllerAnimated(false);
        detail.reset();
        testenv::runUntilIdle();
        sim->clearOverride(kCloudPrint);
    }
}

// A cloud print whose answer is lost in a session outlives the session as a
// new order does: signed out and in again (the same boss and store), the
// next print of that ticket asks first; the order's other ticket prints at
// once.
TEST_F(CloudPrintRestartTest, ACloudPrintLeftUnknownIsAskedAboutAfterASignOutAndIn) {
    const std::string id = "D192";
    Json order = minusdish::order(id, {line("F1", "沙茶面", 1800, 2)});
    order["print"] = "0";
    order["status"] = "05";
    sim->putOrder(newest(order));
    setCloudTerminal(std::string("R7-前台"));
    ASSERT_NO_FATAL_FAILURE(openDetail(id));
    sim->overridePath(kCloudPrint, {{"loseReply", "close"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    ASSERT_TRUE(hudShown(MCOrderPrintActions::kCloudPrintCannotTell));
    nav->popViewControllerAnimated(false);
    detail.reset();
    testenv::runUntilIdle();
    MCAccount::invalid(); // signed out
    testenv::runUntilIdle();

    ASSERT_NO_FATAL_FAILURE(signInAgain());
    for (const std::string button : {"打印小票", "打印厨房单"}) {
        SCOPED_TRACE(button);
        const bool asks = button == "打印厨房单";
        ASSERT_NO_FATAL_FAILURE(openDetail(id));
        sim->clearRequests();
        ASSERT_NO_FATAL_FAILURE(touch(button));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        UIButton* cancel = uitest::findButtonWithTitle(*window, "取消");
        EXPECT_EQ(cancel != nullptr, asks) << "asked before printing";
        if (cancel) uitest::tap(*cancel);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), asks ? 0u : 1u);
        nav->popViewControllerAnimated(false);
        detail.reset();
        testenv::runUntilIdle();
    }
}

// Two quick touches on either print button of the detail print once, on
// the Bluetooth printers and on the cloud terminal; a touch once the first
// ticket is done prints again.
TEST_F(DetailPrintingTest, TwoQuickTouchesOnAPrintButtonPrintOnce) {
    Json first = minusdish::order("D150", {line("F1", "沙茶面", 1800, 2)});
    first["print"] = "0";
    first["status"] = "05";
    sim->putOrder(newest(first));
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(connect(receipt, kMCPrinterRoleReceipt));
    ASSERT_NO_FATAL_FAILURE(openDetail("D150"));
    auto button = [&](const std::string& title) {
        UIButton* b = uitest::findButtonWithTitle(*detail->bottomBarWrapper(), title);
        EXPECT_TRUE(b) << title;
        return b;
    };

    // Bluetooth.
    sim->clearRequests();
    ASSERT_TRUE(button("打印厨房单"));
    touchTwice(*MC_REQUIRE(button("打印厨房单")));
    ASSERT_TRUE(button("打印小票"));
    touchTwice(*MC_REQUIRE(button("打印小票")));
    EXPECT_EQ(ticketsOf(kitchen, "点菜单"), 1u);
    EXPECT_EQ(ticketsOf(receipt, "消费单"), 1u);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sim->requestsTo(kSetPrint).size(), 1u);
    ASSERT_TRUE(button("打印小票"));
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    EXPECT_EQ(ticketsOf(receipt, "消费单"), 2u) << "a touch after the first receipt prints another";

    // The cloud terminal: its busy HUD covers the window until the answer.
    setCloudTerminal(std::string("R7-前台"));
    sim->clearRequests();
    for (const char* title : {"打印小票", "打印厨房单"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(button(title));
        touchTwice(*MC_REQUIRE(button(title)));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);  // the message hides
    }
    const auto prints = sim->requestsTo(kCloudPrint);
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0]["params"].value("printType", ""), "0");
    EXPECT_EQ(prints[1]["params"].value("printType", ""), "1");
    ASSERT_TRUE(button("打印小票"));
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 3u) << "a touch after the answer prints again";
}

// A slow cloud terminal: each print shows that it is working over the whole
// window until the answer, the button touched again a second later or the
// back arrow land on that HUD, and the answer's text follows on it.
TEST_F(DetailPrintingTest, ACloudPrintShowsItIsWorkingUntilTheAnswer) {
    Json first = minusdish::order("D160", {line("F1", "沙茶面", 1800, 2)});
    first["print"] = "0";
    sim->putOrder(newest(first));
    setCloudTerminal(std::string("R7-前台"));
    ASSERT_NO_FATAL_FAILURE(openDetail("D160"));
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    for (const char* title : {"打印小票", "打印厨房单"}) {
        SCOPED_TRACE(title);
        sim->clearRequests();
        sim->overridePath(kCloudPrint, {{"delayMs", 3000}});
        UIButton* button = uitest::findButtonWithTitle(*detail->bottomBarWrapper(), title);
        ASSERT_TRUE(button);
        uitest::tap(*button);
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kCloudPrint));
        auto hud = ProgressHud::log().back();
        EXPECT_EQ(hud->text, "正在打印，请稍候...");
        EXPECT_EQ(hud->host, window.get());
        testenv::advance(1);
        EXPECT_TRUE(heldreply::tapLandsOnHud(*button));
        EXPECT_TRUE(heldreply::tapLandsOnHud(*back));
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::advance(1);
        EXPECT_EQ(nav->topViewController(), detail);

        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(hud->texts, (std::vector<std::string>{"正在打印，请稍候...", "已通过鹭禾云终端打印"}));
        EXPECT_DOUBLE_EQ(hud->hideDelay.value_or(0), 0.65);
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u);
        testenv::advance(2);
    }
}

TEST_F(DetailPrintingTest, ReceiptPrintsOnTheReceiptPrinterWithTheStoreAndMarksNothing) {
    sim->putOrder(newest(reprintOrder("D400")));
    ASSERT_NO_FATAL_FAILURE(openDetail("D400"));
    // No printer: the receipt asks for one.
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    ASSERT_TRUE(shownAlert());
    uitest::tap(*shownAlert()->leftBtn());
    testenv::advance(1);
    EXPECT_FALSE(shownAlert());

    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(connect(receipt, kMCPrinterRoleReceipt));
    sim->clearRequests();
    pinTicketTime();
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    const auto& jobs = jobsOf(receipt);
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_TRUE(detail->detailResult());
    EXPECT_EQ(bytesText(jobs[0].bytes), ticketToolBytes(kt_dictionary(*detail->detailResult()), {"bill"}));
    EXPECT_NE(jobs[0].decoded.text.find("消费单"), std::string::npos);
    EXPECT_TRUE(jobsOf(kitchen).empty());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
}

TEST_F(DetailPrintingTest, PrinterTestNeverMarksAndSendsTestprintToTheCloudTerminal) {
    // Opened from the print settings.
    auto settings = std::dynamic_pointer_cast<MCPrintSettingIndexVC>(
        UIStoryboard::storyboardWithName("print")->instantiateInitialViewController());
    ASSERT_TRUE(settings);
    nav->pushViewController(settings, false);
    testenv::advance(1);
    ASSERT_NO_FATAL_FAILURE(openDetail("", true, MCPrintSettingIndexVC::sampleOrder()));
    sim->clearRequests();

    // No printer: back to the settings, no alert.
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    EXPECT_EQ(nav->topViewController(), settings);
    EXPECT_FALSE(shownAlert());

    nav->pushViewController(detail, false);
    testenv::advance(1);
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_EQ(jobsOf(kitchen).size(), 1u);
    setCloudTerminal(std::string("R7-前台"));
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2); // the print's message covers the screen until it hides
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto prints = sim->requestsTo(kCloudPrint);
    ASSERT_EQ(prints.size(), 2u);
    for (const auto& p : prints) EXPECT_EQ(p["params"].value("orderId", ""), "testprint");
    EXPECT_EQ(prints[0]["params"].value("printType", ""), "1");
    EXPECT_EQ(prints[1]["params"].value("printType", ""), "0");
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
    EXPECT_TRUE(sim->requestsTo(kDetail).empty());
}

TEST_F(DetailPrintingTest, PrinterTestFromTheSettingsPrintsBothTicketsAsTheTicketToolWritesThem) {
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(connect(receipt, kMCPrinterRoleReceipt));
    auto settings = std::dynamic_pointer_cast<MCPrintSettingIndexVC>(
        UIStoryboard::storyboardWithName("print")->instantiateInitialViewController());
    ASSERT_TRUE(settings);
    // The program's own navigation: an opaque bar, the screens below it, so
    // a screen is sized again after it has loaded.
    nav = std::make_shared<KQNavigationController>(settings);
    window->setRootViewController(nav);
    testenv::advance(1);
    ASSERT_TRUE(settings->testPrintBtn());
    uitest::tap(*settings->testPrintBtn());
    testenv::advance(1);
    detail = std::dynamic_pointer_cast<MCOrderDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->isForPrinterTest());

    pinTicketTime();
    ASSERT_NO_FATAL_FAILURE(touch("打印厨房单"));
    ASSERT_NO_FATAL_FAILURE(touch("打印小票"));
    const auto& kitchenJobs = jobsOf(kitchen);
    const auto& receiptJobs = jobsOf(receipt);
    ASSERT_EQ(kitchenJobs.size(), 1u);
    ASSERT_EQ(receiptJobs.size(), 1u);
    const Json reply = kt_dictionary(*detail->detailResult());
    EXPECT_EQ(reply["orderInfo"].value("orderId", ""), "8888888888888");
    EXPECT_EQ(bytesText(kitchenJobs[0].bytes), ticketToolBytes(reply, {"kitchen"}));
    EXPECT_EQ(bytesText(receiptJobs[0].bytes), ticketToolBytes(reply, {"bill"}));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kSetPrint).empty());
}

// The printer test set to two copies: two quick touches on each button
// print two copies of each ticket, not four.
TEST_F(DetailPrintingTest, PrinterTestTwoQuickTouchesPrintTheCopiesOnce) {
    ASSERT_NO_FATAL_FAILURE(connect(kitchen, kMCPrinterRoleKitchen));
    ASSERT_NO_FATAL_FAILURE(connect(receipt, kMCPrinterRoleReceipt));
    MCPrintManager::sharedInstance()->setPrintCount(2);
    auto settings = std::dynamic_pointer_cast<MCPrintSettingIndexVC>(
        UIStoryboard::storyboardWithName("print")->instantiateInitialViewController());
    ASSERT_TRUE(settings);
    nav = std::make_shared<KQNavigationController>(settings);
    window->setRootViewController(nav);
    testenv::advance(1);
    ASSERT_TRUE(settings->testPrintBtn());
    uitest::tap(*settings->testPrintBtn());
    testenv::advance(1);
    detail = std::dynamic_pointer_cast<MCOrderDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail && detail->isForPrinterTest());

    for (const char* title : {"打印厨房单", "打印小票"}) {
        UIButton* b = uitest::findButtonWithTitle(*detail->bottomBarWrapper(), title);
        ASSERT_TRUE(b) << title;
        touchTwice(*b);
    }
    EXPECT_EQ(ticketsOf(kitchen, "点菜单"), 2u);
    EXPECT_EQ(ticketsOf(receipt, "消费单"), 2u);
}

} // namespace
