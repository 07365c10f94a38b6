// The verification records: day sections newest first with the count of
// the day's first record, the time texts, the rows and their heights, pages
// of 20 with the no-more-data notice and a failed pull-up, the empty state,
// and the record detail.

#include "Classes/core/MCRefreshFooter.h"
#include "Classes/coupon/MCCheckRecordVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCVerifyCouponDetailVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/coupon/CouponScreenFixture.h"
#include "Tests/support/UITestDriver.h"

namespace {

// 2026-05-02 12:00:00 in the store's time zone.
const NSDate kCheckRecordVCNow = NSDate::dateWithTimeIntervalSince1970(1777694400.0);
// Canned answers and the log of sent requests are both looked up by this path, so an override and
// startIndexes() always speak of the same request.
constexpr const char* kPagePath = "/web/catering/queryVerifyCouponRecord.action";

// One record as the server sends it, with values as text, counts included. `phone` stays the same
// while `phoneList` varies, because a row shows the first and takes only the number of customers
// from the second: three entries give "13900000001等3位顾客".
Json record(const std::string& useTime, const std::string& deskNo, const std::string& sameDay = "9",
            Json phones = Json::array({"13900000001"})) {
    return {{"phone", "13900000001"},
            {"useTime", useTime},
            {"deskNo", deskNo},
            {"couponCount", "2"},
            {"sameDaycouponCount", sameDay},
            {"couponDesc", Json::array({{{"title", "10元代金券"}, {"count", "2"}, {"couponType", "1"}}})},
            {"phoneList", std::move(phones)}};
}
// Wraps records in a successful answer. The tests set a new override before each load, so each
// page's content is decided just before it is asked for.
Json page(const Json& records) { return {{"json", {{"returnCode", "00"}, {"data", records}}}, {"times", 1}}; }
// All n records share one day and hour and so fall into one section; only the desk differs, from
// A0 up. A section's row count then tells how many records were taken in.
Json manyRecords(int n, const std::string& day) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(record(day + " 10:00:00", "A" + std::to_string(i)));
    return out;
}

// Fixture for the records screen with a pinned clock and a one-store boss signed in. The usual
// course is to override the page, call open(), then override again before loadMore() or
// reloadData() and call settle() after it.
class CheckRecordTest : public CouponScreenTest<MCCheckRecordVC> {
protected:
    // The base sets up first. If the sign-in fails, the fatal assertion here keeps the test body
    // from running at all.
    void SetUp() override {
        CouponScreenTest::SetUp();
        MCDateUtil::resetForTesting();
        // The time texts depend on what "today" and "this year" are, so the clock must be pinned
        // before a screen is built; otherwise the expected "09:05" would hold on one day only.
        NSDate::setNowForTesting(kCheckRecordVCNow);
        MCCheckRecordVC::registerStoryboard();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    // The base tears down first, while the clock is still pinned, so nothing of the screen sees
    // the real time.
    void TearDown() override {
        CouponScreenTest::TearDown();
        NSDate::clearNowForTesting();
    }
    // Shows the screen and waits for its first page, so the page override has to be in place
    // before the call.
    void open() {
        instantiate("checkcoupon", "MCCheckRecordVC");
        ASSERT_TRUE(vc);
        showInNewWindow();
        settle();
    }
    // Answers are delivered first, then half a second passes for what the screen does with them.
    // That half second also counts towards any timer the answer started, which the notice check in
    // the paging test relies on.
    void settle() {
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }
    // Gives null when the cell is of another type, so callers assert before they read it.
    std::shared_ptr<MCCheckRecordCell> cell(NSInteger section, NSInteger row) {
        return std::dynamic_pointer_cast<MCCheckRecordCell>(
            vc->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section)));
    }
    // Asks the screen for the header directly and collects its labels in subview order. A label
    // without text adds "" instead of being dropped, which keeps the positions of the others.
    std::vector<std::string> headerTexts(NSInteger section) {
        std::vector<std::string> out;
        auto header = vc->viewForHeaderInSection(*vc->tableView(), section);
        for (const auto& v : header->subviews())
            if (auto l = std::dynamic_pointer_cast<UILabel>(v)) out.push_back(l->text().value_or(""));
        return out;
    }
    // The start index of each request sent so far, in order; "?" marks a request that carried
    // none. The list grows through the whole test, so repeated requests stay visible.
    std::vector<std::string> startIndexes() {
        std::vector<std::string> out;
        for (const auto& r : sim->requestsTo(kPagePath)) out.push_back(r["params"].value("startIndex", "?"));
        return out;
    }
    // Reaches through the table of the open screen and dereferences without a check, so call it
    // only after open().
    KTRefreshFooter& footer() { return *std::dynamic_pointer_cast<KTRefreshFooter>(kt_refreshFooter(*vc->tableView())); }

};

