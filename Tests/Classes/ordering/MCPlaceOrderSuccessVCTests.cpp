// The order-placed page: the order's lines, the kitchen ticket printed by
// itself once, and the retry each time the page shows again while nothing
// was printed; a cloud ticket whose outcome is unknown is printed again only
// when the person asks, after the question, from the page or the detail.

#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"

#include <gtest/gtest.h>

namespace {

class MCPlaceOrderSuccessVCTest : public OrderingScreensTest {
protected:
    static constexpr const char* kCloudPrint = "/order/orderPrint.action";

    void open(const std::string& orderId) {
        placed = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCPlaceOrderSuccessVC"));
        ASSERT_TRUE(placed);
        placed->orderInfoId = orderId;
        nav->pushViewController(placed, false);
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
    }
    // Another screen comes over the page and goes again.
    void showAgain() {
        nav->pushViewController(std::make_shared<FakeOrderingTarget>("other"), false);
        testenv::advance(1);
        nav->popViewControllerAnimated(false);
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
    }
    static void setCloudTerminal(const std::optional<std::string>& name) {
        auto account = MCAccount::currentAccount();
        account->r7PrintName = name;
        account->save();
    }

    std::shared_ptr<MCPlaceOrderSuccessVC> placed;
};

TEST_F(MCPlaceOrderSuccessVCTest, NoKitchenPrinterShowsTheNoticeAndPrintsOnceWhenThePageShowsAgain) {
    setCloudTerminal(std::nullopt);
    open("201612140002");
    ASSERT_TRUE(placed->orderInfo);
    EXPECT_EQ(placed->title(), std::optional<std::string>("已下单"));
    EXPECT_EQ(placed->orderId()->text(), "订单编号：" + placed->orderInfo->orderNo.value_or(""));
    EXPECT_EQ(placed->time()->text(), "下单时间：" + placed->orderInfo->createTime.value_or(""));
    EXPECT_EQ(placed->dish()->attributedText()->string(), "已点已点：" + placed->orderInfo->formatedBlockStr());
    EXPECT_EQ(placed->printFlag, 0);
    EXPECT_TRUE(uitest::isShown(*placed->noLinkView()));
    EXPECT_FALSE(uitest::isShown(*placed->isPrice()));
    EXPECT_TRUE(hudShown("正在获取数据，请稍候..."));

    // Still nothing to print on: no request, the flag stays.
    showAgain();
    EXPECT_EQ(placed->printFlag, 0);
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());

    // The store's cloud terminal is set meanwhile: the next showing prints, once.
    setCloudTerminal(std::string("R7-前台"));
    showAgain();
    const auto prints = sim->requestsTo(kCloudPrint);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["params"]["orderId"], "201612140002");
    EXPECT_EQ(prints[0]["params"]["deviceNo"], "R7-前台");
    EXPECT_EQ(prints[0]["params"]["printType"], "1");
    EXPECT_EQ(placed->printFlag, 1);
    EXPECT_TRUE(uitest::isShown(*placed->isPrice()));
    EXPECT_FALSE(uitest::isShown(*placed->noLinkView()));
    showAgain();
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u) << "printed once";
}

// Printed is the order's ticket and every sub-order's: an order whose own
// ticket is printed but one sub-order's is not prints (the cloud terminal
// refuses here, so no printed notice follows from the print either); an
// order printed whole shows the printed notice and prints nothing.
TEST_F(MCPlaceOrderSuccessVCTest, AnOrderWithASubOrderNotPrintedPrintsAndShowsNoPrintedNotice) {
    setCloudTerminal(std::string("R7-前台"));
    sim->overridePath(kCloudPrint, {{"returnCode", "05"}});
    struct Case {
        const char* orderId;
        bool prints;
    };
    for (const Case& c : std::vector<Case>{{"201612140003", true}, {"201612140004", false}}) {
        SCOPED_TRACE(c.orderId);
        sim->clearRequests();
        open(c.orderId);
        ASSERT_TRUE(placed->orderInfo);
        ASSERT_EQ(placed->orderInfo->print, std::optional<std::string>("1"));
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), c.prints ? 1u : 0u);
        EXPECT_EQ(uitest::isShown(*placed->isPrice()), !c.prints);
        EXPECT_FALSE(uitest::isShown(*placed->noLinkView()));
        nav->popViewControllerAnimated(false);
        testenv::advance(1);
    }
}

