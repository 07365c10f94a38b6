// Submits of the cart whose answer is lost: the server made the order (or
// added the dishes) and the answer never came, the server made nothing, the
// server acted only after the app gave up, and the user stopped waiting. The
// screen finds out from the desk's orders (a new order) or the order's
// batches (added dishes) and ends in what is true: the order-placed page
// with its kitchen ticket printed once, 加菜成功 back over the order, or
// 未查到 with the cart kept and a check before the next send, so nothing is
// made twice.

#include "Classes/core/MCAppDelegate.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCWelcomeVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderDetailInfoCell.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/support/FoundCard.h"
#include "Tests/support/QuestionCard.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Tests/support/Require.h"
#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"
#include "Classes/order/MCSubmitOrder.h"

#include <gtest/gtest.h>

#include <functional>
#include "Tests/support/SendPermitForTesting.h"
#include "Tests/support/WayOut.h"

namespace {

constexpr const char* kSubmitPath = "/order/submitOrderByEnt.action";
constexpr const char* kAddPath = "/helpdesk/order/addDishToOrderByEnt.action";
constexpr const char* kSearchPath = "/order/queryOrderListByUserPhone.action";
constexpr const char* kDetailPath = "/order/queryOrderInfoToEnt.action";
constexpr const char* kFailed = "提交订单失败，请稍候再试";

Json outcomeMenu() {
    const Json groups = Json::array({{{"id", "G1"}, {"dishGroupName", "闽南小吃"}, {"dishIds", "M031,M006"}}});
    const Json dishes = Json::array({
        {{"dishId", "M031"}, {"dishName", "面线糊"}, {"dishPrice", 1800}},
        {{"dishId", "M006"}, {"dishName", "海蛎煎"}, {"dishPrice", 2800}},
    });
    return {{"returnCode", "00"}, {"returnMsg", "成功"}, {"groupInfo", groups}, {"allDishJa", dishes}};
}

// How the answer of the first submit goes missing, and what the server did.
struct Lost {
    const char* name;
    Json override;  // on the submit's path, for the first request
    bool held;      // the server holds the request (acts at release)
    bool byWayOut;  // the user stops waiting at 10 s (else the 40 s time-out, or at once)
    bool acted;     // the change is made by the time the first check asks
};

std::vector<Lost> lostAnswers() {
    return {
        {"answer lost after the change was made", {{"loseReply", "close"}, {"times", 1}}, false, false, true},
        {"answer lost, nothing made", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false, false, false},
        // No byte of the answer: the HTTP stack must not send it again.
        {"connection reset after the change was made", {{"loseReply", "reset"}, {"times", 1}}, false, false, true},
        {"connection closed on arrival, nothing made", {{"loseReply", "drop"}, {"times", 1}}, false, false, false},
        {"server acts after the 40 s time-out", {{"delayMs", 600000}, {"times", 1}}, true, false, false},
        {"user stops waiting at 10 s, server acts later", {{"delayMs", 600000}, {"times", 1}}, true, true, false},
    };
}

// A submit whose outcome is still unknown when the user leaves the
// confirmation, and what the server does meanwhile.
struct Reopened {
    enum Release { Never, WhileAway, AfterReopen };
    const char* name;
    Json override;    // on the submit's path, for the first request
    bool held;        // no answer comes: the 40 s time-out, or the way out
    bool byWayOut;    // the user stops waiting at 10 s
    bool heldCheck;   // the check after the stop is held too
    Release release;  // when the simulator lets the held requests go
    bool firstMade;   // the first submit's change is made in the end
    bool foundOnShow; // the confirmation opened again finds it as it shows
};

std::vector<Reopened> reopenedCases() {
    const Json late = {{"delayMs", 600000}, {"times", 1}};
    return {
        {"time-out; the server acts while the user is away", late, true, false, false, Reopened::WhileAway, true,
         false},
        {"wait stopped; the server acts while the user is away", late, true, true, false, Reopened::WhileAway, true,
         true},
        {"answer lost; nothing made", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false, false, false,
         Reopened::Never, false, false},
        {"wait stopped; nothing made", {{"returnCode", "99"}, {"loseReply", "timeout"}, {"times", 1}}, true, true,
         false, Reopened::Never, false, false},
        {"wait stopped; made, its check answers after the confirmation opened again",
         {{"loseReply", "timeout"}, {"times", 1}}, true, true, true, Reopened::AfterReopen, true, true},
    };
}

class CartSubmitOutcomeTest : public OrderingScreensTest {
protected:
    void SetUp() override {
        OrderingScreensTest::SetUp();
        sim->overridePath(kMenuPath, {{"json", outcomeMenu()}});
        // The simulator reads its store's orders on the first order request.
        bool read = false;
        MCOrderManager::sharedInstance()->listORderWIthUserPhone(
            std::string("3"), [&](const std::string&, const MCOrderInfoList&, NSInteger, NSInteger) { read = true; });
        ASSERT_TRUE(testenv::runUntil([&] { return read; }));
        sim->clearRequests();
    }
    void TearDown() override {
        OrderingScreensTest::TearDown();
        testenv::advance(30);
        MCPrintManager::resetForTesting();
    }

    void openConfirmation() {
        uitest::tap(*menu->shoppingCarBar()->confirmBtn());
        testenv::advance(0.6);
        confirm = top<MCDishAddedConfrimVC>();
        ASSERT_TRUE(confirm);
        confirm->view()->layoutIfNeeded();
    }
    // One 海蛎煎 for desk 3, on the confirmation.
    void openNewOrder() {
        auto desk = std::make_shared<MCSimpleMerchantInfo>();
        desk->deskId = "D203";
        desk->deskNumber = "3";
        desk->deskType = "2";
        openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); });
        tapDish("闽南小吃", "M006");
        openConfirmation();
    }
    // One 海蛎煎 for the running order 201612140002 (or `orderId`), over its
    // list and detail.
    void openAddedDishes(const std::string& orderId = "201612140002") {
        std::shared_ptr<MCOrderInfo> order;
        MCOrderManager::sharedInstance()->orderDetailWithId(
            orderId, [&](const std::string&, const std::shared_ptr<MCGetOrderDetailResult>& r) {
                if (r) order = r->orderInfo;
            });
        ASSERT_TRUE(testenv::runUntil([&] { return order != nullptr; }));
        for (const char* name : {"MCOrderIndexVC", "MCOrderDetailVC"}) {
            nav->pushViewController(std::make_shared<FakeOrderingTarget>(name), false);
            testenv::advance(1);
        }
        openMenu([&](MCMerchantMenuVC& m) { m.setOrderInfo(order); });
        tapDish("闽南小吃", "M006");
        openConfirmation();
    }

    // The server's orders (none before an order request made it read its
    // store), those at desk 3, and the batches of order 201612140002.
    std::vector<Json> serverOrders() const {
        const Json orders = sim->state("/orderStores/E1001/orders");
        if (!orders.is_array()) return {};
        return std::vector<Json>(orders.begin(), orders.end());
    }
    std::vector<Json> deskOrders() const {
        std::vector<Json> out;
        for (const auto& o : serverOrders())
            if (o.value("deskNo", "") == "3") out.push_back(o);
        return out;
    }
    std::size_t batches() const {
        for (const auto& o : serverOrders())
            if (o.value("orderId", "") == "201612140002")
                return o.contains("subOrderList") ? o["subOrderList"].size() : 0;
        return 0;
    }

    // Taps 提交订单 with the answer lost as `lost` says, until the screen has
    // said what it found. `made`: the server has made the change.
    void submitLosingTheAnswer(const Lost& lost, const char* path, const std::function<bool()>& made) {
        sim->overridePath(path, lost.override);
        uitest::tap(*confirm->submitBtn());
        if (lost.held) {
            ASSERT_TRUE(heldreply::waitForRequests(*sim, path));
            testenv::advance(lost.byWayOut ? MCChangeOutcome::kWayOutSeconds : 40);
            if (lost.byWayOut) {
                auto hud = ProgressHud::HUDForView(*window);
                ASSERT_TRUE(hud);
                EXPECT_EQ(hud->labelText(), MCChangeOutcome::kSlow);
                auto stop = hud->actionButton();
                ASSERT_TRUE(stop);
                uitest::tap(*stop);
                EXPECT_FALSE(KQChangeRunning(ProgressHud::HUDForView(*window))) << "the window is free";
            }
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        EXPECT_EQ(sim->requestsTo(path).size(), 1u);
        if (!lost.acted) {
            // An answer lost however (a time-out, a connection cut after the
            // request went out, a stopped wait): the submit may still arrive.
            EXPECT_TRUE(hudShown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
            EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "the cart stays for another try";
            ASSERT_EQ(menu->addedDishes()->size(), 1u);
            EXPECT_EQ(menu->addedDishes()->front()->num(), 1u);
            testenv::advance(3);
            if (lost.held) {
                sim->release(); // the server acts now, late
                ASSERT_TRUE(testenv::runUntil(made)) << "the server acts before the retry";
            }
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            uitest::tap(*confirm->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.6);
            // Still not found, it asks before the cart goes again; 继续 sends.
            auto* go = uitest::findButtonWithTitle(*window, "继续");
            EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr, !lost.held);
            if (!lost.held && go) {
                uitest::tap(*go);
                ASSERT_TRUE(testenv::runNetworkUntilQuiet());
                testenv::advance(0.6);
            }
        }
    }

    // Taps 提交订单 with the answer lost as `c` says, leaves the confirmation
    // by its back arrow once the screen has said what it knows, and opens the
    // cart again from the menu's cart bar: submits there unless the new
    // confirmation found the outcome as it showed. `made`: the server has
    // made the change.
    void submitLeaveAndReopen(const Reopened& c, const char* path, const char* checkPath,
                              const std::function<bool()>& made) {
        sim->overridePath(path, c.override);
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, path));
        if (c.heldCheck) sim->overridePath(checkPath, {{"delayMs", 600000}, {"times", 1}});
        const auto checks = sim->requestsTo(checkPath).size();
        if (c.held) {
            testenv::advance(c.byWayOut ? MCChangeOutcome::kWayOutSeconds : 40);
            if (c.byWayOut) {
                auto hud = ProgressHud::HUDForView(*window);
                ASSERT_TRUE(hud);
                auto stop = hud->actionButton();
                ASSERT_TRUE(stop);
                uitest::tap(*stop);
            }
        }
        // (A held check keeps the network busy.)
        if (c.heldCheck) ASSERT_TRUE(heldreply::waitForRequests(*sim, checkPath, checks + 1));
        else ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        // An answer lost however: the submit may still arrive.
        EXPECT_TRUE(hudShown(c.heldCheck ? MCChangeOutcome::kStopped : MCChangeOutcome::kNotFound))
            << uitest::lastHudText();
        ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm);
        testenv::advance(3);

        auto back = uitest::barButton(*nav, true);
        ASSERT_TRUE(back);
        uitest::tap(*back);
        testenv::advance(0.6);
        ASSERT_EQ(top<MCMerchantMenuVC>(), menu) << nav->topViewController()->className();
        std::weak_ptr<MCDishAddedConfrimVC> left = confirm;
        confirm.reset();
        testenv::runUntilIdle();
        EXPECT_TRUE(left.expired()) << "the menu keeps the outcome, not the screen";
        // The menu shown again looks once more, before the server acts.
        if (!c.heldCheck) {
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        if (c.release == Reopened::WhileAway) {
            sim->release(); // the server acts now, late
            ASSERT_TRUE(testenv::runUntil(made)) << "the server acts while the user is away";
        }
        ASSERT_EQ(menu->addedDishes()->size(), 1u) << "the cart stays";

        uitest::tap(*menu->shoppingCarBar()->confirmBtn());
        testenv::advance(0.6);
        if (c.foundOnShow) ASSERT_TRUE(testenv::runUntil([&] { return !top<MCDishAddedConfrimVC>(); }));
        else ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        if (c.release == Reopened::AfterReopen) {
            sim->release(); // the stopped wait's check answers now
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.6);
        }
        if (c.foundOnShow) {
            EXPECT_FALSE(top<MCDishAddedConfrimVC>()) << "found as the confirmation showed";
            return;
        }
        confirm = top<MCDishAddedConfrimVC>();
        ASSERT_TRUE(confirm) << nav->topViewController()->className();
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        // Still not found (it never lands), it asks before the cart is sent again.
        const bool asks = c.release == Reopened::Never;
        EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr, asks)
            << "asked before the cart is sent again";
        if (asks) {
            auto* go = uitest::findButtonWithTitle(*window, "继续");
            ASSERT_TRUE(go);
            uitest::tap(*go);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.6);
        }
    }

    // A kitchen printer linked over Bluetooth: the order-placed page prints
    // its ticket there.
    std::shared_ptr<CBSimulatedPeripheral> connectKitchenPrinter() {
        auto account = MCAccount::currentAccount();
        account->r7PrintName = std::nullopt;
        account->save();
        MCPrintManager::setAlertPresenter([](const std::string&, const std::string&) {});
        auto kitchen = CBSimulatedWorld::shared().addPrinter("58mm-Printer-2");
        MCPrintManager::sharedInstance()->bleManager();
        testenv::advance(0.01);
        std::shared_ptr<KQBLEConnection> linked;
        MCPrintManager::sharedInstance()->connectPrinter(kitchen, kMCPrinterRoleKitchen, [&](const auto& c) { linked = c; });
        testenv::advance(1);
        return linked && linked->isConnected() ? kitchen : nullptr;
    }

    // The page of an order found by a check (not told by the answer) prints
    // nothing by itself and asks; 打印 prints.
    void printIfAsked(MCPlaceOrderSuccessVC& placed, bool found) {
        ASSERT_TRUE(placed.orderInfo) << "the page has loaded its order";
        ASSERT_EQ(uitest::isShown(*placed.askPrintView()), found);
        if (!found) return;
        EXPECT_FALSE(uitest::isShown(*placed.isPrice())) << "nothing printed yet";
        uitest::tap(*placed.printBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }

    // The card (上次结果未知) naming `line`, found while nobody waited: its
    // text, read with 知道了 ("" when no card names it).
    static std::string readCard(const std::string& line) {
        auto* card = foundcard::showing(line);
        if (!card) return "";
        const std::string text = card->message().value_or("");
        uitest::tap(*MC_REQUIRE(card->buttonAtIndex(0)));
        testenv::advance(0.5);
        return text;
    }

    std::shared_ptr<MCDishAddedConfrimVC> confirm;
};

