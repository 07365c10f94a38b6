// The refund amount screen, reached from the reduce screen's second press on
// an order the diner paid: what it sums up, the server's suggestion (and its
// failures), the number pad, the amounts refused before anything is sent, the
// reduction sent with its refund in fen and where each answer leads.

#include "Platform/Foundation/Json.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"
#include "Tests/support/HostMouse.h"

#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/UIScreen.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace minusdish;

namespace {

constexpr const char* kRefundPath = "/order/getRefundByReduceDish.action";
constexpr const char* kReducePath = "/order/entReduceDishes.action";

// Three dishes and a seat fee, 30.00 in all, taken off an order that cost
// 50.00 with 1.00 discount.
Json paidOrder(const std::string& id, long long payAmount = 2000, long long refundAmount = 0) {
    return order(id,
                 {line("A", "面线糊", 1200, 2), line("B", "五香卷", 400, 1), line("C", "餐位费", 200, 1, 2),
                  line("D", "米饭", 200, 2, 1)},
                 payAmount, refundAmount, 5000, 100);
}

class MCOrderRefundVCTest : public MinusDishTest {
protected:
    void TearDown() override {
        UIScreen::mainScreen().resetForTesting();
        MinusDishTest::TearDown();
    }

    // The refund screen after A x2, B and C were reduced; the suggestion may
    // still be on its way.
    MCOrderRefundVC& openRefund(const Json& o) {
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        openReduce(o);
        minus("面线糊", 2);
        minus("五香卷");
        minus("餐位费");
        submit();
        testenv::advance(1);
        submit();
        testenv::advance(0.5);
        auto vc = topAs<MCOrderRefundVC>();
        if (!vc) throw std::runtime_error("the refund screen did not open");
        refund = vc;
        return *vc;
    }
    std::string amount() const { return refund->amountTextField()->text(); }
    // Keys of the pad by their values ("" deletes).
    void press(const std::vector<std::string>& keys) {
        KQNumberPad& pad = *refund->numberPad();
        pad.layoutIfNeeded();
        for (const auto& key : keys) {
            bool found = false;
            for (size_t i = 0; i < pad.numberPadItems().size(); ++i)
                if (pad.numberPadItems()[i]->value() == key) {
                    uitest::tap(*pad.numberBtns()[i]);
                    found = true;
                }
            if (!found) throw std::runtime_error("no key " + key);
        }
    }
    void typeOnPad(const std::string& text) {
        press(std::vector<std::string>(amount().size(), ""));
        std::vector<std::string> keys;
        for (char c : text) keys.emplace_back(1, c);
        press(keys);
    }
    void confirm() { uitest::tap(*refund->submitBtn()); }

    std::shared_ptr<MCOrderRefundVC> refund;
};

TEST_F(MCOrderRefundVCTest, SumsUpTheReductionAndThePaymentThenTakesTheSuggestion) {
    sim->overridePath(kRefundPath, {{"json", {{"returnCode", "00"}, {"refund", 1888}}}, {"delayMs", 600000}, {"times", 1}});
    MCOrderRefundVC& vc = openRefund(paidOrder("F100"));
    EXPECT_EQ(vc.title(), "退菜退款");
    EXPECT_EQ(vc.headerTitleLabel()->textValue(), "退菜3道，餐位费1份");
    EXPECT_EQ(vc.amountLabel()->textValue(), "合计：¥30.00");
    EXPECT_EQ(vc.payedNumber()->textValue(), "顾客已支付：¥20.00");
    EXPECT_EQ(vc.subTitleLabel()->textValue(), "订单合计金额¥50.00 优惠抵扣￥-1.00");
    // The smaller of what was paid and the reduction, until the server answers.
    EXPECT_EQ(amount(), "20.00");
    EXPECT_TRUE(vc.amountTextField()->isFirstResponder());
    ASSERT_TRUE(vc.amountTextField()->inputView);
    auto hud = hudWith("计算退款金额中...");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->host, vc.view().get());
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kRefundPath).size() == 1; }));
    sim->release();
    settle();
    EXPECT_EQ(amount(), "18.88");
    const Json data = Json::parse(sim->requestsTo(kRefundPath)[0]["params"].value("dishData", "{}"));
    Strings sent;
    for (const auto& l : data["reduceInfo"]) sent.push_back(l.value("dishListId", "") + ":" + std::to_string(l.value("reduceNum", 0)));
    EXPECT_EQ(sent, (Strings{"A:2", "B:1", "C:1"}));
    EXPECT_EQ(data.value("orderId", ""), "F100");
}

