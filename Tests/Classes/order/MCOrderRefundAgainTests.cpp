// A refund screen whose earlier refund is found made late (its wait stopped,
// the amount typed anew meanwhile): the lines and the paid amount it holds
// are the order's before that refund, so it names what landed, sends nothing
// and goes back to the reduce screen, which shows the order as it is now. A
// further refund from there says its own refund only, never the order and
// time of the one found before, which it would then name as if it had been
// found too.

#include "Classes/order/MCOrderReduction.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"

using namespace minusdish;

namespace {

class MCOrderRefundAgainTest : public MinusDishTest {
protected:
    // The refund screen of the paid order after two 面线糊 were reduced.
    MCOrderRefundVC& openRefund(const Json& o) {
        openReduce(o);
        return refundOf("面线糊", 2);
    }
    // From the reduce screen shown: `count` portions of `dish` off, then the
    // refund screen.
    MCOrderRefundVC& refundOf(const std::string& dish, int count) {
        minus(dish, count);
        submit();
        testenv::advance(1);
        submit();
        testenv::advance(0.5);
        refund = topAs<MCOrderRefundVC>();
        if (!refund) throw std::runtime_error("the refund screen did not open");
        settle();
        return *refund;
    }
    // Types the amount on the screen's own pad, over what it holds.
    void typeOnPad(const std::string& text) {
        KQNumberPad& pad = *refund->numberPad();
        pad.layoutIfNeeded();
        auto press = [&pad](const std::string& value) {
            for (size_t i = 0; i < pad.numberPadItems().size(); ++i)
                if (pad.numberPadItems()[i]->value() == value) return uitest::tap(*pad.numberBtns()[i]);
            throw std::runtime_error("no key " + value);
        };
        while (!refund->amountTextField()->text().empty()) press("");
        for (char c : text) press(std::string(1, c));
    }

    // A refund found while this device's own may still arrive, as named.
    std::string maybeOthers(const std::string& id, const std::string& label) const {
        const Json now = simOrder(id);
        return MCChangeOutcome::cannotTellText("服务器上已有：" + label + "（订单号：" + now.value("orderNo", "?") +
                                               "，退菜时间：" + now.value("updateTime", "?") + "）\n" +
                                               MCOrderReduction::kMaybeOtherRefund);
    }

    std::shared_ptr<MCOrderRefundVC> refund;
};

TEST_F(MCOrderRefundAgainTest, AFurtherRefundAfterAFoundOneSaysOnlyItsOwn) {
    constexpr const char* kReduce = "/order/entReduceDishes.action";
    const std::string id = "F190";
    openRefund(order(id, {line("A", "面线糊", 1200, 4), line("B", "五香卷", 400, 1)}, 4000, 0));
    typeOnPad("15");
    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    unknownoutcome::madeLateAfterNotFound(*sim, *window, kReduce, [&] { uitest::tap(*refund->submitBtn()); },
                                          [&] { return simOrder(id).value("refundAmount", 0LL) == 1500; });
    // Another amount typed: the refund found made late is named, nothing
    // sent, and the reduce screen shows what is left.
    typeOnPad("5");
    uitest::tap(*refund->submitBtn());
    unknownoutcome::settle();
    ASSERT_TRUE(hudWith(MCChangeOutcome::landedText("面线糊x2，退款15.00元")));
    ASSERT_EQ(reductions().size(), 1u);
    settle();
    ASSERT_EQ(nav->topViewController(), reduce);

    // A further refund from there, answered at once.
    refundOf("面线糊", 1);
    typeOnPad("5");
    ProgressHud::resetLogForTesting();
    uitest::tap(*refund->submitBtn());
    settle(0.5);
    ASSERT_EQ(reductions().size(), 2u);
    EXPECT_EQ(reductions()[1].params.value("money", ""), "500");
    EXPECT_TRUE(hudWith("退款成功！"));
    auto page = topAs<MCMinusDishSuccessVC>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->subTitleLabel()->textValue(), "餐费¥5.00将退还至顾客的账户")
        << "the further refund names the one found before";
    EXPECT_EQ(simOrder(id).value("refundAmount", -1LL), 2000);
}

