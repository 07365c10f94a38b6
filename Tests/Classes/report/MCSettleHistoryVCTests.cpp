// The withdrawal history against the store simulator: the rows' texts, the
// store id and page sent, paging to the end, the empty list and failures.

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

    std::shared_ptr<MCSettleHistoryVC> vc;
};

TEST_F(SettleHistoryTest, RowsPagesAndTheEnd) {
    vc = open<MCSettleHistoryVC>("MCSettleHistoryVC");
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "提现历史");
    ASSERT_EQ(sim->requestsTo(kSettleHistoryVCPath).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kSettleHistoryVCPath)[0]["params"], (Json{{"entId", "E1001"}, {"page", "1"}}));
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 2);
    auto first = cell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->amount()->text(), "提现金额: 5000.00");
    EXPECT_EQ(first->account()->text(), "银行卡账号: 6222 **** **** 1234");
    EXPECT_EQ(first->time()->text(), "2026-12-14 18:40:11") << "the journal's withdrawal";
    EXPECT_EQ(uitest::present(cell(1), "cell(1)").account()->text(), "支付宝账号: 138****0001");
    EXPECT_EQ(vc->heightForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(1, 0)), 80.0);
    EXPECT_FALSE(footer().isHidden());

    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_NE(footer().loadButton()->currentTitleText(), "没有更多数据了");

    sim->overridePath(kSettleHistoryVCPath, {{"returnCode", "99"}, {"times", 1}});
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->param().page, "2");
    EXPECT_EQ(lastHud().text, "查询失败");
    EXPECT_EQ(footer().state(), KTRefreshStateNormal);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 4);

    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(pagesAskedOf(kSettleHistoryVCPath), (std::vector<std::string>{"1", "2", "3", "3"}));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(uitest::present(cell(4), "cell(4)").amount()->text(), "提现金额: 1500.00");
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");

    // The notice also ends a last page without entries.
    testenv::advance(5);
    sim->overridePath(kSettleHistoryVCPath, page(4, 4, Json::array()));
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");

    pullDown(*vc->tableView());
    settle();
    EXPECT_EQ(vc->param().page, "1");
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 2);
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
