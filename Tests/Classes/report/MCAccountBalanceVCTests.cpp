// The account balance against the store simulator: the balance header, day
// sections and journal rows, paging forward, back after a failure and to the
// end, the pull-down, the empty journal, and every failure path.

#include "AccountScreenFixture.h"

#include "Classes/report/NSString+MCAmount.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

namespace {

// Drives the account balance screen in a window and compares what it shows with the requests the
// store simulator logged. Each test keeps the opened screen in `vc`, which the helpers
// dereference, so it has to be assigned before they are called. A pull on the footer or header
// starts a load, and `settle()` lets the reply arrive before anything is checked. Failures and
// special replies are laid over the path with `times` 1, so one request takes them and the next
// gets the simulator's usual answer.
constexpr const char* kPath = "/order/queryAccountJournalNew.action";

class AccountBalanceTest : public AccountScreenTest {
protected:
    // The sign-in comes after the base has set up the simulator's surroundings and registered the
    // storyboard. The empty journal test signs in once more over this one.
    void SetUp() override {
        AccountScreenTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    std::shared_ptr<MCAccountBalanceVC> openBalance() { return open<MCAccountBalanceVC>("MCAccountBalanceVC"); }
    // Gives null when the row is built from another cell class, which is why callers assert the
    // result before reading labels.
    std::shared_ptr<MCAccountBalanceCell> cell(NSInteger section, NSInteger row) {
        // As the table asks for it, in sight or not.
        return std::dynamic_pointer_cast<MCAccountBalanceCell>(
            vc->cellForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(row, section)));
    }
    // Collects the labels in the order they were added to the header, so the expected lists depend
    // on that order: day, income, payout, settlement. Subviews that are not labels are passed over
    // and an unset text counts as empty. The section has to exist, since the header is not checked
    // for null.
    std::vector<std::string> headerTexts(NSInteger section) {
        std::vector<std::string> out;
        auto header = vc->viewForHeaderInSection(*vc->tableView(), section);
        for (const auto& v : header->subviews())
            if (auto l = std::dynamic_pointer_cast<UILabel>(v)) out.push_back(l->text().value_or(""));
        return out;
    }
    // A day without a date reads "?", so it cannot be mistaken for an expected date or drop out of
    // the count.
    std::vector<std::string> days() const {
        std::vector<std::string> out;
        for (const auto& d : vc->dataSource()) out.push_back(d->yearMonthDay.value_or("?"));
        return out;
    }
    KTRefreshFooter& footer() { return footerOf(*vc->tableView()); }

    std::shared_ptr<MCAccountBalanceVC> vc;
};

TEST_F(AccountBalanceTest, FirstPageBalanceDaysAndRows) {
    vc = openBalance();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "账户余额");
    EXPECT_EQ(pagesAskedOf(kPath), std::vector<std::string>{"1"});
    // Compares the whole parameter object, so an extra key, such as an entId, fails as well as a
    // wrong page.
    EXPECT_EQ(sim->requestsTo(kPath)[0]["params"], (Json{{"page", "1"}})) << "the page alone";
    EXPECT_EQ(MC_REQUIRE(uitest::firstHud())->texts.front(), "正在加载数据，请稍候...");
    // A set `hiddenAt` proves the HUD was taken down, not just that it had appeared.
    EXPECT_FALSE(MC_REQUIRE(uitest::firstHud())->hiddenAt == std::nullopt) << "the busy HUD went";

    // 2,000,000 fen opening balance and every entry since: past 2^24 fen.
    EXPECT_EQ(vc->balanceText(), "179381.82");
    auto header = vc->tableView()->tableHeaderView();
    ASSERT_TRUE(header);
    EXPECT_DOUBLE_EQ(header->frame().size.height, 110);
    EXPECT_TRUE(uitest::findViewWithText(*header, "余额"));
    EXPECT_TRUE(uitest::findViewWithText(*header, "( 元 )"));

    // Newest day first; these three days are all of page 1.
    EXPECT_EQ(days(), (std::vector<std::string>{"2026-12-14", "2026-12-13", "2026-12-12"}));
    // Settlement counts the fee with the amount: 5000.00 + 0.50 = 5000.50 here and 3000.00 + 0.30
    // = 3000.30 in the next section. The payout label carries its minus sign even for zero, hence
    // "-0.00".
    EXPECT_EQ(headerTexts(0), (std::vector<std::string>{"2026-12-14", "收入:364.50", "支出:-12.30", "结算:5000.50"}));
    EXPECT_EQ(headerTexts(1), (std::vector<std::string>{"2026-12-13", "收入:167784.47", "支出:-0.00", "结算:3000.30"}));
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_EQ(vc->heightForHeaderInSection(*vc->tableView(), 0), 40.0);
    EXPECT_EQ(vc->heightForFooterInSection(*vc->tableView(), 0), 0.1);

