// 返券 whose wait the staff stopped while the send was still in the server's
// hands: 未查到 cannot tell "not made" from "not made yet", so the finding says
// the send may still arrive, and the next tap, while the records still hold
// nothing, asks before sending again. 取消 keeps the number and sends
// nothing; the held send lands later and is found (by the next tap, or by
// the check when the screen shows again): one record, one receipt. 继续 is
// the staff's own choice: two sends, two records.
//
// And the judgement itself: a return of the same amount and lines that went
// to another diner's number is not this send.

#include "Classes/core/MCChangeOutcome.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/SendCouponParam.h"
#include "Platform/Foundation/NSDate.h"
#include "Tests/Classes/returncoupon/ReturnCouponScreenFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/WayOut.h"

#include <algorithm>

namespace sendcouponstopped {

constexpr const char* kRecordPath = "/web/catering/downloadCouponRuleRecord.action";
constexpr const char* kPhone = "13900003333";

class SendCouponStoppedWaitTest : public ReturnCouponScreenTest {
protected:
    void SetUp() override {
        ReturnCouponScreenTest::SetUp();
        NSDate::setNowForTesting(NSDate::dateWithTimeIntervalSince1970(1797233400.0));
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet(5.0);
        ReturnCouponScreenTest::TearDown();
        NSDate::clearNowForTesting();
    }

    // The send screen for 480 over the rules 100/10, 200/30 and 50/5: 2 x 30
    // and 1 x 5.
    std::shared_ptr<MCSendCouponVC> sendScreen() {
        const auto rule = [](const char* id, const char* amount, const char* content) {
            return Json{{"id", id}, {"amount", amount}, {"couponContent", content}, {"isDeleted", "0"}};
        };
        const Json rules = Json::array({rule("A", "100", "10"), rule("B", "200", "30"), rule("C", "50", "5")});
        sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"},
                                                    {"data", {{"status", "1"}, {"deadlineDay", "15"}, {"rules", rules}}}}}});
        if (!openEntry()) return nullptr;
        return typeAmount("480");
    }

    // The send to `phone` is held by the server; after 10 s the staff stop
    // waiting, and the check of the records runs with the window free.
    void sendHeldThenStopWaiting(MCSendCouponVC& send, const std::string& phone) {
        sim->overridePath(kSendPath, {{"delayMs", 600000}, {"times", 1}});
        typeOn(*send.keyBoard(), phone);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; })) << "the server holds the send";
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        ASSERT_TRUE(stop) << "不再等待 on the busy HUD";
        uitest::tap(*stop);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }

    // The records the server holds of coupons returned to `phone`.
    static std::size_t recordsTo(const std::string& phone) {
        const Json records = sim->state("/couponStores/E1001/records");
        if (!records.is_array()) return 0;
        return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const Json& r) {
            return r.value("linkmanTel", "") == phone;
        }));
    }
    std::size_t receipts() const {
        const auto screens = nav->viewControllers();
        return static_cast<std::size_t>(std::count_if(screens.begin(), screens.end(), [](const auto& vc) {
            return dynamic_cast<MCReturnCouponSuccessVC*>(vc.get()) != nullptr;
        }));
    }
    static int timesShown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    bool asked() const { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr; }
    bool busy() const {
        auto hud = ProgressHud::HUDForView(*window);
        return hud && hud->isShown() && hud->mode() != ProgressHudMode::Text;
    }
    // The bottom-right key with the number already in the entry line.
    static void sendAgain(MCSendCouponVC& send) {
        typeOn(*send.keyBoard(), "");
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }
};

// How the late landing of the held send is found after 取消.
enum class FoundBy {
    NextTap,    // the staff tap 发券 once more: its check finds it first
    ShownAgain, // the screen shows again (a screen pushed over it and popped)
};

class CancelledResendTest : public SendCouponStoppedWaitTest, public ::testing::WithParamInterface<FoundBy> {};

