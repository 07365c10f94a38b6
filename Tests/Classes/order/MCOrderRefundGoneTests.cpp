// A refund whose answer comes after its screen has gone (the window was given
// a new root meanwhile, the session going on or ended by a sign-out):
// whatever the answer, a lost one included, its busy HUD is taken down, and
// nothing is pushed on the new root.

#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"

using namespace minusdish;

namespace {

constexpr const char* kGoneRefundReducePath = "/order/entReduceDishes.action";

class MCOrderRefundGoneTest : public MinusDishTest {
protected:
    // The refund screen of a paid order after two of its dishes were
    // reduced, with the suggested amount in.
    std::shared_ptr<MCOrderRefundVC> openRefund(const std::string& id) {
        openReduce(order(id, {line("A", "面线糊", 1200, 2), line("B", "五香卷", 400, 1)}, 2000, 0, 2800, 0));
        minus("面线糊");
        minus("五香卷");
        submit();
        testenv::advance(1);
        submit();
        testenv::advance(0.5);
        auto vc = topAs<MCOrderRefundVC>();
        if (vc) settle();
        return vc;
    }
};

TEST_F(MCOrderRefundGoneTest, AnAnswerAfterANewRootStillTakesTheHudDown) {
    struct Case {
        const char* name;
        Json reply;
        // The session ends with the new root (a sign-out): the answer then
        // reaches nothing of the screen's, and only the end of its request
        // can take the HUD down.
        bool signedOut;
    };
    const Case cases[] = {
        {"refunded", {{"returnCode", "00"}}, false},
        {"refused with a reason", {{"returnCode", "20"}, {"returnMsg", "顾客余额不足"}}, false},
        {"order changed", {{"returnCode", "03"}}, false},
        {"server error", {{"status", 500}}, false},
        {"answer lost", {{"returnCode", "00"}, {"loseReply", "reset"}}, false},
        {"refunded after a sign-out", {{"returnCode", "00"}}, true},
        {"answer lost after a sign-out", {{"returnCode", "00"}, {"loseReply", "reset"}}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (n > 0) {
            // The session of the last case may have ended.
            ASSERT_TRUE(signInOneStoreBoss());
            ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isDistinguishTable = true; }));
        }
        auto refund = openRefund("G17" + std::to_string(n++));
        ASSERT_TRUE(refund) << "the refund screen opens";
        ASSERT_FALSE(refund->amountTextField()->text().empty());
        ProgressHud::resetLogForTesting();
        Json held = c.reply;
        held["delayMs"] = 600000;
        held["times"] = 1;
        sim->overridePath(kGoneRefundReducePath, held);
        uitest::tap(*refund->submitBtn());
        ASSERT_FALSE(ProgressHud::log().empty());
        const auto busy = ProgressHud::log().back();
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kGoneRefundReducePath));
        EXPECT_EQ(busy->host, window.get());

        // A new root, and the old screens go.
        if (c.signedOut) MCAccount::invalid();
        const std::weak_ptr<MCOrderRefundVC> weakRefund = refund;
        refund.reset();
        detail.reset();
        reduce.reset();
        root = std::make_shared<MCBaseVC>();
        auto fresh = std::make_shared<KQNavigationController>(root);
        window->setRootViewController(fresh);
        nav = fresh;
        testenv::runUntilIdle();
        ASSERT_TRUE(weakRefund.expired()) << "the refund screen has gone";
        EXPECT_FALSE(busy->hiddenAt) << "taken down by the answer, not before";

        sim->release();
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kGoneRefundReducePath).size() == 1 && busy->hiddenAt; }))
            << "the busy HUD of the gone screen stays";
        settle(2);
        EXPECT_TRUE(busy->hiddenAt);
        EXPECT_FALSE(ProgressHud::HUDForView(*window)) << "a HUD is left on the window";
        EXPECT_EQ(nav->topViewController(), root) << "nothing is pushed on the new root";
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        sim->clearOverride(kGoneRefundReducePath);
    }
}

} // namespace
