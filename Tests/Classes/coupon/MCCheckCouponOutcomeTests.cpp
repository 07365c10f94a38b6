// 确认验券 when the server's answer does not come: lost after the server used
// the coupons, lost before, held past the time-out, given up by the staff at
// the slow-network notice; and failures without an answer of the server's
// (no network, an error page), after which the screen stays with its desk.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/coupon/MCCheckCouponSuccessVC.h"
#include "Classes/coupon/MCTableCouponVC.h"
#include "Classes/kits/KQWindowWait.h"
#include "Platform/Foundation/Reachability.h"
#include "Tests/Classes/coupon/CheckCouponFlowFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/WayOut.h"

#include <algorithm>
#include <tuple>

namespace {

using namespace checkcouponflow;

constexpr const char* kCouponQueryPath = "/web/catering/checkCoupons.action";

class CheckCouponOutcomeTest : public CheckCouponFlowTest {
protected:
    void TearDown() override {
        Reachability::setOverrideForTesting(std::nullopt);
        CheckCouponFlowTest::TearDown();
    }
    // The desk screen for the diner 13900000001, a room typed in place of the
    // hall desk the server suggested (A3).
    std::shared_ptr<MCTableCouponVC> deskScreen() {
        setDeskDistinction(true);
        typeOnKeypad("13900000001");
        list = result();
        if (!list) return nullptr;
        uitest::tap(*list->viewpagerBtn());
        auto desk = top<MCTableCouponVC>();
        if (!desk) return nullptr;
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        desk->roomNameTextField()->setText("包间2");
        uitest::tap(*desk->roomChooseBtn());
        desk->roomNameTextField()->resignFirstResponder();
        sim->clearRequests();
        return desk;
    }
    // The plain screen for the coupon code of C104.
    std::shared_ptr<MCCheckCouponTableVC> plainScreen() {
        setDeskDistinction(false);
        typeOnKeypad("8801000104");
        list = result();
        if (!list) return nullptr;
        uitest::tap(*list->singleBtn());
        auto plain = top<MCCheckCouponTableVC>();
        sim->clearRequests();
        return plain;
    }
    void expectDeskKept(const MCTableCouponVC& desk) {
        EXPECT_EQ(nav->topViewController().get(), &desk) << "the screen stays";
        EXPECT_TRUE(desk.roomChooseBtn()->isSelected());
        EXPECT_FALSE(desk.hallChooseBtn()->isSelected());
        EXPECT_EQ(desk.roomNameTextField()->text(), "包间2");
        EXPECT_EQ(desk.hallNameTextField()->text(), "A3");
        EXPECT_FALSE(desk.isVerifying()) << "free for another confirm";
    }
    // Verifications the server carried out (answered "00" by its route,
    // whether or not the answer reached the phone).
    std::size_t verificationsMade() const {
        const auto sent = sim->requestsTo(kVerifyPath);
        return static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(), [](const Json& r) {
            return r.value("returnCode", "") == "00";
        }));
    }
    std::size_t receipts() const {
        const auto screens = nav->viewControllers();
        return static_cast<std::size_t>(std::count_if(screens.begin(), screens.end(), [](const auto& vc) {
            return dynamic_cast<MCCheckCouponSuccessVC*>(vc.get()) != nullptr;
        }));
    }
    bool shown(const std::string& text) const {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::shared_ptr<MCCheckCouponDetailVC> list;
};

// The answer is lost on the way back after the server used the coupons: the
// coupons are asked for as the list asked, found used, and the receipt shows
// once; nothing is sent again. On either screen.
// The answer lost after its head, or with no byte of it (which the HTTP
// stack would answer by verifying again).
class LostAfterTheCouponsWereUsed : public CheckCouponOutcomeTest,
                                    public ::testing::WithParamInterface<std::tuple<bool, const char*>> {};