TEST_P(CancelledResendTest, CancelKeepsTheNumberSendsNothingAndTheHeldSendIsFoundOnce) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = sendScreen();
    ASSERT_TRUE(send);
    const auto lines = send->sendCouponArray;
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    sendHeldThenStopWaiting(*send, kPhone);
    EXPECT_GT(sim->requestsTo(kRecordPath).size(), 0u) << "the records were looked through";
    EXPECT_EQ(timesShown(MCChangeOutcome::kNotFound), 1) << ::testing::PrintToString(uitest::hudTexts());
    EXPECT_EQ(send->keyBoard()->input()->text(), kPhone) << "the number sent is back in the entry line";
    EXPECT_FALSE(send->isSending());
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);

    // The first is still held: the records hold nothing, so the next tap asks.
    sendAgain(*send);
    ASSERT_TRUE(asked()) << ::testing::PrintToString(uitest::visibleTexts(*window));
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "sent before the answer";
    UIButton* cancel = uitest::findButtonWithTitle(*window, "取消");
    ASSERT_TRUE(cancel);
    uitest::tap(*cancel);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_FALSE(asked());
    EXPECT_FALSE(busy()) << "the window is free";
    EXPECT_FALSE(send->isSending());
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "取消 sends nothing";
    EXPECT_EQ(send->keyBoard()->input()->text(), kPhone) << "取消 keeps the number";
    EXPECT_EQ(send->sendCouponArray, lines) << "and the lines";
    EXPECT_EQ(nav->topViewController(), send);

    // The held send lands now.
    sim->release();
    ASSERT_TRUE(testenv::runUntil([] { return recordsTo(kPhone) == 1; })) << "the server returns the coupons";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());

    if (GetParam() == FoundBy::NextTap) {
        sendAgain(*send);
        EXPECT_FALSE(asked()) << "found: nothing to ask";
    } else {
        // A screen pushed over it and popped: the screen shows again and
        // checks quietly.
        nav->pushViewController(std::make_shared<MCBaseVC>(), true);
        testenv::advance(1);
        nav->popViewControllerAnimated(true);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
    testenv::advance(1);
    auto receipt = std::dynamic_pointer_cast<MCReturnCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt) << "返券成功";
    EXPECT_EQ(receipt->phone, kPhone);
    EXPECT_EQ(receipt->totalLabel()->text(), "返券成功，共返3张优惠券");

    // Nothing more comes of it: no second receipt, no second send.
    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    EXPECT_EQ(receipts(), 0u);
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u);
    EXPECT_EQ(recordsTo(kPhone), 1u) << "one record for one consumption";
}

INSTANTIATE_TEST_SUITE_P(Finding, CancelledResendTest, ::testing::Values(FoundBy::NextTap, FoundBy::ShownAgain),
                         [](const auto& info) {
                             return std::string(info.param == FoundBy::NextTap ? "NextTap" : "ShownAgain");
                         });

// 继续: the staff send again knowing the first may still arrive. Both
// arrive: two records, the one receipt of the send answered.
TEST_F(SendCouponStoppedWaitTest, ContinueSendsAgainAndBothSendsAreMade) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = sendScreen();
    ASSERT_TRUE(send);
    sim->clearRequests();
    sendHeldThenStopWaiting(*send, kPhone);
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);

    sendAgain(*send);
    ASSERT_TRUE(asked());
    UIButton* go = uitest::findButtonWithTitle(*window, "继续");
    ASSERT_TRUE(go);
    uitest::tap(*go);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u);
    auto receipt = std::dynamic_pointer_cast<MCReturnCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->phone, kPhone);

    sim->release();
    ASSERT_TRUE(testenv::runUntil([] { return recordsTo(kPhone) == 2; })) << "both sends made";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    EXPECT_EQ(receipts(), 1u);
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u);
}