TEST_F(MCOrderRefundVCTest, NoSuggestionLeavesZero) {
    const std::vector<std::pair<std::string, Json>> cases = {
        {"refused", {{"returnCode", "01"}}},
        {"unreadable refund", {{"json", {{"returnCode", "00"}, {"refund", "abc"}}}}},
        {"no refund", {{"json", {{"returnCode", "00"}}}}},
        {"server error", {{"status", 500}}},
    };
    int n = 0;
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        sim->overridePath(kRefundPath, reply);
        openRefund(paidOrder("F11" + std::to_string(n++)));
        settle(2);
        EXPECT_EQ(amount(), "0.00");
        auto hud = hudWith("计算退款失败，请稍候再试...");
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->hideDelay, std::optional<double>(1.5));
        sim->clearOverride(kRefundPath);
    }
}

TEST_F(MCOrderRefundVCTest, TheNumberPadAloneEditsTheAmount) {
    openRefund(paidOrder("F120"));
    settle();
    ASSERT_EQ(amount(), "20.00");
    press({"", "", "", "", "", ""}); // a delete more than there is
    EXPECT_EQ(amount(), "");
    press({"1", "2", ".", "5", ""});
    EXPECT_EQ(amount(), "12.");
    // No limit while typing: a second point comes in, the check refuses it.
    press({".", "3"});
    EXPECT_EQ(amount(), "12..3");
    // The desktop keyboard types nothing into it.
    EXPECT_EQ(uitest::typeText(*refund->amountTextField(), "9"), 0);
    EXPECT_EQ(amount(), "12..3");
}

// In the program's window: the keys of the desktop keyboard, a paste
// included, change nothing in the amount; clicks on the pad's keys do.
TEST_F(MCOrderRefundVCTest, InTheWindowOnlyThePadChangesTheAmount) {
    openRefund(paidOrder("F125"));
    settle();
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    UITextField& field = *refund->amountTextField();
    ASSERT_TRUE(field.isFirstResponder());
    QLineEdit* input = host.lineEdit();
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, "99");
    QTest::keyClick(input, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText("88");
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    testenv::runUntilIdle();
    EXPECT_EQ(field.text(), "20.00");
    host.syncNow();
    EXPECT_EQ(input->text().toStdString(), "20.00");

    auto click = [&](const UIView& view) { uitest::clickInHost(host, view); };
    KQNumberPad& pad = *refund->numberPad();
    pad.layoutIfNeeded();
    const auto& items = pad.numberPadItems();
    for (const std::string key : {"", "7"})
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->value() == key) click(*pad.numberBtns()[i]);
    EXPECT_EQ(field.text(), "20.07");
}

TEST_F(MCOrderRefundVCTest, AmountsAreCheckedBeforeAnythingIsSent) {
    // Paid 20.00, of which 5.00 went back before.
    MCOrderRefundVC& vc = openRefund(paidOrder("F130", 2000, 500));
    settle();
    EXPECT_EQ(vc.payedNumber()->textValue(), "顾客已支付：¥15.00");
    struct Case {
        std::string typed, text;
    };
    const std::vector<Case> cases = {
        {"20.01", "退款金额不能超过顾客实付金额"}, {"1.2.3", "请输入正确的退款金额"},
        {"12.345", "请输入正确的退款金额"},       {".", "请输入正确的退款金额"},
        {"", "请输入正确的退款金额"},             {"-1", "退款金额不能小于0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.typed == "-1") vc.amountTextField()->setText(c.typed); // no minus key on the pad
        else typeOnPad(c.typed);
        EXPECT_EQ(amount(), c.typed);
        confirm();
        EXPECT_EQ(uitest::lastHudText(), c.text);
        settle(2);
        EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 1.5);
        EXPECT_TRUE(sim->requestsTo(kReducePath).empty());
        EXPECT_EQ(nav->topViewController(), refund);
    }
    // The whole paid amount passes here; the server refuses what it cannot
    // refund, and the screen returns to the order detail with its message.
    typeOnPad("20.00");
    confirm();
    settle();
    const auto sent = reductions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.value("money", ""), "2000");
    EXPECT_EQ(nav->topViewController(), detail);
    auto hud = hudWith("退款金额不能超过顾客实付金额");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->host, window.get());
}