// A new order whose answer is lost ends on the page of the one order at desk
// 3, its kitchen ticket printed once; the failure text is never shown.
TEST_F(CartSubmitOutcomeTest, NewOrderWithItsAnswerLostIsPlacedOnceAndItsTicketPrintedOnce) {
    auto kitchen = connectKitchenPrinter();
    ASSERT_TRUE(kitchen);

    for (const auto& lost : lostAnswers()) {
        SCOPED_TRACE(lost.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        const auto jobsBefore = kitchen->printerDevice().jobs().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        ASSERT_NO_FATAL_FAILURE(submitLosingTheAnswer(lost, kSubmitPath, [&] { return deskOrders().size() > before; }));

        const auto orders = deskOrders();
        ASSERT_EQ(orders.size(), before + 1) << "one order made";
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), lost.acted || lost.held ? 1u : 2u);
        auto placed = top<MCPlaceOrderSuccessVC>();
        ASSERT_TRUE(placed) << nav->topViewController()->className();
        EXPECT_EQ(placed->orderInfoId, std::optional<std::string>(orders.back()["orderId"].get<std::string>()) )
            << "the page of the order made (the last at the desk)";
        EXPECT_EQ(nav->viewControllers().size(), 4u) << "root, menu, confirmation, one placed page";
        EXPECT_FALSE(hudShown(kFailed));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_NO_FATAL_FAILURE(printIfAsked(*placed, lost.acted || lost.held));
        testenv::advance(3); // a printer ends its job 2 s after the last byte
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        const auto& jobs = kitchen->printerDevice().jobs();
        ASSERT_EQ(jobs.size(), jobsBefore + 1) << "one kitchen ticket";
        EXPECT_EQ(jobs.back().decoded.text.rfind("点菜单", 0), 0u);
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), lost.acted || lost.held ? 1u : 2u) << "nothing sent since";
        EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "known: nothing kept for the next start";
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
    }
}

// Added dishes whose answer is lost end over the order detail with one new
// batch on the server. Their own request may still arrive (the answer was
// unknown, however its wait ended): a batch a check finds may be another
// device's, so it is named with its print mark, never 加菜成功, and the
// submit stays kept; a retry sent after 继续 and answered is 加菜成功.
TEST_F(CartSubmitOutcomeTest, AddedDishesWithTheirAnswerLostAreAddedOnce) {
    for (const auto& lost : lostAnswers()) {
        SCOPED_TRACE(lost.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = batches();
        ASSERT_NO_FATAL_FAILURE(openAddedDishes());
        ASSERT_NO_FATAL_FAILURE(submitLosingTheAnswer(lost, kAddPath, [&] { return batches() > before; }));

        EXPECT_EQ(batches(), before + 1) << "one batch added";
        EXPECT_EQ(sim->requestsTo(kAddPath).size(), lost.acted || lost.held ? 1u : 2u);
        const bool found = lost.acted || lost.held;
        EXPECT_EQ(hudShown("加菜成功"), !found);
        EXPECT_EQ(uitest::lastHudText().find("可能是其他设备的相同加菜") != std::string::npos, found)
            << uitest::lastHudText();
        EXPECT_FALSE(hudShown("加菜失败，请稍候再试..."));
        EXPECT_EQ(nav->topViewController()->className(), "MCOrderDetailVC");
        EXPECT_EQ(MCPendingCartSubmits::all().empty(), !found) << "answered: nothing kept for the next start";
        MCPendingCartSubmits::dropAll(); // the next case is another submit
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->clearOverride(kAddPath);
    }
}

// The desk's orders are read before a new order goes: an identical order
// already at the desk is not taken for this one. When that read is answered
// with a failure, the order still goes, and a lost answer then cannot be told
// from an earlier identical order: the screen says so with the order numbers
// and, asked again, asks before it sends.
TEST_F(CartSubmitOutcomeTest, AnIdenticalOrderAtTheDeskIsToldApartByTheOrdersReadBefore) {
    struct Case {
        const char* name;
        Json readOverride; // on the read of the desk's orders before the send
        bool told;
    };
    const std::vector<Case> cases = {
        {"the desk's orders read before", Json(), true},
        {"the read answered with a failure", {{"returnCode", "01"}, {"times", 1}}, false},
    };
    // An identical order at desk 3 already.
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);
    ASSERT_TRUE(top<MCPlaceOrderSuccessVC>());
    nav->popToViewController(rootVC, false);
    testenv::runUntilIdle();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        if (!c.readOverride.is_null()) sim->overridePath(kSearchPath, c.readOverride);
        sim->overridePath(kSubmitPath, {{"loseReply", "close"}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        const auto orders = deskOrders();
        ASSERT_EQ(orders.size(), before + 1);
        if (c.told) {
            auto placed = top<MCPlaceOrderSuccessVC>();
            ASSERT_TRUE(placed);
            EXPECT_EQ(placed->orderInfoId, std::optional<std::string>(orders.back()["orderId"].get<std::string>()));
            // The person reads it before it goes: seen, not named again.
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        } else {
            const std::string said = uitest::lastHudText();
            EXPECT_EQ(said.rfind(MCChangeOutcome::kCannotTellAnswered + "\n", 0), 0u) << said;
            EXPECT_NE(said.find("桌位3已有相同菜品的订单"), std::string::npos) << said;
            EXPECT_NE(said.find(orders.back()["orderNo"].get<std::string>()), std::string::npos) << said;
            EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
            testenv::advance(3);
            // This device's order may be among them and may still arrive:
            // the next 提交订单 looks beyond them and asks first.
            uitest::tap(*confirm->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.6);
            ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion)) << "asked first";
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
            testenv::advance(0.6);
            EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u) << "not sent again";
            EXPECT_EQ(deskOrders().size(), before + 1);
            testenv::advance(3);
        }
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
        sim->clearOverride(kSearchPath);
    }
}

// No answer to the read of the desk's orders: the order was not sent, and
// the failure text says so as before.
TEST_F(CartSubmitOutcomeTest, ANewOrderWhoseDeskOrdersCannotBeReadIsNotSent) {
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    sim->overridePath(kSearchPath, {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);
    EXPECT_EQ(uitest::lastHudText(), kFailed);
    EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty());
    EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
    testenv::advance(2);
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);
    EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
    EXPECT_TRUE(top<MCPlaceOrderSuccessVC>());
}

// The cart bar builds a new confirmation every time. A submit whose outcome
// was still unknown when the user left (after 未查到, or after stopping the
// wait) is checked by the next confirmation before anything is sent: an
// order the server made late is found and its page opens once with one
// kitchen ticket; an order never made is sent once.
TEST_F(CartSubmitOutcomeTest, ANewOrderLeftUnknownIsCheckedByTheConfirmationOpenedAgain) {
    auto kitchen = connectKitchenPrinter();
    ASSERT_TRUE(kitchen);
    for (const auto& c : reopenedCases()) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        const auto jobsBefore = kitchen->printerDevice().jobs().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        ASSERT_NO_FATAL_FAILURE(submitLeaveAndReopen(c, kSubmitPath, kSearchPath, [&] { return deskOrders().size() > before; }));

        const auto orders = deskOrders();
        ASSERT_EQ(orders.size(), before + 1) << "one order made";
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), c.firstMade ? 1u : 2u);
        auto placed = top<MCPlaceOrderSuccessVC>();
        ASSERT_TRUE(placed) << nav->topViewController()->className();
        EXPECT_EQ(placed->orderInfoId, std::optional<std::string>(orders.back()["orderId"].get<std::string>()));
        EXPECT_EQ(nav->viewControllers().size(), 4u) << "root, menu, the confirmation opened again, one placed page";
        EXPECT_FALSE(hudShown(kFailed));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_NO_FATAL_FAILURE(printIfAsked(*placed, c.firstMade));
        testenv::advance(3); // a printer ends its job 2 s after the last byte
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(kitchen->printerDevice().jobs().size(), jobsBefore + 1) << "one kitchen ticket";
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), c.firstMade ? 1u : 2u) << "nothing sent since";
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->release(); // a connection still held closes; nothing of it acts
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearOverride(kSubmitPath);
        sim->clearOverride(kSearchPath);
    }
}

// The same for dishes added to a running order: one batch, 加菜成功 once,
// back over the order; after a stopped wait the batch is named with its
// print mark instead (it may be another device's) and stays kept.
TEST_F(CartSubmitOutcomeTest, AddedDishesLeftUnknownAreCheckedByTheConfirmationOpenedAgain) {
    for (const auto& c : reopenedCases()) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = batches();
        ASSERT_NO_FATAL_FAILURE(openAddedDishes());
        ASSERT_NO_FATAL_FAILURE(submitLeaveAndReopen(c, kAddPath, kDetailPath, [&] { return batches() > before; }));

        EXPECT_EQ(batches(), before + 1) << "one batch added";
        EXPECT_EQ(sim->requestsTo(kAddPath).size(), c.firstMade ? 1u : 2u);
        const auto texts = uitest::hudTexts();
        const bool maybeOther = c.firstMade;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("加菜成功")), maybeOther ? 0 : 1);
        // Found under the HUD of the confirmation opened while the person
        // waits on it: a message; found after 不再等待: the card.
        const std::string named = c.byWayOut ? readCard("可能是其他设备的相同加菜") : uitest::lastHudText();
        EXPECT_EQ(named.find("可能是其他设备的相同加菜") != std::string::npos, maybeOther) << named;
        EXPECT_FALSE(hudShown("加菜失败，请稍候再试..."));
        EXPECT_EQ(nav->topViewController()->className(), "MCOrderDetailVC");
        EXPECT_EQ(MCPendingCartSubmits::all().empty(), !maybeOther);
        MCPendingCartSubmits::dropAll(); // the next case is another submit
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->release(); // a connection still held closes; nothing of it acts
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearOverride(kAddPath);
        sim->clearOverride(kDetailPath);
    }
}

