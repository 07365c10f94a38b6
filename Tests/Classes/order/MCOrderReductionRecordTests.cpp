// 退菜 and its refund belong to the order they change, whichever screen sends
// them: a refund (or a reduction without money) held by the server, 不再等待,
// and the same sent again from a reduce screen opened afresh from the detail
// checks the earlier send first: while it may still arrive, the question
// (取消 sends nothing and keeps the form); once it has landed, what landed is
// named and nothing is sent. Another order's refund goes at once. And a refund
// held while the program is killed is found out at the next start.

#include "Tests/Classes/core/ProgramRestart.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/Require.h"

#include "Classes/core/MCKeptCreations.h"

using namespace minusdish;

namespace {

constexpr const char* kReductionPath = "/order/entReduceDishes.action";

// 四果汤 x2 and 五香卷 x1 at desk 5; paid 24.00 (or nothing paid: a reduction
// goes without money).
Json reductionOrder(const std::string& id, bool paid) {
    return order(id, {line("A", "四果汤", 1200, 2), line("B", "五香卷", 400, 1)}, paid ? 2400 : 0, 0, 2800, 0);
}

class OrderReductionRecordTest : public MinusDishTest {
protected:
    // One 四果汤 off the reduce screen shown, and the send: the refund screen's
    // 确认退款 with `amount` (a paid order), else the reduce screen's second
    // press. The refund screen stays in `refund`.
    void reduceOneAndSend(bool paid, const std::string& amount) {
        minus("四果汤");
        submit();
        testenv::advance(1);
        submit();
        if (!paid) return;
        testenv::advance(0.5);
        refund = topAs<MCOrderRefundVC>();
        ASSERT_TRUE(refund) << "the refund screen opens";
        settle();
        refund->amountTextField()->setText(amount);
        uitest::tap(*refund->submitBtn());
    }
    // Back to the root and the order's detail opened afresh, its reduce
    // screen from the detail's menu: the order as the server holds it now.
    // The requests the simulator received are counted from here.
    MCMinusDishVC& reopenReduce(const std::string& id) {
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        refund.reset();
        reduce.reset();
        openDetail(id);
        return reduceFromDetail();
    }
    bool asked() const { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr; }
    // 四果汤 portions reduced on the server, and the refund it holds (fen).
    long long reducedOnServer(const std::string& id) const {
        long long n = 0;
        const Json now = simOrder(id);
        for (const auto& l : now.value("reduceDishList", Json::array()))
            if (l.value("dishName", "") == "四果汤") n += l.value("num", 0LL);
        return n;
    }
    long long refundOnServer(const std::string& id) const { return simOrder(id).value("refundAmount", 0LL); }

    std::shared_ptr<MCOrderRefundVC> refund;
};

// The first send held and the wait stopped: 未查到, it may still arrive. A
// reduce screen opened afresh from the detail sends the same again: the
// question, and 取消 keeps the form and sends nothing; the held send lands;
// the same tap again finds it (the success page naming the order found) and
// sends nothing. A refund and a reduction without money alike: they are one
// kind of creation of the order.
TEST_F(OrderReductionRecordTest, TheSameReductionFromAScreenOpenedAfreshChecksTheEarlierFirst) {
    struct Case {
        const char* name;
        bool paid;
    };
    const Case cases[] = {{"a refund", true}, {"a reduction without money", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "K10" + std::to_string(n++);
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        openReduce(reductionOrder(id, c.paid));
        sim->overridePath(kReductionPath, {{"delayMs", 600000}, {"times", 1}});
        ProgressHud::resetLogForTesting();
        ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(c.paid, "12"));
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
        ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFoundMayArrive));
        unknownoutcome::settle();

