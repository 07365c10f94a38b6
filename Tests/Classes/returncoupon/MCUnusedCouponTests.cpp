// The unused returned coupons and the SMS reminder against the store
// simulator: sections from the summary counts, paging to the end of the
// simulator's coupons, the rows' texts, the reminder button and its bits,
// failures and empty pages, and sending a reminder (success, failure, the
// single choice).

#include "Tests/Classes/report/ReportScreenFixture.h"

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/returncoupon/MCUnusedCouponNoticeSettingVC.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"

namespace {

// Both paths serve two purposes: they pick which simulator reply an override replaces, and they
// select the recorded requests the tests count and read. A path has to match what the screens
// request exactly, or an override would go unused and the counts would stay at zero.
constexpr const char* kListPath = "/web/catering/getNotUsedReturnCouponList.action";
constexpr const char* kRemindPath = "/web/catering/remindReturnCouponEnd.action";

// Sets just what grouping, the reminder bits and the row texts depend on. Phone and validity date
// stay unset, so the row test fills them in itself.
std::shared_ptr<MCUnusedReturnCoupon> coupon(NSInteger expiredDays, NSInteger type = 1, const char* detail = "5") {
    auto c = std::make_shared<MCUnusedReturnCoupon>();
    c->expiredDays = expiredDays;
    c->couponType = type;
    c->couponDetail = std::string(detail);
    return c;
}

// The count goes in unchecked, which lets the cases build periods with zero or negative counts.
std::shared_ptr<MCNotUsedReturnCouponStatisticsByCycle> cycle(const char* desc, NSInteger count) {
    auto s = std::make_shared<MCNotUsedReturnCouponStatisticsByCycle>();
    s->cycleDesc = std::string(desc);
    s->count = count;
    return s;
}

// A page reply of coupons with these days left, under the summary.
Json pageOf(const std::vector<int>& days, Json summary) {
    // The reply stands for one request only ("times" 1), so a later pull or a reopened screen gets
    // the simulator's own pages again. The summary is taken as given and not worked out from the
    // days, so a test can announce more coupons than it delivers, such as a count of 5 over two
    // loaded.
    Json data = Json::array();
    // Gives successive coupons phone numbers ending in 0 to 9 and then 0 again, which keeps each
    // number at eleven digits however long the page is.
    int n = 0;
    for (int d : days)
        data.push_back({{"couponType", 1}, {"couponDetail", "10"}, {"validityPeriod", "2016-12-20"},
                        {"phone", "1390000000" + std::to_string(n++ % 10)}, {"expiredDays", d}});
    return {{"json", {{"returnCode", "00"}, {"data", data}, {"summary", std::move(summary)}}}, {"times", 1}};
}

TEST(MCUnusedCouponGrouping, SectionsFollowTheSummaryCountsOverTheLoadedCoupons) {
    struct Case {
        // One count per period. The loop below names the periods p0, p1 and so on by position, so
        // the expected headers show which period was dropped and not only how many were.
        std::vector<NSInteger> counts;
        std::size_t loaded;
        std::vector<std::size_t> sizes; // of the sections made, in order
        std::vector<std::string> headers;
    };
    // Each period takes its count from what the periods before it left over. With counts 2 and 5
    // over 4 loaded coupons, p0 takes 2 and p1 gets the remaining 2 of its 5. A period that ends
    // up with no rows makes no section, and without a summary there are no sections even though 3
    // coupons are loaded.
    const std::vector<Case> cases = {
        {{2, 5}, 4, {2, 2}, {"p0", "p1"}},
        {{2, 5}, 7, {2, 5}, {"p0", "p1"}},
        {{0, 3}, 2, {2}, {"p1"}},
        {{3, 4}, 3, {3}, {"p0"}},      // the second period starts past what is loaded
        {{-2, 3}, 3, {3}, {"p1"}},     // a count that is no count takes nothing
        {{}, 3, {}, {}},
        {{4}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<MCNotUsedReturnCouponStatisticsByCycle>> summary;
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            summary.push_back(cycle(("p" + std::to_string(i)).c_str(), c.counts[i]));
        std::vector<std::shared_ptr<MCUnusedReturnCoupon>> coupons;
        for (std::size_t i = 0; i < c.loaded; ++i) coupons.push_back(coupon(static_cast<NSInteger>(i)));
        const auto groups = MCReturnCouponUnusedVC::groupsFrom(summary, coupons);
        std::vector<std::size_t> sizes;
        std::vector<std::string> headers;
        // Runs on across the sections and is not reset for each one. Together with the pointer
        // comparison this proves that the sections are consecutive slices of the loaded list, with
        // no coupon skipped, repeated or copied.
        std::size_t next = 0;
        for (const auto& g : groups) {
            sizes.push_back(g->items.size());
            headers.push_back(g->header.value_or(""));
            // The items are held as std::any, and the cast needs the exact shared_ptr type:
            // storing a coupon under another pointer type would throw here.
            for (const auto& item : g->items) // the coupons in arrival order
                EXPECT_EQ(std::any_cast<std::shared_ptr<MCUnusedReturnCoupon>>(item), coupons[next++]);
        }
        EXPECT_EQ(sizes, c.sizes) << testing::PrintToString(c.counts) << " over " << c.loaded;
        EXPECT_EQ(headers, c.headers);
    }
    // The subtitles carry the server's counts, not what is loaded.
    const auto groups = MCReturnCouponUnusedVC::groupsFrom({cycle("a", 2), cycle("b", 5)},
                                                           {coupon(1), coupon(1), coupon(5), coupon(5)});
    // An assertion and not an expectation, because the next lines index both groups.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->subTitle, "2张");
    EXPECT_EQ(groups[1]->subTitle, "5张");
}

// A reminder choice's title is written inside its box, clear of the box's
// left edge and of the tick at its right, chosen or not.
TEST(MCUnusedCouponNoticeSettingCell, TheTitleStandsInsideItsBox) {
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "chosen" : "not chosen");
        auto cell = std::make_shared<MCUnusedCouponNoticeSettingCell>(UITableViewCellStyle::Default,
                                                                       MCUnusedCouponNoticeSettingCell::kReuseIdentifier);
        // Frame and data both have to be in place before the layout below, since the box and the
        // tick are measured from its result.
        cell->setFrame(CGRectMake(0, 0, 375, MCUnusedCouponNoticeSettingCell::kHeight));
        auto data = std::make_shared<MCUnusedCouponNoticeSettingCellData>();
        data->title = "7天内返券将要过期的客户";
        data->selected = chosen;
        cell->setData(data);
        cell->layoutIfNeeded();
        UILabel& box = *cell->titleLabel();
        // The dark pixels of the box drawn alone: the title's ink.
        const auto picture = box.renderImage();
        // -1 means no ink found yet. Afterwards these hold the leftmost and rightmost columns that
        // contain ink.
        int first = -1, last = -1;
        // Goes column by column and leaves a column at its first dark pixel, as one is enough to
        // count it. A pixel is ink when its lowest colour byte is under half and its alpha over
        // half; without the alpha test a fully transparent pixel, whose bytes are all zero, would
        // pass for black ink.
        for (int x = 0; x < picture->pixelWidth(); ++x)
            for (int y = 0; y < picture->pixelHeight(); ++y)
                if ((picture->pixelARGB(x, y) & 0xFFu) < 0x80 && (picture->pixelARGB(x, y) >> 24) > 0x80) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        ASSERT_GE(first, 0) << "the title is drawn";
        EXPECT_GE(first, 10) << "clear of the box's left edge";
        // Picture columns count from the box's own left edge, so the box's origin is added before
        // comparing with the tick's frame. last + 1 is the first column past the ink, and 10 is
        // the gap that must remain.
        EXPECT_LE(box.frame().origin.x + last + 1 + 10, cell->selectedImage()->frame().origin.x)
            << "clear of the tick";
        EXPECT_EQ(uitest::textCutIn(box), "");
    }
}