// The menu holds the ordering session, and a menu left for good takes its
// session along: a submit still unknown then belongs to the desk. The next
// menu for desk 3 takes it up: an order the server made late is found as
// that submit's when its confirmation opens (its page once, one kitchen
// ticket, nothing sent); an order never made is checked for and sent once.
TEST_F(CartSubmitOutcomeTest, ANewOrderLeftUnknownIsFoundByTheDesksNextMenu) {
    struct Case {
        const char* name;
        Json override;  // on the submit, for the first request
        bool held;      // no answer comes: the 40 s time-out
        bool firstMade; // the server makes the first order, late or at once
    };
    const std::vector<Case> cases = {
        {"time-out; the server acts after the menu was left", {{"delayMs", 600000}, {"times", 1}}, true, true},
        {"answer lost; nothing made", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false, false},
    };
    auto kitchen = connectKitchenPrinter();
    ASSERT_TRUE(kitchen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        const auto jobsBefore = kitchen->printerDevice().jobs().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, c.override);
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        if (c.held) testenv::advance(40);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        ASSERT_TRUE(hudShown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
        testenv::advance(3);

        // Back from the confirmation and from the menu: nothing of that
        // ordering session is left.
        for (int i = 0; i < 2; ++i) {
            auto back = uitest::barButton(*nav, true);
            ASSERT_TRUE(back);
            uitest::tap(*back);
            testenv::advance(0.6);
        }
        ASSERT_EQ(nav->topViewController(), rootVC) << nav->topViewController()->className();
        std::weak_ptr<MCMerchantMenuVC> leftMenu = menu;
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        ASSERT_TRUE(leftMenu.expired());
        if (c.held) {
            sim->release(); // the server acts now, late
            ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() > before; }));
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());

        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        if (!c.firstMade) {
            ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "nothing found: the cart is there to send";
        }
        if (top<MCDishAddedConfrimVC>() == confirm) {
            uitest::tap(*confirm->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.6);
            // Not found, it may still arrive: asked first; 继续 sends.
            if (!c.firstMade) {
                uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
                ASSERT_TRUE(testenv::runNetworkUntilQuiet());
                testenv::advance(0.6);
            }
        }
        const auto orders = deskOrders();
        ASSERT_EQ(orders.size(), before + 1) << "one order made";
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), c.firstMade ? 1u : 2u);
        auto placed = top<MCPlaceOrderSuccessVC>();
        ASSERT_TRUE(placed) << nav->topViewController()->className();
        EXPECT_EQ(placed->orderInfoId, std::optional<std::string>(orders.back()["orderId"].get<std::string>()))
            << "found as that submit's";
        EXPECT_EQ(nav->viewControllers().size(), 4u) << "root, menu, confirmation, one placed page";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_NO_FATAL_FAILURE(printIfAsked(*placed, c.firstMade));
        testenv::advance(3); // a printer ends its job 2 s after the last byte
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(kitchen->printerDevice().jobs().size(), jobsBefore + 1) << "one kitchen ticket";
        EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "found out: nothing kept";
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
    }
}

// A new order whose wait was stopped and whose check found nothing; the
// person leaves, the server makes the order late, and the person comes back
// to the cart (the menu's 选好了, or from the root a new menu for desk 3).
// The check that finds the order answers while the confirmation still slides
// in, when the navigation drops a push: the order's page opens once the slide
// has ended, and nothing is sent again.
TEST_F(CartSubmitOutcomeTest, ANewOrderFoundDuringTheConfirmationsSlideOpensItsPageAfterIt) {
    struct Road {
        const char* name;
        int backs; // back steps from the confirmation
    };
    auto kq = std::dynamic_pointer_cast<KQNavigationController>(nav);
    ASSERT_TRUE(kq);
    for (const Road& road : std::vector<Road>{{"back to the menu", 1}, {"back to the root, the desk again", 2}}) {
        SCOPED_TRACE(road.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
        testenv::advance(3);
        for (int i = 0; i < road.backs; ++i) {
            auto back = uitest::barButton(*nav, true);
            ASSERT_TRUE(back);
            uitest::tap(*back);
            testenv::advance(0.6);
        }
        confirm.reset();
        if (road.backs > 1) menu.reset();
        testenv::runUntilIdle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet()); // the menu shown again has looked once more
        sim->release(); // the server makes the order now, late
        ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() > before; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        const auto made = deskOrders().back()["orderId"].get<std::string>();

        if (road.backs > 1) {
            auto desk = std::make_shared<MCSimpleMerchantInfo>();
            desk->deskId = "D203";
            desk->deskNumber = "3";
            desk->deskType = "2";
            ASSERT_NO_FATAL_FAILURE(openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); }));
            ASSERT_NO_FATAL_FAILURE(tapDish("闽南小吃", "M006"));
        }
        uitest::tap(*menu->shoppingCarBar()->confirmBtn());
        ASSERT_TRUE(kq->isPushing());
        // The check answers while the confirmation slides in.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(kq->isPushing()) << "answered during the slide";
        testenv::advance(0.6);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        if (auto cart = top<MCDishAddedConfrimVC>()) {
            // The page never opened: the person sends the cart again.
            uitest::tap(*cart->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        EXPECT_EQ(deskOrders().size(), before + 1) << "one order";
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
        auto placed = top<MCPlaceOrderSuccessVC>();
        ASSERT_TRUE(placed) << nav->topViewController()->className();
        EXPECT_EQ(placed->orderInfoId, std::optional<std::string>(made));
        const auto stack = nav->viewControllers();
        EXPECT_EQ(std::count_if(stack.begin(), stack.end(),
                                [](const auto& s) { return s->className() == "MCPlaceOrderSuccessVC"; }),
                  1);
        EXPECT_EQ(stack.size(), 4u) << "root, menu, confirmation, the page";
        EXPECT_TRUE(uitest::isShown(*placed->askPrintView())) << "found: its kitchen ticket asked for";
        EXPECT_FALSE(MCPendingCartSubmits::all().empty()) << "kept until the person has seen the page";
        uitest::tap(*placed->skipPrintBtn());
        EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "known once the person acted on the page";
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
    }
}

// After 不再等待 a new order not found may still reach the store: 未查到 says
// so, and each 提交订单 while the check still finds nothing asks first (取消
// keeps the cart and sends nothing, 继续 sends). A wait stopped while the
// desk's orders were read, before the order left, asks nothing.
TEST_F(CartSubmitOutcomeTest, ANewOrderThatMayStillArriveAsksBeforeItIsSentAgain) {
    struct Case {
        const char* name;
        const char* heldPath; // the request held when the wait is stopped
        bool asks;
    };
    const std::vector<Case> cases = {
        {"the order held", kSubmitPath, true},
        {"the desk's orders held, the order not sent", kSearchPath, false},
    };
    auto question = [&] { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion, false); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(c.heldPath, {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, c.heldPath));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        if (c.asks) {
            ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
        }
        testenv::advance(3);
        EXPECT_FALSE(KQChangeRunning(ProgressHud::HUDForView(*window)));
        const auto sent = sim->requestsTo(kSubmitPath).size();
        ASSERT_EQ(sent, c.asks ? 1u : 0u);

        // 取消: nothing sent, the cart kept, the window free.
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return question() || sim->requestsTo(kSubmitPath).size() > sent; }));
        testenv::advance(0.5);
        ASSERT_EQ(question() != nullptr, c.asks);
        if (c.asks) {
            EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), sent);
            // Answered by its buttons only: a tap beside it leaves it asking.
            EXPECT_TRUE(questioncard::staysWhenTappedBeside(*window, MCChangeOutcome::kMayArriveQuestion));
            EXPECT_TRUE(KQChangeRunning(ProgressHud::HUDForView(*window)));
            EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), sent);
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
            testenv::advance(0.5);
            EXPECT_FALSE(question());
            EXPECT_FALSE(KQChangeRunning(ProgressHud::HUDForView(*window)));
            EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), sent);
            EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
            ASSERT_EQ(menu->addedDishes()->size(), 1u) << "the cart kept";

            // Asked again at the next tap; 继续 sends.
            uitest::tap(*confirm->submitBtn());
            ASSERT_TRUE(testenv::runUntil([&] { return question() != nullptr; }));
            testenv::advance(0.5);
            EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), sent);
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
        }
        ASSERT_TRUE(testenv::runUntil([&] { return top<MCPlaceOrderSuccessVC>() != nullptr; }));
        testenv::advance(1);
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), sent + 1);
        EXPECT_EQ(deskOrders().size(), before + 1);
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->release(); // nothing of the held request acts
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearOverride(c.heldPath);
    }
}

