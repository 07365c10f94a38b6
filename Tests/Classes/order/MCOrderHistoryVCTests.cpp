// The order history against the store simulator, opened from the order
// list's history button: page 1 on opening, pull-up paging, a failed page
// asked for again, the end of the history, pull-down starting over, the
// empty history, and cells without actions.

#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Tests/Classes/order/OrderScreensTestFixture.h"

namespace {

constexpr const char* kHistoryPath = "/order/queryHistoryOrderList.action";

class MCOrderHistoryVCTest : public OrderScreensTest {
protected:
    void open() {
        ASSERT_TRUE(list->toHistoryBtn());
        list->toHistoryBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::runUntilIdle();
        vc = std::dynamic_pointer_cast<MCOrderHistoryVC>(nav->topViewController());
        ASSERT_TRUE(vc);
        settle();
    }
    void TearDown() override {
        vc.reset();
        OrderScreensTest::TearDown();
    }
    // Lets the refresh views start their loads and the replies come in.
    void settle() {
        testenv::advance(0.6);
        ASSERT_TRUE(testenv::runUntil([&] { return vc->pendingLoads() == 0; }));
        testenv::runUntilIdle();
        testenv::advance(0.6);
    }
    static void startLoading(const std::shared_ptr<KTAbstractRefreshView>& v) {
        ASSERT_TRUE(v);
        if (v->state() == KTRefreshStateNone) v->renderImage();
        v->startRefresh();
    }
    void pullUp() {
        startLoading(kt_refreshFooter(*vc->tableView()));
        settle();
    }
    void pullDown() {
        startLoading(kt_refreshHeader(*vc->tableView()));
        settle();
    }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& r : sim->requestsTo(kHistoryPath)) pages.push_back(r["params"].value("page", ""));
        return pages;
    }
    bool placeholderShown() const {
        KQLoadingHud* hud = vc->noticeHudIfMade();
        return hud && hud->status() == 4 && !hud->isHidden();
    }

    std::shared_ptr<MCOrderHistoryVC> vc;
};

TEST_F(MCOrderHistoryVCTest, PagesOnWithAFailedMiddlePageAskedForAgain) {
    // The second page fails once.
    sim->overridePath(kHistoryPath, {{"returnCode", "99"}, {"skip", 1}, {"times", 1}});
    open();
    EXPECT_EQ(vc->title(), std::optional<std::string>("历史订单"));
    EXPECT_EQ(pagesAsked(), std::vector<std::string>{"1"}); // on opening, without any touch
    ASSERT_EQ(vc->dataSource().size(), 10u);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 10);
    for (const auto& f : vc->dataSource()) EXPECT_TRUE(f->orderInfo()->isHistory());
    EXPECT_EQ(vc->pageIndex(), 2);
    EXPECT_FALSE(placeholderShown());
    const auto firstPage = orderIds(vc->dataSource());

    pullUp(); // page 2 fails: the rows stay, the counter stays
    EXPECT_EQ(uitest::lastHudText(), "加载历史订单失败,请稍候再试");
    EXPECT_NEAR(uitest::lastHudDuration(), 0.5, 0.05);
    EXPECT_EQ(orderIds(vc->dataSource()), firstPage);
    EXPECT_EQ(vc->pageIndex(), 2);

    pullUp(); // page 2 again
    ASSERT_EQ(vc->dataSource().size(), 20u);
    pullUp(); // page 3, the last (two orders)
    ASSERT_EQ(vc->dataSource().size(), 22u);
    EXPECT_EQ(vc->pageIndex(), 4);
    pullUp(); // past the end: "20", the counter stays
    EXPECT_EQ(uitest::lastHudText(), "暂无数据");
    ASSERT_EQ(vc->dataSource().size(), 22u);
    EXPECT_EQ(vc->pageIndex(), 4);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2", "3", "4"}));

    // Every history order once, newest first.
    const auto ids = orderIds(vc->dataSource());
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    for (size_t i = 1; i < vc->dataSource().size(); ++i)
        EXPECT_GE(vc->dataSource()[i - 1]->orderInfo()->createTime.value_or(""),
                  vc->dataSource()[i]->orderInfo()->createTime.value_or(""));

    // A pull-down starts over from page 1 and the next pull-up asks for page 2.
    pullDown();
    EXPECT_EQ(orderIds(vc->dataSource()), firstPage);
    EXPECT_EQ(vc->pageIndex(), 2);
    sim->clearRequests();
    pullUp();
    EXPECT_EQ(pagesAsked(), std::vector<std::string>{"2"});
    EXPECT_EQ(vc->dataSource().size(), 20u);
}