// The corrected refund: 扁食x1 with 10.00 held past 不再等待, the amount
// changed to 8, the held one made. 确认退款 names what the server holds (its
// own may still arrive: it may be another device's) and sends nothing; the
// screen's lines and paid amount are the order's before that refund, so it
// goes back to the reduce screen, which reads the order again and offers
// only what the order holds: a second 确认退款 there would take a second 扁食
// off and refund again. The next refund asks first; its cap is still the
// whole paid amount, earlier refunds not taken off.
TEST_F(MCOrderRefundAgainTest, ACorrectedRefundGoesBackToTheReduceScreenWithTheOrderAsItIs) {
    constexpr const char* kReduce = "/order/entReduceDishes.action";
    const std::string id = "F191";
    openReduce(order(id, {line("A", "扁食", 1000, 2), line("B", "五香卷", 400, 1)}, 2400, 0));
    refundOf("扁食", 1);
    typeOnPad("10");
    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    sim->overridePath(kReduce, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*refund->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReduce));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));
    typeOnPad("8");
    ASSERT_NO_FATAL_FAILURE(unknownoutcome::releaseUntilActed(
        *sim, [&] { return simOrder(id).value("refundAmount", 0LL) == 1000; }));

    ProgressHud::resetLogForTesting();
    uitest::tap(*refund->submitBtn());
    unknownoutcome::settle();
    settle();
    EXPECT_TRUE(hudWith(maybeOthers(id, "扁食x1，退款10.00元")));
    EXPECT_FALSE(hudWith("退款成功！"));
    EXPECT_EQ(reductions().size(), 1u) << "sent again";
    ASSERT_EQ(nav->topViewController(), reduce) << "the refund screen kept the order before the refund";
    EXPECT_EQ(rows(), (Strings{"扁食||-", "五香卷||-"})) << "only what the order holds";
    EXPECT_TRUE(reduce->minusedDishs().empty());
    EXPECT_EQ(submitTitle(), "退菜 (0)");

    // One reduction and one refund on the server.
    const Json now = simOrder(id);
    EXPECT_EQ(now.value("refundAmount", -1LL), 1000);
    long long reduced = 0;
    for (const auto& l : now.value("reduceDishList", Json::array()))
        if (l.value("dishName", "") == "扁食") reduced += l.value("num", 0LL);
    EXPECT_EQ(reduced, 1);

    // The next refund starts from the order as it is; its cap is still the
    // whole paid amount (the server refuses what it cannot refund).
    refundOf("扁食", 1);
    EXPECT_EQ(refund->payedNumber()->textValue(), "顾客已支付：¥14.00");
    sim->clearRequests();
    typeOnPad("14.01");
    uitest::tap(*refund->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion));
    uitest::tap(*uitest::findButtonWithTitle(*window, "继续"));
    settle();
    ASSERT_EQ(reductions().size(), 1u);
    EXPECT_EQ(reductions()[0].lines, (Strings{"A:1"}));
    EXPECT_EQ(reductions()[0].params.value("money", ""), "1401");
    EXPECT_EQ(nav->topViewController(), detail) << "refused by the server, back to the order";
    EXPECT_EQ(simOrder(id).value("refundAmount", -1LL), 1000);
}

// The same refund found made while the window is free: the screen shown
// again (back from a screen pushed over it) checks quietly. Its lines are
// the order's before that refund: the next 确认退款 sends nothing and goes
// back to the reduce screen, which shows what is left.
TEST_F(MCOrderRefundAgainTest, ARefundFoundWhileTheWindowIsFreeLeadsBackAtTheNextSubmit) {
    constexpr const char* kReduce = "/order/entReduceDishes.action";
    const std::string id = "F192";
    openReduce(order(id, {line("A", "扁食", 1000, 2), line("B", "五香卷", 400, 1)}, 2400, 0));
    refundOf("扁食", 1);
    typeOnPad("10");
    sim->clearRequests();
    sim->overridePath(kReduce, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*refund->submitBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReduce));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    typeOnPad("8");
    ASSERT_NO_FATAL_FAILURE(unknownoutcome::releaseUntilActed(
        *sim, [&] { return simOrder(id).value("refundAmount", 0LL) == 1000; }));

    // Away and back: found while the window is free.
    constexpr const char* kRead = "/order/queryOrderInfoToEnt.action";
    const std::uint64_t before = MCOrderReduction::foundCount(id);
    const size_t reads = sim->requestsTo(kRead).size();
    ProgressHud::resetLogForTesting();
    nav->pushViewController(std::make_shared<MCBaseVC>(), true);
    testenv::advance(1);
    nav->popViewControllerAnimated(true);
    // The quiet check's read goes out once the screens have settled.
    for (int i = 0; i < 10 && sim->requestsTo(kRead).size() == reads; ++i) settle();
    unknownoutcome::settle();
    EXPECT_TRUE(MCOrderReduction::mayBeOthers(id));
    ASSERT_NE(MCOrderReduction::foundCount(id), before) << "the screen shown again did not check";
    ASSERT_EQ(nav->topViewController(), refund);

    ProgressHud::resetLogForTesting();
    uitest::tap(*refund->submitBtn());
    unknownoutcome::settle();
    settle();
    EXPECT_EQ(reductions().size(), 1u) << "sent again from the lines before the refund";
    ASSERT_EQ(nav->topViewController(), reduce);
    EXPECT_EQ(rows(), (Strings{"扁食||-", "五香卷||-"}));
    EXPECT_EQ(simOrder(id).value("refundAmount", -1LL), 1000);
}

} // namespace
