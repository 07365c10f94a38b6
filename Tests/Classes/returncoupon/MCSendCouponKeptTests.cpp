// 返券 whose outcome is unknown belongs to the diner's number, and outlives
// the program: while a send to one number may still arrive, a send of the
// same amount to another number goes at once; a send held while the program
// is killed is found out at the next start, or at the next sign-in after a
// sign-out (named when made; said once when not, and the next send to that
// number asks first).

#include "Tests/Classes/core/ProgramRestart.h"
#include "Tests/Classes/returncoupon/ReturnCouponScreenFixture.h"
#include "Tests/support/FoundCard.h"
#include "Tests/support/Require.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCKeptCreations.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/support/WayOut.h"

#include <algorithm>

namespace sendcouponkept {

constexpr const char* kPhone = "13900005555";
constexpr const char* kOtherPhone = "13900006666";

class SendCouponKeptTest : public ReturnCouponScreenTest {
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

    // The entry, then the send screen for 480 over the demo store's rules.
    std::shared_ptr<MCSendCouponVC> sendScreen() {
        if (!openEntry()) return nullptr;
        return typeAmount("480");
    }
    // The send to `phone` held by the server, and the wait stopped.
    void sendHeldThenStopWaiting(MCSendCouponVC& send, const std::string& phone, Json held) {
        held["delayMs"] = 600000;
        held["times"] = 1;
        sim->overridePath(kSendPath, held);
        typeOn(*send.keyBoard(), phone);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; })) << "the server holds the send";
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    }
    static std::size_t recordsTo(const std::string& phone) {
        const Json records = sim->state("/couponStores/E1001/records");
        if (!records.is_array()) return 0;
        return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const Json& r) {
            return r.value("linkmanTel", "") == phone;
        }));
    }
    bool asked() const { return uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr; }
    // Back to the entry and the same amount again: a send screen afresh.
    std::shared_ptr<MCSendCouponVC> sendScreenAgain() {
        const auto layouts = entry->layouts();
        nav->popToViewController(entry, false);
        settle();
        EXPECT_TRUE(testenv::runUntil([&] { return entry->layouts() > layouts; }));
        return typeAmount("480");
    }
};

// The first send may still arrive; the same amount to another diner is not
// that send: it goes at once, with no question, and is made.
TEST_F(SendCouponKeptTest, ASendToAnotherNumberGoesAtOnceWhileTheFirstMayStillArrive) {
    signInAs(MCLoginTypeBoss, 0);
    auto first = sendScreen();
    ASSERT_TRUE(first);
    sim->clearRequests();
    ASSERT_NO_FATAL_FAILURE(sendHeldThenStopWaiting(*first, kPhone, Json::object()));
    const auto texts = uitest::hudTexts();
    ASSERT_NE(std::find(texts.begin(), texts.end(), MCChangeOutcome::kNotFound), texts.end());
    first.reset();

    auto other = sendScreenAgain();
    ASSERT_TRUE(other);
    typeOn(*other->keyBoard(), kOtherPhone);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_FALSE(asked());
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u) << "sent at once";
    EXPECT_EQ(recordsTo(kOtherPhone), 1u);
    EXPECT_EQ(recordsTo(kPhone), 0u) << "the first is still held";
    EXPECT_TRUE(std::dynamic_pointer_cast<MCReturnCouponSuccessVC>(nav->topViewController()));
}

class SendCouponRestartTest : public SendCouponKeptTest {
protected:
    ProgramRestart program{*sim};
};