    // Each balance is the one after its entry, with the newest entry on top: 179253.82 + 128.00 =
    // 179381.82 for the first row. Row 2 of the first day is not listed, but follows from its
    // neighbours: 179253.82 + 5000.50 = 184254.32 before the withdrawal, less 184017.82, is
    // 236.50, which with 128.00 makes the day's income of 364.50.
    const struct {
        NSInteger section, row;
        const char* desc;
        const char* money;
        const char* fee;    // nullptr: hidden
        const char* status; // nullptr: hidden
        const char* balance;
        double height;
    } rows[] = {
        {0, 0, "订单收款 A3桌", "+128.00", nullptr, nullptr, "余额179381.82", 80},
        {0, 1, "提现到银行卡", "5000.00", "手续费0.50", "正在打款", "余额179253.82", 100},
        {0, 3, "订单退款 A1桌", "12.30", nullptr, nullptr, "余额184017.82", 80},
        {1, 0, "大额转账收款", "+167772.17", nullptr, nullptr, "余额184030.12", 80},
        {1, 1, "提现到支付宝", "3000.00", "手续费0.30", "正在打款", "余额16257.95", 100}, // empty state
        {2, 1, "提现到银行卡", "2000.00", "手续费0.20", "不成功，已退款至账户余额", "余额19157.95", 100},
    };
    for (const auto& r : rows) {
        auto c = cell(r.section, r.row);
        ASSERT_TRUE(c) << r.desc;
        EXPECT_EQ(c->phoneOrPay()->text(), r.desc);
        EXPECT_EQ(c->money()->text(), r.money) << r.desc;
        // Whether the label is hidden is checked for every row, its text only where it is shown,
        // as a null in the table stands for a hidden label and not for a text.
        EXPECT_EQ(c->brokerage()->isHidden(), r.fee == nullptr) << r.desc;
        EXPECT_EQ(c->refundStatus()->isHidden(), r.status == nullptr) << r.desc;
        if (r.fee) {
            EXPECT_EQ(c->brokerage()->text(), r.fee) << r.desc;
        }
        if (r.status) {
            EXPECT_EQ(c->refundStatus()->text(), r.status) << r.desc;
        }
        EXPECT_EQ(c->accountAmount()->text(), r.balance) << r.desc;
        EXPECT_EQ(c->selectionStyle(), UITableViewCellSelectionStyle::None);
        // Asks for the height apart from the cell, because the table view takes the two from
        // separate methods and they have to agree on the 20 points more a withdrawal needs.
        EXPECT_EQ(vc->heightForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(r.row, r.section)),
                  r.height)
            << r.desc;
    }
    EXPECT_FALSE(footer().isHidden());
    EXPECT_TRUE(vc->noDataView()->isHidden());
}