TEST_P(LostAfterTheCouponsWereUsed, ShowsTheReceiptOnce) {
    const bool withDesk = std::get<0>(GetParam());
    const char* loss = std::get<1>(GetParam());
    std::shared_ptr<MCCheckCouponTableVC> screen;
    if (withDesk) screen = deskScreen();
    else screen = plainScreen();
    ASSERT_TRUE(screen);
    sim->overridePath(kVerifyPath, {{"loseReply", loss}, {"times", 1}});
    uitest::tap(*screen->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_TRUE(shown(MCChangeOutcome::kChecking));
    EXPECT_FALSE(shown("验券失败"));
    EXPECT_EQ(receipts(), 1u) << "the receipt shows once";
    auto receipt = std::dynamic_pointer_cast<MCCheckCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->deskName, withDesk ? "包间2" : "");
    EXPECT_EQ(sim->requestsTo(kVerifyPath).size(), 1u) << "nothing sent again";
    EXPECT_EQ(verificationsMade(), 1u);
    EXPECT_EQ(sim->requestsTo(kCouponQueryPath).size(), 1u) << "one check, by the list's own query";
    EXPECT_FALSE(screen->isVerifying());
    EXPECT_TRUE(list->needsReload()) << "the list asks anew when it shows";
}

INSTANTIATE_TEST_SUITE_P(Screens, LostAfterTheCouponsWereUsed,
                         ::testing::Combine(::testing::Values(true, false), ::testing::Values("close", "reset")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "WithDesk" : "WithoutDesk") + "_" +
                                    std::get<1>(info.param);
                         });

// The answer does not come and the coupons are still usable when asked (the
// server refused and the answer was lost; or it held the verification past
// the time-out, or past the staff's 不再等待, and carried it out, or refused
// it, later): 未查到, the screen stays with its desk, and the next confirm
// asks the coupons first. When the server has used the coupons by then, the
// receipt shows without a second verification. However the wait ended, the
// lost verification may still arrive: 未查到 says so, and a retry that still
// finds the coupons usable asks before it sends (继续).
struct NotFoundCase {
    const char* name;
    Json override;
    enum Wait { Answer, TimeOut, WayOut } wait;
    bool serverActsLate;
};

class NotFoundThenRetry : public CheckCouponOutcomeTest, public ::testing::WithParamInterface<NotFoundCase> {};

TEST_P(NotFoundThenRetry, KeepsTheDeskAndChecksBeforeSending) {
    const NotFoundCase& c = GetParam();
    auto desk = deskScreen();
    ASSERT_TRUE(desk);
    sim->overridePath(kVerifyPath, c.override);
    uitest::tap(*desk->confirmBtn());
    if (c.wait != NotFoundCase::Answer) {
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kVerifyPath).empty(); }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        EXPECT_EQ(uitest::lastHudText(), MCChangeOutcome::kSlow);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        ASSERT_TRUE(stop) << "不再等待 on the HUD";
        if (c.wait == NotFoundCase::WayOut) {
            uitest::tap(*stop);
            testenv::advance(0.5);
            EXPECT_EQ(uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop), nullptr);
            EXPECT_FALSE(desk->isVerifying()) << "the window is free";
        } else {
            testenv::advance(kMCHttpDefaultTimeout - MCChangeOutcome::kWayOutSeconds);
        }
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_TRUE(shown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
    EXPECT_FALSE(shown("验券失败"));
    EXPECT_EQ(sim->requestsTo(kCouponQueryPath).size(), 1u) << "checked once";
    testenv::advance(3);
    expectDeskKept(*desk);
    EXPECT_EQ(receipts(), 0u);

    sim->release(); // the held verification is carried out (or refused) now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(verificationsMade(), c.serverActsLate ? 1u : 0u);
    uitest::tap(*desk->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    const bool asks = !c.serverActsLate; // still usable, and the first may still arrive
    EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr, asks)
        << ::testing::PrintToString(uitest::visibleTexts(*window));
    if (asks) {
        EXPECT_EQ(sim->requestsTo(kVerifyPath).size(), 1u) << "nothing sent before the answer";
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion), nullptr);
    }
    EXPECT_EQ(sim->requestsTo(kCouponQueryPath).size(), 2u) << "the retry asked first";
    EXPECT_EQ(sim->requestsTo(kVerifyPath).size(), c.serverActsLate ? 1u : 2u);
    EXPECT_EQ(verificationsMade(), 1u) << "the coupons are used once";
    EXPECT_EQ(receipts(), 1u);
    auto receipt = std::dynamic_pointer_cast<MCCheckCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->deskName, "包间2");
}