// The records newer than the stored ones hold a return of 480 with the same
// lines (2 x 30, 1 x 5), made by another till for another diner while this
// send was held. It is not this send: 未查到 (the send is still held), the
// number stays, and the next tap asks before sending again.
TEST_F(SendCouponStoppedWaitTest, ASameReturnToAnotherNumberIsNotThisSend) {
    const struct {
        const char* name;
        bool stopWaiting; // else the 40 s time-out ends the wait
        const std::string& text;
    } cases[] = {
        {"timed out", false, MCChangeOutcome::kNotFound},
        {"stopped waiting", true, MCChangeOutcome::kNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        // What the device kept of the last case's send goes with the server's.
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCKeptCreations::kDefaultsKey);
        ProgressHud::resetLogForTesting();
        signInAs(MCLoginTypeBoss, 0);
        auto send = sendScreen();
        ASSERT_TRUE(send);
        const auto lines = send->sendCouponArray;

        sim->overridePath(kSendPath, {{"delayMs", 600000}, {"times", 1}});
        typeOn(*send->keyBoard(), kPhone);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
        // Another till returns the same coupons for 480 to another diner.
        SendCouponParam other;
        Json otherLines = Json::array();
        for (const auto& line : lines) {
            Json l = kt_dictionary(*line);
            l["linkman_tel"] = "13900007777";
            otherLines.push_back(l);
        }
        other.params = Json{{"data", otherLines}}.dump();
        other.consumeAmount = std::string("480");
        other.isReturnCouponActivity = std::string("1");
        std::optional<std::string> otherCode;
        MCCouponManager::sharedInstance()->sendCoupon(MCSendPermitForTesting::permit(), other, [&](const std::string& code) { otherCode = code; });
        ASSERT_TRUE(testenv::runUntil([&] { return otherCode.has_value(); }));
        ASSERT_EQ(otherCode, "00");
        ASSERT_EQ(recordsTo("13900007777"), 1u);

        if (c.stopWaiting) {
            testenv::advance(MCChangeOutcome::kWayOutSeconds);
            UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
            ASSERT_TRUE(stop);
            uitest::tap(*stop);
        } else {
            testenv::advance(kMCHttpDefaultTimeout);
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        EXPECT_GT(sim->requestsTo(kRecordPath).size(), 0u) << "the records were looked through";
        EXPECT_EQ(timesShown(c.text), 1) << ::testing::PrintToString(uitest::hudTexts());
        EXPECT_EQ(receipts(), 0u) << "another diner's coupons taken for this send";
        EXPECT_EQ(nav->topViewController(), send);
        EXPECT_EQ(send->keyBoard()->input()->text(), kPhone);
        EXPECT_EQ(send->sendCouponArray, lines);
        EXPECT_EQ(recordsTo(kPhone), 0u);

        if (c.stopWaiting) {
            testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
            const auto sends = sim->requestsTo(kSendPath).size(); // ours, held, and the other till's
            sendAgain(*send);
            EXPECT_TRUE(asked()) << "still not found: asked before sending again";
            EXPECT_EQ(sim->requestsTo(kSendPath).size(), sends);
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
            testenv::advance(1);
        }
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
        sim->clearOverride(kSendPath);
    }
}

// The stopped wait's check finds the send made while the staff are going
// back (the back slide runs): the staff end on the entry screen they went
// to, and nothing more is returned. A finding waits for the slide to end (a
// receipt pushed during it would be popped at its end in place of the send
// screen, undoing the back tap with the outcome settled, so that the next
// tap returned the coupons a second time).
TEST_F(SendCouponStoppedWaitTest, AFindingDuringTheBackSlideLeavesTheStaffWhereTheyWent) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = sendScreen();
    ASSERT_TRUE(send);
    // The server makes the send and its answer never comes; the stopped
    // wait's read of the records is held until the staff have tapped back.
    sim->overridePath(kSendPath, {{"loseReply", "timeout"}, {"times", 1}});
    typeOn(*send->keyBoard(), kPhone);
    ASSERT_TRUE(testenv::runUntil([] { return recordsTo(kPhone) == 1; }));
    sim->overridePath(kRecordPath, {{"delayMs", 600000}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; }));
    testenv::advance(0.5);

    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    testenv::advance(0.1);
    ASSERT_NE(nav->topViewController(), entry) << "the back slide runs";
    sim->release(); // the read answers during the slide
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    EXPECT_EQ(nav->topViewController(), entry) << "the back tap undone";

    // Whatever screen the staff are on, a further tap returns nothing more.
    if (nav->topViewController() == send) sendAgain(*send);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    EXPECT_EQ(recordsTo(kPhone), 1u);
}