TEST_F(CheckRecordTest, DaysNewestFirstWithTheirFirstCountAndTimeTexts) {
    // The days arrive mixed on purpose, with the two of 05-02 apart, so grouping and sorting both
    // have to work.
    sim->overridePath(kPagePath, page(Json::array({
                                     record("2026-05-02 09:05:00", "A1", "5", Json::array({"1", "2", "3"})),
                                     record("2026-05-01 18:30:00", "", "4"),
                                     record("2026-05-02 08:00:00", "包间2", "7"),
                                     record("2025-12-31 23:59:59", "B1", "1", Json::array({"1", "2"})),
                                     record("2026", "", "3"), // too short for its ranges
                                 })));
    open();
    EXPECT_EQ(vc->title(), "验券");
    ASSERT_EQ(vc->tableView()->numberOfSections(), 4);
    // The order is that of the day texts, descending. "2026" is a prefix of "2026-05-01" and so
    // ranks below it, yet above "2025-12-31", which puts the short date third.
    EXPECT_EQ(vc->days(), (std::vector<std::string>{"2026-05-02", "2026-05-01", "2026", "2025-12-31"}));
    // The count is neither the 7 of the day's second record nor the sum 12. The year is left out
    // because the day lies in the clock's year.
    EXPECT_EQ(headerTexts(0), (std::vector<std::string>{"05-02", "验券:5"})) << "the first 05-02 record's count";
    EXPECT_EQ(headerTexts(1), (std::vector<std::string>{"05-01", "验券:4"}));
    // A day of another year keeps its year in the header.
    EXPECT_EQ(headerTexts(3), (std::vector<std::string>{"2025-12-31", "验券:1"}));
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 2);

    // With a desk, the row shows desk and phone on two lines and the coupons start at 65. Without
    // one, the phone moves into the desk label, the phone label stays empty and the coupons move
    // up to 40. The time drops the date for today and the year for this year, and cuts the
    // seconds; "2026" is too short to cut and is shown whole.
    const struct {
        NSInteger section, row;
        const char* desk;
        const char* phone;
        const char* time;
        double contentY;
    } rows[] = {
        {0, 0, "A1", "13900000001等3位顾客", "09:05", 65},
        {0, 1, "包间2", "13900000001", "08:00", 65},
        {1, 0, "13900000001", "", "05-01 18:30", 40},
        {2, 0, "13900000001", "", "2026", 40},
        {3, 0, "B1", "13900000001等2位顾客", "2025-12-31 23:59", 65},
    };
    for (const auto& r : rows) {
        auto c = cell(r.section, r.row);
        ASSERT_TRUE(c) << r.desk;
        EXPECT_EQ(c->desk()->text(), r.desk);
        EXPECT_EQ(c->phone()->text(), r.phone);
        EXPECT_EQ(c->time()->text(), r.time);
        // Each coupon adds its title, " x", its count and two spaces, so the text ends in spaces
        // even with a single coupon.
        EXPECT_EQ(c->content()->text(), "10元代金券 x2  ");
        const auto& f = *c->dataFrame();
        EXPECT_DOUBLE_EQ(f.contentF().origin.y, r.contentY) << r.desk;
        EXPECT_DOUBLE_EQ(f.contentF().size.height, 16) << r.desk;
        // The height follows from where the coupon text ends: 65 + 16 + 10 + 1 = 92 with a desk,
        // 40 + 16 + 10 + 1 = 67 without.
        EXPECT_DOUBLE_EQ(f.cellHeight(), r.contentY + 16 + 10 + 1) << r.desk;
        // The table's row height must be the one the cell was laid out with, or content would be
        // cut off or leave a gap.
        EXPECT_EQ(vc->heightForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(r.row, r.section)),
                  f.cellHeight());
    }
}