TEST_F(AccountBalanceTest, PagesForwardBackAfterAFailureAndToTheEnd) {
    vc = openBalance();
    ASSERT_TRUE(vc);
    pullUp(*vc->tableView());
    // The pull only starts the load; the reply lands while the network is run here.
    settle();
    EXPECT_EQ(vc->param().page, "2");
    // Page 2 adds four days to the three of page 1, and section 3 below is the first of the added
    // ones.
    EXPECT_EQ(days().size(), 7u);
    EXPECT_EQ(headerTexts(3), (std::vector<std::string>{"2026-12-11", "收入:35.00", "支出:-0.00", "结算:0.00"}));
    EXPECT_EQ(footer().state(), KTRefreshStateNormal);
    // Page 2 of 3 is not the last, so the end notice must not be on the button yet.
    EXPECT_NE(footer().loadButton()->currentTitleText(), "没有更多数据了");

    // Page 3 fails: the counter steps back, the footer stops turning and
    // the message shows in the navigation controller's view.
    sim->overridePath(kPath, {{"returnCode", "99"}, {"times", 1}});
    pullUp(*vc->tableView());
    settle();
    // Had the counter stayed at 3 after the failure, the next pull would ask for page 4 and page 3
    // would be lost from the list.
    EXPECT_EQ(vc->param().page, "2");
    EXPECT_EQ(lastHud().text, "查询失败");
    EXPECT_EQ(lastHud().host, nav->view().get());
    EXPECT_EQ(days().size(), 7u) << "the journal stays";
    EXPECT_EQ(footer().state(), KTRefreshStateNormal);
    testenv::advance(1);
    // A second has to pass first so that the HUD has run its 0.75 s; -1 stands for a HUD without a
    // duration.
    EXPECT_DOUBLE_EQ(lastHud().duration().value_or(-1), 0.75);

    // A reply cut short of its JSON is a failure as well.
    sim->overridePath(kPath, {{"body", "{\"returnCode\":\"00\",\"page\":"}, {"times", 1}});
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->param().page, "2");
    EXPECT_EQ(lastHud().text, "查询失败");

    // The last page ends the list with the notice for 3 s.
    pullUp(*vc->tableView());
    settle();
    // Page 3 is asked for three times: the refused request, the truncated reply and the one that
    // succeeds.
    EXPECT_EQ(pagesAskedOf(kPath), (std::vector<std::string>{"1", "2", "3", "3", "3"}));
    ASSERT_EQ(days().size(), 10u);
    EXPECT_EQ(days().back(), "2026-12-05");
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    // `settle()` already let 0.5 s go by after the reply, so this reaches about 2.9 s, just short
    // of the notice's end. The 0.6 s further down goes past 3 s, into the fade.
    testenv::advance(2.4);
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    EXPECT_DOUBLE_EQ(footer().loadButton()->alpha(), 1) << "the notice stays 3 s";
    testenv::advance(0.6);
    EXPECT_LT(footer().loadButton()->alpha(), 1) << "then fades";
    EXPECT_EQ(footer().state(), KTRefreshStateLoading) << "the load ends with the fade";
    // The footer holds its loading state until the fade is over, so a check made earlier would
    // still find it loading.
    testenv::advance(1.5);
    EXPECT_EQ(footer().state(), KTRefreshStateNormal);

    // Past the last page nothing is asked for: each pull-up shows the notice
    // again and ends with it.
    for (int pull = 0; pull < 2; ++pull) {
        // Pulling twice shows that the footer recovers each time: a load that sends no request has
        // no reply to end it, so the notice has to.
        pullUp(*vc->tableView());
        settle();
        EXPECT_EQ(pagesAskedOf(kPath).size(), 5u) << "no page past the last";
        // The counter stays on the last page; counting on with each refused pull would leave it
        // past the end.
        EXPECT_EQ(vc->param().page, "3");
        EXPECT_EQ(days().size(), 10u);
        EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
        // Long enough for the 3 s notice and the fade after it.
        testenv::advance(5);
        EXPECT_EQ(footer().state(), KTRefreshStateNormal) << "the notice ended the pull";
    }

    // Pull-down: page 1 again, replacing the days.
    pullDown(*vc->tableView());
    settle();
    EXPECT_EQ(vc->param().page, "1");
    EXPECT_EQ(pagesAskedOf(kPath).back(), "1");
    // Three days and not thirteen: page 1 replaces the ten shown. The section count below shows
    // that the table was reloaded too.
    EXPECT_EQ(days().size(), 3u);
    EXPECT_EQ(vc->tableView()->numberOfSections(), 3);
    EXPECT_EQ(kt_refreshHeader(*vc->tableView())->state(), KTRefreshStateNormal);
    // and the pages after it are asked for again.
    pullUp(*vc->tableView());
    settle();
    // Reaching the end earlier must not outlast the reload, or this pull would show the notice
    // instead of asking for page 2.
    EXPECT_EQ(pagesAskedOf(kPath).back(), "2");
    EXPECT_EQ(days().size(), 7u);
}

// A journal of one page (as its first page says) asks for no second one; a
// pull-down that finds more pages since lets the pull-up ask again.
TEST_F(AccountBalanceTest, AJournalOfOnePageAsksForNoSecond) {
    // Amounts are texts in fen, as the server sends them, so "100" is 1.00 yuan.
    const Json day = {{"yearMonthDay", "2026-12-14"},
                      {"in", "100"},
                      {"out", "0"},
                      {"settlement", "0"},
                      {"accountJournal", Json::array({{{"accountJouralDesc", "订单收款 A3桌"},
                                                       {"accountJouralAmount", "100"},
                                                       {"accountAmount", "100"},
                                                       {"inOrOut", "1"}}})}};
    // With `page` equal to `totalPage` the first reply already says that the journal is complete.
    sim->overridePath(kPath, {{"json",
                               {{"returnCode", "00"},
                                {"currentAccountAmount", "100"},
                                {"page", "1"},
                                {"totalPage", "1"},
                                {"accountJournalDay", Json::array({day})}}},
                              {"times", 1}});
    vc = openBalance();
    ASSERT_TRUE(vc);
    ASSERT_EQ(days(), std::vector<std::string>{"2026-12-14"});
    // The footer is there even for a single page, so the user can pull and be told there is no
    // more.
    ASSERT_FALSE(footer().isHidden());
    pullUp(*vc->tableView());
    settle();
    // The end is known from the first reply, so the pull is answered by the notice without a
    // request.
    EXPECT_EQ(pagesAskedOf(kPath), std::vector<std::string>{"1"});
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    EXPECT_EQ(days().size(), 1u);
    testenv::advance(5);
    EXPECT_EQ(footer().state(), KTRefreshStateNormal);

    // The store's journal has three pages now.
    pullDown(*vc->tableView());
    // The override is used up, so this reload gets the usual first page with its higher page
    // total, which has to take the place of the old total of 1.
    settle();
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(pagesAskedOf(kPath), (std::vector<std::string>{"1", "1", "2"}));
    EXPECT_EQ(days().size(), 7u);
}