// No kitchen printer when the page is filled; a Bluetooth kitchen printer
// linked meanwhile prints the whole order on the next showing, once, and the
// order is marked printed. The desk line spreads "桌位" over four places.
class MCPlaceOrderSuccessPrinterTest : public MCPlaceOrderSuccessVCTest {
protected:
    void TearDown() override {
        MCPlaceOrderSuccessVCTest::TearDown();
        testenv::advance(30);
        MCPrintManager::resetForTesting();
    }
};

TEST_F(MCPlaceOrderSuccessPrinterTest, KitchenPrinterLinkedLaterPrintsOnceOnTheNextShowingAndMarksTheOrder) {
    setCloudTerminal(std::nullopt);
    MCPrintManager::setAlertPresenter([](const std::string&, const std::string&) {});
    auto kitchen = CBSimulatedWorld::shared().addPrinter("58mm-Printer-2");
    MCPrintManager::sharedInstance()->bleManager();
    testenv::advance(0.01);
    open("201612140002");
    ASSERT_TRUE(placed->orderInfo);
    auto desk = placed->deskName()->attributedText();
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->string(), "桌位桌位：8");
    EXPECT_TRUE(uitest::isShown(*placed->deskName()));
    for (std::size_t i = 0; i < 4; ++i) {
        const auto color = desk->attributesAtIndex(i).foregroundColor;
        ASSERT_TRUE(color) << i;
        EXPECT_EQ(color->isEqual(*UIColor::whiteColor()), i == 1 || i == 2) << i;
    }
    EXPECT_EQ(placed->printFlag, 0);
    EXPECT_TRUE(uitest::isShown(*placed->noLinkView()));

    std::shared_ptr<KQBLEConnection> linked;
    MCPrintManager::sharedInstance()->connectPrinter(kitchen, kMCPrinterRoleKitchen,
                                                     [&](const auto& c) { linked = c; });
    testenv::advance(1);
    ASSERT_TRUE(linked && linked->isConnected());
    sim->clearRequests();
    showAgain();
    testenv::advance(3);  // a printer ends its job 2 s after the last byte
    const auto& jobs = kitchen->printerDevice().jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].decoded.text.rfind("点菜单", 0), 0u) << jobs[0].decoded.text;
    EXPECT_EQ(placed->printFlag, 1);
    EXPECT_TRUE(uitest::isShown(*placed->isPrice()));
    EXPECT_FALSE(uitest::isShown(*placed->noLinkView()));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto marks = sim->requestsTo("/order/setPrint.action");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["params"]["orderId"], "201612140002");
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());

    showAgain();
    testenv::advance(3);
    EXPECT_EQ(kitchen->printerDevice().jobs().size(), 1u) << "printed once";
    EXPECT_EQ(sim->requestsTo("/order/setPrint.action").size(), 1u);
}

TEST_F(MCPlaceOrderSuccessVCTest, CloudTerminalPrintsAtOnceAndAFailureIsRetried) {
    setCloudTerminal(std::string("R7-没有"));
    open("201612140002");
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u) << "printed without being asked";
    EXPECT_EQ(placed->printFlag, 0) << "an unknown terminal fails";
    EXPECT_FALSE(uitest::isShown(*placed->noLinkView()));
    setCloudTerminal(std::string("R7-前台"));
    showAgain();
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 2u);
    EXPECT_EQ(placed->printFlag, 1);
}

// The page shown again and again before the cloud terminal has answered
// (another screen opened and closed quickly) prints once.
TEST_F(MCPlaceOrderSuccessVCTest, ShownAgainWhileItsPrintIsUnansweredPrintsOnce) {
    setCloudTerminal(std::string("R7-没有"));
    open("201612140002");
    ASSERT_EQ(placed->printFlag, 0);
    setCloudTerminal(std::string("R7-前台"));
    sim->clearRequests();
    for (int i = 0; i < 2; ++i) {
        nav->pushViewController(std::make_shared<FakeOrderingTarget>("other"), false);
        testenv::runUntilIdle();
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u);
    EXPECT_EQ(placed->printFlag, 1);
}

TEST_F(MCPlaceOrderSuccessVCTest, OrderThatCannotBeLoadedPrintsNothing) {
    setCloudTerminal(std::string("R7-前台"));
    open("NOPE");
    EXPECT_EQ(uitest::lastHudText(), "获取订单详情失败...");
    EXPECT_EQ(placed->printFlag, -1);
    EXPECT_FALSE(placed->orderInfo);
    showAgain();
    EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty());
}

