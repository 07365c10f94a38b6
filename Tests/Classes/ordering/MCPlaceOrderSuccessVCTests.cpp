// The order-placed page: the order's lines, the kitchen ticket printed by
// itself once, and the retry each time the page shows again while nothing
// was printed.

#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"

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
        if (std::string(c.screen) != "MCPrintSettingVC") EXPECT_EQ(target->orderInfo, placed->orderInfo);
        EXPECT_EQ(target->isBackToRoot, std::string(c.screen) == "MCOrderDetailVC");
        nav->popViewControllerAnimated(false);
        testenv::advance(1);
    }
}

} // namespace