TEST_F(AccountBalanceTest, ANextPageArrivingAfterAPullDownIsDropped) {
    vc = openBalance();
    ASSERT_TRUE(vc);
    // Page 2 is held back by the simulator while the user pulls down.
    sim->overridePath(kPath, {{"delayMs", 60000}, {"times", 1}});
    pullUp(*vc->tableView());
    // Waits for the request to be logged rather than for its reply, so that the pull-down starts
    // while page 2 is still under way.
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAskedOf(kPath).size() == 2; }));
    pullDown(*vc->tableView());
    // Page 1 has arrived again, page 2 is still held.
    ASSERT_TRUE(testenv::runUntil([&] {
        // Both conditions are needed: the third request shows only that page 1 was asked for, the
        // header's normal state that its reply was dealt with.
        return pagesAskedOf(kPath).size() == 3 && kt_refreshHeader(*vc->tableView())->state() == KTRefreshStateNormal;
    }));
    EXPECT_EQ(pagesAskedOf(kPath), (std::vector<std::string>{"1", "2", "1"}));
    ASSERT_EQ(days().size(), 3u);
    // Lets the held page 2 go, so it arrives after the newer page 1.
    sim->release();
    settle();
    // Appending the late page would give 3 + 4 = 7 days, with page 2 of one load standing under
    // page 1 of another.
    EXPECT_EQ(days().size(), 3u) << "the old journal's page 2 is not appended to the new page 1";
    EXPECT_EQ(vc->param().page, "1");
    // Dropping the reply must still leave the footer at rest, or the next pull could not start a
    // load.
    EXPECT_EQ(footer().state(), KTRefreshStateNormal);

    // The next pull asks for page 2 of the new journal and appends it.
    pullUp(*vc->tableView());
    settle();
    EXPECT_EQ(vc->param().page, "2");
    EXPECT_EQ(days().size(), 7u);
}

TEST_F(AccountBalanceTest, APageAtOrPastTheLastWithoutDaysAppendsNothing) {
    vc = openBalance();
    ASSERT_TRUE(vc);
    // The notice depends on the page numbers in the reply, not on its being empty: 2 of 3 gives
    // none, while 2 of 2 and 5 of 3 do.
    const struct {
        const char* page;
        const char* totalPage;
        bool notice;
    } cases[] = {{"2", "3", false}, {"2", "2", true}, {"5", "3", true}};
    for (const auto& c : cases) {
        // Ends any load and puts the button's title back by hand, so a notice found below comes
        // from this case's reply and not from the case before.
        footer().endRefresh();
        footer().loadButton()->setTitle(std::string("上拉加载更多"), UIControlStateNormal);
        pullDown(*vc->tableView()); // page 1 of 3 again
        settle();
        // Laid down only after the pull-down has settled; otherwise the reload of page 1 would use
        // up the single override.
        sim->overridePath(kPath, {{"json",
                                   {{"returnCode", "00"},
                                    {"currentAccountAmount", "1"},
                                    {"page", c.page},
                                    {"totalPage", c.totalPage},
                                    {"accountJournalDay", Json::array()}}},
                                  {"times", 1}});
        pullUp(*vc->tableView());
        settle();
        EXPECT_EQ(days().size(), 3u) << c.page;
        // The counter follows the page asked for, not the number in the reply: it reads 2 even
        // when the reply calls itself page 5.
        EXPECT_EQ(vc->param().page, "2") << c.page;
        EXPECT_EQ(footer().loadButton()->currentTitleText() == "没有更多数据了", c.notice) << c.page;
        // The reply's amount of "1" would read 0.01 if a next page were allowed to set the
        // balance.
        EXPECT_EQ(vc->balanceText(), "179381.82") << "a next page leaves the header";
        // Lets the notice run out before the next case touches the same footer.
        testenv::advance(5);
    }
}