// Killed while 返券 waits. Made meanwhile: the next start names the number on
// the card that stays until read, sends nothing and forgets it. Not made: the
// next start says once on that card that it may still arrive, and the next
// send to that number asks first.
TEST_F(SendCouponRestartTest, AReturnLeftUnknownByTheProgramsEndIsFoundAtTheNextStart) {
    struct Case {
        const char* name;
        bool made;
        const char* phone;
    };
    const Case cases[] = {{"made meanwhile", true, "13900005555"}, {"never made", false, "13900005556"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kPhone = c.phone;
        signInAs(MCLoginTypeBoss, 0);
        auto send = sendScreen();
        ASSERT_TRUE(send);
        const auto before = recordsTo(kPhone);
        Json held = {{"delayMs", 600000}, {"times", 1}};
        if (!c.made) held["returnCode"] = "01";
        sim->overridePath(kSendPath, held);
        typeOn(*send->keyBoard(), kPhone);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
        ASSERT_TRUE(MCKeptCreations::kept(*MCRecordKey::returnCoupon(kPhone))) << "kept before the request went";
        send.reset();
        entry.reset();
        nav.reset();
        ProgramRestart::kill(window.get());
        sim->release(); // nobody hears the answer
        if (c.made) {
            ASSERT_TRUE(testenv::runUntil([&] { return recordsTo(kPhone) == before + 1; }));
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(program.start());
        const std::string notFound = "上次提交的返券未查到：" + kPhone + "，上次请求可能仍会到达";
        if (c.made) {
            EXPECT_TRUE(foundcard::staysUntilRead("上次提交的返券已完成：" + kPhone));
            EXPECT_FALSE(MCKeptCreations::kept(*MCRecordKey::returnCoupon(kPhone))) << "found once";
        } else {
            EXPECT_TRUE(foundcard::staysUntilRead(notFound));
            ASSERT_NO_FATAL_FAILURE(program.start());
            testenv::advance(1);
            EXPECT_FALSE(foundcard::showing("上次提交的返券")) << "said once";
        }
        EXPECT_TRUE(sim->requestsTo(kSendPath).empty()) << "nothing sent again";
        EXPECT_EQ(recordsTo(kPhone), before + (c.made ? 1 : 0));
        program.quit();
        if (c.made) continue;

        // The next send to that number, after a sign-in of the same boss,
        // asks first.
        signInAs(MCLoginTypeBoss, 0);
        auto again = sendScreen();
        ASSERT_TRUE(again);
        typeOn(*again->keyBoard(), kPhone);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        ASSERT_TRUE(asked()) << ::testing::PrintToString(uitest::visibleTexts(*window));
        EXPECT_TRUE(sim->requestsTo(kSendPath).empty());
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u);
        EXPECT_EQ(recordsTo(kPhone), before + 1);
        EXPECT_FALSE(MCKeptCreations::kept(*MCRecordKey::returnCoupon(kPhone)));
    }
}

// Killed while 返券 waits, the boss signed out before the next start: the
// start has nobody to tell, and the next sign-in of the same boss to the
// same store finds the send out as a start would: made, the number named
// once and forgotten; not made, said once that it may still arrive, and kept.
TEST_F(SendCouponRestartTest, AReturnKeptOverASignOutIsFoundAtTheNextSignIn) {
    struct Case {
        const char* name;
        bool made;
        const char* phone;
        const char* said; // before the number
        const char* after; // after it
    };
    const Case cases[] = {{"made meanwhile", true, "13900005557", "上次提交的返券已完成：", ""},
                          {"never made", false, "13900005558", "上次提交的返券未查到：", "，上次请求可能仍会到达"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string phone = c.phone;
        signInAs(MCLoginTypeBoss, 0);
        auto send = sendScreen();
        ASSERT_TRUE(send);
        const auto before = recordsTo(phone);
        Json held = {{"delayMs", 600000}, {"times", 1}};
        if (!c.made) held["returnCode"] = "01";
        sim->overridePath(kSendPath, held);
        typeOn(*send->keyBoard(), phone);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
        ASSERT_TRUE(MCKeptCreations::kept(*MCRecordKey::returnCoupon(phone)));
        send.reset();
        entry.reset();
        nav.reset();
        ProgramRestart::kill(window.get());
        MCAccount::invalid(); // signed out
        sim->release(); // nobody hears the answer
        if (c.made) {
            ASSERT_TRUE(testenv::runUntil([&] { return recordsTo(phone) == before + 1; }));
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        ASSERT_NO_FATAL_FAILURE(program.start());
        EXPECT_TRUE(uitest::hudTexts().empty()) << "nobody signed in: nothing to tell";

        signInAs(MCLoginTypeBoss, 0);
        NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
        }
        // Named on the card that stays until read.
        EXPECT_TRUE(foundcard::staysUntilRead(c.said + phone + c.after));
        EXPECT_EQ(MCKeptCreations::kept(*MCRecordKey::returnCoupon(phone)).has_value(), !c.made) << "forgotten once found";
        EXPECT_TRUE(sim->requestsTo(kSendPath).empty()) << "nothing sent again";
        EXPECT_EQ(recordsTo(phone), before + (c.made ? 1 : 0));
        program.quit();
        sim->clearOverride(kSendPath);
    }
}

} // namespace sendcouponkept