// A submit whose answer is unknown may still arrive however its wait ended:
// its own 40 s time-out as much as 不再等待. The next 提交订单, while it is
// not found, asks first and 取消 sends nothing; the held request then lands
// and the next 提交订单 finds it, sending nothing: one order, one batch. The
// batch found may be another device's identical one (this device's may
// still arrive): named with its print mark, never 加菜成功, and kept.
TEST_F(CartSubmitOutcomeTest, ASubmitWhoseAnswerIsUnknownAsksFirstHoweverItsWaitEnded) {
    struct Case {
        const char* name;
        bool addedDishes;
        bool byWayOut; // 不再等待 at 10 s (else the request's own 40 s time-out)
    };
    const std::vector<Case> cases = {
        {"new order, time-out", false, false},
        {"new order, 不再等待", false, true},
        {"加菜, time-out", true, false},
        {"加菜, 不再等待", true, true},
    };
    auto question = [&] { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion, false); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const char* path = c.addedDishes ? kAddPath : kSubmitPath;
        auto made = [&] { return c.addedDishes ? batches() : deskOrders().size(); };
        const auto before = made();
        if (c.addedDishes) ASSERT_NO_FATAL_FAILURE(openAddedDishes());
        else ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(path, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, path));
        if (c.byWayOut) ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        else testenv::advance(40);
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }))
            << uitest::lastHudText();
        testenv::advance(3);
        EXPECT_FALSE(KQChangeRunning(ProgressHud::HUDForView(*window)));

        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return question() != nullptr; })) << "asked first";
        testenv::advance(0.5);
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
        testenv::advance(0.5);
        EXPECT_EQ(sim->requestsTo(path).size(), 1u) << "取消 sends nothing";
        EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
        ASSERT_EQ(menu->addedDishes()->size(), 1u) << "the cart kept";

        sim->release(); // the held request lands
        ASSERT_TRUE(testenv::runUntil([&] { return made() == before + 1; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_FALSE(question());
        EXPECT_EQ(sim->requestsTo(path).size(), 1u) << "found, nothing sent";
        EXPECT_EQ(made(), before + 1);
        if (c.addedDishes) {
            EXPECT_FALSE(hudShown("加菜成功"));
            EXPECT_NE(uitest::lastHudText().find("可能是其他设备的相同加菜"), std::string::npos) << uitest::lastHudText();
            EXPECT_FALSE(MCPendingCartSubmits::all().empty()) << "kept, looking beyond the batch";
        } else {
            EXPECT_TRUE(top<MCPlaceOrderSuccessVC>()) << nav->topViewController()->className();
        }
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        MCPendingCartSubmits::dropAll(); // the next case is another submit
        MCRecordOutcome::resetForTesting();
        sim->clearOverride(path);
    }
}

// Two devices order the same dishes at desk 3. This device's 提交订单 fails
// without an answer (a gateway's 502, nothing made for it) while the other
// device's order is made: the check finds that order, which cannot be told
// from this one's. Its page names it and asks before printing: no second
// kitchen ticket unless the person asks for one, and no 已自动打印厨房单.
TEST_F(CartSubmitOutcomeTest, AnotherDevicesIdenticalOrderFoundIsNotPrintedUnlessAskedFor) {
    auto kitchen = connectKitchenPrinter();
    ASSERT_TRUE(kitchen);
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "打印" : "暂不打印");
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        const auto jobsBefore = kitchen->printerDevice().jobs().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, {{"status", 502}, {"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        // The other device's order (same dishes, total and remark), printed there.
        bool otherPlaced = false;
        MCOrderManager::sharedInstance()->addOrder(
            MCSendPermitForTesting::permit(), confirm->submitOrder(),
            [&](const std::string& code, const std::optional<std::string>&) { otherPlaced = code == "00"; });
        ASSERT_TRUE(testenv::runUntil([&] { return otherPlaced; }));
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(deskOrders().size(), before + 1) << "only the other device's order";

        auto placed = top<MCPlaceOrderSuccessVC>();
        ASSERT_TRUE(placed) << nav->topViewController()->className();
        ASSERT_TRUE(placed->orderInfo);
        const Json other = deskOrders().back();
        EXPECT_EQ(placed->orderId()->text(), "订单编号：" + other["orderNo"].get<std::string>()) << "named";
        EXPECT_NE(placed->time()->text(), "下单时间：");
        EXPECT_TRUE(uitest::isShown(*placed->askPrintView()));
        EXPECT_FALSE(uitest::isShown(*placed->isPrice()));
        testenv::advance(3);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(kitchen->printerDevice().jobs().size(), jobsBefore) << "nothing printed by itself";

        uitest::tap(print ? *placed->printBtn() : *placed->skipPrintBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3); // a printer ends its job 2 s after the last byte
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(kitchen->printerDevice().jobs().size(), jobsBefore + (print ? 1 : 0));
        EXPECT_EQ(uitest::isShown(*placed->isPrice()), print);
        // 暂不打印: the page says so and keeps 打印.
        EXPECT_EQ(uitest::isShown(*placed->askPrintView()), !print);
        if (print) {
            EXPECT_EQ(placed->isPrice()->text(), "已打印厨房单") << "printed on the person's 打印";
        } else {
            EXPECT_EQ(placed->askPrintLabel()->text(), MCPlaceOrderSuccessVC::kNotPrinted);
            EXPECT_TRUE(uitest::isShown(*placed->printBtn()));
            EXPECT_FALSE(uitest::isShown(*placed->skipPrintBtn()));
        }
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
    }
}

// A detail screen that records the order a start opened it for.
class PushedDetail : public FakeOrderingTarget, public MCPushOrderScreen {
public:
    PushedDetail() : FakeOrderingTarget("MCOrderDetailVC") {}
    void setPushedOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { pushed = info; }
    std::shared_ptr<MCOrderInfo> pushed;
};

// The program is killed while 提交订单 waits and started again on the same
// data: the whole application, from its delegate's launch.
class CartSubmitRestartTest : public CartSubmitOutcomeTest {
protected:
    void TearDown() override {
        quit();
        unsetenv("MERCHANT_PUSH_SERVICE");
        BuildSettings::resetForTesting();
        CartSubmitOutcomeTest::TearDown();
    }

    // Everything the program held in memory goes; what it wrote stays.
    void kill() {
        if (window) window->setRootViewController(nullptr);
        nav->setViewControllers({rootVC}, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        MCRecordOutcome::resetForTesting();
        NSUserDefaults::resetStandardForTesting();
    }
    void quit() {
        UIApplication::sharedApplication().resetForTesting();
        delegate.reset();
        testenv::runNetworkUntilQuiet(2.0);
        MCCouponManager::resetForTesting();
        NSUserDefaults::resetStandardForTesting();
    }
    // The card that names what a start found (nullptr: none).
    static UIAlertView* noticeCard(const std::string& text) { return foundcard::showing(text); }
    // It stays until the person has read it, and 知道了 closes it.
    void expectNoticeStaysUntilRead(const std::string& text) { EXPECT_TRUE(foundcard::staysUntilRead(text)); }
    void start() {
        quit();
        setenv("MERCHANT_PUSH_SERVICE", ("127.0.0.1:" + std::to_string(sim->port())).c_str(), 1);
        BuildSettings::resetForTesting();
        NSUserDefaults::standardUserDefaults()->setString("2.3.0", kMCShowWelcomeFlagKey);
        UIStoryboard::storyboardWithName("Order")->registerViewController(
            "MCOrderDetailVC", [] { return std::make_shared<PushedDetail>(); });
        delegate = std::make_shared<MCAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        UIApplication::sharedApplication().launch(nullptr);
        UIApplication::sharedApplication().becomeActive();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
    }
    UINavigationController* startedNav() const {
        auto root = delegate && delegate->window ? delegate->window->rootViewController() : nullptr;
        return root ? root->asNavigationController() : nullptr;
    }
    std::shared_ptr<PushedDetail> openedDetail() const {
        auto* n = startedNav();
        return n ? std::dynamic_pointer_cast<PushedDetail>(n->topViewController()) : nullptr;
    }

    // The page a finding opened where the person is: the order that landed,
    // found by a check, named with its number on the card that stays until
    // read; its ticket not printed, the page asks and says it may be another
    // device's order. The person then answers 暂不打印 (the order is seen).
    static void expectNamedPage(UINavigationController* n, const Json& made) {
        ASSERT_TRUE(n);
        auto page = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(n->topViewController());
        ASSERT_TRUE(page) << n->topViewController()->className();
        EXPECT_EQ(page->orderInfoId, std::optional<std::string>(made["orderId"].get<std::string>()));
        EXPECT_TRUE(foundcard::staysUntilRead(MCCartSubmitSession::placedText(made["orderNo"].get<std::string>())));
        ASSERT_TRUE(page->orderInfo) << "the page has loaded its order";
        EXPECT_TRUE(uitest::isShown(*page->askPrintView()));
        EXPECT_TRUE(uitest::isShown(*page->maybeOtherLabel()));
        EXPECT_FALSE(hudShown("厨房单未打印"));
        uitest::tap(*page->skipPrintBtn());
    }
    std::shared_ptr<MCPlaceOrderSuccessVC> topPage(UINavigationController* n) const {
        return n ? std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(n->topViewController()) : nullptr;
    }
    // The detail a finding opened on the screen the person is on.
    std::shared_ptr<PushedDetail> shownDetail() const {
        auto* n = MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC();
        return n ? std::dynamic_pointer_cast<PushedDetail>(n->topViewController()) : nullptr;
    }
    // This machine signed in as a staff device of E1001.
    void signInStaffDevice() {
        MCAccount::invalid();
        auto account = MCAccount::currentAccount();
        account->entId = std::string("E1001");
        account->appNodeUrl = sim->nodeUrl("s1");
        ASSERT_TRUE(account->save());
        sim->authoriseDevice(MCAccountManager::deviceId(), "E1001", "吧台手机");
        std::optional<std::string> code;
        MCAccountManager::sharedInstance()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [&](const std::string& c) { code = c; });
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        ASSERT_EQ(code, "00");
    }

    std::shared_ptr<MCAppDelegate> delegate;
};

// Killed while 提交订单 waits, the server makes the order meanwhile: the next
// start under the same account and store (also after a sign-out and a sign-in
// of the same boss) names the order and opens its detail, once, and nothing
// is sent again. Under another store the submit is dropped: nothing is asked
// or opened, then or when the store is signed in again.
TEST_F(CartSubmitRestartTest, ANewOrderLeftUnknownByTheProgramsEndIsFoundAtTheNextStart) {
    struct Case {
        const char* name;
        std::function<bool()> between; // after the end, before the next start
        bool found;
    };
    const std::vector<Case> cases = {
        {"the same account and store", [] { return true; }, true},
        {"another store signed in",
         [this] { return signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001"); }, false},
        {"signed out and in again",
         [this] {
             MCAccount::invalidNeedSendSignoutNotification(true);
             return signInOneStoreBoss();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(signInOneStoreBoss());
        sim->clearRequests();
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        kill();
        sim->release(); // the server acts; nobody hears its answer
        ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() > before; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(c.between());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(start());
        const Json made = deskOrders().back();
        if (c.found) {
            ASSERT_NO_FATAL_FAILURE(expectNamedPage(startedNav(), made));
        } else {
            EXPECT_FALSE(topPage(startedNav()));
            EXPECT_TRUE(sim->requestsTo(kSearchPath).empty()) << "nothing asked for desk 3";
        }
        EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty()) << "nothing sent again";
        EXPECT_EQ(deskOrders().size(), before + 1);

        // Found once, or dropped for good: nothing is kept for the store it
        // was sent for.
        quit();
        ASSERT_TRUE(signInOneStoreBoss());
        EXPECT_TRUE(MCPendingCartSubmits::all().empty());
        sim->clearOverride(kSubmitPath);
    }
}

// A staff device's 提交订单 waits when the boss removes the device; the
// server makes the order and nobody hears of it. Authorised again to the same
// store, the device names the order as it signs in and opens its detail,
// where the kitchen ticket is printed, sending nothing; authorised to another
// store, it drops the order's record.
TEST_F(CartSubmitRestartTest, ANewOrderOfARemovedDeviceIsFoundWhenTheDeviceIsAuthorisedToTheStoreAgain) {
    struct Case {
        const char* name;
        const char* store;
        bool found;
    };
    const std::vector<Case> cases = {
        {"authorised again to the same store", "E1001", true},
        {"authorised to another store", "E2001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(signInStaffDevice());
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeEmployee);
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));

        // The boss removes the device: its session ends, and the screens of
        // it go with the root.
        MCRemotePushNotificationManager::sharedInstance()->receiveDataHandler({{"data", {{"bizType", 1103}}}}, nullptr);
        ASSERT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
        nav->setViewControllers({rootVC}, false);
        menu.reset();
        confirm.reset();
        sim->release(); // the server makes the order; its answer reaches nobody
        ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() > before; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        // Authorised again: the device signs in by the authorisation's push.
        sim->authoriseDevice(MCAccountManager::deviceId(), c.store, "吧台手机");
        ASSERT_TRUE(testenv::runUntil([] { return MCAccount::currentAccount()->loginType == MCLoginTypeEmployee; }));
        ASSERT_EQ(MCAccount::currentAccount()->entId, std::optional<std::string>(c.store));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        const Json made = deskOrders().back();
        if (c.found) {
            ASSERT_NO_FATAL_FAILURE(
                expectNamedPage(MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC(), made));
        } else {
            EXPECT_FALSE(topPage(MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC()));
            EXPECT_TRUE(sim->requestsTo(kSearchPath).empty()) << "nothing asked for desk 3";
        }
        EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty()) << "nothing sent again";
        EXPECT_EQ(deskOrders().size(), before + 1);
        EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(MCKeptCreations::kDefaultsKey).is_null())
            << "found once, or dropped for good";
        quit();
        sim->clearOverride(kSubmitPath);
    }
}