        MCMinusDishVC& again = reopenReduce(id);
        ASSERT_NE(&again, nullptr);
        EXPECT_EQ(rows(), (Strings{"四果汤|x2|-", "五香卷||-"})) << "the server still holds both";
        ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(c.paid, "12"));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        ASSERT_TRUE(asked()) << ::testing::PrintToString(uitest::visibleTexts(*window));
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_TRUE(reductions().empty()) << "取消 sends nothing";
        if (c.paid) {
            EXPECT_EQ(nav->topViewController(), refund);
            EXPECT_EQ(refund->amountTextField()->text(), "12");
        } else {
            EXPECT_EQ(nav->topViewController(), reduce);
            EXPECT_EQ(reduce->minusedDishs().size(), 1u);
        }

        // The held send lands; the same tap again finds it.
        ASSERT_NO_FATAL_FAILURE(unknownoutcome::releaseUntilActed(*sim, [&] { return reducedOnServer(id) == 1; }));
        ProgressHud::resetLogForTesting();
        if (c.paid) {
            uitest::tap(*refund->submitBtn());
        } else {
            if (!reduce->minusConfirmVC()->isPoped()) submit();
            testenv::advance(1);
            submit();
        }
        unknownoutcome::settle();
        EXPECT_FALSE(asked());
        auto page = topAs<MCMinusDishSuccessVC>();
        ASSERT_TRUE(page) << "the success page of the reduction found";
        EXPECT_NE(page->subTitleLabel()->textValue().find("订单号：" + id), std::string::npos)
            << page->subTitleLabel()->textValue();
        EXPECT_TRUE(reductions().empty()) << "sent again";
        EXPECT_EQ(reducedOnServer(id), 1);
        EXPECT_EQ(refundOnServer(id), c.paid ? 1200 : 0);
        sim->clearOverride(kReductionPath);
    }
}