TEST_F(CheckRecordTest, CouponTextHeightGrowsByLines) {
    auto info = std::make_shared<MCVertifyCouponInfo>();
    info->useTime = std::string("2026-05-02 09:05:00");
    // The coupon text shares its row with the time, so the room for it is 375 less the width of
    // the time text and 20. The time is measured as "09:05" because the clock is pinned to that
    // day.
    const double available = 375 - kt_sizeWithFont("09:05", UIFont::systemFontOfSize(13)).width - 20;
    const double lineWidth = kt_sizeWithFont("一 x1  ", UIFont::systemFontOfSize(13)).width;
    const struct {
        int lines; // coupon lines of the text
        double height;
    } cases[] = {{0, 16}, {1, 16}};
    // An empty coupon list still takes one line of 16, so a row never collapses.
    for (const auto& c : cases) {
        info->couponDesc = std::vector<std::shared_ptr<MCVertifyRuleInfo>>{};
        for (int i = 0; i < c.lines; ++i) {
            auto rule = std::make_shared<MCVertifyRuleInfo>();
            rule->title = std::string("一");
            rule->count = std::string("1");
            info->couponDesc->push_back(rule);
        }
        MCCheckRecordFrame frame;
        frame.setInfo(info);
        EXPECT_DOUBLE_EQ(frame.contentF().size.height, c.height) << c.lines;
    }
    // Exactly twice the width: two lines; a little more: three.
    const int perTwo = static_cast<int>(2 * available / lineWidth);
    info->couponDesc = std::vector<std::shared_ptr<MCVertifyRuleInfo>>{};
    // perTwo is rounded down, so one coupon more is the first number that no longer fits twice the
    // width. With a room of 300 and 40 per coupon, perTwo is 15 and 16 coupons need 640, just over
    // 600.
    for (int i = 0; i < perTwo + 1; ++i) {
        auto rule = std::make_shared<MCVertifyRuleInfo>();
        rule->title = std::string("一");
        rule->count = std::string("1");
        info->couponDesc->push_back(rule);
    }
    MCCheckRecordFrame frame;
    frame.setInfo(info);
    const double cw = kt_sizeWithFont(frame.content(), UIFont::systemFontOfSize(13)).width;
    // Checks the set-up, not the screen: the text must need more than two and at most three
    // widths, or the 48 expected below, three lines of 16, would prove nothing.
    ASSERT_GT(cw, 2 * available);
    ASSERT_LE(cw, 3 * available);
    EXPECT_DOUBLE_EQ(frame.contentF().size.height, 48);
}