// The same for dishes added to a running order: the next start names the
// order and opens its detail; nothing is added again. The batch found may be
// another device's identical one while this device's request, out when the
// program ended, may still arrive: the order keeps the 加菜 as in a session,
// looking beyond that batch, so its next 提交订单 asks first (取消 sends
// nothing).
TEST_F(CartSubmitRestartTest, AddedDishesLeftUnknownByTheProgramsEndAreFoundAtTheNextStartAndStayKept) {
    const auto before = batches();
    ASSERT_NO_FATAL_FAILURE(openAddedDishes());
    sim->overridePath(kAddPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
    kill();
    sim->release(); // the server adds them; nobody hears its answer
    ASSERT_TRUE(testenv::runUntil([&] { return batches() > before; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(start());
    auto detail = openedDetail();
    ASSERT_TRUE(detail) << (startedNav() ? startedNav()->topViewController()->className() : "no navigation");
    ASSERT_TRUE(detail->pushed);
    EXPECT_EQ(detail->pushed->orderId, std::optional<std::string>("201612140002"));
    std::string number;
    for (const auto& o : serverOrders())
        if (o.value("orderId", "") == "201612140002") number = o.value("orderNo", "?");
    auto card = MCFoundAtStart::card();
    ASSERT_TRUE(card) << uitest::lastHudText();
    const std::string said = card->message().value_or("");
    EXPECT_EQ(said.rfind("上次加菜已加入订单（订单号：" + number + "）", 0), 0u) << said;
    EXPECT_NE(said.find("可能是其他设备的相同加菜"), std::string::npos) << said;
    EXPECT_TRUE(foundcard::staysUntilRead(said));
    EXPECT_TRUE(sim->requestsTo(kAddPath).empty()) << "nothing added again";
    EXPECT_EQ(batches(), before + 1);
    EXPECT_FALSE(MCPendingCartSubmits::all().empty()) << "kept for the order";

    quit();
    ASSERT_TRUE(signInOneStoreBoss());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testenv::runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(openAddedDishes());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion)) << "asked first";
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_TRUE(sim->requestsTo(kAddPath).empty()) << "取消 sends nothing";
    EXPECT_EQ(batches(), before + 1);
    sim->clearOverride(kAddPath);
}


// The batch found at the next start is named by its own print mark: printed
// (by another device, before the start) 已打印厨房单; not printed, 厨房单未打印
// with where it can be printed, never 已打印厨房单.
class AddedDishesFoundPrintMark : public CartSubmitRestartTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AddedDishesFoundPrintMark, TheFoundBatchIsNamedByItsPrintMark) {
    const bool printed = GetParam();
    const auto before = batches();
    ASSERT_NO_FATAL_FAILURE(openAddedDishes());
    sim->overridePath(kAddPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
    kill();
    sim->release(); // the server adds them; nobody hears its answer
    ASSERT_TRUE(testenv::runUntil([&] { return batches() > before; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    Json order;
    for (const auto& o : serverOrders())
        if (o.value("orderId", "") == "201612140002") order = o;
    ASSERT_TRUE(order.is_object());
    ASSERT_EQ(order["subOrderList"].back().value("print", ""), "0");
    if (printed) {
        order["subOrderList"].back()["print"] = "1";
        sim->putOrder(order);
    }
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(openedDetail());
    // Named on the start's card, which stays until read.
    const std::string named = "上次加菜已加入订单（订单号：" + order.value("orderNo", "?") + "）";
    auto* card = foundcard::showing(named);
    ASSERT_TRUE(card) << uitest::lastHudText();
    const std::string said = card->message().value_or("");
    EXPECT_EQ(said.find("已打印厨房单") != std::string::npos, printed) << said;
    EXPECT_EQ(said.find("厨房单未打印") != std::string::npos, !printed) << said;
    EXPECT_TRUE(sim->requestsTo(kAddPath).empty()) << "nothing added again";
    sim->clearOverride(kAddPath);
}

INSTANTIATE_TEST_SUITE_P(Mark, AddedDishesFoundPrintMark, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PrintedElsewhere" : "NotPrinted"; });

// Killed while 提交订单 waits, and the store never makes the order: the next
// start says once, with the desk and its dishes, that the order was not found
// and may still arrive; the desk's next 提交订单 checks and asks first.
TEST_F(CartSubmitRestartTest, ANewOrderNeverMadeIsToldAtTheNextStartAndTheDesksNextSubmitAsksFirst) {
    const auto before = deskOrders().size();
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    sim->overridePath(kSubmitPath, {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
    kill();
    sim->release(); // nothing made; nobody hears the answer
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(deskOrders().size(), before);
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    const std::string notice = "上次提交的订单未查到（桌位3：海蛎煎×1），上次请求可能仍会到达";
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(openedDetail());
    ASSERT_NO_FATAL_FAILURE(expectNoticeStaysUntilRead(notice));
    EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty()) << "nothing sent again";
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(noticeCard(notice)) << "said once";

    quit();
    ASSERT_TRUE(signInOneStoreBoss());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testenv::runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion)) << "asked first";
    EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty());
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
    EXPECT_EQ(deskOrders().size(), before + 1);
    EXPECT_TRUE(top<MCPlaceOrderSuccessVC>());
    sim->clearOverride(kSubmitPath);
}


// A submit kept by an earlier version of the program, in its own list
// ("MCPendingCartSubmits": each record the submit's fields beside the account
// and store), is taken over at the next start into the kept changes, leaves
// the old list, and is found out as before: an order the server made is named
// with its page, nothing sent; one it never made is said once on the start's
// card and stays kept, so that the desk's next 提交订单 asks first.
TEST_F(CartSubmitRestartTest, ASubmitKeptInTheOldListIsTakenOverAtTheNextStartAndFoundOutAsBefore) {
    const std::string notice = "上次提交的订单未查到（桌位3：海蛎煎×1），上次请求可能仍会到达";
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "the server made the order" : "the server never made it");
        ASSERT_TRUE(signInOneStoreBoss());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
        sim->clearRequests();
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        Json hold = {{"delayMs", 600000}, {"times", 1}};
        if (!made) hold["returnCode"] = "99";
        sim->overridePath(kSubmitPath, hold);
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        kill();
        sim->release(); // nobody hears the answer
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(deskOrders().size(), before + (made ? 1 : 0));

        // What the earlier version stored: the submit's own fields and the
        // account and store, under its own key; nothing in the kept changes.
        auto defaults = NSUserDefaults::standardUserDefaults();
        const Json kept = defaults->objectForKey(MCKeptCreations::kDefaultsKey);
        ASSERT_TRUE(kept.is_array() && kept.size() == 1u) << kept.dump();
        Json old = kept[0]["check"];
        old["identity"] = kept[0]["identity"];
        ASSERT_EQ(old["deskNo"], "3");
        ASSERT_TRUE(old["lines"].is_array() && old["before"].is_array()) << old.dump();
        defaults->removeObjectForKey(MCKeptCreations::kDefaultsKey);
        defaults->setObject(Json::array({old}), MCPendingCartSubmits::kDefaultsKey);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(MCPendingCartSubmits::kDefaultsKey).is_null())
            << "the old list is dropped";
        EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty()) << "nothing sent again";
        if (made) {
            ASSERT_NO_FATAL_FAILURE(expectNamedPage(startedNav(), deskOrders().back()));
            EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "seen: settled";
            EXPECT_EQ(deskOrders().size(), before + 1);
        } else {
            ASSERT_NO_FATAL_FAILURE(expectNoticeStaysUntilRead(notice));
            ASSERT_EQ(MCPendingCartSubmits::all().size(), 1u) << "kept, now among the kept changes";
            quit();
            ASSERT_TRUE(signInOneStoreBoss());
            window->setRootViewController(nav);
            window->makeKeyAndVisible();
            testenv::runUntilIdle();
            ASSERT_NO_FATAL_FAILURE(openNewOrder());
            uitest::tap(*confirm->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.5);
            ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion)) << "asked first";
            EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty());
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
            testenv::advance(1);
            EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty()) << "取消 sends nothing";
            EXPECT_EQ(deskOrders().size(), before);
        }
        quit();
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        MCPendingCartSubmits::dropAll();
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
    }
}

// 提交订单 whose answer never came (the 40 s time-out): 未查到, and the
// person goes back to the menu and elsewhere from it; the server makes the
// order late. The menu shown again reads the desk's orders once more and
// opens the order's page over it, sending nothing.
TEST_F(CartSubmitOutcomeTest, AnOrderThatLandsLateIsFoundWhenTheMenuShowsAgain) {
    const auto before = deskOrders().size();
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    sim->overridePath(kSubmitPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
    testenv::advance(40);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);
    ASSERT_TRUE(hudShown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
    testenv::advance(3);
    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    testenv::advance(0.6);
    confirm.reset();
    ASSERT_EQ(top<MCMerchantMenuVC>(), menu);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // The person opens another screen from the menu (the dish search).
    menu->toDishSearch();
    testenv::advance(0.6);
    ASSERT_NE(top<MCMerchantMenuVC>(), menu);
    sim->release(); // the order is made now, late
    ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() > before; }));
    const auto reads = sim->requestsTo(kSearchPath).size();
    nav->popViewControllerAnimated(true);
    testenv::advance(0.6);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kSearchPath).size(), reads + 1) << "one read as the menu showed";
    auto placed = top<MCPlaceOrderSuccessVC>();
    ASSERT_TRUE(placed) << nav->topViewController()->className();
    EXPECT_TRUE(placed->foundByCheck);
    EXPECT_EQ(placed->orderInfoId, std::optional<std::string>(deskOrders().back()["orderId"].get<std::string>()));
    EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
    EXPECT_EQ(deskOrders().size(), before + 1);
    sim->clearOverride(kSubmitPath);
}

// ---- a found order reaches the person ----

// The order-placed page of an order a check found, opened where the person
// is, and the message naming it.
static std::shared_ptr<MCPlaceOrderSuccessVC> foundPageOn(UINavigationController& n) {
    auto page = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(n.topViewController());
    return page && page->foundByCheck ? page : nullptr;
}

class FoundOrderPageTest : public CartSubmitOutcomeTest {
protected:
    // 提交订单 whose answer never comes while the server makes the order; the
    // person stops waiting and the check finds the order at once: its page
    // is sliding in (`page`), its read of its order held when `holdRead`.
    void stopWaitingForALostOrder(std::size_t before, bool holdRead, std::weak_ptr<MCPlaceOrderSuccessVC>& page) {
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, {{"loseReply", "timeout"}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() > before; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        if (holdRead) sim->overridePath(kDetailPath, {{"delayMs", 600000}, {"times", 1}});
        auto hud = ProgressHud::HUDForView(*window);
        ASSERT_TRUE(hud && hud->actionButton());
        uitest::tap(*hud->actionButton());
        ASSERT_TRUE(testenv::runUntil([&] { return foundPageOn(*nav) != nullptr; }));
        page = foundPageOn(*nav);
        auto kq = std::dynamic_pointer_cast<KQNavigationController>(nav);
        ASSERT_TRUE(kq && kq->isPushing());
    }

    // The page left unseen: the order is named again where the person is,
    // kept, and the desk's next 提交订单 checks first and sends nothing,
    // until the page named again is seen.
    void expectNamedAgainUntilSeen(std::size_t before, const std::shared_ptr<MCPlaceOrderSuccessVC>& left) {
        const Json made = deskOrders().back();
        auto again = foundPageOn(*nav);
        ASSERT_TRUE(again) << nav->topViewController()->className();
        EXPECT_NE(again, left);
        EXPECT_EQ(again->orderInfoId, std::optional<std::string>(made["orderId"].get<std::string>()));
        EXPECT_FALSE(readCard(MCCartSubmitSession::placedText(made["orderNo"].get<std::string>())).empty());
        EXPECT_FALSE(MCPendingCartSubmits::all().empty()) << "kept until seen";

        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        if (auto cart = top<MCDishAddedConfrimVC>()) {
            uitest::tap(*cart->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u) << "nothing sent again";
        EXPECT_EQ(deskOrders().size(), before + 1);
        EXPECT_FALSE(hudShown(kFailed));

        // Seen at last: settled.
        ASSERT_TRUE(again->orderInfo);
        uitest::tap(*again->skipPrintBtn());
        EXPECT_TRUE(MCPendingCartSubmits::all().empty());
    }

    void endCase() {
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
        sim->clearOverride(kDetailPath);
    }
};

// 提交订单 whose answer never comes while the server makes the order; the
// person stops waiting, and the check finds the order at once. The page
// slides in under the person's back tap (during its slide, or right after it
// while it still loads its order): popped unseen, the order is named again
// where the person is, and the desk's next 提交订单 sends nothing.
TEST_F(FoundOrderPageTest, AFoundOrdersPagePoppedBeforeItFilledIsNamedAgainAndTheNextSubmitSendsNothing) {
    struct Case {
        const char* name;
        double before; // seconds from the push to the back tap
    };
    auto kq = std::dynamic_pointer_cast<KQNavigationController>(nav);
    ASSERT_TRUE(kq);
    for (const Case& c : std::vector<Case>{{"during the slide", 0.1}, {"right after the slide", 0.5}}) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        // The page's read of its order is held: it cannot fill.
        std::weak_ptr<MCPlaceOrderSuccessVC> first;
        ASSERT_NO_FATAL_FAILURE(stopWaitingForALostOrder(before, true, first));
        testenv::advance(c.before);
        // (The harness's window takes no touch while a slide runs: the
        // button's own action stands for a tap then.)
        if (kq->isPushing()) MC_REQUIRE(first.lock())->backToRoot();
        else uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
        testenv::advance(0.6);
        ASSERT_FALSE(first.lock() && first.lock()->orderInfo) << "not filled when it went";
        ASSERT_TRUE(testenv::runUntil([&] { return first.expired() || !first.lock()->parentViewController(); }));
        testenv::advance(1);
        confirm.reset();
        menu.reset();
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());

        // Named again where the person is now (the root), as at a start.
        ASSERT_NO_FATAL_FAILURE(expectNamedAgainUntilSeen(before, first.lock()));
        endCase();
    }
}