TEST_F(MCPlaceOrderSuccessVCTest, ButtonsOpenPaymentDetailAndPrinterSettings) {
    setCloudTerminal(std::nullopt);
    open("201612140002");
    struct Case {
        UIButton* button;
        const char* screen;
    };
    for (const auto& c : std::vector<Case>{{placed->gatheringBtn(), "MCGatheringVC"},
                                           {placed->detailBtn(), "MCOrderDetailVC"},
                                           {placed->linkPrint(), "MCPrintSettingVC"}}) {
        SCOPED_TRACE(c.screen);
        c.button->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::advance(1);
        auto target = top<FakeOrderingTarget>();
        ASSERT_TRUE(target);
        EXPECT_EQ(target->className(), c.screen);
        if (std::string(c.screen) != "MCPrintSettingVC") {
            EXPECT_EQ(target->orderInfo, placed->orderInfo);
        }
        EXPECT_EQ(target->isBackToRoot, std::string(c.screen) == "MCOrderDetailVC");
        nav->popViewControllerAnimated(false);
        testenv::advance(1);
    }
}

// The cloud terminal's kitchen ticket whose outcome is unknown: its answer
// lost on the way, its wait timed out, or stopped with 不再等待.
class MCPlaceOrderSuccessLostPrintTest : public MCPlaceOrderSuccessVCTest {
protected:
    void SetUp() override {
        MCPlaceOrderSuccessVCTest::SetUp();
        setCloudTerminal(std::string("R7-前台"));
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet();
        MCPlaceOrderSuccessVCTest::TearDown();
    }

    // Opens the page for the order; its own print ends as `end` says.
    void openLosingThePrint(const std::string& orderId, unknownoutcome::End end) {
        using unknownoutcome::End;
        if (end == End::Answer)
            sim->overridePath(kCloudPrint, {{"loseReply", "close"}, {"times", 1}});
        else
            sim->overridePath(kCloudPrint, {{"delayMs", 600000}, {"times", 1}});
        placed = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCPlaceOrderSuccessVC"));
        ASSERT_TRUE(placed);
        placed->orderInfoId = orderId;
        nav->pushViewController(placed, true);
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kCloudPrint).empty(); }));
        if (end != End::Answer) {
            ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
        }
        ASSERT_NO_FATAL_FAILURE(unknownoutcome::endWait(end, *window));
        ASSERT_NO_FATAL_FAILURE(unknownoutcome::settle());
    }
    // The question before printing again, or nullptr.
    MCAlertView* question() const {
        UIButton* again = uitest::findButtonWithTitle(*window, "继续");
        return again ? dynamic_cast<MCAlertView*>(again->superview()) : nullptr;
    }
    // The page says the ticket may be out or not, and offers 打印 alone.
    void expectPrintOffered() const {
        EXPECT_NE(placed->printFlag, 0) << "would print again by itself";
        EXPECT_TRUE(uitest::isShown(*placed->askPrintView()));
        EXPECT_EQ(placed->askPrintLabel()->text(), MCPlaceOrderSuccessVC::kPrintUnknown);
        EXPECT_TRUE(uitest::isShown(*placed->printBtn()));
        EXPECT_FALSE(uitest::isShown(*placed->skipPrintBtn()));
        EXPECT_FALSE(uitest::isShown(*placed->isPrice()));
    }
};

// The page's ticket whose outcome is unknown is said plainly and not printed
// again by itself when the page shows again (收款 and back); 打印 asks
// first: 取消 prints nothing and keeps 打印, 继续 prints.
TEST_F(MCPlaceOrderSuccessLostPrintTest, AnUnknownTicketIsNotPrintedAgainByItselfAndPrintAsksFirst) {
    using unknownoutcome::End;
    for (const End end : {End::Answer, End::TimeOut, End::StopWaiting}) {
        SCOPED_TRACE(unknownoutcome::name(end));
        // Each case as in a program started afresh.
        MCRecordOutcome::resetForTesting();
        sim->clearRequests();
        ASSERT_NO_FATAL_FAILURE(openLosingThePrint("201612140002", end));
        ASSERT_TRUE(placed->orderInfo);
        EXPECT_TRUE(hudShown(MCOrderPrintActions::kCloudPrintCannotTell));
        EXPECT_FALSE(hudShown("鹭禾云终端连接失败，请稍候重试"));
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u);
        expectPrintOffered();

        // 收款 and back: the page shows again.
        uitest::tap(*placed->gatheringBtn());
        testenv::advance(1);
        ASSERT_TRUE(top<FakeOrderingTarget>());
        EXPECT_EQ(top<FakeOrderingTarget>()->className(), "MCGatheringVC");
        nav->popViewControllerAnimated(true);
        testenv::advance(1);
        ASSERT_EQ(nav->topViewController(), placed);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u) << "a second kitchen ticket printed by itself";
        EXPECT_FALSE(question()) << "asked without a tap";
        expectPrintOffered();

        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "继续" : "取消");
            uitest::tap(*placed->printBtn());
            testenv::advance(1);
            MCAlertView* card = question();
            ASSERT_TRUE(card) << "printed again without asking";
            EXPECT_EQ(card->subTitle()->text().value_or(""), MCOrderPrintActions::kCloudPrintResend);
            EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u) << "printed before the answer";
            uitest::tap(again ? *card->rightBtn() : *card->leftBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(2);
            EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), again ? 2u : 1u);
            if (!again) expectPrintOffered();
        }
        EXPECT_EQ(placed->printFlag, 1);
        EXPECT_TRUE(uitest::isShown(*placed->isPrice()));
        EXPECT_FALSE(uitest::isShown(*placed->askPrintView()));
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
}