// A pull-down while a later page is on its way: that page's late reply
// belongs to the list being replaced and must not be appended to page 1.
TEST_F(MCOrderHistoryVCTest, PullDownDuringALaterPageDropsItsLateReply) {
    open();
    const auto firstPage = orderIds(vc->dataSource());
    sim->clearRequests();
    sim->overridePath(kHistoryPath, {{"delayMs", 60000}, {"times", 1}});
    startLoading(kt_refreshFooter(*vc->tableView()));
    testenv::advance(0.6);
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAsked().size() == 1; }));
    startLoading(kt_refreshHeader(*vc->tableView())); // page 1 is answered at once, page 2 still held
    testenv::advance(0.6);
    ASSERT_TRUE(testenv::runUntil([&] { return vc->pendingLoads() == 1; }));
    EXPECT_EQ(orderIds(vc->dataSource()), firstPage);
    sim->release();
    settle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(orderIds(vc->dataSource()), firstPage);
    EXPECT_EQ(vc->pageIndex(), 2);
    EXPECT_EQ(vc->pendingLoads(), 0);
}

TEST_F(MCOrderHistoryVCTest, AFailedFirstLoadIsAskedForAgainByThePullUp) {
    sim->overridePath(kHistoryPath, {{"returnCode", "99"}, {"times", 1}});
    open();
    EXPECT_EQ(uitest::lastHudText(), "加载历史订单失败,请稍候再试");
    EXPECT_TRUE(vc->dataSource().empty());
    // The notice says the load failed, not that there is no history.
    KQLoadingHud* notice = vc->noticeHudIfMade();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->status(), 3);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->textLabel()->text(), "加载失败，下拉重新加载");
    EXPECT_EQ(vc->pageIndex(), 1);
    pullUp();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(vc->dataSource().size(), 10u);
    EXPECT_FALSE(placeholderShown());
}

TEST_F(MCOrderHistoryVCTest, AnEmptyHistoryShowsTheMessageAndThePlaceholder) {
    sim->overridePath(kHistoryPath, {{"returnCode", "20"}});
    open();
    EXPECT_TRUE(vc->dataSource().empty());
    EXPECT_TRUE(uitest::lastHudText() == "暂无数据");
    ASSERT_TRUE(placeholderShown());
    EXPECT_EQ(vc->noticeHudIfMade()->empty().title, std::optional<std::string>("暂无历史订单数据"));
    EXPECT_EQ(vc->pageIndex(), 1);
}

TEST_F(MCOrderHistoryVCTest, CellsHaveNoActionsAndARowOpensTheDetail) {
    open();
    ASSERT_FALSE(vc->dataSource().empty());
    MCOrderIndexCell* cell = cellAt(*vc->tableView(), 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->delegate(), nullptr);
    sim->clearRequests();
    for (UIButton* b : uitest::findAll<UIButton>(*cell)) b->sendActionsForControlEvents(UIControlEventTouchUpInside);
    testenv::runUntilIdle();
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_TRUE(sim->requests().empty());

    const auto order = vc->dataSource()[0]->orderInfo();
    vc->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(0, 0));
    testenv::runUntilIdle();
    ASSERT_TRUE(topFake());
    EXPECT_EQ(topFake()->className(), "MCOrderDetailVC");
    EXPECT_EQ(topFake()->orderInfo, order);
}

} // namespace
