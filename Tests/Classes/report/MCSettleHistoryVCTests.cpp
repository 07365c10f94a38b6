// The withdrawal history against the store simulator: the rows' texts, the
// store id and page sent, a short list filled from the next pages, paging to
// the end, the empty list and failures.

#include "AccountScreenFixture.h"

namespace {

constexpr const char* kSettleHistoryVCPath = "/order/querySettleHistoryForEnt.action";

class SettleHistoryTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    std::shared_ptr<MCSettleHistoryCell> cell(NSInteger row) {
        // As the table asks for it, in sight or not.
        return std::dynamic_pointer_cast<MCSettleHistoryCell>(
            vc->cellForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(row, 0)));
    }
    KTRefreshFooter& footer() { return footerOf(*vc->tableView()); }
    static Json page(int page, int totalPage, Json list) {
        return {{"json", {{"returnCode", "00"}, {"settleHistory", {{"page", page}, {"totalPage", totalPage}, {"settleList", list}}}}},
                {"times", 1}};
    }
    // The same answer, held until released.
    static Json held(Json answer) {
        answer["delayMs"] = 60000;
        return answer;
    }
    // `n` withdrawals of 1, 2, ... yuan, counted from `from`.
    static Json entries(int from, int n) {
        Json list = Json::array();
        for (int i = from; i < from + n; ++i)
            list.push_back({{"settlementId", "S" + std::to_string(i)}, {"settleAmount", std::to_string(100 * (i + 1))},
                            {"createTime", "2026-12-01 10:00:00"}, {"thirdAccountType", "银行卡"},
                            {"thirdAccountNumber", "6222"}});
        return list;
    }

    std::shared_ptr<MCSettleHistoryVC> vc;
};

// The demo store's five withdrawals come on one page, as a real server's
// page holds them: nothing more is asked for.
TEST_F(SettleHistoryTest, TheDemoStoresWithdrawalsComeOnOnePage) {
    vc = open<MCSettleHistoryVC>("MCSettleHistoryVC");
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "提现历史");
    testenv::advance(1);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kSettleHistoryVCPath).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kSettleHistoryVCPath)[0]["params"], (Json{{"entId", "E1001"}, {"page", "1"}}));
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 5);
    auto first = cell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->amount()->text(), "提现金额: 5000.00");
    EXPECT_EQ(first->account()->text(), "银行卡账号: 6222 **** **** 1234");
    EXPECT_EQ(first->time()->text(), "2026-12-14 18:40:11") << "the journal's withdrawal";
    EXPECT_EQ(uitest::present(cell(1), "cell(1)").account()->text(), "支付宝账号: 138****0001");
    EXPECT_EQ(uitest::present(cell(4), "cell(4)").amount()->text(), "提现金额: 1500.00");
    EXPECT_EQ(vc->heightForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(1, 0)), 80.0);
    EXPECT_NE(footer().state(), KTRefreshStateLoading);
}

// A first page that leaves room below its rows cannot be pulled up: the next
// pages are asked for at once, the footer showing that it loads, until the
// last page, which the footer's notice ends.
TEST_F(SettleHistoryTest, AShortFirstPageLoadsTheNextPagesUntilTheLast) {
    sim->overridePath(kSettleHistoryVCPath, held(page(1, 3, entries(0, 2))));
    vc = std::dynamic_pointer_cast<MCSettleHistoryVC>(
        UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCSettleHistoryVC"));
    ASSERT_TRUE(vc);
    pushInNewWindow(vc);
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAskedOf(kSettleHistoryVCPath).size() == 1; }));

    // Page 1 answers; page 2 is held while the footer says it loads.
    sim->overridePath(kSettleHistoryVCPath, held(page(2, 3, entries(2, 2))));
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return vc->dataSource().size() == 2; }));
    testenv::advance(0.5);
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAskedOf(kSettleHistoryVCPath).size() == 2; }));
    EXPECT_EQ(footer().state(), KTRefreshStateLoading);
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "加载中...");
    EXPECT_FALSE(footer().isHidden());
    EXPECT_LE(CGRectGetMaxY(footer().frame()), vc->tableView()->bounds().size.height) << "in sight";

    sim->overridePath(kSettleHistoryVCPath, page(3, 3, entries(4, 1)));
    sim->release();
    settle();
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(uitest::present(cell(4), "cell(4)").amount()->text(), "提现金额: 5.00");
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    testenv::advance(5);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath).size(), 3u) << "nothing after the last page";

    // A pull-down starts again from page 1 and fills the screen the same way.
    sim->overridePath(kSettleHistoryVCPath, held(page(1, 2, entries(0, 2))));
    pullDown(*vc->tableView());
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAskedOf(kSettleHistoryVCPath).size() == 4; }));
    sim->overridePath(kSettleHistoryVCPath, page(2, 2, entries(2, 1)));
    sim->release();
    settle();
    settle();
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath), (std::vector<std::string>{"1", "2", "3", "1", "2"}));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 3);
}

