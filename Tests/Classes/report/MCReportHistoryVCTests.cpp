// The report history against the store simulator: the rows of each history
// type, the paging by records received (to the end of the year's days), the
// empty page and failures on the first load and on a footer pull, and the
// opening from the statistics.

#include "ReportScreenFixture.h"

#include "Classes/report/MCBossReportOrderVC.h"

namespace {

// Types 1 and 2 both ask this address and differ only in couponType; type 3 asks the order history
// instead.
constexpr const char* kReportHistoryVCCouponPath = "/web/catering/couponStatistics.action";
constexpr const char* kReportHistoryVCOrderPath = "/web/catering/getOrderHistory.action";

// Opens the history for a type and turns its table into plain strings, so that a test can compare
// whole rows at once.
class ReportHistoryTest : public ReportScreenTest {
protected:
    std::shared_ptr<MCReportHistoryVC> openHistory(NSInteger type) {
        // The type goes in through the callback given to open, because the first request already
        // depends on it: it decides both the address and the parameters.
        return open<MCReportHistoryVC>("BossReport", "MCReportHistoryVC",
                                       [type](MCReportHistoryVC& vc) { vc.setHistoryType(type); });
    }
    // Asks the controller for the cell of every row rather than reading the cells on display, so
    // rows outside the visible part are covered too. A label without text becomes an empty string.
    std::vector<std::vector<std::string>> rows(MCReportHistoryVC& vc) {
        std::vector<std::vector<std::string>> out;
        auto* table = vc.tableView();
        for (NSInteger r = 0; r < table->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<MCReportHistoryCell>(
                vc.cellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(r, 0)));
            out.push_back({cell->dateLabel()->text().value_or(""), cell->infoLabel1()->text().value_or(""),
                           cell->infoLabel2()->text().value_or("")});
        }
        return out;
    }
    // A successful page that is served once; the pull after it gets the simulator's own days
    // again.
    static Json page(Json data) { return {{"json", {{"returnCode", "00"}, {"data", std::move(data)}}}, {"times", 1}}; }
};

TEST(ReportHistoryAmount, FenInYuanAndNumbersPastAFigureAsDashes) {
    // Amounts arrive as text in hundredths, so "1500" is 15.00. A missing amount counts as zero,
    // but a number too long to be held, positive or negative, becomes "--" and not some wrong
    // figure.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"1500", "15.00"}, {std::nullopt, "0.00"}, {"99999999999999999999999", "--"}, {"-99999999999999999999999", "--"}};
    for (const auto& [fen, text] : cases) EXPECT_EQ(MCReportHistoryVC::amountText(fen), text) << fen.value_or("nil");
}