TEST(MCUnusedCouponGrouping, TheReminderBitsAndTheRowTexts) {
    // Bit 1 stands for a coupon with up to 3 days left, bit 2 for one with 4 to 7. Days 2 and 6
    // set both and give 3, while 8 and 30 set neither and give 0. The pairs 3 and 4, and 7 and 8,
    // pin the borders, and 0 days still counts as the nearest scope.
    const std::vector<std::pair<std::vector<NSInteger>, NSInteger>> bits = {
        {{2, 6}, 3}, {{6}, 2}, {{2}, 1}, {{3}, 1}, {{4}, 2}, {{7}, 2}, {{8, 30}, 0}, {{}, 0}, {{0, 9}, 1},
    };
    for (const auto& [days, type] : bits) {
        std::vector<std::shared_ptr<MCUnusedReturnCoupon>> coupons;
        for (auto d : days) coupons.push_back(coupon(d));
        EXPECT_EQ(MCReturnCouponUnusedVC::noticeTypeOf(coupons), type) << testing::PrintToString(days);
    }

    struct Row {
        NSInteger type;
        std::optional<std::string> detail;
        NSInteger days;
        const char* kind;
        std::optional<std::string> daysLeft; // nullopt: hidden
    };
    // The days-left label shows for 0, 1 and 3 days and is hidden for 4, 5 and 30, a shorter reach
    // than the seven days of the reminder bits. An empty detail and the type 7 both fall back to
    // the general name 优惠券.
    const std::vector<Row> rows = {
        {1, "10", 3, "10元代金券", "3天后到期"}, {1, "", 4, "优惠券", std::nullopt},
        {2, "8.8", 1, "8.8折券", "1天后到期"},  {3, "饮料", 0, "饮料券", "0天后到期"},
        {4, "10", 30, "奖券", std::nullopt},     {7, "10", 5, "优惠券", std::nullopt},
    };
    // One cell takes all the rows in turn, as a table reuses its cells. A label hidden for one row
    // has to come back for the next: the 4-day row hides the days left and the 1-day row after it
    // must show them again.
    auto cell = std::make_shared<MCReportUnusedCouponCell>(UITableViewCellStyle::Default, "c");
    for (const auto& r : rows) {
        auto c = coupon(r.days, r.type);
        c->couponDetail = r.detail;
        c->phone = std::string("13900001234");
        c->validityPeriod = std::string("2016-12-20");
        cell->setData(c);
        EXPECT_EQ(cell->couponType()->text(), r.kind);
        EXPECT_EQ(!cell->invalidDateTime()->isHidden(), r.daysLeft.has_value()) << r.days;
        if (r.daysLeft) {
            EXPECT_EQ(cell->invalidDateTime()->text(), r.daysLeft);
        }
        EXPECT_EQ(cell->customerPhoneLabel()->text(), "顾客手机号 13900001234");
        EXPECT_EQ(cell->validDate()->text(), "有效期至 2016-12-20");
    }
}