// The person taps back twice to leave while the found order's page slides in,
// filled, under the second tap. A back tap or a swipe counts as seen only once the filled page has been in
// view for a while after its slide (MCPlaceOrderSuccessVC::kSeenAfterSeconds):
// sooner, the order is named again where the person is and the desk's next
// 提交订单 sends nothing; later, it is settled and named no more.
TEST_F(FoundOrderPageTest, AFoundOrdersPageLeftTooSoonAfterItFilledIsNamedAgain) {
    struct Case {
        const char* name;
        bool fillsAfterSlide; // its read answers after the slide (else during it)
        bool swipe;           // swiped back from the left edge (else ←)
        double after;         // seconds from filled and still, to the back
        bool seen;
    };
    const std::vector<Case> cases = {
        {"filled as it slid in, ← 0.3 s after the slide", false, false, 0.3, false},
        {"filled after its slide, ← 0.3 s after it filled", true, false, 0.3, false},
        {"filled after its slide, swiped back 0.3 s after it filled", true, true, 0.3, false},
        {"filled as it slid in, ← after 0.6 s in view", false, false, 0.6, true},
        {"filled after its slide, swiped back after 0.6 s in view", true, true, 0.6, true},
    };
    auto kq = std::dynamic_pointer_cast<KQNavigationController>(nav);
    ASSERT_TRUE(kq);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        std::weak_ptr<MCPlaceOrderSuccessVC> first;
        ASSERT_NO_FATAL_FAILURE(stopWaitingForALostOrder(before, c.fillsAfterSlide, first));
        if (c.fillsAfterSlide) {
            testenv::advance(1);
            ASSERT_FALSE(MC_REQUIRE(first.lock())->orderInfo);
            sim->release(); // its read answers now
            ASSERT_TRUE(heldreply::waitForRequests(*sim, kDetailPath));
        }
        ASSERT_TRUE(testenv::runUntil([&] { return first.lock() && first.lock()->orderInfo; }));
        if (!c.fillsAfterSlide) {
            EXPECT_TRUE(kq->isPushing()) << "filled during its slide";
            testenv::advance(KQNavigationController::kPushDuration);
            ASSERT_FALSE(kq->isPushing());
        }
        testenv::advance(c.after);
        ProgressHud::resetLogForTesting();
        if (c.swipe) {
            uitest::Finger finger(*window, CGPoint{5, 300});
            for (double x : {100.0, 200.0, 300.0}) finger.moveTo(CGPoint{x, 300});
            finger.lift();
        } else {
            uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
        }
        testenv::advance(0.6);
        ASSERT_TRUE(testenv::runUntil([&] { return first.expired() || !first.lock()->parentViewController(); }));
        testenv::advance(1);
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        const Json made = deskOrders().back();
        EXPECT_EQ(deskOrders().size(), before + 1);

        if (c.seen) {
            EXPECT_FALSE(foundPageOn(*nav)) << "seen: not named again, " << nav->topViewController()->className();
            EXPECT_FALSE(hudShown(MCCartSubmitSession::placedText(made["orderNo"].get<std::string>())));
            EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "seen: settled";
        } else {
            // Named again where the person is.
            ASSERT_NO_FATAL_FAILURE(expectNamedAgainUntilSeen(before, first.lock()));
        }
        endCase();
    }
}
// The person stops waiting for 提交订单 (made by the server, never answered)
// and, while the check's read of the desk is slow, leaves: to another tab, or
// back to the home screen below the menu. The order found then is named
// where the person is: its page opens there, under the card that names it
// until 知道了; the page is not seen while the card covers it.
TEST_F(CartSubmitOutcomeTest, AnOrderFoundWhileThePersonIsElsewhereIsNamedWhereThePersonIs) {
    struct Case {
        const char* name;
        bool otherTab; // else back to the home screen, the menu left
    };
    for (const Case& c : std::vector<Case>{{"on another tab", true}, {"on the home screen", false}}) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        auto otherRoot = std::make_shared<FakeOrderingTarget>("验券");
        auto otherNav = std::make_shared<KQNavigationController>(otherRoot);
        auto tabs = std::make_shared<UITabBarController>();
        if (c.otherTab) {
            tabs->setViewControllers({nav, otherNav});
            window->setRootViewController(tabs);
            testenv::runUntilIdle();
        }
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, {{"loseReply", "timeout"}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() > before; }));
        const auto reads = sim->requestsTo(kSearchPath).size();
        sim->overridePath(kSearchPath, {{"delayMs", 600000}, {"times", 1}});
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSearchPath, reads + 1));
        testenv::advance(0.5);
        if (c.otherTab) {
            tabs->setSelectedIndex(1);
        } else {
            for (int i = 0; i < 2; ++i) {
                uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
                testenv::advance(0.6);
            }
            ASSERT_EQ(nav->topViewController(), rootVC);
            confirm.reset();
            menu.reset();
        }
        testenv::runUntilIdle();
        sim->release(); // the read answers: the order is there
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());

        const Json made = deskOrders().back();
        auto& here = c.otherTab ? static_cast<UINavigationController&>(*otherNav) : *nav;
        auto page = foundPageOn(here);
        ASSERT_TRUE(page) << here.topViewController()->className();
        EXPECT_EQ(page->orderInfoId, std::optional<std::string>(made["orderId"].get<std::string>()));
        // The card covers the filled page: however long it stands under it,
        // the page is not seen, and ← right after 知道了 leaves it unseen: it
        // is named again.
        testenv::advance(5);
        const std::string placed = MCCartSubmitSession::placedText(made["orderNo"].get<std::string>());
        if (c.otherTab) {
            EXPECT_FALSE(readCard(placed).empty());
        } else {
            auto* card = foundcard::showing(placed);
            ASSERT_TRUE(card) << uitest::lastHudText();
            uitest::tap(*MC_REQUIRE(card->buttonAtIndex(0)));
            testenv::advance(0.2);
            uitest::tap(*MC_REQUIRE(uitest::barButton(here, true)));
            testenv::advance(1);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            EXPECT_FALSE(MCPendingCartSubmits::all().empty()) << "taken for seen under the card";
            auto again = foundPageOn(here);
            ASSERT_TRUE(again) << "not named again: " << here.topViewController()->className();
            EXPECT_NE(again, page);
            page = again;
            EXPECT_FALSE(readCard(placed).empty());
        }
        ASSERT_TRUE(page->orderInfo);
        EXPECT_TRUE(uitest::isShown(*page->askPrintView()));
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
        testenv::advance(1); // its slide ends
        uitest::tap(*page->skipPrintBtn());
        EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "seen: settled";

        window->setRootViewController(nav);
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
        sim->clearOverride(kSearchPath);
    }
}

// After 不再等待 and 未查到 the person goes back to the menu and adds 面线糊;
// the first submit (海蛎煎) lands late and is found as the cart opens. What
// landed is named and only 面线糊 stays in the cart: a new order opens its
// page with a line naming what stayed, and the menu becomes that order's 加菜
// menu (its next 提交订单 adds 面线糊 to it); added dishes are named over
// the cart, never 加菜成功, with the batch's print mark (it may be another
// device's).
TEST_F(CartSubmitOutcomeTest, ACartChangedAfterNotFoundKeepsOnlyWhatWasNotSentWhenTheFirstLandsLate) {
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "加菜" : "a new order");
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const char* path = added ? kAddPath : kSubmitPath;
        const auto orders = deskOrders().size();
        const auto batchesBefore = batches();
        if (added) {
            ASSERT_NO_FATAL_FAILURE(openAddedDishes());
        } else {
            ASSERT_NO_FATAL_FAILURE(openNewOrder());
        }
        sim->overridePath(path, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, path));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
        testenv::advance(3);
        uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
        testenv::advance(0.6);
        confirm.reset();
        ASSERT_EQ(top<MCMerchantMenuVC>(), menu);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->release(); // the first lands now, late
        ASSERT_TRUE(testenv::runUntil([&] { return added ? batches() > batchesBefore : deskOrders().size() > orders; }));
        ASSERT_NO_FATAL_FAILURE(tapDish("闽南小吃", "M031"));
        ASSERT_EQ(menu->addedDishes()->size(), 2u);
        ProgressHud::resetLogForTesting();
        uitest::tap(*menu->shoppingCarBar()->confirmBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);

        EXPECT_EQ(sim->requestsTo(path).size(), 1u) << "nothing sent";
        ASSERT_EQ(menu->addedDishes()->size(), 1u) << "only what was not sent stays";
        EXPECT_EQ(menu->addedDishes()->front()->dishName(), std::optional<std::string>("面线糊"));
        EXPECT_EQ(menu->addedDishes()->front()->num(), 1u);
        EXPECT_EQ(MC_REQUIRE(menuDish("M006"))->num(), 0u) << "海蛎煎 landed";
        EXPECT_FALSE(hudShown("加菜成功"));
        if (added) {
            std::string number;
            for (const auto& o : serverOrders())
                if (o.value("orderId", "") == "201612140002") number = o.value("orderNo", "?");
            const std::string said = readCard("上次加菜已加入订单");
            EXPECT_EQ(said.rfind("上次加菜已加入订单（订单号：" + number + "）：海蛎煎×1，加菜时间：", 0), 0u) << said;
            EXPECT_NE(said.find("，厨房单未打印，可能是其他设备的相同加菜，可在订单详情打印；购物车中还有面线糊×1，未提交"),
                      std::string::npos)
                << said;
            EXPECT_TRUE(top<MCDishAddedConfrimVC>()) << "the cart stays";
            EXPECT_EQ(batches(), batchesBefore + 1);
        } else {
            const Json made = deskOrders().back();
            auto page = foundPageOn(*nav);
            ASSERT_TRUE(page) << nav->topViewController()->className();
            EXPECT_EQ(page->orderInfoId, std::optional<std::string>(made["orderId"].get<std::string>()));
            ASSERT_TRUE(page->orderInfo);
            EXPECT_TRUE(uitest::isShown(*page->keptLabel()));
            EXPECT_EQ(page->keptLabel()->text(), "购物车中还有面线糊×1，未提交");
            EXPECT_EQ(menu->orderInfo() ? menu->orderInfo()->orderId : std::nullopt,
                      std::optional<std::string>(made["orderId"].get<std::string>()))
                << "the menu adds to the order that landed";
            EXPECT_EQ(menu->title(), std::optional<std::string>("加菜"));
            // ← goes back to the menu; its cart goes to that order.
            uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
            testenv::advance(1);
            ASSERT_EQ(top<MCMerchantMenuVC>(), menu);
            ASSERT_NO_FATAL_FAILURE(openConfirmation());
            uitest::tap(*confirm->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            const auto adds = sim->requestsTo(kAddPath);
            ASSERT_EQ(adds.size(), 1u);
            EXPECT_EQ(adds[0]["params"]["orderId"], made["orderId"]);
            EXPECT_EQ(deskOrders().size(), orders + 1) << "one order";
            EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
        }
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->clearOverride(path);
    }
}

// A paid order's 加菜 held past 不再等待 lands late, and the cart's check
// finds it while the order's detail is open below the menu. Nobody waits for
// it any more: it is named on the card that stays until 知道了 (a message of
// 4 s went before its four lines were read). The detail reads the order
// again at once, so it shows what the server holds (the batch unpaid, 收款
// beside 离店), not 已付清, even before it shows again.
TEST_F(CartSubmitOutcomeTest, AddedDishesFoundLateAreNamedUntilReadAndBringTheOpenDetailOfTheirOrderUpToDate) {
    const std::string orderId = "201612140004"; // being eaten, paid in full
    auto payFlag = [&] {
        for (const auto& o : serverOrders())
            if (o.value("orderId", "") == orderId) return o.value("payFlag", "");
        return std::string();
    };
    auto detail = std::make_shared<MCOrderDetailVC>();
    auto shown = std::make_shared<MCOrderInfo>();
    shown->orderId = orderId;
    detail->setOrderInfo(shown);
    nav->pushViewController(detail, false);
    ASSERT_TRUE(testenv::runUntil([&] { return !detail->isLoading() && detail->detailResult(); }));
    testenv::advance(1);
    auto header = [&]() -> MCOrderDetailInfoCell* {
        detail->view()->layoutIfNeeded();
        auto& table = *detail->tableView();
        table.reloadData();
        table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return dynamic_cast<MCOrderDetailInfoCell*>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).get());
    };
    ASSERT_TRUE(header());
    ASSERT_EQ(header()->payStatusLabel()->textValue(), "已付清");
    ASSERT_EQ(header()->leftBtn()->titleForState(UIControlStateNormal).value_or(""), "");

    std::shared_ptr<MCOrderInfo> order;
    MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId, [&](const std::string&, const std::shared_ptr<MCGetOrderDetailResult>& r) {
            if (r) order = r->orderInfo;
        });
    ASSERT_TRUE(testenv::runUntil([&] { return order != nullptr; }));
    openMenu([&](MCMerchantMenuVC& m) { m.setOrderInfo(order); });
    tapDish("闽南小吃", "M006");
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    sim->overridePath(kAddPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
    testenv::advance(3);
    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    testenv::advance(0.6);
    confirm.reset();
    ASSERT_EQ(top<MCMerchantMenuVC>(), menu);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    sim->release(); // the 加菜 lands now, late
    ASSERT_TRUE(testenv::runUntil([&] { return payFlag() == "02"; }));
    // The person adds another dish and opens the cart: its check finds the
    // batch and names it there, over the menu.
    ASSERT_NO_FATAL_FAILURE(tapDish("闽南小吃", "M031"));
    uitest::tap(*menu->shoppingCarBar()->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(top<MCDishAddedConfrimVC>()) << "the cart stays";
    EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u) << "nothing sent";
    EXPECT_TRUE(foundcard::staysUntilRead("上次加菜已加入订单"));
    EXPECT_FALSE(hudShown("加菜成功"));

    // Back to the order: what it shows at once is the server's.
    nav->popToViewController(detail, false);
    testenv::runUntilIdle();
    auto* h = header();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->payStatusLabel()->textValue(), "加菜未支付") << "read before it showed again";
    EXPECT_EQ(h->leftBtn()->titleForState(UIControlStateNormal).value_or(""), "收款");
    EXPECT_EQ(h->rightBtn()->titleForState(UIControlStateNormal).value_or(""), "离店");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    nav->popToViewController(rootVC, false);
    menu.reset();
    testenv::runUntilIdle();
    sim->clearOverride(kAddPath);
}