INSTANTIATE_TEST_SUITE_P(
    Waits, NotFoundThenRetry,
    ::testing::Values(
        NotFoundCase{"RefusedAnswerLost", {{"returnCode", "03"}, {"loseReply", "close"}, {"times", 1}},
                     NotFoundCase::Answer, false},
        NotFoundCase{"TimedOutThenCarriedOut", {{"delayMs", 600000}, {"times", 1}}, NotFoundCase::TimeOut, true},
        NotFoundCase{"StoppedWaitingThenCarriedOut", {{"delayMs", 600000}, {"times", 1}}, NotFoundCase::WayOut,
                     true},
        NotFoundCase{"StoppedWaitingThenRefused", {{"returnCode", "03"}, {"delayMs", 600000}, {"times", 1}},
                     NotFoundCase::WayOut, false}),
    [](const auto& info) { return std::string(info.param.name); });

// 确认验券 held, 不再等待 (未查到: the coupon is still usable), and the staff
// leave the screen; the server uses the coupon late. Chosen again from the
// coupon list (the same list, or a new one for the code typed again), the
// coupon's verification is found out before anything is sent: the receipt,
// not 验券失败 over the staff's own success.
class VerifiedAgainAfterLeaving : public CheckCouponOutcomeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VerifiedAgainAfterLeaving, ShowsTheReceiptAndSendsNothing) {
    const bool typedAgain = GetParam();
    auto plain = plainScreen(); // C104 by its code
    ASSERT_TRUE(plain);
    auto first = list;
    sim->overridePath(kVerifyPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*plain->confirmBtn());
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kVerifyPath).empty(); }));
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_TRUE(shown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
    testenv::advance(3);

    // Left: back to the list, which asks anew (the coupon still usable), or
    // further back to the keypad.
    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    testenv::advance(1);
    ASSERT_EQ(result(), first);
    plain.reset();
    if (typedAgain) {
        uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
        testenv::advance(1);
        ASSERT_EQ(nav->topViewController(), entry);
        typeOnKeypad("8801000104");
        list = result();
        ASSERT_TRUE(list);
        ASSERT_NE(list, first);
    }
    first.reset();
    testenv::runUntilIdle();

    // The server uses the coupon now.
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return verificationsMade() == 1; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());

    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    EXPECT_EQ(list->singleBtn()->currentTitleText(), "确定(共1张)") << "still offered, as asked before it was used";
    uitest::tap(*list->singleBtn());
    auto again = top<MCCheckCouponTableVC>();
    ASSERT_TRUE(again);
    uitest::tap(*again->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_TRUE(sim->requestsTo(kVerifyPath).empty()) << "verified again over a late success";
    EXPECT_EQ(sim->requestsTo(kCouponQueryPath).size(), 1u) << "found out by the coupon list's query";
    EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion), nullptr)
        << "found: nothing to ask";
    EXPECT_FALSE(shown("验券失败"));
    EXPECT_EQ(receipts(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MCCheckCouponSuccessVC>(nav->topViewController())) << "the receipt shows";
    EXPECT_FALSE(again->isVerifying());
    testenv::advance(3);
    EXPECT_FALSE(KQWindowHasHud(*window)) << "the busy HUD is gone";
}