class UnusedCouponTest : public ReportScreenTest {
protected:
    // By the time this returns, the first page has been requested and answered: the tests read the
    // requests, the HUD and the sections straight after it.
    std::shared_ptr<MCReturnCouponUnusedVC> openList() {
        return open<MCReturnCouponUnusedVC>("returncoupon", "MCReturnCouponUnusedVC");
    }
    // Flattens each section to its header and subtitle plus the number of rows loaded, so one
    // comparison covers both the server's count and what arrived: "3天内过期 12张" with 10 means ten of
    // twelve are here.
    static std::vector<std::pair<std::string, std::size_t>> sections(const MCReturnCouponUnusedVC& vc) {
        std::vector<std::pair<std::string, std::size_t>> out;
        for (const auto& g : vc.dataSource()) out.emplace_back(g->header.value_or("") + " " + g->subTitle.value_or(""), g->items.size());
        return out;
    }
    // Taps "短信提醒" and lets the reminder screen show.
    std::shared_ptr<MCUnusedCouponNoticeSettingVC> openReminder(MCReturnCouponUnusedVC& list) {
        auto item = list.navigationItem()->rightBarButtonItem();
        // An expectation followed by a plain return, because GoogleTest's ASSERT macros cannot be
        // used in a function that returns a value. Callers assert on the pointer they get.
        EXPECT_TRUE(item);
        if (!item) return nullptr;
        EXPECT_EQ(item->title(), "短信提醒");
        item->performAction();
        testenv::advance(0.5);
        // The cast gives null when the list is still on top, so a reminder that did not open is
        // caught by the caller's assertion.
        return std::dynamic_pointer_cast<MCUnusedCouponNoticeSettingVC>(nav->topViewController());
    }
    // The rows on screen: title and whether the tick shows.
    static std::vector<std::pair<std::string, bool>> choices(MCUnusedCouponNoticeSettingVC& vc) {
        std::vector<std::pair<std::string, bool>> out;
        auto* table = vc.tableView();
        // Cells exist only for rows the table has laid out, so the layout must come before asking
        // for them.
        table->layoutIfNeeded();
        for (NSInteger r = 0; r < table->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<MCUnusedCouponNoticeSettingCell>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0)));
            // A row without a cell is reported as a failure and left out, which also keeps the
            // null pointer from being used below.
            if (!cell) {
                ADD_FAILURE() << "row " << r << " is not on screen";
                continue;
            }
            out.emplace_back(cell->titleLabel()->text().value_or(""), !cell->selectedImage()->isHidden());
        }
        return out;
    }
};

