// A manager that answers before its call returns (no network: the request is
// refused before anything is sent) returns no request, as when nothing was
// sent at all; the screen tells the two apart. The answer's message shows
// for its time instead of being taken down with the busy HUD, and the next
// try is not refused as one still under way. 收款 and the order list's row
// actions.

#include "Classes/order/MCGatheringVC.h"
#include "Platform/Foundation/Reachability.h"
#include "Tests/Classes/order/OrderScreensTestFixture.h"

#include <functional>

namespace {

constexpr const char* kAtOnceLeavePath = "/order/entRockOver.action";
constexpr const char* kAtOnceDeclinePath = "/order/updateGrantStatus.action";
constexpr const char* kAtOnceCodePath = "/order/qrCode.action";

class AnsweredAtOnceTest : public OrderScreensTest {
protected:
    void TearDown() override {
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        OrderScreensTest::TearDown();
    }

    // The row's cell of the order, scrolled into sight (nullptr: not listed).
    MCOrderIndexCell* rowOf(const std::string& orderId) {
        const auto& rows = list->dataSource();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->orderInfo()->orderId == orderId) return cellAt(*list->tableView(), static_cast<NSInteger>(i));
        return nullptr;
    }

    // The latest HUD that came up with the text.
    static std::shared_ptr<ProgressHud::LogEntry> busyHud(const std::string& working) {
        std::shared_ptr<ProgressHud::LogEntry> found;
        for (const auto& entry : ProgressHud::log())
            if (!entry->texts.empty() && entry->texts.front() == working) found = entry;
        return found;
    }

    // The action started without a network: its busy HUD turned into the
    // failure at once and shows it for `seconds`, then goes.
    static void expectFailureShown(const std::string& working, const std::string& failure, double seconds) {
        const auto hud = busyHud(working);
        ASSERT_TRUE(hud) << "no busy HUD " << working;
        EXPECT_EQ(hud->texts, (std::vector<std::string>{working, failure}));
        EXPECT_EQ(hud->hideDelay, std::optional<double>(seconds));
        EXPECT_FALSE(hud->hiddenAt) << "the failure was taken down as if nothing had been sent";
        testenv::advance(seconds + 0.5);
        EXPECT_TRUE(hud->hiddenAt) << "the failure stays";
    }
};

TEST_F(AnsweredAtOnceTest, RowActionsWithoutANetworkSayTheyFailedAndCanBeTriedAgain) {
    ASSERT_GE(list->dataSource().size(), 2u);
    struct Case {
        const char* name;
        std::string orderId;
        bool left;
        const char* path;
        const char* working;
        const char* failure;
        double seconds;
    };
    const Case cases[] = {
        {"leave", "201612140004", false, kAtOnceLeavePath, "执行离店操作中，请稍候...", "离店操作失败，请稍候再试", 0.65},
        {"decline the member price", "201612140005", true, kAtOnceDeclinePath, "正在提交，请稍候!",
         "提交失败,请稍候重试!", 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        MCOrderIndexCell* row = rowOf(c.orderId);
        ASSERT_TRUE(row);
        Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
        (c.left ? row->leftBtn() : row->rightBtn())->sendActionsForControlEvents(UIControlEventTouchUpInside);
        expectFailureShown(c.working, c.failure, c.seconds);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(sim->requestsTo(c.path).empty());

        // With the network back the same action goes out: the one that
        // failed no longer counts as under way.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        sim->overridePath(c.path, {{"returnCode", "01"}, {"times", 1}});
        row = rowOf(c.orderId);
        ASSERT_TRUE(row);
        (c.left ? row->leftBtn() : row->rightBtn())->sendActionsForControlEvents(UIControlEventTouchUpInside);
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(c.path).size() == 1; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }
}

TEST_F(AnsweredAtOnceTest, CollectingWithoutANetworkSaysItFailedAndCanBeTriedAgain) {
    MCGatheringVC::registerStoryboard();
    auto vc = std::make_shared<MCGatheringVC>();
    auto order = std::make_shared<MCOrderInfo>();
    order->orderId = std::string("201612140001");
    order->unPayAmount = NSNumber(1200);
    vc->setOrderInfo(order);
    nav->pushViewController(vc, false);
    testenv::advance(1);
    ASSERT_EQ(vc->amount()->text(), "12.00");

    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    uitest::tap(*vc->gatheringBtn());
    expectFailureShown("正在生成二维码，请稍候!", "生成二维码失败，请稍候重试!", 1.5);
    EXPECT_EQ(nav->topViewController(), vc);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kAtOnceCodePath).empty());

    // With the network back the next 收款 goes out (refused here, so the
    // screen stays).
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    sim->overridePath(kAtOnceCodePath, {{"returnCode", "99"}, {"times", 1}});
    EXPECT_EQ(uitest::tap(*vc->gatheringBtn()), vc->gatheringBtn()) << "nothing covers the button any more";
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kAtOnceCodePath).size() == 1; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    EXPECT_EQ(nav->topViewController(), vc);
}

} // namespace