// The page that ends the list came by itself and pushed the footer below
// the screen: "没有更多数据了" waits for the footer to be scrolled into sight
// and is shown there for its 3 s.
TEST_F(SettleHistoryTest, TheEndNoticeOfPagesThatCameByThemselvesWaitsToBeSeen) {
    sim->overridePath(kSettleHistoryVCPath, held(page(1, 2, entries(0, 5))));
    vc = std::dynamic_pointer_cast<MCSettleHistoryVC>(
        UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCSettleHistoryVC"));
    ASSERT_TRUE(vc);
    pushInNewWindow(vc);
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAskedOf(kSettleHistoryVCPath).size() == 1; }));
    sim->overridePath(kSettleHistoryVCPath, page(2, 2, entries(5, 5)));
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return vc->dataSource().size() == 5; }));
    testenv::advance(0.5);
    ASSERT_TRUE(testenv::runUntil([&] { return vc->dataSource().size() == 10; }));
    settle();
    ASSERT_EQ(pagesAskedOf(kSettleHistoryVCPath), (std::vector<std::string>{"1", "2"}));
    UITableView& table = *vc->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 10);
    ASSERT_GT(footer().frame().origin.y, CGRectGetMaxY(table.bounds())) << "the footer is below the screen";

    testenv::advance(5);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    table.setContentOffset(CGPointMake(0, table.contentSize().height - table.bounds().size.height / 2));
    testenv::advance(0.1);
    EXPECT_LE(CGRectGetMaxY(footer().frame()), CGRectGetMaxY(table.bounds())) << "in sight now";
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    EXPECT_GT(footer().loadButton()->alpha(), 0.5);
    testenv::advance(2.5);
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了") << "for its 3 s";
    testenv::advance(2);
    EXPECT_NE(footer().state(), KTRefreshStateLoading) << "the footer's load ended after the notice";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath).size(), 2u) << "nothing after the last page";

    // A pull-up at the end asks for no page 3 of 2: the notice shows again.
    pullUp(table);
    settle();
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    testenv::advance(5);
    EXPECT_NE(footer().state(), KTRefreshStateLoading);
}

// A first page that fills the screen waits for the pull-up; a failed next
// page steps the counter back, and the last page ends the list, also
// without entries.
TEST_F(SettleHistoryTest, AFullPageWaitsForThePullUpAndTheLastPageEndsTheList) {
    sim->overridePath(kSettleHistoryVCPath, page(1, 3, entries(0, 10)));
    vc = open<MCSettleHistoryVC>("MCSettleHistoryVC");
    ASSERT_TRUE(vc);
    testenv::advance(1);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath), std::vector<std::string>{"1"});
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 10);
    EXPECT_FALSE(footer().isHidden());

    sim->overridePath(kSettleHistoryVCPath, page(2, 3, entries(10, 10)));
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 20);
    EXPECT_NE(footer().loadButton()->currentTitleText(), "没有更多数据了");

    sim->overridePath(kSettleHistoryVCPath, {{"returnCode", "99"}, {"times", 1}});
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->param().page, "2");
    EXPECT_EQ(lastHud().text, "查询失败");
    EXPECT_EQ(footer().state(), KTRefreshStateNormal);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 20);

    sim->overridePath(kSettleHistoryVCPath, page(3, 4, entries(20, 1)));
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath), (std::vector<std::string>{"1", "2", "3", "3"}));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 21);
    EXPECT_NE(footer().loadButton()->currentTitleText(), "没有更多数据了");

    // The notice also ends a last page without entries.
    testenv::advance(5);
    sim->overridePath(kSettleHistoryVCPath, page(4, 4, Json::array()));
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 21);
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");

    // Past the last page nothing is asked for: a pull-up shows the notice.
    testenv::advance(5);
    EXPECT_NE(footer().state(), KTRefreshStateLoading);
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath), (std::vector<std::string>{"1", "2", "3", "3", "4"}));
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    testenv::advance(5);
    EXPECT_NE(footer().state(), KTRefreshStateLoading) << "the notice ended the pull";
}

TEST_F(SettleHistoryTest, EmptyListAndFailures) {
    sim->overridePath(kSettleHistoryVCPath, page(1, 0, Json::array()));
    vc = open<MCSettleHistoryVC>("MCSettleHistoryVC");
    ASSERT_TRUE(vc);
    EXPECT_FALSE(vc->noDataView()->isHidden());
    EXPECT_TRUE(vc->tableView()->isHidden());
    EXPECT_TRUE(footer().isHidden());

    // A failed pull-down: its own HUD; the empty view goes, the table shows.
    sim->overridePath(kSettleHistoryVCPath, {{"returnCode", "99"}, {"times", 1}});
    pullDown(*vc->tableView());
    settle();
    EXPECT_EQ(lastHud().text, "查询失败！");
    EXPECT_TRUE(uitest::findViewWithText(*vc->view(), "查询失败！"));
    EXPECT_FALSE(vc->tableView()->isHidden());
    window->setRootViewController(nullptr);

    sim->overridePath(kSettleHistoryVCPath, {{"status", 500}, {"body", "down"}, {"times", 1}});
    vc = open<MCSettleHistoryVC>("MCSettleHistoryVC");
    ASSERT_TRUE(vc);
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在加载数据，请稍候...", "查询失败！"}));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(vc->tableView()->isHidden());
}

} // namespace