TEST_F(UnusedCouponTest, PagesOfTenFillTheServersPeriodsToTheEnd) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "未使用的返券");
    // Record indexes start at 1, not 0, and both parameters travel as strings.
    EXPECT_EQ(sim->requestsTo(kListPath)[0]["params"], (Json{{"startIndex", "1"}, {"pageSize", "10"}}));
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候..."}));
    EXPECT_TRUE(lastHud().hiddenAt);
    // The simulator: 12 within 3 days, 38 in 4 to 7, 250 later.
    using S = std::vector<std::pair<std::string, std::size_t>>;
    EXPECT_EQ(sections(*vc), (S{{"3天内过期 12张", 10}}));
    // The next page begins after the ten records received: 1 + 10.
    EXPECT_EQ(vc->startRecordIndex(), 11);
    ASSERT_TRUE(vc->navigationItem()->rightBarButtonItem());
    auto* table = vc->tableView();
    EXPECT_EQ(table->numberOfSections(), 1);
    auto header = std::dynamic_pointer_cast<MCSimpleTableViewHeaderFooterView>(vc->viewForHeaderInSection(*table, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), "3天内过期");
    EXPECT_EQ(header->subTitleLabel()->text(), "12张");
    EXPECT_EQ(header->titleLabelPadding(), 15);
    auto cell = std::dynamic_pointer_cast<MCReportUnusedCouponCell>(
        vc->cellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->invalidDateTime()->text(), "1天后到期");
    EXPECT_EQ(cell->customerPhoneLabel()->text().value_or("").rfind("顾客手机号 139", 0), 0u);

    pullUp(*table);
    // Twenty coupons are now loaded: the first period is filled up to its 12, and the other 8 open
    // the second.
    EXPECT_EQ(sections(*vc), (S{{"3天内过期 12张", 12}, {"4-7天内过期 38张", 8}}));
    EXPECT_EQ(vc->startRecordIndex(), 21);

    // From 20 loaded coupons, 28 more pulls of ten reach 300. The limit of 40 ends the loop if
    // paging gets stuck, and the checks below then fail instead of the test hanging.
    int pulls = 0;
    while (vc->ungroupedCoupons().size() < 300 && pulls++ < 40) pullUp(*table);
    EXPECT_EQ(sections(*vc), (S{{"3天内过期 12张", 12}, {"4-7天内过期 38张", 38}, {"7天后过期 250张", 250}}));
    EXPECT_EQ(vc->startRecordIndex(), 301);
    // This pull asks for record 301 and gets an empty page: the message shows, while the index and
    // the loaded coupons stay as they were.
    pullUp(*table);
    EXPECT_EQ(lastHud().text, "没有更多数据...");
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 0.6);
    EXPECT_EQ(vc->startRecordIndex(), 301);
    EXPECT_EQ(vc->ungroupedCoupons().size(), 300u);
    // The footer has to leave its loading state after an empty page too, or it would go on looking
    // busy.
    EXPECT_EQ(footerOf(*table).state(), KTRefreshStateNormal);
    const auto starts = paramsOf(kListPath, "startIndex");
    // Thirty full pages for the 300 coupons, plus the one empty request at 301.
    ASSERT_EQ(starts.size(), 31u);
    EXPECT_EQ(starts.back(), "301");
}