// 加菜 whose wait was stopped may still arrive: 未查到 says so, and the next
// 提交订单 for that order, on the same confirmation or on the menu opened
// again from the order's row, asks first: 取消 sends nothing, 继续 sends.
TEST_F(CartSubmitOutcomeTest, AddedDishesThatMayStillArriveAskBeforeTheyAreSentAgain) {
    auto question = [&] { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion, false); };
    for (const bool fromRow : {false, true}) {
        SCOPED_TRACE(fromRow ? "from the row" : "on the same screen");
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = batches();
        ASSERT_NO_FATAL_FAILURE(openAddedDishes());
        sim->overridePath(kAddPath, {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
        testenv::advance(3);
        if (fromRow) {
            // Back to the detail, then 加菜 from the order's row: a new menu.
            nav->popToViewController(nav->viewControllers()[2], false);
            testenv::runUntilIdle();
            menu.reset();
            confirm.reset();
            testenv::runUntilIdle();
            std::shared_ptr<MCOrderInfo> order;
            MCOrderManager::sharedInstance()->orderDetailWithId(
                std::string("201612140002"), [&](const std::string&, const std::shared_ptr<MCGetOrderDetailResult>& r) {
                    if (r) order = r->orderInfo;
                });
            ASSERT_TRUE(testenv::runUntil([&] { return order != nullptr; }));
            openMenu([&](MCMerchantMenuVC& m) { m.setOrderInfo(order); });
            ASSERT_NO_FATAL_FAILURE(tapDish("闽南小吃", "M006"));
            ASSERT_NO_FATAL_FAILURE(openConfirmation());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return question() != nullptr; })) << "asked first";
        testenv::advance(0.5);
        EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u);
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
        testenv::advance(0.5);
        EXPECT_FALSE(KQChangeRunning(ProgressHud::HUDForView(*window)));
        EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u) << "取消 sends nothing";
        ASSERT_EQ(menu->addedDishes()->size(), 1u) << "the cart kept";

        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return question() != nullptr; }));
        testenv::advance(0.5);
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_EQ(sim->requestsTo(kAddPath).size(), 2u);
        EXPECT_EQ(batches(), before + 1);
        EXPECT_TRUE(hudShown("加菜成功"));
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->release(); // nothing of the held request acts
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearOverride(kAddPath);
    }
}

// A 加菜 whose outcome is unknown belongs to its own record, not to the
// order's: while it may still arrive, a remark saved on the order and its
// 离店 ask nothing about it and are sent; once it has landed, 离店 is not
// taken for it (上次提交的"海蛎煎×1"已保存, nothing sent).
TEST_F(CartSubmitOutcomeTest, AddedDishesStillUnknownAreNoConcernOfTheOrdersOwnActions) {
    const std::string orderId = "201612140003"; // being eaten: 离店 on its detail
    constexpr const char* kRemarkPath = "/order/addOrModifyOrderNotes.action";
    constexpr const char* kLeavePath = "/order/entRockOver.action";
    auto question = [&] { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion, false); };
    auto batchesOf = [&] {
        for (const auto& o : serverOrders())
            if (o.value("orderId", "") == orderId) return o.contains("subOrderList") ? o["subOrderList"].size() : 0u;
        return std::size_t{0};
    };
    const auto before = batchesOf();
    ASSERT_NO_FATAL_FAILURE(openAddedDishes(orderId));
    sim->overridePath(kAddPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
    testenv::advance(3);
    ASSERT_TRUE(MCRecordKey::addedDishes(orderId)->outcome().pending());

    // The order's remark, saved: sent at once.
    std::shared_ptr<MCOrderInfo> order;
    MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId, [&](const std::string&, const std::shared_ptr<MCGetOrderDetailResult>& r) {
            if (r) order = r->orderInfo;
        });
    ASSERT_TRUE(testenv::runUntil([&] { return order != nullptr; }));
    auto remark = std::dynamic_pointer_cast<MCOrderRemarkVC>(
        UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderRemarkVC"));
    ASSERT_TRUE(remark);
    remark->setOrderInfo(order);
    nav->pushViewController(remark, false);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    ASSERT_GT(uitest::typeText(*remark->textView(), "少辣"), 0);
    const auto& bar = nav->navigationBar()->rightViews();
    ASSERT_FALSE(bar.empty());
    uitest::tap(*bar.front());
    ASSERT_TRUE(testenv::runUntil([&] { return question() || sim->requestsTo(kRemarkPath).size() == 1u; }));
    EXPECT_FALSE(question()) << "the remark asked about the 加菜";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kRemarkPath).size(), 1u);
    nav->popToViewController(rootVC, false);
    menu.reset();
    confirm.reset();
    remark.reset();
    testenv::runUntilIdle();

    // The held 加菜 lands; the order's detail then leaves the store: sent,
    // never named as the 加菜.
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return batchesOf() == before + 1; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(5);
    EXPECT_EQ(readCard("上次加菜已加入订单").rfind("上次加菜已加入订单", 0), 0u) << "the landing is named as 加菜";
    nav->popToViewController(rootVC, false);
    testenv::runUntilIdle();
    ProgressHud::resetLogForTesting();
    auto detail = std::make_shared<MCOrderDetailVC>();
    auto held = std::make_shared<MCOrderInfo>();
    held->orderId = orderId;
    detail->setOrderInfo(held);
    nav->pushViewController(detail, false);
    ASSERT_TRUE(testenv::runUntil([&] { return !detail->isLoading(); }));
    testenv::advance(2);
    testenv::runUntilIdle();
    detail->view()->layoutIfNeeded();
    auto& table = *detail->tableView();
    table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    auto* header = dynamic_cast<MCOrderDetailInfoCell*>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).get());
    ASSERT_TRUE(header);
    ASSERT_EQ(header->rightBtn()->currentTitleText(), "离店");
    uitest::tap(*header->rightBtn());
    ASSERT_TRUE(testenv::runUntil([&] { return question() || sim->requestsTo(kLeavePath).size() == 1u; }))
        << uitest::lastHudText();
    EXPECT_FALSE(question()) << "离店 asked about the 加菜";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kLeavePath).size(), 1u) << "a dead tap";
    EXPECT_FALSE(hudShown(MCChangeOutcome::landedText("海蛎煎×1")));
    EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u);
    nav->popToViewController(rootVC, false);
    testenv::runUntilIdle();
    sim->clearOverride(kAddPath);
}

// This device's 加菜 is held and the person stops waiting; meanwhile another
// device adds the same dishes to the order. The check finds that batch, which
// cannot be told from this one's: it is named over the order with its print
// mark and as perhaps another device's, never 加菜成功, and the order keeps
// the submit as one that may still arrive. This device's own batch landing
// late is found by the next confirmation for the order and named, nothing
// sent; one that never lands makes the next 提交订单 ask first, unless the
// order has ended meanwhile (nothing is left to ask about).
TEST_F(CartSubmitOutcomeTest, AnotherDevicesIdenticalBatchFoundWhileThisOnesMayStillArriveIsNamedSoAndKept) {
    struct Case {
        const char* name;
        Json override; // this device's 加菜, held until released
        bool ownLands;
        bool orderEnds; // the order is finished meanwhile
    };
    const Json never = {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}};
    const std::vector<Case> cases = {
        {"this device's batch lands late", {{"delayMs", 600000}, {"times", 1}}, true, false},
        {"this device's batch never lands", never, false, false},
        {"the order ends meanwhile", never, false, true},
    };
    const std::string key = MCCartSubmitSent::keyOfOrder("201612140002");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = batches();
        ASSERT_NO_FATAL_FAILURE(openAddedDishes());
        sim->overridePath(kAddPath, c.override);
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
        // The other device adds the same dishes, unprinted.
        bool otherAdded = false;
        MCOrderManager::sharedInstance()->addDish(
            MCSendPermitForTesting::permit(), *menu->addedDishes(), confirm->orderInfo, std::string(),
            [&](const std::string& code, const std::optional<std::string>&) { otherAdded = code == "00"; });
        ASSERT_TRUE(testenv::runUntil([&] { return otherAdded; }));
        ASSERT_EQ(batches(), before + 1);
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);

        std::string number;
        for (const auto& o : serverOrders())
            if (o.value("orderId", "") == "201612140002") number = o.value("orderNo", "?");
        const std::string said = readCard("上次加菜已加入订单");
        EXPECT_EQ(said.rfind("上次加菜已加入订单（订单号：" + number + "）", 0), 0u) << said;
        EXPECT_NE(said.find("厨房单未打印，可能是其他设备的相同加菜"), std::string::npos) << said;
        EXPECT_FALSE(hudShown("加菜成功"));
        EXPECT_EQ(nav->topViewController()->className(), "MCOrderDetailVC") << "named over the order";
        auto kept = MCPendingCartSubmits::kept(key);
        ASSERT_TRUE(kept) << "its own batch may still arrive";
        EXPECT_TRUE(kept->mayStillArrive);

        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(batches(), before + (c.ownLands ? 2 : 1));
        if (c.orderEnds) {
            for (auto o : serverOrders())
                if (o.value("orderId", "") == "201612140002") {
                    o["status"] = "06";
                    sim->putOrder(o);
                }
        }
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        ASSERT_NO_FATAL_FAILURE(openAddedDishes());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        if (c.ownLands) {
            // Found as the confirmation shows: named, nothing sent.
            ASSERT_TRUE(testenv::runUntil([&] { return !top<MCDishAddedConfrimVC>(); }));
            testenv::advance(1);
            EXPECT_FALSE(readCard("上次加菜已加入订单").empty()) << "named again: " << uitest::lastHudText();
            EXPECT_FALSE(hudShown("加菜成功"));
            EXPECT_EQ(nav->topViewController()->className(), "MCOrderDetailVC");
            EXPECT_EQ(sim->requestsTo(kAddPath).size(), 2u) << "this device's and the other's";
            EXPECT_FALSE(MCPendingCartSubmits::kept(key)) << "a second identical batch: this one's landed";
        } else if (c.orderEnds) {
            EXPECT_FALSE(MCPendingCartSubmits::kept(key)) << "the order has ended";
            EXPECT_EQ(sim->requestsTo(kAddPath).size(), 2u);
        } else {
            ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm);
            uitest::tap(*confirm->submitBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.5);
            ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion)) << "asked first";
            EXPECT_EQ(sim->requestsTo(kAddPath).size(), 2u);
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            EXPECT_EQ(sim->requestsTo(kAddPath).size(), 3u);
            EXPECT_EQ(batches(), before + 2);
            EXPECT_TRUE(hudShown("加菜成功")) << "its own answer";
            EXPECT_FALSE(MCPendingCartSubmits::kept(key));
        }
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->clearOverride(kAddPath);
    }
}