TEST_F(ReportHistoryTest, EachTypeAsksItsHistoryAndWordsItsRows) {
    // The second date has dashes on purpose. Only the form 20161214 is read, so a date already
    // written as 2016-12-13 leaves the row's date empty, while its counts are still shown.
    const Json couponDays = Json::array({{{"dateTime", "20161214"}, {"sendNum", 12}, {"verifyNum", 5}},
                                         {{"dateTime", "2016-12-13"}, {"sendNum", 0}, {"verifyNum", 0}}});
    // The amount comes as text, as null and as a number, and all of these must be accepted. "7"
    // needs padding to become 0.07, null becomes 0.00 and 1234567 becomes 12345.67.
    const Json orderDays = Json::array({{{"dateTime", "20161214"}, {"orderCount", 3}, {"consumeAmountByFen", "1050"}},
                                        {{"dateTime", "20161213"}, {"orderCount", 1}, {"consumeAmountByFen", "7"}},
                                        {{"dateTime", "bad"}, {"orderCount", 0}, {"consumeAmountByFen", nullptr}},
                                        {{"dateTime", "20161211"}, {"orderCount", 2}, {"consumeAmountByFen", 1234567}}});
    struct Case {
        NSInteger type;
        const char* path;
        Json reply;
        Json params;
        std::vector<std::vector<std::string>> rows;
    };
    // The start index counts from 1 and the parameters are sent as strings. Types 1 and 2 get the
    // same days, so their rows differ only in the word 发券 or 返券.
    const std::vector<Case> cases = {
        {1, kReportHistoryVCCouponPath, couponDays,
         {{"couponType", "1"}, {"startIndex", "1"}, {"pageSize", "20"}, {"cycle", "1"}},
         {{"2016-12-14", "发券：12", "验券：5"}, {"", "发券：0", "验券：0"}}},
        {2, kReportHistoryVCCouponPath, couponDays,
         {{"couponType", "2"}, {"startIndex", "1"}, {"pageSize", "20"}, {"cycle", "1"}},
         {{"2016-12-14", "返券：12", "验券：5"}, {"", "返券：0", "验券：0"}}},
        {3, kReportHistoryVCOrderPath, orderDays,
         {{"startIndex", "1"}, {"pageSize", "20"}},
         {{"2016-12-14", "订单：3", "餐费：10.50"},
          {"2016-12-13", "订单：1", "餐费：0.07"},
          {"", "订单：0", "餐费：0.00"},
          {"2016-12-11", "订单：2", "餐费：12345.67"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Types 1 and 2 share an address, so without this the second case would find two requests
        // and fail the count below.
        sim->clearRequests();
        sim->overridePath(c.path, page(c.reply));
        auto vc = openHistory(c.type);
        ASSERT_TRUE(vc);
        EXPECT_EQ(vc->title(), "查看历史");
        const auto sent = sim->requestsTo(c.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["params"], c.params);
        EXPECT_EQ(rows(*vc), c.rows);
        // The index names the next record to ask for, not a page number: the four order days move
        // it from 1 to 5.
        EXPECT_EQ(vc->pageIndex(), 1 + static_cast<NSInteger>(c.rows.size()));
        EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候..."}));
        EXPECT_TRUE(lastHud().hiddenAt);
        window->setRootViewController(nullptr);
    }

    // An unknown type asks nothing and takes its HUD away.
    sim->clearRequests();
    auto none = openHistory(0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(sim->requestsTo(kReportHistoryVCCouponPath).empty());
    EXPECT_TRUE(sim->requestsTo(kReportHistoryVCOrderPath).empty());
    EXPECT_TRUE(lastHud().hiddenAt);
    EXPECT_EQ(none->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ReportHistoryTest, PagesGrowByTheRecordsReceivedToTheEndOfTheYear) {
    auto vc = openHistory(2);
    ASSERT_TRUE(vc);
    auto* table = vc->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 20);
    const auto first = rows(*vc)[0];
    // A readable date is ten characters long, as in 2016-12-14. The simulator's actual days are
    // not fixed here, only their form.
    ASSERT_EQ(first[0].size(), 10u);
    EXPECT_EQ(first[0][4], '-');
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(first[1].rfind("返券：", 0), 0u);

    // 20, then a short page of 3: the next pull asks from 24.
    sim->overridePath(kReportHistoryVCCouponPath, page(Json::array({{{"dateTime", "20160101"}, {"sendNum", 1}},
                                                     {{"dateTime", "20160102"}, {"sendNum", 2}},
                                                     {{"dateTime", "20160103"}, {"sendNum", 3}}})));
    pullUp(*table);
    EXPECT_EQ(table->numberOfRowsInSection(0), 23);
    // The reply left out verifyNum, which is shown as 0.
    EXPECT_EQ(rows(*vc)[22], (std::vector<std::string>{"2016-01-03", "返券：3", "验券：0"}));
    pullUp(*table);
    // The start is one more than the number of records received: 1, then 1 + 20 = 21, then 21 + 3
    // = 24. Adding the page size instead would ask from 41 and skip days 24 to 40.
    EXPECT_EQ(paramsOf(kReportHistoryVCCouponPath, "startIndex"), (std::vector<std::string>{"1", "21", "24"}));
    EXPECT_EQ(footerOf(*table).state(), KTRefreshStateNormal);

    // On to the end of the simulator's 365 days; the page past it is empty.
    int pulls = 0;
    while (table->numberOfRowsInSection(0) < 365 && pulls++ < 30) pullUp(*table);
    // 20 + 3 shown, then the simulator's days from the 24th to its 365th.
    const NSInteger shown = table->numberOfRowsInSection(0);
    // The pull from 24 brought the table to 43 rows. Sixteen more full pages make 363 and a last
    // page of two makes 365. The limit of 30 pulls in the loop leaves room for these 17 and still
    // ends the test if the paging gets stuck.
    EXPECT_EQ(shown, 365);
    EXPECT_EQ(vc->pageIndex(), 366);
    // The size of the log is kept so that the message below is known to be a new HUD and not one
    // left from an earlier pull.
    const auto beforeEnd = ProgressHud::log().size();
    pullUp(*table);
    EXPECT_EQ(table->numberOfRowsInSection(0), shown);
    // An empty page does not move the index, so a further pull asks from 366 again.
    EXPECT_EQ(vc->pageIndex(), 366);
    ASSERT_GT(ProgressHud::log().size(), beforeEnd);
    EXPECT_EQ(lastHud().text, "暂无更多数据");
    EXPECT_EQ(lastHud().mode, ProgressHudMode::Text);
    // A pull reports in a short text HUD of its own for 0.6 s, whereas the first load writes its
    // message into the busy HUD and holds it for 1.5 s.
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 0.6);
    EXPECT_EQ(footerOf(*table).state(), KTRefreshStateNormal);
}

TEST_F(ReportHistoryTest, EmptyAndFailedPagesAreAskedAgain) {
    // A first page without days: the busy HUD says so for 1.5 s.
    sim->overridePath(kReportHistoryVCOrderPath, page(Json::array()));
    auto vc = openHistory(3);
    ASSERT_TRUE(vc);
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候...", "暂无更多数据"}));
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 1.5);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0);
    // With nothing received the index stays at the first record.
    EXPECT_EQ(vc->pageIndex(), 1);
    window->setRootViewController(nullptr);

    // A failed first load: the network message in the busy HUD.
    sim->overridePath(kReportHistoryVCOrderPath, {{"returnCode", "99"}, {"times", 1}});
    vc = openHistory(3);
    ASSERT_TRUE(vc);
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候...", "亲，您的网络不太顺畅哦~"}));
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 1.5);
    // The index must not move on a failure, since the pull below relies on it to ask for the first
    // page again.
    EXPECT_EQ(vc->pageIndex(), 1);

    // The next pull asks the same first page; then a cut connection on the
    // following page keeps the rows and the index.
    auto* table = vc->tableView();
    // The failing reply was good for one request only, so this pull reaches the simulator's own
    // days and fills the first 20 rows.
    pullUp(*table);
    ASSERT_EQ(table->numberOfRowsInSection(0), 20);
    sim->overridePath(kReportHistoryVCOrderPath, {{"status", 500}, {"body", "down"}, {"times", 1}});
    pullUp(*table);
    EXPECT_EQ(lastHud().text, "亲，您的网络不太顺畅哦~");
    EXPECT_EQ(lastHud().mode, ProgressHudMode::Text);
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 0.6);
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    // The footer has to return to its normal state after a failure as well, or the following pull
    // could not start a new load.
    EXPECT_EQ(footerOf(*table).state(), KTRefreshStateNormal);
    pullUp(*table);
    // The empty first screen asked once; this one: 1, 1 again, 21, 21 again.
    EXPECT_EQ(paramsOf(kReportHistoryVCOrderPath, "startIndex"), (std::vector<std::string>{"1", "1", "1", "21", "21"}));
    // The repeated request from 21 adds its 20 rows once, after those already shown.
    EXPECT_EQ(table->numberOfRowsInSection(0), 40);
}