TEST_F(MCOrderRefundVCTest, AcceptedAmountGoesWithTheReductionAndOpensTheSuccessPage) {
    struct Case {
        std::string typed, money, line;
    };
    const std::vector<Case> cases = {
        {"20.00", "2000", "餐费¥20.00将退还至顾客的账户"},
        {"0", "0", "餐费¥0.00将退还至顾客的账户"},
        {"15", "1500", "餐费¥15.00将退还至顾客的账户"},
        {"0.5", "50", "餐费¥0.50将退还至顾客的账户"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string id = "F14" + std::to_string(n++);
        openRefund(paidOrder(id));
        settle();
        typeOnPad(c.typed);
        confirm();
        settle(0.5);
        const auto sent = reductions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].params.value("money", ""), c.money);
        EXPECT_EQ(sent[0].lines, (Strings{"A:2", "B:1", "C:1"}));
        EXPECT_EQ(std::to_string(simOrder(id).value("refundAmount", -1LL)), c.money);
        auto hud = hudWith("退款成功！");
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->host, window.get());
        auto page = topAs<MCMinusDishSuccessVC>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->mainTitleLabel()->textValue(), "退菜成功");
        EXPECT_EQ(page->subTitleLabel()->textValue(), c.line);
        // No lines are handed over with a refund: no header, no rows.
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_DOUBLE_EQ(page->tableView()->rectForHeaderInSection(0).size.height, 0);
    }
}

TEST_F(MCOrderRefundVCTest, AFailedRefundKeepsTheAmountOrReturnsToTheDetail) {
    struct Case {
        std::string name;
        Json reply;
        bool backToDetail;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"refund failed", {{"returnCode", "30"}, {"returnMsg", "退款失败"}}, false, "退款失败，请重试"},
        // The order changed meanwhile: its detail shows it as it is now.
        {"handled elsewhere", {{"returnCode", "03"}, {"returnMsg", "订单已被处理"}}, true, "退款失败，请重试"},
        {"server error", {{"status", 500}}, false, "退款失败，请重试"},
        {"refused with a reason", {{"returnCode", "20"}, {"returnMsg", "顾客余额不足"}}, true, "顾客余额不足"},
        {"refused without a reason", {{"returnCode", "20"}, {"returnMsg", ""}}, true, "退款失败，请重试"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRefund(paidOrder("F15" + std::to_string(n++)));
        settle();
        typeOnPad("12.50");
        Json reply = c.reply;
        reply["times"] = 1;
        sim->overridePath(kReducePath, reply);
        confirm();
        settle();
        EXPECT_EQ(reductions().size(), 1u);
        auto hud = hudWith(c.text);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->hideDelay, std::optional<double>(1.5));
        if (c.backToDetail) {
            EXPECT_EQ(nav->topViewController(), detail);
        } else {
            EXPECT_EQ(nav->topViewController(), refund);
            EXPECT_EQ(amount(), "12.50");
        }
    }
}