// Another device's identical order, its kitchen ticket printed there, is
// found as this device's lost 提交订单 (nothing made for this one): in the
// session, at the next start, and at the next sign-in of the same boss. Its
// page says 已打印厨房单 and that it may be another device's order, asks
// nothing and prints nothing; never 厨房单未打印.
TEST_F(CartSubmitRestartTest, AnotherDevicesPrintedOrderFoundIsNamedPrintedAndNothingIsPrinted) {
    enum When { InSession, AtStart, AtSignIn };
    struct Case {
        const char* name;
        When when;
    };
    constexpr const char* kCloudPrint = "/order/orderPrint.action";
    for (const Case& c : std::vector<Case>{{"in the session", InSession}, {"at a start", AtStart}, {"at a sign-in", AtSignIn}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(signInOneStoreBoss());
        if (c.when == AtSignIn) {
            ASSERT_NO_FATAL_FAILURE(start());
        }
        auto account = MCAccount::currentAccount();
        account->r7PrintName = std::string("R7-前台");
        account->save();
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto before = deskOrders().size();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->overridePath(kSubmitPath, {{"status", 502}, {"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        // The other device's order (same dishes, total and remark), its
        // kitchen ticket printed there.
        std::optional<std::string> otherId;
        MCOrderManager::sharedInstance()->addOrder(
            MCSendPermitForTesting::permit(), confirm->submitOrder(),
            [&](const std::string& code, const std::optional<std::string>& id) { otherId = code == "00" ? id : std::string(); });
        ASSERT_TRUE(testenv::runUntil([&] { return otherId.has_value(); }));
        ASSERT_FALSE(otherId->empty());
        std::shared_ptr<MCOrderInfo> other;
        MCOrderManager::sharedInstance()->orderDetailWithId(
            otherId, [&](const std::string&, const std::shared_ptr<MCGetOrderDetailResult>& r) {
                if (r) other = r->orderInfo;
            });
        ASSERT_TRUE(testenv::runUntil([&] { return other != nullptr; }));
        std::optional<std::string> marked;
        MCOrderManager::sharedInstance()->submitPrint(MCSendPermitForTesting::permit(), other, [&](const std::string& code) { marked = code; });
        ASSERT_TRUE(testenv::runUntil([&] { return marked.has_value(); }));
        ASSERT_EQ(marked, "00");

        UINavigationController* where = nav.get();
        if (c.when == InSession) {
            sim->release();
        } else if (c.when == AtStart) {
            kill();
            sim->release(); // a gateway's 502: nothing made for this device
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            sim->clearRequests();
            ASSERT_NO_FATAL_FAILURE(start());
            where = startedNav();
        } else {
            MCAccount::invalidNeedSendSignoutNotification(true);
            nav->setViewControllers({rootVC}, false);
            menu.reset();
            confirm.reset();
            sim->release();
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            sim->clearRequests();
            ASSERT_TRUE(signInOneStoreBoss());
            // As the boss's sign-in screen ends.
            NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(testenv::runNetworkUntilQuiet());
                testenv::advance(1);
            }
            where = MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC();
        }
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        ASSERT_EQ(deskOrders().size(), before + 1) << "only the other device's order";
        ASSERT_TRUE(where);
        if (c.when != InSession) {
            const std::string number = deskOrders().back()["orderNo"].get<std::string>();
            EXPECT_TRUE(foundcard::staysUntilRead(MCCartSubmitSession::placedText(number)));
        }
        auto page = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(where->topViewController());
        ASSERT_TRUE(page) << where->topViewController()->className();
        EXPECT_TRUE(page->foundByCheck);
        EXPECT_EQ(page->orderInfoId, otherId);
        ASSERT_TRUE(page->orderInfo);
        EXPECT_TRUE(uitest::isShown(*page->isPrice()));
        EXPECT_EQ(page->isPrice()->text(), MCPlaceOrderSuccessVC::kPrinted);
        EXPECT_FALSE(uitest::isShown(*page->askPrintView())) << "nothing to ask";
        EXPECT_TRUE(uitest::isShown(*page->maybeOtherLabel()));
        EXPECT_FALSE(uitest::findViewWithText(*page->view(), MCPlaceOrderSuccessVC::kNotPrinted));
        const auto texts = uitest::hudTexts();
        EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                                 [](const std::string& t) { return t.find("厨房单未打印") != std::string::npos; }));
        EXPECT_TRUE(sim->requestsTo(kCloudPrint).empty()) << "nothing printed";
        EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty() || c.when == InSession) << "nothing sent again";
        // ← on the filled page: seen, nothing kept.
        testenv::advance(1);
        uitest::tap(*MC_REQUIRE(uitest::barButton(*where, true)));
        testenv::advance(1);
        EXPECT_TRUE(MCPendingCartSubmits::all().empty());

        quit();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->setViewControllers({rootVC}, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
    }
}
// Killed while 提交订单 waits: the server makes this device's order, and
// another device places the identical order at desk 3. The next start cannot
// tell them apart: it names both on the card that stays until read and keeps
// the submit. After 知道了 the desk's next 提交订单 asks first (继续 sends);
// opening the order list from the card ends it, and the next 提交订单 goes
// without asking.
TEST_F(CartSubmitRestartTest, IdenticalOrdersFoundAtAStartStayUntilReadAndTheDesksNextSubmitAsksFirst) {
    struct Case {
        const char* name;
        bool openList; // the card's 查看订单列表 (else 知道了)
    };
    const std::string key = MCCartSubmitSent::keyOfDesk("3");
    for (const Case& c : std::vector<Case>{{"知道了", false}, {"查看订单列表", true}}) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        const MCSubmitOrder order = confirm->submitOrder();
        sim->overridePath(kSubmitPath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        const auto before = deskOrders().size(); // (read by the store with the desk's orders)
        kill();
        sim->release(); // this device's order is made; nobody hears its answer
        ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() == before + 1; }));
        bool otherPlaced = false;
        MCOrderManager::sharedInstance()->addOrder(
            MCSendPermitForTesting::permit(), order, [&](const std::string& code, const std::optional<std::string>&) { otherPlaced = code == "00"; });
        ASSERT_TRUE(testenv::runUntil([&] { return otherPlaced; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(deskOrders().size(), before + 2);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(start());
        const auto orders = deskOrders();
        auto card = MCFoundAtStart::card();
        ASSERT_TRUE(card) << uitest::lastHudText();
        const std::string said = card->message().value_or("");
        EXPECT_NE(said.find("桌位3有2张相同的新订单"), std::string::npos) << said;
        for (std::size_t i = before; i < orders.size(); ++i)
            EXPECT_NE(said.find(orders[i]["orderNo"].get<std::string>()), std::string::npos) << said;
        ASSERT_EQ(card->buttonTitles().size(), 2u);
        EXPECT_EQ(card->buttonTitles()[1], MCFoundAtStart::kOpenList);
        EXPECT_TRUE(foundcard::staysUntilRead("桌位3有2张相同的新订单", c.openList ? 1 : 0));
        if (c.openList) {
            ASSERT_TRUE(startedNav());
            testenv::advance(1);
            EXPECT_EQ(startedNav()->topViewController()->className(), "MCOrderIndexVC");
        }
        EXPECT_EQ(MCPendingCartSubmits::kept(key).has_value(), !c.openList);
        EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty()) << "nothing sent again";
        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_FALSE(MCFoundAtStart::card()) << "named once";

        // The desk's next 提交订单.
        quit();
        ASSERT_TRUE(signInOneStoreBoss());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        const bool asked = uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr;
        EXPECT_EQ(asked, !c.openList) << "asked first while kept";
        if (asked) {
            EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty());
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
        EXPECT_EQ(deskOrders().size(), before + 3);
        EXPECT_TRUE(top<MCPlaceOrderSuccessVC>());
        EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "ended with the answer";
        nav->popToViewController(rootVC, false);
        menu.reset();
        confirm.reset();
        testenv::runUntilIdle();
        sim->clearOverride(kSubmitPath);
    }
}
// This device's new order at desk 3 is held and the person stops waiting;
// it lands late, another device places the identical order, and the next
// 提交订单 finds two it cannot tell apart (a passing message). Found in the
// session, they are kept as a start keeps them: killed and started again,
// the start's card names them, each with its print mark; the next start
// names them no more; the desk's menu opened again says nothing of them,
// and its 提交订单 asks first (取消 sends nothing; 继续 sends once).
TEST_F(CartSubmitRestartTest, IdenticalOrdersFoundInASessionAreNamedAtTheNextStartAndTheDesksNextSubmitAsks) {
    const std::string key = MCCartSubmitSent::keyOfDesk("3");
    auto question = [&] { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion, false); };
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    const MCSubmitOrder order = confirm->submitOrder();
    sim->overridePath(kSubmitPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
    const auto before = deskOrders().size();
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
    testenv::advance(3);
    sim->release(); // this device's order is made, late
    ASSERT_TRUE(testenv::runUntil([&] { return deskOrders().size() == before + 1; }));
    bool otherPlaced = false;
    MCOrderManager::sharedInstance()->addOrder(
        MCSendPermitForTesting::permit(), order,
        [&](const std::string& code, const std::optional<std::string>&) { otherPlaced = code == "00"; });
    ASSERT_TRUE(testenv::runUntil([&] { return otherPlaced; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // The other device printed its kitchen ticket.
    Json other = deskOrders().back();
    other["print"] = "1";
    sim->putOrder(other);
    ASSERT_EQ(deskOrders().size(), before + 2);
    const std::string ownNo = deskOrders()[before]["orderNo"], otherNo = other["orderNo"];

    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);
    EXPECT_NE(uitest::lastHudText().find("桌位3有2张相同的新订单"), std::string::npos) << uitest::lastHudText();
    EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 2u) << "this device's and the other's, nothing sent again";
    ASSERT_TRUE(MCPendingCartSubmits::kept(key)) << "kept past the session";
    testenv::advance(5);
    kill();
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(start());
    auto card = MCFoundAtStart::card();
    ASSERT_TRUE(card) << uitest::lastHudText();
    const std::string said = card->message().value_or("");
    EXPECT_NE(said.find("桌位3有2张相同的新订单"), std::string::npos) << said;
    EXPECT_NE(said.find(ownNo + "，厨房单未打印，可在订单详情打印"), std::string::npos) << said;
    EXPECT_NE(said.find(otherNo + "，已打印厨房单"), std::string::npos) << said;
    ASSERT_EQ(card->buttonTitles().size(), 2u);
    EXPECT_EQ(card->buttonTitles()[1], MCFoundAtStart::kOpenList);
    EXPECT_TRUE(foundcard::staysUntilRead("桌位3有2张相同的新订单", 0));
    EXPECT_TRUE(MCPendingCartSubmits::kept(key)) << "知道了 keeps it for the desk";
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(MCFoundAtStart::card()) << "named once";

    quit();
    ASSERT_TRUE(signInOneStoreBoss());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testenv::runUntilIdle();
    ProgressHud::resetLogForTesting();
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    for (const auto& text : uitest::hudTexts())
        EXPECT_EQ(text.find("相同的新订单"), std::string::npos) << "named again as the desk's menu opens: " << text;
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runUntil([&] { return question() != nullptr; })) << "asked first";
    testenv::advance(0.5);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_TRUE(sim->requestsTo(kSubmitPath).empty()) << "取消 sends nothing";
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runUntil([&] { return question() != nullptr; })) << "asked again";
    testenv::advance(0.5);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runUntil([&] { return top<MCPlaceOrderSuccessVC>() != nullptr; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
    EXPECT_EQ(deskOrders().size(), before + 3);
    EXPECT_TRUE(MCPendingCartSubmits::all().empty()) << "ended with the answer";
    nav->popToViewController(rootVC, false);
    menu.reset();
    confirm.reset();
    testenv::runUntilIdle();
    sim->clearOverride(kSubmitPath);
}

// Killed while 加菜 waits, then, signed in again, killed while a new order
// for desk 3 waits; the store makes neither. The next start names both on
// one card that stays until read.
TEST_F(CartSubmitRestartTest, WhatAStartFindsIsNamedOnOneCard) {
    auto cards = [] {
        auto key = UIApplication::sharedApplication().keyWindow();
        std::size_t n = 0;
        for (const auto& view : key ? key->subviews() : std::vector<UIView::Ptr>{})
            if (dynamic_cast<UIAlertView*>(view.get())) ++n;
        return n;
    };
    ASSERT_NO_FATAL_FAILURE(openAddedDishes());
    sim->overridePath(kAddPath, {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
    kill();
    sim->release(); // nothing added; nobody hears the answer
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    quit();
    ASSERT_TRUE(signInOneStoreBoss());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testenv::runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    sim->overridePath(kSubmitPath, {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
    kill();
    sim->release(); // no order made; nobody hears the answer
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(start());
    const std::string added = "上次加菜未查到（海蛎煎×1），上次请求可能仍会到达";
    const std::string placed = "上次提交的订单未查到（桌位3：海蛎煎×1），上次请求可能仍会到达";
    auto* card = foundcard::showing(added);
    ASSERT_TRUE(card) << uitest::lastHudText();
    EXPECT_EQ(foundcard::showing(placed), card) << "one card";
    EXPECT_EQ(cards(), 1u);
    EXPECT_TRUE(foundcard::staysUntilRead(placed));
    EXPECT_FALSE(foundcard::showing(added)) << "read together";
    EXPECT_EQ(cards(), 0u);
    sim->clearOverride(kAddPath);
    sim->clearOverride(kSubmitPath);
}

// Killed while 加菜 waits, and the store never adds the dishes: the next
// start says once that they were not found and may still arrive, and keeps
// them for the order: the next 加菜 for that order checks and asks first.
TEST_F(CartSubmitRestartTest, AddedDishesNeverMadeAreKeptAtTheNextStartAndTheOrdersNextAddAsksFirst) {
    const auto before = batches();
    ASSERT_NO_FATAL_FAILURE(openAddedDishes());
    sim->overridePath(kAddPath, {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}});
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kAddPath));
    kill();
    sim->release(); // nothing added; nobody hears the answer
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(batches(), before);
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(expectNoticeStaysUntilRead("上次加菜未查到（海蛎煎×1），上次请求可能仍会到达"));
    EXPECT_TRUE(sim->requestsTo(kAddPath).empty()) << "nothing sent again";
    EXPECT_FALSE(MCPendingCartSubmits::all().empty()) << "kept for the order";

    quit();
    ASSERT_TRUE(signInOneStoreBoss());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testenv::runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(openAddedDishes());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion)) << "asked first";
    EXPECT_TRUE(sim->requestsTo(kAddPath).empty());
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u);
    EXPECT_EQ(batches(), before + 1);
    sim->clearOverride(kAddPath);
}

} // namespace