TEST_F(ReportHistoryTest, AReplyAfterTheScreenClosedChangesNothing) {
    // The reply is held back for a minute, which keeps the request open while the screen is
    // closed.
    sim->overridePath(kReportHistoryVCOrderPath, {{"delayMs", 60000}});
    // The screen is built step by step here and not through openHistory, so that the test can step
    // in while the request is still waiting.
    makeWindow();
    auto vc = std::dynamic_pointer_cast<MCReportHistoryVC>(
        UIStoryboard::storyboardWithName("BossReport")->instantiateViewControllerWithIdentifier("MCReportHistoryVC"));
    ASSERT_TRUE(vc);
    vc->setHistoryType(3);
    nav->pushViewController(vc, false);
    // Waits until the request has really been sent; closing the screen earlier would not test a
    // late reply.
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kReportHistoryVCOrderPath).size() == 1; }));
    std::weak_ptr<MCReportHistoryVC> weak = vc;
    nav->popViewControllerAnimated(false);
    // The test's own pointer has to go as well, or the weak one could not expire whoever else had
    // let go of the screen.
    vc.reset();
    testenv::runUntilIdle();
    EXPECT_TRUE(weak.expired()); // the request holds no screen
    // Only now may the held reply come in. Running the network until it is quiet and then moving
    // the clock on gives a late callback or timer the chance to run with the screen already gone.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
}

TEST_F(ReportHistoryTest, TheStatisticsOpenTheOrderHistory) {
    makeWindow();
    auto index = std::dynamic_pointer_cast<MCBossReportIndexVC>(
        UIStoryboard::storyboardWithName("BossReport")->instantiateInitialViewController());
    ASSERT_TRUE(index);
    nav->pushViewController(index, false);
    testenv::advance(0.6);
    settle();
    // Index 2 is the page of orders; the clock is moved on and the screen settled before that page
    // is used.
    index->segmentedView()->setSelectedIndex(2);
    testenv::advance(0.6);
    settle();
    auto& orders = *index->pages()[2];
    // Calls the table's selection handler directly with its first row, which opens the history
    // without a simulated touch.
    orders.didSelectRowAtIndexPath(*orders.tableView(), NSIndexPath::indexPathForRow(0, 0));
    testenv::advance(0.5);
    settle();
    auto history = std::dynamic_pointer_cast<MCReportHistoryVC>(nav->topViewController());
    ASSERT_TRUE(history);
    // The type is set by the page that opens the history. Type 3 together with a single request to
    // the order address shows that it was in place before the first load.
    EXPECT_EQ(history->historyType(), 3);
    EXPECT_EQ(sim->requestsTo(kReportHistoryVCOrderPath).size(), 1u);
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 20);
}

} // namespace