// A slow refund: the window's HUD takes every touch until the answer (the
// submit button a second later, the number pad, the back arrow), a press
// that reaches the button anyway sends nothing more, and the answer's text
// shows over the page that follows.
TEST_F(MCOrderRefundVCTest, ASlowRefundIsSentOnceAndItsAnswerShows) {
    openRefund(paidOrder("F170"));
    settle();
    typeOnPad("12.50");
    sim->overridePath(kReducePath, {{"delayMs", 3000}, {"times", 1}});
    confirm();
    ASSERT_FALSE(ProgressHud::log().empty());
    auto hud = ProgressHud::log().back();
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kReducePath));
    EXPECT_EQ(hud->host, window.get());
    testenv::advance(1);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*refund->submitBtn()));
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*back));
    refund->submitBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), refund);
    EXPECT_EQ(amount(), "12.50");

    sim->release();
    settle();
    EXPECT_EQ(reductions().size(), 1u);
    EXPECT_EQ(hud->text, "退款成功！");
    EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
}

TEST_F(MCOrderRefundVCTest, BackReturnsToTheReduceScreenAsItWas) {
    openRefund(paidOrder("F160"));
    settle();
    nav->back();
    testenv::advance(1);
    ASSERT_EQ(nav->topViewController(), reduce);
    EXPECT_FALSE(reduce->minusConfirmVC()->isPoped());
    Strings reduced;
    for (const auto& l : reduce->minusedDishs()) reduced.push_back(*l->dishListId + ":" + std::to_string(l->cancellNum));
    EXPECT_EQ(reduced, (Strings{"A:2", "B:1", "C:1"}));
    EXPECT_EQ(submitTitle(), "退菜(4)");
    submit();
    testenv::advance(1);
    EXPECT_TRUE(reduce->minusConfirmVC()->isPoped());
    EXPECT_TRUE(reductions().empty());
}

TEST_F(MCOrderRefundVCTest, ALowScreenHasALowerPad) {
    struct Case {
        CGSize screen;
        double padHeight, buttonMargin;
    };
    for (const Case& c : {Case{{375, 667}, 216, 30}, Case{{320, 560}, 216, 30}, Case{{320, 559}, 160, 8},
                          Case{{320, 480}, 160, 8}}) {
        SCOPED_TRACE(c.screen.height);
        UIScreen::mainScreen().setSize(c.screen);
        auto vc = std::make_shared<MCOrderRefundVC>();
        auto info = std::make_shared<MCOrderInfo>();
        info->orderId = "201612140003";
        vc->setOrderInfo(info);
        vc->loadViewIfNeeded();
        EXPECT_DOUBLE_EQ(vc->numberPadH(), c.padHeight);
        EXPECT_DOUBLE_EQ(vc->numberPad()->frame().size.height, c.padHeight);
        EXPECT_DOUBLE_EQ(vc->btnMarginTop(), c.buttonMargin);
        EXPECT_DOUBLE_EQ(vc->submitBtn()->frame().origin.y, CGRectGetMaxY(vc->centerWrapper()->frame()) + c.buttonMargin);
        settle();
    }
}


// The refund's answer is lost after the server made it: the order read back
// shows the dishes reduced and the refund made, so the success shows once
// (the success page with the amount) and nothing is sent again. Made
// nowhere, it says 未查到 and keeps the amount; the next submit asks first
// (the lost one may still arrive) and sends once.
TEST_F(MCOrderRefundVCTest, ALostAnswerIsFoundOutByReadingTheOrderBack) {
    struct Case {
        Json override_;
        bool refundedAtFirst;
        size_t sends;
    };
    const std::vector<Case> cases = {
        {{{"loseReply", "close"}, {"times", 1}}, true, 1},
        {{{"returnCode", "30"}, {"loseReply", "close"}, {"times", 1}}, false, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override_.dump());
        const std::string id = "F16" + std::to_string(n++);
        openRefund(paidOrder(id));
        settle();
        typeOnPad("15");
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        sim->overridePath(kReducePath, c.override_);
        confirm();
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kReducePath));
        unknownoutcome::settle();
        EXPECT_FALSE(hudWith("退款失败，请重试"));
        if (!c.refundedAtFirst) {
            EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
            EXPECT_EQ(nav->topViewController(), refund);
            EXPECT_EQ(amount(), "15");
            confirm();
            EXPECT_TRUE(unknownoutcome::continueIfAsked(*window)) << "the lost refund may still arrive";
            unknownoutcome::settle();
        }
        EXPECT_TRUE(hudWith("退款成功！"));
        auto page = topAs<MCMinusDishSuccessVC>();
        ASSERT_TRUE(page);
        // Found by reading the order back (one send), the page also names the
        // order and the time of the refund found: it may be another device's.
        const Json now = simOrder(id);
        EXPECT_EQ(page->subTitleLabel()->textValue(),
                  c.sends == 1 ? "餐费¥15.00将退还至顾客的账户\n订单号：" + now.value("orderNo", "?") +
                                     "\n退菜时间：" + now.value("updateTime", "?")
                               : std::string("餐费¥15.00将退还至顾客的账户"));
        EXPECT_EQ(reductions().size(), c.sends);
        EXPECT_EQ(simOrder(id).value("refundAmount", -1LL), 1500) << "refunded twice";
        sim->clearOverride(kReducePath);
    }
}