TEST_F(AccountBalanceTest, EmptyJournalShowsTheEmptyViewWithTheHeaderSet) {
    // Replaces the boss signed in by `SetUp` with one whose store has no journal entries.
    ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001"));
    vc = openBalance();
    ASSERT_TRUE(vc);
    EXPECT_FALSE(vc->noDataView()->isHidden());
    EXPECT_TRUE(uitest::findViewWithText(*vc->noDataView(), "暂无数据"));
    EXPECT_TRUE(vc->tableView()->isHidden());
    // The balance is a real zero here, set from a successful reply; after a failed first load it
    // is unset instead.
    EXPECT_EQ(vc->balanceText(), "0.00");
    EXPECT_EQ(vc->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(footer().isHidden());
}

TEST_F(AccountBalanceTest, AFailedFirstLoadShowsTheTableBare) {
    // One failure of each kind: an error code in a valid reply, an HTTP error status, and a body
    // that is not JSON.
    const Json failures[] = {
        {{"returnCode", "99"}},
        {{"status", 500}, {"body", "down"}},
        {{"body", "oops"}, {"contentType", "text/html"}},
    };
    for (const auto& f : failures) {
        // The list is const, so each case is copied before `times` is added to it.
        Json o = f;
        o["times"] = 1;
        sim->overridePath(kPath, o);
        vc = openBalance();
        ASSERT_TRUE(vc);
        // Both texts belong to one log entry, so the busy HUD itself turns into the failure
        // message and no second one is put up.
        EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在加载数据，请稍候...", "查询失败！"})) << f.dump();
        testenv::advance(2);
        EXPECT_DOUBLE_EQ(lastHud().duration().value_or(-1), 1.5) << f.dump();
        // The table stays in view instead of the empty view, which would claim that the store has
        // no entries.
        EXPECT_FALSE(vc->tableView()->isHidden());
        EXPECT_FALSE(vc->balanceText()) << "no header";
        EXPECT_EQ(vc->tableView()->numberOfSections(), 0);
        EXPECT_TRUE(footer().isHidden());
        // Takes the failed screen off the window before the next round opens a new one.
        window->setRootViewController(nullptr);
    }
}

TEST_F(AccountBalanceTest, AFailedPullDownGetsAHudOfItsOwnAndKeepsTheJournal) {
    vc = openBalance();
    ASSERT_TRUE(vc);
    // Counted before the pull, so that a HUD put up by the pull-down can be told from the one of
    // the first load.
    const auto before = ProgressHud::log().size();
    sim->overridePath(kPath, {{"returnCode", "99"}, {"times", 1}});
    pullDown(*vc->tableView());
    settle();
    ASSERT_EQ(ProgressHud::log().size(), before + 1) << "a new HUD";
    EXPECT_EQ(lastHud().text, "查询失败！");
    // A failed reload shows its message in the screen's own view for 1.5 s, whereas a failed next
    // page uses the navigation controller's view for 0.75 s.
    EXPECT_EQ(lastHud().host, vc->view().get());
    EXPECT_TRUE(uitest::findViewWithText(*vc->view(), "查询失败！")) << "shown, not given to a hidden HUD";
    testenv::advance(2);
    EXPECT_DOUBLE_EQ(lastHud().duration().value_or(-1), 1.5);
    EXPECT_EQ(days().size(), 3u);
    EXPECT_EQ(vc->balanceText(), "179381.82");
    EXPECT_FALSE(footer().isHidden()) << "the rows may still be paged";
    EXPECT_EQ(kt_refreshHeader(*vc->tableView())->state(), KTRefreshStateNormal);

    // The next page after it is page 2.
    pullUp(*vc->tableView());
    settle();
    // The failed reload leaves the counter on page 1, matching the days still shown, so the list
    // goes on without a gap.
    EXPECT_EQ(pagesAskedOf(kPath).back(), "2");
}

TEST_F(AccountBalanceTest, HistoryOpensTheWithdrawals) {
    vc = openBalance();
    ASSERT_TRUE(vc);
    auto item = vc->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), "提现历史");
    // Calls the action directly; the button's title was checked on its own above.
    vc->toHistory();
    settle();
    // The cast gives null if any other kind of screen is on top.
    auto top = std::dynamic_pointer_cast<MCSettleHistoryVC>(nav->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->title(), "提现历史");
}

} // namespace