TEST_F(CheckRecordTest, PagesOfTwentyWithNoticeAndAFailedPullUp) {
    sim->overridePath(kPagePath, page(manyRecords(20, "2026-05-02")));
    open();
    // Twenty records are a full page, so there may be more and the footer stays in view.
    EXPECT_FALSE(footer().isHidden());
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 20);

    // A later page has another day, so that adding it shows as one more section while the rows of
    // the first remain.
    sim->overridePath(kPagePath, page(manyRecords(20, "2026-05-01")));
    vc->loadMore();
    settle();
    EXPECT_EQ(vc->tableView()->numberOfSections(), 2);
    EXPECT_NE(footer().loadButton()->currentTitleText(), "没有更多数据了") << "a full page asks for no notice";

    // The third page fails: back to the second, and the next pull-up asks again.
    sim->overridePath(kPagePath, {{"returnCode", "01"}, {"times", 1}});
    vc->loadMore();
    settle();
    // The pull-up had moved the index from 20 to 40; the failure takes it back to 20. Left at 40,
    // the next pull-up would ask from 60 and skip twenty records.
    EXPECT_EQ(vc->param().startIndex, "20");
    EXPECT_EQ(uitest::lastHudText(), "查询记录失败");
    EXPECT_EQ(vc->tableView()->numberOfSections(), 2) << "the rows stay";

    sim->overridePath(kPagePath, page(manyRecords(7, "2026-04-30")));
    vc->loadMore();
    settle();
    // The second 40 is the retry after the failed page.
    EXPECT_EQ(startIndexes(), (std::vector<std::string>{"0", "20", "40", "40"}));
    EXPECT_EQ(vc->tableView()->numberOfSections(), 3);
    // Seven records are fewer than twenty, which marks the last page and brings up the notice.
    EXPECT_EQ(footer().loadButton()->currentTitleText(), "没有更多数据了");
    // settle() has already let 0.5 s go by, so this reaches 2.9 s, just short of the 3 s. The
    // further 2 s below go well past it and leave time for the fade.
    testenv::advance(2.4);
    EXPECT_DOUBLE_EQ(footer().loadButton()->alpha(), 1) << "the notice stays 3 s";
    testenv::advance(2);
    EXPECT_DOUBLE_EQ(footer().loadButton()->alpha(), 0);

    // Pull-down: the first page again, replacing the days.
    sim->overridePath(kPagePath, page(manyRecords(3, "2026-05-02")));
    vc->reloadData();
    settle();
    EXPECT_EQ(vc->param().startIndex, "0");
    EXPECT_EQ(vc->tableView()->numberOfSections(), 1);
    // Three rows, not 23: the day was already shown with twenty, and the reload puts the new rows
    // in their place instead of adding to them.
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(CheckRecordTest, EmptyStateByPath) {
    // The same empty state is laid out differently by the way it was reached: a first load that
    // finds nothing centres a label 120 wide, a reload that finds nothing gives 150 with natural
    // alignment.
    const struct {
        bool pulled;
        double labelWidth;
        NSTextAlignment alignment;
    } cases[] = {{false, 120, NSTextAlignment::Center}, {true, 150, NSTextAlignment::Natural}};
    for (const auto& c : cases) {
        sim->overridePath(kPagePath, page(c.pulled ? manyRecords(1, "2026-05-02") : Json::array()));
        open();
        if (c.pulled) {
            // With one record on the first page no empty view may exist yet, so the one checked
            // below comes from the reload.
            ASSERT_FALSE(vc->emptyView());
            sim->overridePath(kPagePath, page(Json::array()));
            vc->reloadData();
            settle();
        }
        ASSERT_TRUE(vc->emptyView() && vc->emptyLabel()) << c.pulled;
        EXPECT_EQ(vc->emptyLabel()->text(), "没有此类记录");
        EXPECT_DOUBLE_EQ(vc->emptyLabel()->frame().size.width, c.labelWidth);
        EXPECT_EQ(vc->emptyLabel()->textAlignment(), c.alignment);
        EXPECT_EQ(vc->emptyView()->image()->name(), "no_data_img");
        EXPECT_TRUE(vc->tableView()->isHidden());
        // The old day must leave the data as well; hiding the table alone would keep one section.
        EXPECT_EQ(vc->tableView()->numberOfSections(), 0);
        // Detaches the finished screen before the next round's open() shows another.
        if (window) window->setRootViewController(nullptr);
    }
}

