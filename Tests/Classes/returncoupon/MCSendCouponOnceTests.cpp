// 返券 sent by the keypad's next key, and the same key (or a direct call of
// its handler) reached again while that send waits for its answer, with the
// same number or another: one request goes out, for the first number, and
// its receipt names that number.

#include "Classes/coupon/MCCouponKeyBoard.h"
#include "Classes/returncoupon/MCReturnCouponSuccessVC.h"
#include "Classes/returncoupon/MCSendCouponVC.h"
#include "Platform/Foundation/NSDate.h"
#include "Tests/Classes/returncoupon/ReturnCouponScreenFixture.h"

namespace sendcoupononce {

class SendCouponOnceTest : public ReturnCouponScreenTest {
protected:
    void SetUp() override {
        ReturnCouponScreenTest::SetUp();
        NSDate::setNowForTesting(NSDate::dateWithTimeIntervalSince1970(1797233400.0));
    }
    void TearDown() override {
        ReturnCouponScreenTest::TearDown();
        NSDate::clearNowForTesting();
    }
};

TEST_F(SendCouponOnceTest, ASecondSendWhileOneRunsSendsNothing) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"the same number", "13900001234"},
        {"another number", "13900005678"},
    };
    for (const auto& [what, second] : cases) {
        SCOPED_TRACE(what);
        signInAs(MCLoginTypeBoss, 0);
        const Json rules = Json::array({{{"id", "A"}, {"amount", "100"}, {"couponContent", "10"}, {"isDeleted", "0"}}});
        sim->overridePath(kActivityPath, {{"json", {{"returnCode", "00"},
                                                    {"data", {{"status", "1"}, {"deadlineDay", "15"}, {"rules", rules}}}}}});
        ASSERT_TRUE(openEntry());
        auto send = typeAmount("300");
        ASSERT_TRUE(send);
        sim->clearRequests();
        sim->overridePath(kSendPath, {{"delayMs", 600000}, {"times", 1}});
        typeOn(*send->keyBoard(), "13900001234");
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kSendPath).empty(); }));
        ASSERT_TRUE(send->isSending());

        // The next key's handler again, as a key press reaches it past the
        // busy HUD.
        MCCouponKeyBoard& pad = *send->keyBoard();
        send->nextClick(pad, *pad.keyWithTag(12), second);
        testenv::advance(1);
        EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "sent twice";

        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u);
        const Json params = Json::parse(sim->requestsTo(kSendPath).front()["params"].value("params", "null"));
        ASSERT_TRUE(params.is_object());
        for (const auto& line : params["data"]) EXPECT_EQ(line.value("linkman_tel", ""), "13900001234");
        auto receipt = top<MCReturnCouponSuccessVC>();
        ASSERT_TRUE(receipt) << "the outcome shows";
        EXPECT_EQ(receipt->phone, "13900001234");
        for (const auto& line : receipt->sendCoupons) {
            ASSERT_TRUE(line);
            EXPECT_EQ(line->linkman_tel.value_or(""), "13900001234") << "the receipt's lines name another number";
        }
        EXPECT_FALSE(send->isSending());
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
        sim->clearOverride(kSendPath);
    }
}

} // namespace sendcoupononce