TEST_F(UnusedCouponTest, ThePartlyLoadedPeriodShowsWhatArrivedUnderItsFullCount) {
    // The empty period stands between two filled ones, so section numbers and summary positions
    // drift apart: section 1 on screen is the third summary entry.
    const Json summary = Json::array({{{"cycleDesc", "3天内过期"}, {"count", 2}},
                                      {{"cycleDesc", "已无"}, {"count", 0}},
                                      {{"cycleDesc", "4-7天内过期"}, {"count", 5}}});
    sim->overridePath(kListPath, pageOf({2, 3, 6, 6}, summary));
    auto vc = openList();
    ASSERT_TRUE(vc);
    using S = std::vector<std::pair<std::string, std::size_t>>;
    EXPECT_EQ(sections(*vc), (S{{"3天内过期 2张", 2}, {"4-7天内过期 5张", 2}}));
    // The index moves by the coupons that arrived and not by the page size: four arrived, so 1 + 4
    // and not 11.
    EXPECT_EQ(vc->startRecordIndex(), 5);
    // Section 1, row 0 is the third coupon loaded, with 6 days left. This holds only if the lookup
    // uses the sections as shown, with the empty period left out.
    auto first = vc->couponAt(NSIndexPath::indexPathForRow(0, 1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->expiredDays, 6);
}

TEST_F(UnusedCouponTest, TheReminderButtonComesOnlyForCouponsExpiringWithinAWeek) {
    // Both coupons are past seven days, so no reminder bit is set and the button is not offered.
    sim->overridePath(kListPath, pageOf({8, 30}, Json::array({{{"cycleDesc", "7天后过期"}, {"count", 2}}})));
    auto vc = openList();
    ASSERT_TRUE(vc);
    EXPECT_FALSE(vc->navigationItem()->rightBarButtonItem());
    vc->toSendNoticeSetting(); // nothing to remind: nothing opens
    testenv::advance(0.5);
    EXPECT_EQ(nav->topViewController(), vc);
    // Takes the first screen out of the window before the cases below open theirs.
    window->setRootViewController(nullptr);

    struct Case {
        std::vector<int> days;
        std::vector<std::pair<std::string, bool>> choices;
    };
    // Each set bit gives one choice, the nearer scope first, and the first row starts ticked
    // whichever scope it is. With days 6 and 9 only the 7-day choice exists, so it carries the
    // tick.
    const std::vector<Case> cases = {
        {{2, 6}, {{"3天内返券将要过期的客户", true}, {"7天内返券将要过期的客户", false}}},
        {{6, 9}, {{"7天内返券将要过期的客户", true}}},
        {{7, 30}, {{"7天内返券将要过期的客户", true}}}, // a week to the day still counts
        {{3}, {{"3天内返券将要过期的客户", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.days));
        // The same summary serves every case, one period with a count of 9 over fewer coupons. The
        // choices can therefore come only from the coupons' own days, not from the server's
        // periods.
        sim->overridePath(kListPath, pageOf(c.days, Json::array({{{"cycleDesc", "p"}, {"count", 9}}})));
        vc = openList();
        ASSERT_TRUE(vc);
        auto notice = openReminder(*vc);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->title(), "短信提醒");
        EXPECT_EQ(notice->noticeType(), MCReturnCouponUnusedVC::noticeTypeOf(vc->ungroupedCoupons()));
        EXPECT_EQ(choices(*notice), c.choices);
        window->setRootViewController(nullptr);
    }
}

TEST_F(UnusedCouponTest, FailedAndEmptyPagesChangeNothing) {
    // The server answers here but refuses with its own return code; the 500 reply further down
    // covers a failure of the request itself.
    sim->overridePath(kListPath, {{"returnCode", "99"}, {"times", 1}});
    auto vc = openList();
    ASSERT_TRUE(vc);
    // One HUD goes from the busy text to the failure. On the first load it stays for 1.5 seconds,
    // while the failed pull further down shows its message for 0.6.
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候...", "获取未使用返券数据失败！"}));
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 1.5);
    // The index must not move on a failure, or the next pull would skip the ten records that never
    // came.
    EXPECT_EQ(vc->startRecordIndex(), 1);
    EXPECT_TRUE(vc->dataSource().empty());

    auto* table = vc->tableView();
    pullUp(*table); // the same first page again, now answered
    EXPECT_EQ(vc->ungroupedCoupons().size(), 10u);
    // A cut connection on the next page: said so, and nothing lost.
    sim->overridePath(kListPath, {{"status", 500}, {"body", "down"}, {"times", 1}});
    pullUp(*table);
    EXPECT_EQ(lastHud().text, "获取未使用返券数据失败！");
    EXPECT_EQ(lastHud().mode, ProgressHudMode::Text);
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 0.6);
    EXPECT_EQ(vc->ungroupedCoupons().size(), 10u);
    EXPECT_EQ(vc->startRecordIndex(), 11);
    EXPECT_EQ(footerOf(*table).state(), KTRefreshStateNormal);
    pullUp(*table);
    // Each failed page is asked for again at the same index: 1 fails and is repeated, then 11
    // fails and is repeated.
    EXPECT_EQ(paramsOf(kListPath, "startIndex"), (std::vector<std::string>{"1", "1", "11", "11"}));
    window->setRootViewController(nullptr);

    // An empty first page: the busy HUD goes, the text says there is no more.
    sim->overridePath(kListPath, pageOf({}, Json::array()));
    vc = openList();
    ASSERT_TRUE(vc);
    const auto& log = ProgressHud::log();
    // The busy HUD and the closing message are two entries here, so the busy one is read as the
    // last but one, which needs at least two in the log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2]->texts, (std::vector<std::string>{"正在获取数据，请稍候..."}));
    EXPECT_TRUE(log[log.size() - 2]->hiddenAt);
    EXPECT_EQ(lastHud().text, "没有更多数据...");
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 0.6);
    EXPECT_TRUE(vc->dataSource().empty());
    EXPECT_FALSE(vc->navigationItem()->rightBarButtonItem());
}