// The refund found landed while the screen opened afresh holds another
// amount: it names what landed (the dishes and counts, the amount) and sends
// nothing; back on the reduce screen only what the order still holds is
// offered, and a further refund is a new one.
TEST_F(OrderReductionRecordTest, ARefundFoundLandedByAnotherScreenIsNamedAndTheReduceScreenShowsWhatIsLeft) {
    const std::string id = "K200";
    openReduce(reductionOrder(id, true));
    sim->overridePath(kReductionPath, {{"delayMs", 600000}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();

    reopenReduce(id);
    ASSERT_NO_FATAL_FAILURE(unknownoutcome::releaseUntilActed(*sim, [&] { return reducedOnServer(id) == 1; }));
    ProgressHud::resetLogForTesting();
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "10"));
    unknownoutcome::settle();
    EXPECT_FALSE(asked());
    EXPECT_TRUE(hudWith(MCChangeOutcome::landedText("四果汤x1，退款12.00元")));
    EXPECT_FALSE(hudWith("退款成功！")) << "success shown for an amount never sent";
    EXPECT_EQ(nav->topViewController(), refund);
    EXPECT_TRUE(reductions().empty()) << "sent again";
    EXPECT_EQ(refundOnServer(id), 1200);

    nav->back();
    testenv::advance(1);
    ASSERT_EQ(nav->topViewController(), reduce);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(rows(), (Strings{"四果汤||-", "五香卷||-"})) << "only what the order still holds";
    EXPECT_TRUE(reduce->minusedDishs().empty());
    EXPECT_EQ(submitTitle(), "退菜 (0)");

    // A further refund from there is a new one, sent once. Its answer lost
    // and nothing made, the refund found is not taken for it: not found.
    ProgressHud::resetLogForTesting();
    sim->overridePath(kReductionPath, {{"returnCode", "30"}, {"loseReply", "close"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "10"));
    unknownoutcome::settle();
    EXPECT_EQ(reductions().size(), 1u);
    EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
    EXPECT_FALSE(hudWith("退款成功！"));
    EXPECT_EQ(nav->topViewController(), refund);
    EXPECT_EQ(refundOnServer(id), 1200);
    sim->clearOverride(kReductionPath);
}

// An unknown refund belongs to its order only: while it may still arrive, a
// refund of another order goes at once, with no check of the first and no
// question.
TEST_F(OrderReductionRecordTest, AnotherOrdersRefundGoesAtOnce) {
    const std::string first = "K300", other = "K301";
    openReduce(reductionOrder(first, true));
    sim->overridePath(kReductionPath, {{"delayMs", 600000}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFoundMayArrive));

    nav->popToRootViewControllerAnimated(false);
    testenv::advance(1);
    refund.reset();
    reduce.reset();
    openReduce(reductionOrder(other, true));
    ProgressHud::resetLogForTesting();
    sim->clearRequests();
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    unknownoutcome::settle();
    EXPECT_FALSE(asked());
    ASSERT_EQ(reductions().size(), 1u) << "sent at once";
    EXPECT_EQ(Json::parse(reductions()[0].params.value("dishData", "{}")).value("orderId", ""), other);
    EXPECT_TRUE(hudWith("退款成功！"));
    EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
    EXPECT_EQ(refundOnServer(other), 1200);
    EXPECT_EQ(refundOnServer(first), 0) << "the first is still held";
    sim->clearOverride(kReductionPath);
}

// The program is killed while 确认退款 waits. Made meanwhile: the next start
// names it (the order, the dishes, the amount), sends nothing and forgets
// it. Not made: the next start says so once (it may still arrive), and the
// next refund of that order asks first.
class OrderReductionRestartTest : public OrderReductionRecordTest {
protected:
    void kill() {
        refund.reset();
        reduce.reset();
        detail.reset();
        nav->setViewControllers({root}, false);
        ProgramRestart::kill(window.get());
    }
    ProgramRestart program{*sim};
};

TEST_F(OrderReductionRestartTest, ARefundLeftUnknownByTheProgramsEndIsFoundAtTheNextStart) {
    struct Case {
        const char* name;
        bool made;
    };
    const Case cases[] = {{"made meanwhile", true}, {"never made", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (n > 0) {
            ASSERT_TRUE(signInOneStoreBoss());
            ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isDistinguishTable = true; }));
            window->setRootViewController(nav);
            window->makeKeyAndVisible();
            testenv::runUntilIdle();
        }
        const std::string id = "K40" + std::to_string(n++);
        openReduce(reductionOrder(id, true));
        Json held = {{"delayMs", 600000}, {"times", 1}};
        if (!c.made) held["returnCode"] = "30";
        sim->overridePath(kReductionPath, held);
        ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
        ASSERT_TRUE(MCKeptCreations::kept(*MCRecordKey::orderReduction(id))) << "kept before the request went";
        kill();
        sim->release(); // nobody hears the answer
        if (c.made) {
            ASSERT_TRUE(testenv::runUntil([&] { return reducedOnServer(id) == 1; }));
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(program.start());
        const std::string what = "上次提交的退菜退款（订单号：" + id + "）";
        if (c.made) {
            EXPECT_EQ(uitest::lastHudText(), what + "已完成：四果汤x1，退款12.00元");
            EXPECT_FALSE(MCKeptCreations::kept(*MCRecordKey::orderReduction(id))) << "found once";
        } else {
            EXPECT_EQ(uitest::lastHudText(), what + "未查到：四果汤x1，退款12.00元，上次请求可能仍会到达");
            // Said once.
            ASSERT_NO_FATAL_FAILURE(program.start());
            const auto texts = uitest::hudTexts();
            EXPECT_EQ(std::count(texts.begin(), texts.end(), what + "未查到：四果汤x1，退款12.00元，上次请求可能仍会到达"), 1);
        }
        EXPECT_TRUE(reductions().empty()) << "nothing sent again";
        EXPECT_EQ(reducedOnServer(id), c.made ? 1 : 0);
        if (c.made) {
            program.quit();
            continue;
        }

        // The next refund of the order asks first (the sign-in of the same
        // boss takes it up as the start did).
        program.quit();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isDistinguishTable = true; }));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
        UIApplication::sharedApplication().setKeyWindow(window);
        openDetail(id);
        reduceFromDetail();
        ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        ASSERT_TRUE(asked()) << ::testing::PrintToString(uitest::visibleTexts(*window));
        EXPECT_TRUE(reductions().empty());
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
        unknownoutcome::settle();
        EXPECT_EQ(reductions().size(), 1u);
        EXPECT_EQ(refundOnServer(id), 1200);
        EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
        sim->clearOverride(kReductionPath);
    }
}

} // namespace
