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
#include "Tests/support/FoundCard.h"
#include "Tests/support/Require.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/order/MCOrderReduction.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>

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
    // How a reduction found while this device's own may still arrive is
    // named: what the server holds, its time, and that it may be another
    // device's.
    std::string maybeOthers(const std::string& id, const std::string& label, bool refund) const {
        const Json now = simOrder(id);
        return MCChangeOutcome::cannotTellText("服务器上已有：" + label + "（订单号：" + now.value("orderNo", "?") +
                                               "，退菜时间：" + now.value("updateTime", "?") + "）\n" +
                                               (refund ? MCOrderReduction::kMaybeOtherRefund
                                                       : MCOrderReduction::kMaybeOtherReduce));
    }

    // Another device takes 四果汤x1 and 米饭x1 off the order and refunds 14.00
    // (as the server's reduction leaves the order).
    void otherDeviceRefunds(const std::string& id) {
        Json other = simOrder(id);
        for (auto& l : other["dishList"]) {
            if (l.value("dishName", "") == "四果汤") l["num"] = 1;
            if (l.value("dishName", "") == "米饭") l["num"] = 0;
        }
        other["reduceDishList"] = Json::array({line("A", "四果汤", 1200, 1), line("R", "米饭", 200, 1, 1)});
        other["refundAmount"] = 1400;
        other["updateTime"] = "2016-12-14 12:05:00";
        sim->putOrder(other);
    }

    std::shared_ptr<MCOrderRefundVC> refund;
};

// 四果汤 x2 and 米饭 x1 at desk 5; paid 26.00.
Json refundOrder(const std::string& id) {
    return order(id, {line("A", "四果汤", 1200, 2), line("R", "米饭", 200, 1, 1)}, 2600, 0, 2600, 0);
}

// The server's dishes and amount as a finding names them: what another
// device's refund added, never what this device sent.
constexpr const char* kOtherDevicesRefund = "服务器上已有：四果汤x1、米饭x1，退款14.00元（订单号：";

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
        ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));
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
        // Its wait was stopped: the reduction found may be another device's.
        EXPECT_TRUE(hudWith(maybeOthers(id, c.paid ? "四果汤x1，退款12.00元" : "四果汤x1", c.paid)))
            << ::testing::PrintToString(uitest::visibleTexts(*window));
        EXPECT_FALSE(topAs<MCMinusDishSuccessVC>()) << "shown as this device's success";
        EXPECT_TRUE(reductions().empty()) << "sent again";
        EXPECT_EQ(reducedOnServer(id), 1);
        EXPECT_EQ(refundOnServer(id), c.paid ? 1200 : 0);
        sim->clearOverride(kReductionPath);
    }
}