TEST_F(UnusedCouponTest, TheReminderSendsTheFirstChosenScope) {
    auto vc = openList(); // the simulator's first page: all within 3 days
    ASSERT_TRUE(vc);
    // The first page alone would set just the 3-day bit and offer a single choice. The second page
    // brings coupons of the next period and with them the second choice.
    pullUp(*vc->tableView()); // and some in 4 to 7 days
    auto notice = openReminder(*vc);
    ASSERT_TRUE(notice);
    using C = std::vector<std::pair<std::string, bool>>;
    // One scope is sent, so one choice is ticked: the first.
    EXPECT_EQ(choices(*notice), (C{{"3天内返券将要过期的客户", true}, {"7天内返券将要过期的客户", false}}));
    auto* table = notice->tableView();
    EXPECT_TRUE(uitest::findViewWithText(*table->tableHeaderView(), "将给您选定的客户发送短信提醒他使用返券", false));
    EXPECT_TRUE(uitest::findViewWithText(*table->tableHeaderView(), "请选择要提醒的客户", false));
    EXPECT_TRUE(uitest::findViewWithText(*table->tableFooterView(), "一周内已提醒过的客户将不再发送", false));

    // A failed send stays for another try.
    sim->overridePath(kRemindPath, {{"returnCode", "99"}, {"times", 1}});
    uitest::tap(*notice->sendButton());
    settle();
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在提交，请稍候...", "发送失败！"}));
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 1.5);
    EXPECT_EQ(nav->topViewController(), notice);
    // Waits past the 1.5 seconds of the failure message, so that it is gone before the next taps.
    testenv::advance(2);

    // The tapped choice becomes the only one; sending it goes back to the list.
    table->layoutIfNeeded();
    auto second = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(second);
    // Tapping the second row must also clear the first, because a single scope goes out with each
    // reminder.
    uitest::tap(*second);
    EXPECT_EQ(choices(*notice), (C{{"3天内返券将要过期的客户", false}, {"7天内返券将要过期的客户", true}}));
    uitest::tap(*notice->sendButton());
    settle();
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在提交，请稍候...", "发送成功！"}));
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 1.5);
    EXPECT_EQ(nav->topViewController(), vc);
    // The scope sent is the bit of the ticked choice, 1 for the 3-day row and 2 for the 7-day row,
    // not the two combined into 3. The failed attempt is in this list as well, since it did reach
    // the simulator.
    EXPECT_EQ(paramsOf(kRemindPath, "remindScope"), (std::vector<std::string>{"1", "2"}));
    const Json reminders = sim->state("/reportReminders");
    ASSERT_EQ(reminders.size(), 1u); // the failed one was not kept
    EXPECT_EQ(reminders[0], (Json{{"entId", "E1001"}, {"remindScope", "2"}}));

    // Opened again (once the message has gone), the first choice alone is
    // ticked again, and it is what is sent.
    testenv::advance(2);
    notice = openReminder(*vc);
    ASSERT_TRUE(notice);
    EXPECT_EQ(choices(*notice), (C{{"3天内返券将要过期的客户", true}, {"7天内返券将要过期的客户", false}}));
    uitest::tap(*notice->sendButton());
    settle();
    EXPECT_EQ(paramsOf(kRemindPath, "remindScope"), (std::vector<std::string>{"1", "2", "1"}));
}