TEST(MCVerifyCouponDetailVC, PhonesRowsAndHeights) {
    // The type is optional because a coupon without one is a case of its own: it gets no marker
    // picture.
    auto rule = [](const char* title, std::optional<std::string> type) {
        auto r = std::make_shared<MCVertifyRuleInfo>();
        r->title = std::string(title);
        r->count = std::string("2");
        r->couponType = type;
        return r;
    };
    auto vc = std::make_shared<MCVerifyCouponDetailVC>();
    vc->deskNo = std::string("A1");
    vc->count = std::string("8");
    // One rule for each way of choosing the marker: two known types, one unknown, and one with no
    // type.
    vc->rules = {rule("十元", "1"), rule("八折", "2"), rule("其他", "5"), rule("无类", std::nullopt)};
    // Differs from all entries in `phones`, so the checks can tell which source a phone text came
    // from.
    vc->phoneNumber = std::string("13900000009");
    vc->phones = {"13900000001", "13900000002", "13900000003"};
    vc->verifyTime = std::string("2026-05-02 09:05:33");
    // Asking for the view loads it, and the labels are filled from the fields then. The fields
    // must therefore be set before this line.
    vc->view();
    EXPECT_EQ(vc->title(), "验券详情");
    EXPECT_EQ(vc->desk()->attributedText()->string(), "A1  共使用8张券");
    EXPECT_DOUBLE_EQ(vc->desk()->attributedText()->attributesAtIndex(0).font->pointSize(), 16);
    // "A1  " takes indexes 0 to 3, so index 4 is the first character of the count text, where the
    // smaller font is in force.
    EXPECT_DOUBLE_EQ(vc->desk()->attributedText()->attributesAtIndex(4).font->pointSize(), 14);
    // With several phones the first of the list is shown and `phoneNumber` is not used; the other
    // two go to morePhones().
    EXPECT_EQ(vc->phone()->text(), "13900000001");
    EXPECT_EQ(vc->time()->text(), "2026-05-02 09:05");
    // Three phones at 30 each make 90, which is also where the last of them ends; the one before
    // it ends at 60.
    EXPECT_DOUBLE_EQ(vc->customerPhonesCellHeight(), 90);
    EXPECT_FALSE(vc->dropDowmArrowImageView()->isHidden());
    ASSERT_EQ(vc->morePhones().size(), 2u);
    EXPECT_EQ(vc->morePhones()[0]->text(), "13900000002");
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(vc->morePhones()[0]->frame()), 60);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(vc->morePhones()[1]->frame()), 90);
    EXPECT_EQ(vc->morePhones()[1]->textAlignment(), NSTextAlignment::Right);
    // Four coupon rows at 44 each.
    EXPECT_DOUBLE_EQ(vc->tableViewHeight(), 176);
    EXPECT_DOUBLE_EQ(vc->scrollerViewHeight(), 338);
    // Type "1" and "2" have markers of their own, "5" falls to the no-type picture, and the null
    // stands for no picture at all.
    const char* markers[] = {"return_right_marker", "discount_marker", "no_type_marker", nullptr};
    for (NSInteger i = 0; i < 4; ++i) {
        auto c = std::dynamic_pointer_cast<MCCheckCouponTableCell>(
            vc->tableview()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->count()->text(), "x2");
        if (markers[i]) EXPECT_EQ(c->type()->image()->name(), markers[i]);
        else EXPECT_FALSE(c->type()->image());
    }

    // The plain case: no desk, a single phone and a short time. The text then starts with the
    // count, the phone comes from `phoneNumber` instead of the list, and the cell shrinks to 42
    // with the arrow hidden, as there is nothing to unfold.
    auto one = std::make_shared<MCVerifyCouponDetailVC>();
    one->count = std::string("1");
    one->phoneNumber = std::string("13900000009");
    one->phones = {"13900000001"};
    one->verifyTime = std::string("2026-05"); // short: shown as it came
    one->view();
    EXPECT_EQ(one->desk()->text(), "共使用1张券");
    EXPECT_EQ(one->phone()->text(), "13900000009");
    EXPECT_EQ(one->time()->text(), "2026-05");
    EXPECT_DOUBLE_EQ(one->customerPhonesCellHeight(), 42);
    EXPECT_TRUE(one->dropDowmArrowImageView()->isHidden());
    EXPECT_TRUE(one->morePhones().empty());
}

} // namespace