// After 未查到 the server makes the refund late while the amount is typed
// anew. The next submit finds the earlier refund: with another amount it
// names the dishes reduced and what went back, sends nothing and goes back
// to the reduce screen, where a further refund is a new request, whose lost
// answer is told apart from the earlier refund; with the same amount it is
// the success page, once.
TEST_F(MCOrderRefundVCTest, ARefundMadeLateIsNamedWhenTheAmountWasChangedSince) {
    struct Case {
        const char* name;
        std::string retyped;
    };
    const Case cases[] = {{"amount changed", "10"}, {"amount unchanged", "15"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "F18" + std::to_string(n++);
        openRefund(paidOrder(id));
        settle();
        typeOnPad("15");
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        unknownoutcome::madeLateAfterNotFound(*sim, *window, kReducePath, [&] { confirm(); }, [&] {
            return simOrder(id).value("refundAmount", 0LL) == 1500;
        });
        ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));
        typeOnPad(c.retyped);
        confirm();
        unknownoutcome::settle();
        EXPECT_EQ(reductions().size(), 1u) << "the retyped refund went out in place of the earlier one";
        if (c.retyped == "15") {
            EXPECT_TRUE(hudWith("退款成功！"));
            auto page = topAs<MCMinusDishSuccessVC>();
            ASSERT_TRUE(page);
            // Found out: the order and the time of the refund found are named.
            const Json now = simOrder(id);
            EXPECT_EQ(page->subTitleLabel()->textValue(), "餐费¥15.00将退还至顾客的账户\n订单号：" +
                                                              now.value("orderNo", "?") + "\n退菜时间：" +
                                                              now.value("updateTime", "?"));
        } else {
            EXPECT_TRUE(hudWith(MCChangeOutcome::landedText("面线糊x2、五香卷x1、餐位费x1，退款15.00元")));
            EXPECT_FALSE(hudWith("退款成功！")) << "success shown for an amount that was never sent";
            settle();
            ASSERT_EQ(nav->topViewController(), reduce);
            EXPECT_EQ(rows(), (Strings{"米饭 [主食]|x2|-"})) << "only what the order still holds";
            // A further refund is a new request of its own. Its answer lost
            // and nothing made, it is measured past the earlier refund: not
            // found, where the earlier one alone would look like it.
            minus("米饭");
            submit();
            testenv::advance(1);
            submit();
            testenv::advance(0.5);
            refund = topAs<MCOrderRefundVC>();
            ASSERT_TRUE(refund);
            settle();
            typeOnPad("2");
            ProgressHud::resetLogForTesting();
            sim->overridePath(kReducePath, {{"returnCode", "30"}, {"loseReply", "close"}, {"times", 1}});
            confirm();
            unknownoutcome::settle();
            EXPECT_EQ(reductions().size(), 2u);
            EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
            EXPECT_FALSE(hudWith("退款成功！"));
            EXPECT_EQ(nav->topViewController(), refund);
        }
        sim->clearOverride(kReducePath);
    }
}

} // namespace