// The reminder's answer lost on the way: nothing on the server shows whether
// the SMS went out, so the screen says it cannot tell, and the next 发送 asks
// first whether to send again (取消 sends nothing, 继续 sends once).
TEST_F(UnusedCouponTest, AReminderWhoseAnswerIsLostSaysSoAndAsksBeforeSendingAgain) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    auto notice = openReminder(*vc);
    ASSERT_TRUE(notice);
    // Only the first send loses its answer; the repeat after 继续 is answered normally.
    sim->overridePath(kRemindPath, {{"loseReply", "close"}, {"times", 1}});
    uitest::tap(*notice->sendButton());
    settle();
    EXPECT_EQ(lastHud().text, "网络异常，无法确认提醒短信是否已发送");
    EXPECT_EQ(nav->topViewController(), notice) << "the screen stays";
    // Recorded once, so the reminder did reach the server even though the screen got no answer.
    // The later counts build on this one request.
    ASSERT_EQ(sim->requestsTo(kRemindPath).size(), 1u);
    testenv::advance(3);

    // Taps 发送 and checks that the question comes up. It is used twice, since 取消 must leave the
    // doubt in place and the next tap has to ask again. An ASSERT that fails in here leaves the
    // lambda alone, and the test goes on after the call.
    const auto ask = [&] {
        uitest::tap(*notice->sendButton());
        testenv::advance(0.5);
        auto* question = dynamic_cast<UILabel*>(
            uitest::findViewWithText(*window, "提醒短信是否已发出无法确认，再次发送客户可能收到两条，是否继续？"));
        ASSERT_TRUE(question);
        // A question cut short could hide its warning that customers may get the SMS twice.
        EXPECT_FALSE(question->isTruncated()) << "the whole question shows";
    };
    ask();
    UIButton* cancel = uitest::findButtonWithTitle(*window, "取消");
    ASSERT_TRUE(cancel);
    uitest::tap(*cancel);
    settle();
    EXPECT_EQ(sim->requestsTo(kRemindPath).size(), 1u) << "取消 sends nothing";
    EXPECT_EQ(nav->topViewController(), notice);

    ask();
    UIButton* go = uitest::findButtonWithTitle(*window, "继续");
    ASSERT_TRUE(go);
    uitest::tap(*go);
    settle();
    // Two in all: the one whose answer was lost and this repeat.
    EXPECT_EQ(sim->requestsTo(kRemindPath).size(), 2u) << "继续 sends once";
    EXPECT_EQ(lastHud().text, "发送成功！");
    EXPECT_EQ(nav->topViewController(), vc);
}

// A reminder held by the server past 不再等待, the screen left by its back
// button and 短信提醒 opened afresh from the list: the reminder belongs to
// the store's diners, not to the screen that lost its answer, so the new
// screen's 发送 asks first too (取消 sends nothing, 继续 sends once).
TEST_F(UnusedCouponTest, AReminderLeftAfterAStoppedWaitIsAskedAboutByTheScreenOpenedAfresh) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    auto notice = openReminder(*vc);
    ASSERT_TRUE(notice);
    // Ten minutes of delay, far longer than the test advances the clock, so the answer cannot
    // arrive by itself before the wait is stopped.
    sim->overridePath(kRemindPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*notice->sendButton());
    // The wait may be stopped only once the server holds the request. Stopped earlier, the
    // reminder might not have been sent at all, and there would be nothing in doubt.
    ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the reminder";
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    EXPECT_EQ(uitest::hudTexts().back(), "网络异常，无法确认提醒短信是否已发送");
    EXPECT_EQ(nav->topViewController(), notice) << "the screen stays";
    // Lets the message run its full time before the back button is tapped.
    testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);

    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    testenv::advance(0.5);
    ASSERT_EQ(nav->topViewController(), vc);
    // Weak, so the test does not itself keep the old screen alive. The old screen is still held by
    // notice until the new one is assigned, so the two cannot share an address, and the comparison
    // below holds whether or not the old one has since been freed.
    const std::weak_ptr<MCUnusedCouponNoticeSettingVC> left = notice;
    notice = openReminder(*vc);
    ASSERT_TRUE(notice);
    ASSERT_NE(notice, left.lock()) << "a screen opened afresh";

    const auto ask = [&] {
        uitest::tap(*notice->sendButton());
        testenv::advance(0.5);
        EXPECT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kResendTitle));
        EXPECT_TRUE(
            uitest::findViewWithText(*window, "提醒短信是否已发出无法确认，再次发送客户可能收到两条，是否继续？"))
            << "asked before sending again";
        // Still the one held request, both times the lambda runs: the first round ends in 取消,
        // which adds none.
        EXPECT_EQ(sim->requestsTo(kRemindPath).size(), 1u) << "nothing sent before the answer";
    };
    ask();
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    settle();
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kRemindPath).size(), 1u) << "取消 sends nothing";
    EXPECT_EQ(nav->topViewController(), notice);

    ask();
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    settle();
    EXPECT_EQ(sim->requestsTo(kRemindPath).size(), 2u) << "继续 sends once";
    EXPECT_EQ(lastHud().text, "发送成功！");
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), vc);
    // The first reminder is still held by the simulator. It is let go and the network runs until
    // quiet, so that no late answer is left over when the test ends.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
}