INSTANTIATE_TEST_SUITE_P(Lists, VerifiedAgainAfterLeaving, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CodeTypedAgain" : "SameList"; });

// A verification belongs to its coupons, not to the desk it names: 确认验券
// held for the diner 13900000001 at 包间2, 不再等待 (未查到, it may still
// arrive), back to the keypad. Another coupon (8801000201, another diner's)
// at the same 包间2 is sent at once; the same coupons confirmed again at another
// desk (the hall's A3) check them first and ask before sending again.
TEST_F(CheckCouponOutcomeTest, AVerificationBelongsToItsCouponsNotToItsDesk) {
    auto desk = deskScreen();
    ASSERT_TRUE(desk);
    sim->overridePath(kVerifyPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*desk->confirmBtn());
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kVerifyPath).empty(); }));
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(shown(MCChangeOutcome::kNotFound));
    testenv::advance(3);
    desk.reset();

    struct Case {
        const char* name;
        const char* typed; // the diner's number, or a coupon's code
        bool code;
        bool room; // at 包间2, else at the hall's A3
        bool asks;
    };
    const Case cases[] = {
        {"other coupons at the same desk", "8801000201", true, true, false},
        {"the same coupons at another desk", "13900000001", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popToViewController(entry, false);
        testenv::runUntilIdle();
        list.reset();
        typeOnKeypad(c.typed);
        list = result();
        ASSERT_TRUE(list);
        if (c.code) {
            uitest::tap(uitest::present(list->singleTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)),
                                        "the coupon's row"));
            uitest::tap(*list->singleBtn());
        } else {
            uitest::tap(*list->viewpagerBtn());
        }
        auto next = top<MCTableCouponVC>();
        ASSERT_TRUE(next);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        if (c.room) {
            next->roomNameTextField()->setText("包间2");
            uitest::tap(*next->roomChooseBtn());
            next->roomNameTextField()->resignFirstResponder();
        } else {
            ASSERT_TRUE(next->hallChooseBtn()->isSelected());
            ASSERT_EQ(next->hallNameTextField()->text(), "A3");
        }
        sim->clearRequests();
        uitest::tap(*next->confirmBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        const bool asked = uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr;
        EXPECT_EQ(asked, c.asks) << (c.asks ? "sent again without checking the coupons"
                                            : "the other coupons waited on the desk's earlier verification");
        EXPECT_EQ(!sim->requestsTo(kCouponQueryPath).empty(), c.asks) << "the coupons asked before the send";
        EXPECT_EQ(sim->requestsTo(kVerifyPath).size(), c.asks ? 0u : 1u);
        if (!c.asks && !sim->requestsTo(kVerifyPath).empty()) {
            EXPECT_EQ(sim->requestsTo(kVerifyPath)[0]["params"].value("deskNo", ""), "包间2") << "not the same desk";
        }
        if (asked) {
            uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
            testenv::advance(1);
            EXPECT_TRUE(sim->requestsTo(kVerifyPath).empty());
        }
        testenv::advance(3);
    }
}

// Failures without an answer of the server's: "验券失败", and the screen stays
// with its desk choice for another try (a refusal of the server's goes back
// to the list, see the flow tests).
class FailureWithoutAnAnswer : public CheckCouponOutcomeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailureWithoutAnAnswer, KeepsTheDeskChoice) {
    const bool offline = GetParam();
    auto desk = deskScreen();
    ASSERT_TRUE(desk);
    if (offline) Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    else sim->overridePath(kVerifyPath, {{"status", 500}, {"times", 1}});
    uitest::tap(*desk->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.1);
    EXPECT_EQ(uitest::lastHudText(), "验券失败");
    testenv::advance(2);
    expectDeskKept(*desk);
    EXPECT_EQ(verificationsMade(), 0u);

    Reachability::setOverrideForTesting(std::nullopt);
    uitest::tap(*desk->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(verificationsMade(), 1u);
    EXPECT_EQ(receipts(), 1u) << "the next confirm verifies";
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureWithoutAnAnswer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoNetwork" : "ServerError"; });

} // namespace