// The refund found landed while the screen opened afresh holds another
// amount: it names what landed (the dishes and counts, the amount), sends
// nothing and goes back to the reduce screen, where only what the order
// still holds is offered, and a further refund is a new one.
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
    EXPECT_TRUE(hudWith(maybeOthers(id, "四果汤x1，退款12.00元", true)));
    EXPECT_FALSE(hudWith("退款成功！")) << "success shown for an amount never sent";
    EXPECT_TRUE(reductions().empty()) << "sent again";
    EXPECT_EQ(refundOnServer(id), 1200);

    ASSERT_EQ(nav->topViewController(), reduce);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(rows(), (Strings{"四果汤||-", "五香卷||-"})) << "only what the order still holds";
    EXPECT_TRUE(reduce->minusedDishs().empty());
    EXPECT_EQ(submitTitle(), "退菜 (0)");

    // A further refund from there is a new one, sent once after the
    // question (the earlier one may still arrive). Its answer lost and
    // nothing made, the refund found is not taken for it: not found.
    ProgressHud::resetLogForTesting();
    sim->overridePath(kReductionPath, {{"returnCode", "30"}, {"loseReply", "close"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "10"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(asked());
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    unknownoutcome::settle();
    EXPECT_EQ(reductions().size(), 1u);
    EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
    EXPECT_FALSE(hudWith("退款成功！"));
    EXPECT_EQ(nav->topViewController(), refund);
    EXPECT_EQ(refundOnServer(id), 1200);
    sim->clearOverride(kReductionPath);
}

// Another device refunds the same dish while this device's refund is held
// past 不再等待. The next 确认退款 finds that refund: its own may still arrive,
// so it is named as what the server holds, with its time, as maybe another
// device's, never as this device's success; the reduce screen shows the
// order as it is, and the next send asks first. This device's own refund
// lands late: the order opened again finds it and names it there on the card
// that stays until read, and the order's outcome ends.
TEST_F(OrderReductionRecordTest, AnotherDevicesRefundFoundWhileThisOneIsHeldIsNamedSoAndTheLateOneLater) {
    const std::string id = "K400";
    openReduce(reductionOrder(id, true));
    sim->overridePath(kReductionPath, {{"delayMs", 600000}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));

    // The other device: one 四果汤 off and 12.00 back.
    Json other = simOrder(id);
    for (auto& l : other["dishList"])
        if (l.value("dishName", "") == "四果汤") l["num"] = 1;
    other["reduceDishList"] = Json::array({line("A", "四果汤", 1200, 1)});
    other["refundAmount"] = 1200;
    other["updateTime"] = "2016-12-14 12:05:00";
    sim->putOrder(other);
    sim->clearRequests();

    ProgressHud::resetLogForTesting();
    uitest::tap(*refund->submitBtn());
    unknownoutcome::settle();
    settle();
    EXPECT_TRUE(hudWith(maybeOthers(id, "四果汤x1，退款12.00元", true)))
        << ::testing::PrintToString(uitest::visibleTexts(*window));
    EXPECT_FALSE(hudWith("退款成功！"));
    EXPECT_FALSE(topAs<MCMinusDishSuccessVC>()) << "the other device's refund shown as this one's";
    EXPECT_TRUE(reductions().empty());
    ASSERT_EQ(nav->topViewController(), reduce);
    EXPECT_EQ(rows(), (Strings{"四果汤||-", "五香卷||-"}));

    // The next send asks first; 取消 sends nothing.
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(asked());
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    settle();
    EXPECT_TRUE(reductions().empty());

    // This device's own lands late; the order opened again finds it.
    ASSERT_NO_FATAL_FAILURE(unknownoutcome::releaseUntilActed(*sim, [&] { return reducedOnServer(id) == 2; }));
    ProgressHud::resetLogForTesting();
    nav->popToRootViewControllerAnimated(false);
    testenv::advance(1);
    refund.reset();
    reduce.reset();
    openDetail(id);
    unknownoutcome::settle();
    settle();
    // Found while nobody waits for it: on the card over the order's detail,
    // until 知道了 (a message went before it was read).
    EXPECT_TRUE(foundcard::staysUntilRead(MCChangeOutcome::landedText("四果汤x1，退款12.00元")))
        << ::testing::PrintToString(uitest::visibleTexts(*window));
    reduceFromDetail();
    unknownoutcome::settle();
    settle();
    EXPECT_FALSE(MCOrderReduction::mayBeOthers(id));
    EXPECT_FALSE(MCRecordKey::orderReduction(id)->outcome().pending()) << "the order's outcome still waits";
    EXPECT_EQ(rows(), (Strings{"五香卷||-"}));
    EXPECT_EQ(refundOnServer(id), 2400);
    sim->clearOverride(kReductionPath);
}

// A refund made whose answer is lost, the wait stopped: the check finds it
// on the server while nobody waits for it, and names it (as what the server
// holds, maybe another device's, since this one's may still arrive) on the
// card that stays until 知道了: a message of 2.5 s went before it was read.
TEST_F(OrderReductionRecordTest, ARefundFoundAfterTheWaitWasStoppedIsNamedUntilRead) {
    const std::string id = "K460";
    openReduce(reductionOrder(id, true));
    sim->overridePath(kReductionPath, {{"loseReply", "timeout"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
    ASSERT_TRUE(testenv::runUntil([&] { return refundOnServer(id) == 1200; }));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    // What the server holds, as maybe another device's (this one's may
    // still arrive).
    EXPECT_TRUE(foundcard::showing("四果汤x1，退款12.00元"));
    EXPECT_TRUE(foundcard::staysUntilRead(MCOrderReduction::kMaybeOtherRefund))
        << ::testing::PrintToString(uitest::visibleTexts(*window));
    EXPECT_EQ(sim->requestsTo(kReductionPath).size(), 1u);
    EXPECT_EQ(refundOnServer(id), 1200);
    sim->clearOverride(kReductionPath);
}

// This device's 确认退款 (四果汤x1, 12.00) held past 不再等待; another device
// takes 四果汤x1 and 米饭x1 off and refunds 14.00. The next 确认退款 finds that
// refund: named as the server holds it (both dishes, 14.00, the order and
// the time), as maybe another device's; not as what this device sent.
TEST_F(OrderReductionRecordTest, ADifferentRefundOfAnotherDeviceIsNamedAsTheServerHoldsIt) {
    const std::string id = "K450";
    openReduce(refundOrder(id));
    sim->overridePath(kReductionPath, {{"delayMs", 600000}, {"times", 1}, {"returnCode", "30"}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));

    otherDeviceRefunds(id);
    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    uitest::tap(*refund->submitBtn());
    unknownoutcome::settle();
    settle();
    const std::string named = MCChangeOutcome::cannotTellText(std::string(kOtherDevicesRefund) + id +
                                                              "，退菜时间：2016-12-14 12:05:00）\n" +
                                                              MCOrderReduction::kMaybeOtherRefund);
    EXPECT_TRUE(hudWith(named)) << ::testing::PrintToString(uitest::visibleTexts(*window));
    EXPECT_FALSE(hudWith("退款成功！"));
    EXPECT_TRUE(reductions().empty());
    sim->release();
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
    ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));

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
// names it (the order, the dishes, the amount) on the card that stays until
// read, sends nothing and forgets it. Not made: the next start says so once
// on that card (it may still arrive), and the next refund of that order asks
// first.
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
            EXPECT_TRUE(foundcard::staysUntilRead(what + "已完成，服务器上已有：四果汤x1，退款12.00元（订单号：" + id));
            EXPECT_FALSE(MCKeptCreations::kept(*MCRecordKey::orderReduction(id))) << "found once";
        } else {
            EXPECT_TRUE(foundcard::staysUntilRead(what + "未查到：四果汤x1，退款12.00元，上次请求可能仍会到达"));
            // Said once.
            ASSERT_NO_FATAL_FAILURE(program.start());
            testenv::advance(1);
            EXPECT_FALSE(foundcard::showing(what)) << "said once";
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

// The program ends while 确认退款 waits, the boss is signed out before the
// next start; the next sign-in of the same boss to the same store finds the
// refund out as a start would: made, named once (已完成) and forgotten; not
// made, said once that it may still arrive, and kept.
TEST_F(OrderReductionRestartTest, ARefundKeptOverASignOutIsFoundAtTheNextSignIn) {
    struct Case {
        const char* name;
        bool made;
        const char* said;
    };
    const Case cases[] = {{"made meanwhile", true, "已完成，服务器上已有：四果汤x1，退款12.00元"},
                          {"never made", false, "未查到：四果汤x1，退款12.00元，上次请求可能仍会到达"}};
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
        const std::string id = "K41" + std::to_string(n++);
        openReduce(reductionOrder(id, true));
        Json held = {{"delayMs", 600000}, {"times", 1}};
        if (!c.made) held["returnCode"] = "30";
        sim->overridePath(kReductionPath, held);
        ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
        const MCRecordKey record = *MCRecordKey::orderReduction(id);
        ASSERT_TRUE(MCKeptCreations::kept(record));
        kill();
        MCAccount::invalid(); // signed out
        sim->release(); // nobody hears the answer
        if (c.made) {
            ASSERT_TRUE(testenv::runUntil([&] { return reducedOnServer(id) == 1; }));
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(program.start());
        const std::string what = "上次提交的退菜退款（订单号：" + id + "）";
        EXPECT_TRUE(uitest::hudTexts().empty()) << "nobody signed in: nothing to tell";

        ASSERT_TRUE(signInOneStoreBoss());
        NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        // Named on the card that stays until read.
        EXPECT_TRUE(foundcard::staysUntilRead(what + c.said));
        EXPECT_EQ(MCKeptCreations::kept(record).has_value(), !c.made) << "forgotten once found";
        EXPECT_TRUE(reductions().empty()) << "nothing sent again";
        EXPECT_EQ(reducedOnServer(id), c.made ? 1 : 0);
        program.quit();
        sim->clearOverride(kReductionPath);
    }
}


// The program is killed while 确认退款 (四果汤x1, 12.00) waits, and this
// refund never lands; another device takes 四果汤x1 and 米饭x1 off and refunds
// 14.00. The next start names what the server added (both dishes, 14.00,
// the order and the time) and that it may be another device's, not what
// this device sent.
TEST_F(OrderReductionRestartTest, ADifferentRefundOfAnotherDeviceIsNamedAtTheNextStartAsTheServerHoldsIt) {
    const std::string id = "K460";
    openReduce(refundOrder(id));
    sim->overridePath(kReductionPath, {{"delayMs", 600000}, {"times", 1}, {"returnCode", "30"}});
    ASSERT_NO_FATAL_FAILURE(reduceOneAndSend(true, "12"));
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReductionPath));
    kill();
    sim->release(); // refused, and nobody hears it
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    otherDeviceRefunds(id);
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(program.start());
    const std::string card = "上次提交的退菜退款（订单号：" + id + "）已完成，" + kOtherDevicesRefund + id +
                             "，退菜时间：2016-12-14 12:05:00）\n" + MCOrderReduction::kMaybeOtherRefund;
    EXPECT_TRUE(foundcard::staysUntilRead(card)) << uitest::lastHudText();
    EXPECT_FALSE(foundcard::showing("四果汤x1，退款12.00元"));
    EXPECT_TRUE(reductions().empty()) << "nothing sent again";
    program.quit();
    sim->clearOverride(kReductionPath);
}

} // namespace