TEST_F(UnusedCouponTest, AReminderWithoutChoicesSendsNothing) {
    // This test does not go through openList, so it sets up the window before it pushes onto the
    // navigation controller.
    makeWindow();
    // Built straight from the storyboard, because the list does not open this screen when there is
    // nothing to remind.
    auto notice = std::dynamic_pointer_cast<MCUnusedCouponNoticeSettingVC>(
        UIStoryboard::storyboardWithName("returncoupon")->instantiateViewControllerWithIdentifier(
            "MCUnusedCouponNoticeSettingVC"));
    ASSERT_TRUE(notice);
    // Given before the push, so the type is in place when the screen first shows.
    notice->setNoticeType(0);
    nav->pushViewController(notice, false);
    testenv::runUntilIdle();
    EXPECT_EQ(notice->tableView()->numberOfRowsInSection(0), 0);
    // The log also holds earlier HUDs, so the count before the tap is kept: an equal count
    // afterwards means that neither a busy HUD nor a message appeared.
    const auto huds = ProgressHud::log().size();
    uitest::tap(*notice->sendButton());
    // Gives a request time to reach the simulator, so that finding none afterwards means
    // something.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kRemindPath).empty());
    EXPECT_EQ(ProgressHud::log().size(), huds);
}

} // namespace

namespace {

// Replies of the wrong shapes: what can be read is shown, the rest is left
// out, and nothing breaks.
TEST_F(UnusedCouponTest, RepliesOfTheWrongShapesShowWhatCanBeRead) {
    struct Case {
        Json reply;
        // nullopt: one section holding the one coupon, whatever count was read
        std::optional<std::vector<std::pair<std::string, std::size_t>>> sections;
        std::size_t coupons;
    };
    using S = std::vector<std::pair<std::string, std::size_t>>;
    // Numbers come as strings and strings as numbers. The phone is a long long literal because it
    // does not fit in 32 bits.
    const Json one = {{"couponType", "1"}, {"couponDetail", 5}, {"expiredDays", "2"}, {"phone", 13900001234LL}};
    // In the second case null, 7 and "c" are dropped from the data and one coupon remains; the
    // count "2" is read as 2 and the description 3 as "3", which gives the section "3 2张" with one
    // row. In the third there is no summary, so both coupons are kept but no section is made.
    const std::vector<Case> cases = {
        {{{"returnCode", "00"}, {"data", "x"}, {"summary", 5}}, S{}, 0},
        {{{"returnCode", "00"}, {"data", Json::array({nullptr, 7, "c", one})}, {"summary", Json::array({nullptr, {{"count", "2"}, {"cycleDesc", 3}}})}},
         S{{"3 2张", 1}}, 1},
        {{{"returnCode", "00"}, {"data", Json::array({one, one})}}, S{}, 2},
        {{{"returnCode", "00"}, {"data", Json::array({one})}, {"summary", Json::array({{{"count", 1e300}}})}}, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        sim->overridePath(kListPath, {{"json", c.reply}, {"times", 1}});
        auto vc = openList();
        ASSERT_TRUE(vc);
        std::vector<std::pair<std::string, std::size_t>> got;
        for (const auto& g : vc->dataSource())
            got.emplace_back(g->header.value_or("") + " " + g->subTitle.value_or(""), g->items.size());
        if (c.sections) {
            EXPECT_EQ(got, *c.sections);
        } else { // a count past every integer
            // The number read from 1e300 is not fixed here, so the subtitle is left unchecked. The
            // period must only take the one coupon there is.
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].second, 1u);
        }
        ASSERT_EQ(vc->ungroupedCoupons().size(), c.coupons);
        // Builds every row, so an oddly typed field that upset the cell's texts would show up here
        // and not only in the parsed data.
        for (NSInteger s = 0; s < vc->tableView()->numberOfSections(); ++s)
            for (NSInteger r = 0; r < vc->tableView()->numberOfRowsInSection(s); ++r)
                EXPECT_TRUE(vc->cellForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(r, s)));
        if (c.coupons) {
            auto first = vc->ungroupedCoupons()[0];
            // "2" became the number 2 and the numeric phone became text, in each case that holds a
            // coupon.
            EXPECT_EQ(first->expiredDays, 2);
            EXPECT_EQ(first->phone, "13900001234");
        }
        window->setRootViewController(nullptr);
    }
}

} // namespace