// The ticket the page lost belongs to the order: the order's detail, opened
// from the page, asks before its 打印厨房单 too (取消 prints nothing); once
// the detail printed it, the page shown again prints nothing by itself.
TEST_F(MCPlaceOrderSuccessLostPrintTest, TheDetailOpenedFromThePageAsksBeforeItsKitchenTicket) {
    UIStoryboard::storyboardWithName("Order")->registerViewController(
        "MCOrderDetailVC", [] { return std::make_shared<MCOrderDetailVC>(); });
    ASSERT_TRUE(loadStoreFunctions());
    ASSERT_NO_FATAL_FAILURE(openLosingThePrint("201612140002", unknownoutcome::End::Answer));
    ASSERT_EQ(sim->requestsTo(kCloudPrint).size(), 1u);

    uitest::tap(*placed->detailBtn());
    testenv::advance(1);
    auto detail = top<MCOrderDetailVC>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(testenv::runUntil([&] { return !detail->isLoading(); }));
    testenv::advance(2);
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "继续" : "取消");
        UIButton* kitchen = uitest::findButtonWithTitle(*detail->bottomBarWrapper(), "打印厨房单");
        ASSERT_TRUE(kitchen);
        uitest::tap(*kitchen);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        MCAlertView* card = question();
        ASSERT_TRUE(card) << "the detail printed again without asking";
        EXPECT_EQ(card->subTitle()->text().value_or(""), MCOrderPrintActions::kCloudPrintResend);
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 1u) << "printed before the answer";
        uitest::tap(again ? *card->rightBtn() : *card->leftBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), again ? 2u : 1u);
    }

    nav->popViewControllerAnimated(true);
    testenv::advance(1);
    ASSERT_EQ(nav->topViewController(), placed);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 2u) << "the page printed a third ticket by itself";
}

// The page's own print refused (it would try again when the page shows),
// then the order's kitchen ticket lost from the detail opened from the page:
// back on the page, nothing is printed or asked by itself; 打印 is offered.
TEST_F(MCPlaceOrderSuccessLostPrintTest, ATicketTheDetailLostIsNotTriedAgainByThePage) {
    UIStoryboard::storyboardWithName("Order")->registerViewController(
        "MCOrderDetailVC", [] { return std::make_shared<MCOrderDetailVC>(); });
    ASSERT_TRUE(loadStoreFunctions());
    setCloudTerminal(std::string("R7-没有"));
    open("201612140002");
    ASSERT_EQ(placed->printFlag, 0) << "an unknown terminal fails";
    setCloudTerminal(std::string("R7-前台"));

    uitest::tap(*placed->detailBtn());
    testenv::advance(1);
    auto detail = top<MCOrderDetailVC>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(testenv::runUntil([&] { return !detail->isLoading(); }));
    testenv::advance(2);
    sim->overridePath(kCloudPrint, {{"loseReply", "close"}, {"times", 1}});
    UIButton* kitchen = uitest::findButtonWithTitle(*detail->bottomBarWrapper(), "打印厨房单");
    ASSERT_TRUE(kitchen);
    uitest::tap(*kitchen);
    ASSERT_NO_FATAL_FAILURE(unknownoutcome::settle());
    ASSERT_TRUE(hudShown(MCOrderPrintActions::kCloudPrintCannotTell));
    ASSERT_EQ(sim->requestsTo(kCloudPrint).size(), 2u);

    nav->popViewControllerAnimated(true);
    testenv::advance(1);
    ASSERT_EQ(nav->topViewController(), placed);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_FALSE(question()) << "asked without a tap";
    EXPECT_EQ(sim->requestsTo(kCloudPrint).size(), 2u);
    expectPrintOffered();
}

} // namespace
