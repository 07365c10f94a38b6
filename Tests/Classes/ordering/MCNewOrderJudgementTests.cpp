// A new order whose answer is lost while the server made nothing, with the
// desk's orders looking like it: while the submit is held, other orders
// appear at the desk (one with the same dishes and total under another
// remark, or two identical ones), or the desk's orders cannot be read when
// the screen asks. None of them is this submit's order: an order with
// another remark is not it (未查到, the next 提交订单 sends), two identical
// ones cannot be told apart (无法确认 with their numbers), and an unread desk
// cannot tell; in both the next tap asks again and sends nothing.

#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCDishAddedConfrimVC.h"
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"

#include "Tests/support/Require.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace neworderjudgement {

constexpr const char* kSubmitPath = "/order/submitOrderByEnt.action";
constexpr const char* kSearchPath = "/order/queryOrderListByUserPhone.action";

class NewOrderJudgementTest : public OrderingScreensTest {
protected:
    void SetUp() override {
        OrderingScreensTest::SetUp();
        const Json groups = Json::array({{{"id", "G1"}, {"dishGroupName", "闽南小吃"}, {"dishIds", "M006"}}});
        const Json dishes = Json::array({{{"dishId", "M006"}, {"dishName", "海蛎煎"}, {"dishPrice", 2800}}});
        sim->overridePath(kMenuPath, {{"json", {{"returnCode", "00"}, {"returnMsg", "成功"}, {"groupInfo", groups},
                                                {"allDishJa", dishes}}}});
        // The simulator reads its store's orders on the first order request.
        bool read = false;
        MCOrderManager::sharedInstance()->listORderWIthUserPhone(
            std::string("3"), [&](const std::string&, const MCOrderInfoList&, NSInteger, NSInteger) { read = true; });
        ASSERT_TRUE(testenv::runUntil([&] { return read; }));
        sim->clearRequests();
    }
    void TearDown() override {
        confirm.reset();
        OrderingScreensTest::TearDown();
        testenv::advance(30);
        MCPrintManager::resetForTesting();
    }

    // One 海蛎煎 for desk 3, on the confirmation.
    void openNewOrder() {
        auto desk = std::make_shared<MCSimpleMerchantInfo>();
        desk->deskId = "D203";
        desk->deskNumber = "3";
        desk->deskType = "2";
        openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); });
        tapDish("闽南小吃", "M006");
        uitest::tap(*menu->shoppingCarBar()->confirmBtn());
        testenv::advance(0.6);
        confirm = top<MCDishAddedConfrimVC>();
        ASSERT_TRUE(confirm);
        confirm->view()->layoutIfNeeded();
    }
    void submit() {
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
    }
    std::vector<Json> deskOrders() const {
        std::vector<Json> out;
        const Json orders = sim->state("/orderStores/E1001/orders");
        if (!orders.is_array()) return out;
        for (const auto& o : orders)
            if (o.value("deskNo", "") == "3") out.push_back(o);
        return out;
    }

    std::shared_ptr<MCDishAddedConfrimVC> confirm;
};

TEST_F(NewOrderJudgementTest, OrdersThatAppearAtTheDeskAreNotTakenForALostSubmit) {
    struct Case {
        const char* what;
        std::vector<std::string> remarks; // of the orders like the cart's that appear meanwhile
        bool readFails;                   // the desk's orders cannot be read when the screen asks
        std::string finding;              // the start of what is said
        bool asks;                        // the next 提交订单, after its check, asks first
        bool retrySends;                  // ... and sends (继续; 取消 otherwise)
    };
    const std::vector<Case> cases = {
        {"one with another remark", {"不要香菜"}, false, MCChangeOutcome::kNotFound, true, true},
        // The server answered: no network fault is claimed. This device's
        // order may be among them: the next 提交订单 looks beyond them and
        // asks.
        {"two identical", {"", ""}, false, "无法确认此次操作是否成功\n桌位3有2张相同的新订单（", true, false},
        {"the desk cannot be read", {}, true, MCChangeOutcome::kCannotTell, false, false},
    };
    // An order placed for the desk as this cart would be, as the model of
    // those that appear meanwhile.
    const size_t there = deskOrders().size();
    ASSERT_NO_FATAL_FAILURE(openNewOrder());
    submit();
    ASSERT_TRUE(top<MCPlaceOrderSuccessVC>());
    ASSERT_EQ(deskOrders().size(), there + 1);
    const Json model = deskOrders().back();
    ASSERT_EQ(model.value("remark", "?"), "");
    nav->popToViewController(rootVC, false);
    testenv::runUntilIdle();

    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressHud::resetLogForTesting();
        ASSERT_NO_FATAL_FAILURE(openNewOrder());
        sim->clearRequests();
        // Held, then answered with a failure (nothing made) and cut short.
        sim->overridePath(kSubmitPath, {{"delayMs", 600000}, {"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}});
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSubmitPath));
        std::vector<std::string> numbers;
        for (const auto& remark : c.remarks) {
            Json o = model;
            o["orderId"] = "90" + std::to_string(++made);
            o["orderNo"] = "NO90" + std::to_string(made);
            o["remark"] = remark;
            sim->putOrder(o);
            numbers.push_back(o["orderNo"]);
        }
        if (c.readFails) sim->overridePath(kSearchPath, {{"returnCode", "99"}, {"times", 1}});
        const size_t ordersBefore = deskOrders().size();
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        const std::string said = uitest::lastHudText();
        EXPECT_EQ(said.rfind(c.finding, 0), 0u) << said;
        for (const auto& n : numbers) {
            if (c.remarks.size() > 1) {
                EXPECT_NE(said.find(n), std::string::npos) << said;
            }
        }
        EXPECT_FALSE(hudShown(MCChangeOutcome::kNotFound) && c.finding != MCChangeOutcome::kNotFound) << said;
        EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "an order of another send is shown as this one's";
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);

        // The next 提交订单 asks the desk first; it sends only after 未查到.
        testenv::advance(3);
        const size_t reads = sim->requestsTo(kSearchPath).size();
        if (c.readFails) sim->overridePath(kSearchPath, {{"returnCode", "99"}, {"times", 1}});
        submit();
        EXPECT_GT(sim->requestsTo(kSearchPath).size(), reads) << "sent without asking first";
        EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr, c.asks);
        if (c.asks) {
            EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), 1u);
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, c.retrySends ? "继续" : "取消")));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.6);
        }
        EXPECT_EQ(sim->requestsTo(kSubmitPath).size(), c.retrySends ? 2u : 1u);
        EXPECT_EQ(deskOrders().size(), ordersBefore + (c.retrySends ? 1 : 0));
        if (c.retrySends) {
            EXPECT_TRUE(top<MCPlaceOrderSuccessVC>());
        } else {
            if (!c.asks) {
                EXPECT_EQ(uitest::lastHudText().rfind(c.finding, 0), 0u) << uitest::lastHudText();
            }
            EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
        }
        testenv::advance(3);
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
        confirm.reset();
        menu.reset();
        // The desk's unknown submit (its record's outcome, and what is kept)
        // goes with this case.
        MCPendingCartSubmits::dropAll();
        MCRecordOutcome::resetForTesting();
        sim->clearOverride(kSubmitPath);
        sim->clearOverride(kSearchPath);
    }
}

} // namespace neworderjudgement