// 返券 held, 不再等待 (未查到: it may still arrive), back to the entry, the
// same amount typed again: a send screen opened afresh for the same diner.
// Its send checks the earlier one first: while the server still holds it,
// the question (取消 sends nothing); once it has landed, the receipt and
// nothing sent. Another diner's number goes at once: the earlier send is
// not theirs.
TEST_F(SendCouponStoppedWaitTest, ASendScreenOpenedAfreshForTheSameNumberChecksTheEarlierSendFirst) {
    signInAs(MCLoginTypeBoss, 0);
    auto first = sendScreen();
    ASSERT_TRUE(first);
    sim->clearRequests();
    sendHeldThenStopWaiting(*first, kPhone);
    ASSERT_EQ(timesShown(MCChangeOutcome::kNotFound), 1);
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);

    // The entry lays its keypad out anew once it has read the rules again.
    auto layouts = entry->layouts();
    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    settle();
    ASSERT_EQ(nav->topViewController(), entry);
    ASSERT_TRUE(testenv::runUntil([&] { return entry->layouts() > layouts; }));
    first.reset();
    auto again = typeAmount("480");
    ASSERT_TRUE(again);

    // Still held: asked, and 取消 sends nothing.
    typeOn(*again->keyBoard(), kPhone);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(asked()) << ::testing::PrintToString(uitest::visibleTexts(*window));
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "取消 sends nothing";
    EXPECT_EQ(again->keyBoard()->input()->text(), kPhone);

    // The held send lands; the same send again finds it.
    sim->release();
    ASSERT_TRUE(testenv::runUntil([] { return recordsTo(kPhone) == 1; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    sendAgain(*again);
    testenv::advance(1);
    EXPECT_FALSE(asked());
    auto receipt = std::dynamic_pointer_cast<MCReturnCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt) << "返券成功";
    EXPECT_EQ(receipt->phone, kPhone);
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "sent again";
    EXPECT_EQ(recordsTo(kPhone), 1u) << "one record for one consumption";

    // Settled: a return to another diner is sent at once.
    layouts = entry->layouts();
    nav->popToViewController(entry, false);
    settle();
    ASSERT_TRUE(testenv::runUntil([&] { return entry->layouts() > layouts; }));
    auto other = typeAmount("480");
    ASSERT_TRUE(other);
    typeOn(*other->keyBoard(), "13900004444");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_FALSE(asked());
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u);
    EXPECT_EQ(recordsTo("13900004444"), 1u);
}

// 返券 of 480 to one diner held, 不再等待 (未查到: it may still arrive), back to
// the entry: the same 480 typed again for another diner's number is sent at
// once, without a question, while the first is still unknown; the earlier
// send belongs to its own diner, whose next send still asks first.
TEST_F(SendCouponStoppedWaitTest, AnotherDinersNumberWithTheSameAmountIsSentWhileTheFirstIsUnknown) {
    signInAs(MCLoginTypeBoss, 0);
    auto first = sendScreen();
    ASSERT_TRUE(first);
    sim->clearRequests();
    sendHeldThenStopWaiting(*first, kPhone);
    ASSERT_EQ(timesShown(MCChangeOutcome::kNotFound), 1);
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);

    auto layouts = entry->layouts();
    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    settle();
    ASSERT_EQ(nav->topViewController(), entry);
    ASSERT_TRUE(testenv::runUntil([&] { return entry->layouts() > layouts; }));
    first.reset();
    auto other = typeAmount("480");
    ASSERT_TRUE(other);
    typeOn(*other->keyBoard(), "13900004444");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_FALSE(asked()) << "another diner waited on the first diner's send";
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u) << "not sent at once";
    EXPECT_EQ(recordsTo("13900004444"), 1u);
    auto receipt = std::dynamic_pointer_cast<MCReturnCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->phone, "13900004444");

    // The first diner's send is still unknown: asked before it goes again.
    layouts = entry->layouts();
    nav->popToViewController(entry, false);
    settle();
    ASSERT_TRUE(testenv::runUntil([&] { return entry->layouts() > layouts; }));
    auto again = typeAmount("480");
    ASSERT_TRUE(again);
    typeOn(*again->keyBoard(), kPhone);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    EXPECT_TRUE(asked()) << "the first diner's earlier send was not checked";
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    testenv::advance(1);
}

} // namespace sendcouponstopped
