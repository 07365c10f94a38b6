// A verification of several coupons at a desk whose answer is lost while the
// server used none of them: meanwhile another till used one (the coupons
// asked again are some used and some usable, which no verification of these
// coupons leaves), or the coupons cannot be asked. Neither is the receipt nor
// 未查到: the screen cannot tell, says what the coupons are now, and the next
// 确认验券 asks again and verifies nothing.

#include "Classes/core/MCChangeOutcome.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/coupon/CheckCouponParam.h"
#include "Classes/coupon/MCCheckCouponSuccessVC.h"
#include "Classes/coupon/MCTableCouponVC.h"
#include "Tests/Classes/coupon/CheckCouponFlowFixture.h"

#include <algorithm>

namespace couponjudgement {

using namespace checkcouponflow;

constexpr const char* kCouponQueryPath = "/web/catering/checkCoupons.action";

class CouponVerifyJudgementTest : public CheckCouponFlowTest {};

TEST_F(CouponVerifyJudgementTest, SomeCouponsUsedOrNoneReadableIsNeitherTheReceiptNorNotFound) {
    struct Case {
        const char* what;
        bool oneUsedElsewhere; // another till uses one of them while the verification is held
        bool queryFails;       // the coupons cannot be asked
        std::string said;      // what the screen says (and what the coupons are now)
    };
    const std::vector<Case> cases = {
        // The server answered with coupons neither all used nor all usable:
        // no network fault is claimed.
        {"one of them used at another till", true, false, MCChangeOutcome::kCannotTellAnswered},
        {"the coupons cannot be asked", false, true, MCChangeOutcome::kCannotTell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        auto account = MCAccount::currentAccount();
        account->loginType = MCLoginTypeBoss;
        ASSERT_TRUE(account->save());
        MCCouponManager::resetForTesting();
        nav->popToViewController(entry, false);
        testenv::advance(1);
        setDeskDistinction(true);
        typeOnKeypad("13900000001");
        auto list = result();
        ASSERT_TRUE(list);
        uitest::tap(*list->viewpagerBtn());
        auto desk = top<MCTableCouponVC>();
        ASSERT_TRUE(desk);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        desk->roomNameTextField()->setText("包间2");
        uitest::tap(*desk->roomChooseBtn());
        desk->roomNameTextField()->resignFirstResponder();
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        // Held, then refused (nothing used) with the answer cut short.
        sim->overridePath(kVerifyPath, {{"delayMs", 600000}, {"returnCode", "03"}, {"loseReply", "close"}, {"times", 1}});
        uitest::tap(*desk->confirmBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kVerifyPath).empty(); }));
        const auto verified = ids(lastVerification(), "2");
        ASSERT_GE(verified.size(), 2u);
        std::string said = c.said;
        if (c.oneUsedElsewhere) {
            said += "\n优惠券现在：已使用1张，未使用" + std::to_string(verified.size() - 1) + "张";
            CheckCouponParam elsewhere;
            elsewhere.data = R"({"actkeys":[{"actkeyId":")" + verified.back() +
                             R"(","verifyType":"1","couponsType":"2","rockoverTime":"2026-12-14 11:59:00"}]})";
            std::optional<std::string> code;
            MCCouponManager::sharedInstance()->checkCoupon(MCSendPermitForTesting::permit(), elsewhere, [&](const std::string& answer) { code = answer; });
            ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
            ASSERT_EQ(code, std::optional<std::string>("00"));
        }
        if (c.queryFails) sim->overridePath(kCouponQueryPath, {{"returnCode", "99"}, {"times", 1}});
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        const auto texts = uitest::hudTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), said), texts.end()) << uitest::lastHudText();
        EXPECT_EQ(std::find(texts.begin(), texts.end(), MCChangeOutcome::kNotFound), texts.end());
        EXPECT_FALSE(std::dynamic_pointer_cast<MCCheckCouponSuccessVC>(nav->topViewController()))
            << "a verification never made is shown as made";
        EXPECT_EQ(nav->topViewController(), desk);
        EXPECT_GE(sim->requestsTo(kCouponQueryPath).size(), 1u) << "the coupons were not asked";

        // The next 确认验券 asks again first and verifies nothing.
        testenv::advance(3);
        const size_t asked = sim->requestsTo(kCouponQueryPath).size();
        const size_t verifications = sim->requestsTo(kVerifyPath).size();
        if (c.queryFails) sim->overridePath(kCouponQueryPath, {{"returnCode", "99"}, {"times", 1}});
        uitest::tap(*desk->confirmBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_GT(sim->requestsTo(kCouponQueryPath).size(), asked) << "not asked first";
        EXPECT_EQ(sim->requestsTo(kVerifyPath).size(), verifications) << "verified again without knowing";
        EXPECT_EQ(uitest::lastHudText().rfind(c.said, 0), 0u) << uitest::lastHudText();
        EXPECT_EQ(nav->topViewController(), desk);
        testenv::advance(3);
        sim->clearOverride(kVerifyPath);
        sim->clearOverride(kCouponQueryPath);
    }
}

} // namespace couponjudgement
