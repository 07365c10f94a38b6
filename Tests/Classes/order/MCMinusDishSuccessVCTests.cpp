// The reduce and cancel success page: the cancelled order's texts with and
// without a refund, the page that cannot be swiped or backed out of, and its
// one way out, to the order detail or, without one in the stack, the root.

#include "Tests/Classes/order/MinusDishTestFixture.h"

#include "Classes/core/MCAlertView.h"

using namespace minusdish;

namespace {

// The fixture adds only the swipe; the window, the navigation stack, the simulator and the steps
// that open the screens come from MinusDishTest.
class MCMinusDishSuccessVCTest : public MinusDishTest {
protected:
    // A finger from the window's left edge to x, lifted there.
    void swipeTo(double x, double y = 300) {
        uitest::Finger f(*window, CGPoint{5, y});
        // Ten even moves at one height: to x = 300 each is 29.5 points, so the drag stays
        // horizontal.
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) f.moveTo(CGPoint{5 + (x - 5) * i / steps, y});
        f.lift();
        // Gives a pop time to slide to its end before the caller looks at the top screen.
        testenv::advance(1);
    }
};

TEST_F(MCMinusDishSuccessVCTest, CancelledOrderNamesTheRefundOnlyWhenPaid) {
    struct Case {
        long long payAmount;
        bool amountShown;
        std::string line;
    };
    int n = 0;
    // The amounts are in fen, so 2000 reads ¥20.00. The dishes cost 2400, which shows that the
    // line names what was paid, not their price.
    for (const Case& c : {Case{0, false, ""}, Case{2000, true, "餐费¥20.00将退还至顾客的账户"}}) {
        SCOPED_TRACE(c.payAmount);
        // The second case starts with the first one's success page still on the stack.
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        const std::string id = "K10" + std::to_string(n++);
        sim->putOrder(order(id, {line("A", "面线糊", 1200, 2)}, c.payAmount));
        openDetail(id);
        uitest::tap(*detail->navigationItem()->rightBarButtonItem()->customView());
        testenv::advance(1);
        auto* menu = dynamic_cast<MCOrderPopMenu*>(detail->popupMenu()->contentView().get());
        ASSERT_TRUE(menu);
        uitest::tap(*uitest::findButtonWithTitle(*menu, "取消订单"));
        testenv::advance(1);
        uitest::tap(*uitest::findFirst<MCAlertView>(*window, true)->leftBtn());
        settle();
        auto page = topAs<MCMinusDishSuccessVC>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->type(), 2);
        EXPECT_EQ(page->title(), "取消成功");
        EXPECT_EQ(page->mainTitleLabel()->textValue(), "订单已取消");
        // The unpaid case checks only that the label is hidden, not what text it holds.
        EXPECT_EQ(uitest::isShown(*page->subTitleLabel()), c.amountShown);
        if (c.amountShown) {
            EXPECT_EQ(page->subTitleLabel()->textValue(), c.line);
        }
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
        // A left bar item would be a way out even with the back button hidden, so both are
        // checked.
        EXPECT_TRUE(page->navigationItem()->hidesBackButton());
        EXPECT_TRUE(page->navigationItem()->leftBarButtonItems().empty());
    }
}

TEST_F(MCMinusDishSuccessVCTest, NoSwipeBackUntilTheButtonLeadsToTheDetail) {
    openReduce(order("K110", {line("A", "面线糊", 1200, 2)}));
    minus("面线糊");
    submit();
    // The first submit opens the confirm list, the second sends. A press while the list is still
    // sliding in is ignored, hence the wait.
    testenv::advance(1);
    submit();
    settle();
    auto page = topAs<MCMinusDishSuccessVC>();
    ASSERT_TRUE(page);
    swipeTo(300);
    EXPECT_EQ(nav->topViewController(), page);

    uitest::tap(*page->backBtn());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), detail);
    // The root and the detail: the reduce screen has left the stack together with the success
    // page.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // The detail can be swiped away again.
    swipeTo(300);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(MCMinusDishSuccessVCTest, WithoutAnOrderDetailTheButtonLeadsToTheRoot) {
    // With a screen between the root and the page, going back just one step would land here and
    // fail the test.
    auto middle = std::make_shared<MCBaseVC>();
    nav->pushViewController(middle, false);
    testenv::advance(1);
    auto page = std::dynamic_pointer_cast<MCMinusDishSuccessVC>(
        UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCMinusDishSuccessVC"));
    ASSERT_TRUE(page);
    page->setType(1);
    page->setRefundMoney(NSNumber(1500));
    nav->pushViewController(page, true);
    testenv::advance(1);
    EXPECT_EQ(page->subTitleLabel()->textValue(), "餐费¥15.00将退还至顾客的账户");
    EXPECT_FALSE(nav->panGestireRecognizer()->isEnabled());
    uitest::tap(*page->backBtn());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    // The recognizer belongs to the navigation controller, so left disabled it would stop the
    // swipe on other screens too.
    EXPECT_TRUE(nav->panGestireRecognizer()->isEnabled());
}

} // namespace
