// A refund screen that has found a refund made late (its wait stopped, the
// amount typed anew meanwhile) and then sends a further refund of its own:
// the further refund's success page says its own refund only, never the
// order and time of the one found before, which it would then name as if
// it had been found too.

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
        minus("面线糊", 2);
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
    // Another amount typed: the refund found made late is named, nothing sent.
    typeOnPad("5");
    uitest::tap(*refund->submitBtn());
    unknownoutcome::settle();
    ASSERT_TRUE(hudWith(MCChangeOutcome::landedText("面线糊x2，退款15.00元")));
    ASSERT_EQ(reductions().size(), 1u);
    ASSERT_EQ(nav->topViewController(), refund);

    // A further refund, answered at once.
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

} // namespace
