// The boss statistics against the store simulator: the tab pages and their
// loading, the figures and both charts (14 days, fewer, none), failures, the
// link rows, and the chart arithmetic.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/report/MCBossReportCheckCouponVC.h"
#include "Classes/report/MCBossReportIndexVC.h"
#include "Classes/report/MCBossReportOrderVC.h"
#include "Classes/report/MCBossReportReturnCouponVC.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WindowPicture.h"

#include <QApplication>

#include <cstdlib>
#include <limits>
#include <algorithm>

namespace {

// Both coupon tabs ask this one path and differ only in the couponType parameter, "2" for 返券 and
// "1" for 优惠券. A count of requests to it therefore adds up both tabs.
constexpr const char* kCouponPath = "/web/catering/getBossStatistics.action";
constexpr const char* kOrderPath = "/web/catering/getOrderStatistics.action";

// A history screen as the segue would find it.
class FakeHistoryVC : public MCBaseVC, public MCReportHistoryTypeReceiver {
public:
    // Starts at 0, which is none of the types the link rows pass (1, 2 and 3), so a history opened
    // without its type shows up as a mismatch.
    NSInteger historyType = 0;
    void setHistoryType(NSInteger t) override { historyType = t; }
};

// The 14 (or n) days of a coupon reply, newest first, from 20161214 back.
Json couponDays(int n, const std::function<Json(int)>& send = nullptr) {
    // Entry i is dated 14 - i, so i = 0 is 20161214 and i = 13 is 20161201. More than 14 entries
    // would run into day 00. By default sendNum is i, and verifyNum is twice i, which makes 26 the
    // largest verified count of a full reply.
    Json days = Json::array();
    for (int i = 0; i < n; ++i) {
        const int day = 14 - i; // 20161214 (a Wednesday) downwards
        char date[24];
        // The two-digit padding keeps the date at eight digits: day 1 becomes 20161201, not
        // 2016121.
        std::snprintf(date, sizeof date, "201612%02d", day);
        days.push_back({{"dateTime", date}, {"sendNum", send ? send(i) : Json(i)}, {"verifyNum", 2 * i}});
    }
    return days;
}

// Signs in a one-store boss and gives each test an empty request log. A test usually sets the
// simulator's answers first, then calls open(), then settle() to let the visible tab load. The
// fixture owns the window, the navigation controller and the index, so the references page() hands
// out stay good until open() is called again or the fixture goes.
class BossReportTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The storyboard registrations are shared beyond one test, so they are emptied both before
        // and after it. The real screens are registered first, then the fake history is added to
        // the same storyboard.
        UIStoryboard::removeAllRegistrationsForTesting();
        MCBossReportIndexVC::registerStoryboard();
        auto sb = UIStoryboard::storyboardWithName("BossReport");
        sb->registerViewController("MCReportHistoryVC", [] { return std::make_shared<FakeHistoryVC>(); });
        ASSERT_TRUE(signInOneStoreBoss());
        // This comes after the sign-in so that anything the sign-in sent is not counted;
        // requests() can then be compared with exact numbers.
        sim->clearRequests();
    }
    void TearDown() override {
        // A test that never opened the statistics, or failed early, has no window. Otherwise the
        // controllers are detached before the window goes, and the loop then runs until idle to
        // finish what they still had queued.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
        // Tests that switch the network off may stop at a failed assertion before switching it on
        // again, so it is put back here for the next test.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // Pushes the statistics as the boss home does, and waits for the first page.
    void open() {
        // Builds a plain home screen, so that the statistics are pushed on top of something. On
        // return the first tab's slide and delayed refresh are still to come: no statistics have
        // been requested yet, and the caller has to move the clock on, usually with settle().
        auto home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
        auto vc = UIStoryboard::storyboardWithName("BossReport")->instantiateInitialViewController();
        index = std::dynamic_pointer_cast<MCBossReportIndexVC>(vc);
        // A fatal assertion returns from this helper only, not from the test that called it.
        // Callers that must not go on with a null index wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(index);
        nav->pushViewController(index, false);
        testenv::runUntilIdle();
    }
    // Lets a tab switch end (bar slide, then the delayed refresh) and the reply come.
    void settle() {
        // Two waits of 0.25 s follow each other, and the second begins only when the first has
        // ended. The clock is therefore moved in two steps, each slightly longer than one wait.
        testenv::advance(0.26); // the bar arrives: the page is shown
        testenv::advance(0.26); // its refresh starts
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }
    // The order statistics answered with these figures and series, the
    // statistics opened and their order page (the third) shown.
    void showOrderPage(const Json& today, const Json& todayFen, const Json& week, const Json& orders,
                       const Json& amounts) {
        // The answer has to be in place before open(), so that the order page's first load already
        // gets it. The week's amount is fixed at 0, which is where the "0.00" in the bottom right
        // figure comes from.
        sim->overridePath(kOrderPath, {{"json",
                                        {{"returnCode", "00"},
                                         {"todayOrderCount", today},
                                         {"todayConsumeAmountByFen", todayFen},
                                         {"thisWeekOrderCount", week},
                                         {"thisWeekConsumeAmountByFen", 0},
                                         {"orderData", orders},
                                         {"consumeAmountData", amounts}}}});
        ASSERT_NO_FATAL_FAILURE(open());
        // Lets the first tab finish its slide and its refresh delay, 0.5 s together, before the
        // switch to the order tab begins.
        testenv::advance(0.6);
        index->segmentedView()->setSelectedIndex(2);
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    // Tab order: 0 is 返券, 1 is 优惠券, 2 is 订单. The index is not range-checked, and open() must have
    // succeeded.
    MCBossReportVC& page(int i) { return *index->pages()[static_cast<std::size_t>(i)]; }
    int requests(const char* path) const { return static_cast<int>(sim->requestsTo(path).size()); }
    // The titles come in series order, with 近7天 first and 上7天 second; the tests index chartData
    // and points() by the same order.
    static std::vector<std::string> titles(const LineChartView& chart) {
        std::vector<std::string> out;
        for (const auto& s : chart.chartData) out.push_back(s->dataTitle);
        return out;
    }
    static std::vector<double> values(const LineChartData& s) {
        std::vector<double> out;
        for (std::size_t i = 0; i < s.itemCount; ++i) out.push_back(s.valueAt(i));
        return out;
    }
    static std::vector<std::string> legendTitles(const LineChartLegendView& legend) {
        std::vector<std::string> out;
        for (const auto& item : legend.items()) out.push_back(item.title);
        return out;
    }

    // open() may run more than once in a test; each call replaces these three with a new set, and
    // page references taken before it must not be used afterwards.
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<MCBossReportIndexVC> index;
};

// settle() is left out on purpose: the clock does not move, so the charts are seen as they are
// built, before a request or a reply.
TEST_F(BossReportTest, BeforeDataThePagesShowEmptyChartsWithWeekdays) {
    open();
    EXPECT_EQ(index->title(), "统计");
    ASSERT_EQ(index->pages().size(), 3u);
    EXPECT_TRUE(dynamic_cast<MCBossReportReturnCouponVC*>(&page(0)));
    EXPECT_TRUE(dynamic_cast<MCBossReportCheckCouponVC*>(&page(1)));
    EXPECT_TRUE(dynamic_cast<MCBossReportOrderVC*>(&page(2)));
    std::vector<std::string> tabs;
    // A button without a title becomes an empty string, so it fails the comparison of the whole
    // list and does not stop the loop.
    for (const auto& b : index->segmentedView()->buttonItems()) tabs.push_back(b->titleForState(UIControlStateNormal).value_or(""));
    EXPECT_EQ(tabs, (std::vector<std::string>{"返券", "优惠券", "订单"}));

    auto& order = page(2);
    order.view(); // not shown yet: built, nothing asked
    EXPECT_EQ(requests(kOrderPath), 0);
    for (auto* chart : {order.lineChart1(), order.lineChart2()}) {
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->xLabels, (std::vector<std::string>{"周一", "周二", "周三", "周四", "周五", "周六", "周日"}));
        // An empty chart still gets an axis of 6, the same maximum that maxYValue gives for 0, so
        // that the seven labels from 0 to 6 can be drawn.
        EXPECT_EQ(chart->yFixedValueMax, 6);
        EXPECT_EQ(chart->yLabelTexts(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
        EXPECT_EQ(titles(*chart), (std::vector<std::string>{"近7天", "上7天"}));
        // The placeholder series carry the colours the other way round from loaded charts, where
        // the first series has lastWeekColor. Both orders are pinned by tests, so changing one
        // means looking at the other.
        EXPECT_EQ(chart->chartData[0]->color->argb(), MCBossReportVC::previousWeekColor()->argb());
        EXPECT_EQ(chart->chartData[1]->color->argb(), MCBossReportVC::lastWeekColor()->argb());
    }
    EXPECT_EQ(legendTitles(*order.legend1()), (std::vector<std::string>{"近7天", "上7天"}));
    EXPECT_EQ(order.chartLabel1()->text(), "近14天订单数比较");
    EXPECT_EQ(order.chartLabel2()->text(), "近14天收到餐费比较");
    EXPECT_EQ(order.summaryView()->topRightAmountLabel()->text(), "0.00");
    EXPECT_EQ(order.summaryView()->topRightTitleLabel()->text(), "餐费（元）");
}

TEST_F(BossReportTest, TheFirstTabLoadsAQuarterSecondAfterItShowsAndSwitchesReload) {
    open();
    // At 0.26 s the slide is over and the page is in the container, but its own 0.25 s delay has
    // just begun. The next step of 0.26 s passes that delay too, and only then is a request
    // expected.
    testenv::advance(0.26);
    EXPECT_EQ(page(0).view()->superview(), index->containerView());
    EXPECT_EQ(requests(kCouponPath), 0); // not yet: 0.25 s after the switch
    testenv::advance(0.26);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(requests(kCouponPath), 1);
    EXPECT_EQ(sim->requestsTo(kCouponPath)[0]["params"]["couponType"], "2");
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->texts.front(), "正在获取数据，请稍候...");

    // To "订单" and back: each showing reloads.
    index->segmentedView()->setSelectedIndex(2);
    settle();
    EXPECT_EQ(page(2).view()->superview(), index->containerView());
    // A switch takes the old page's view out of the container, so just one page is attached at a
    // time. The page object itself lives on in pages().
    EXPECT_EQ(page(0).view()->superview(), nullptr);
    EXPECT_EQ(requests(kOrderPath), 1);
    // The order statistics are asked for without parameters, unlike the coupon pages, which must
    // name their couponType.
    EXPECT_TRUE(sim->requestsTo(kOrderPath)[0]["params"].empty());
    index->segmentedView()->setSelectedIndex(0);
    settle();
    EXPECT_EQ(requests(kCouponPath), 2);

    // While its request runs, showing the page again asks nothing more.
    sim->overridePath(kCouponPath, {{"delayMs", 60000}});
    auto switchTo = [&](int tab) { // the reply is held: nothing waits for quiet
        index->segmentedView()->setSelectedIndex(tab);
        testenv::advance(0.26);
        testenv::advance(0.26);
        testenv::runUntilIdle();
    };
    switchTo(1);
    // The third coupon request: two came from tab 0, which was shown twice, and this one comes
    // from tab 1.
    ASSERT_TRUE(testenv::runUntil([&] { return requests(kCouponPath) == 3; }));
    EXPECT_EQ(sim->requestsTo(kCouponPath).back()["params"]["couponType"], "1");
    const int before = requests(kCouponPath);
    // The order tab asks another path, so this detour leaves the coupon count alone. Coming back
    // to tab 1 would raise it to 4 if a page did not hold back while its own request is running.
    switchTo(2);
    switchTo(1);
    testenv::advance(0.6);
    EXPECT_EQ(requests(kCouponPath), before);
    // isLoading() belongs to the coupon page class, not to the common base that page() returns.
    // The cast is valid for tabs 0 and 1, which are the ones it is used on.
    EXPECT_TRUE(static_cast<MCBossReportCouponPage&>(page(1)).isLoading());
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return !static_cast<MCBossReportCouponPage&>(page(1)).isLoading(); }));
}

// In the program's window the tab bar is drawn again and again while its bar
// slides to the first tab: opening the statistics still asks once.
TEST_F(BossReportTest, OpenedInTheWindowTheFirstTabAsksOnce) {
    open();
    QtViewHost host;
    // The host shows whichever window is key, and open() has just made the test's window key.
    host.setFollowsKeyWindow(true);
    host.show();
    // 30 frames of 1/60 s make 0.5 s, the slide and the delay together. Painting before each small
    // step draws the bar at its positions in between, which one large step would skip.
    for (int frame = 0; frame < 30; ++frame) { // the bar's 0.25 s slide and the page's 0.25 s wait, frame by frame
        host.syncNow();
        host.repaint();
        QApplication::processEvents();
        testenv::advance(1.0 / 60);
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // Another second, one more paint and a second wait for the network give a repeated request
    // time to appear before the count is checked.
    testenv::advance(1);
    host.syncNow();
    host.repaint();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(requests(kCouponPath), 1);
    EXPECT_EQ(index->segmentedView()->selectedIndex(), 0);
}

TEST_F(BossReportTest, FourteenDaysFillTheFiguresAndBothChartsOldestFirst) {
    // The four summary figures are given apart from the daily list and do not add up from it, so
    // the labels are shown to come from the reply's own fields and not from a sum over the days.
    sim->overridePath(kCouponPath, {{"json",
                                     {{"returnCode", "00"},
                                      {"todaySendNum", 3},
                                      {"todayVerifyNum", 2},
                                      {"weekSendNum", 31},
                                      {"weekVerifyNum", 20},
                                      {"data", couponDays(14, [](int i) { return Json(i == 5 ? 55 : i); })}}}});
    open();
    settle();
    auto& p = page(0);
    auto* s = p.summaryView();
    EXPECT_EQ(s->topLeftAmountLabel()->text(), "3");
    EXPECT_EQ(s->topRightAmountLabel()->text(), "2");
    EXPECT_EQ(s->bottomLeftAmountLabel()->text(), "31");
    EXPECT_EQ(s->bottomRightAmountLabel()->text(), "20");
    EXPECT_EQ(s->topLeftTitleLabel()->text(), "返券");
    EXPECT_EQ(s->topRightTitleLabel()->text(), "验券");

    auto* c1 = p.lineChart1();
    // Oldest first: 20161201 (a Thursday) .. 20161207.
    EXPECT_EQ(c1->xLabels, (std::vector<std::string>{"周四", "周五", "周六", "周日", "周一", "周二", "周三"}));
    // The newest seven entries, 12/08 to 12/14, form the first series, and the older seven, 12/01
    // to 12/07, the second. Each title adds the first and last date of its half.
    EXPECT_EQ(titles(*c1), (std::vector<std::string>{"近7天12/08-12/14", "上7天12/01-12/07"}));
    EXPECT_EQ(c1->chartData[0]->color->argb(), MCBossReportVC::lastWeekColor()->argb());
    EXPECT_EQ(c1->chartData[1]->color->argb(), MCBossReportVC::previousWeekColor()->argb());
    // sendNum of day i (newest first) is i, except 55 on day 5: reversed and halved.
    EXPECT_EQ(values(*c1->chartData[0]), (std::vector<double>{6, 55, 4, 3, 2, 1, 0}));
    EXPECT_EQ(values(*c1->chartData[1]), (std::vector<double>{13, 12, 11, 10, 9, 8, 7}));
    // A tenth more than 55 is 60.5, which no longer fits an axis of 60, so the next multiple of 6
    // is taken.
    EXPECT_EQ(c1->yFixedValueMax, 66); // largest 55
    EXPECT_EQ(p.lineChart2()->yFixedValueMax, 30); // largest 26: (26 + 2) / 6 -> 5 -> 30
    EXPECT_EQ(c1->chartData[0]->alpha, 0.4);
    EXPECT_EQ(c1->chartData[0]->inflexionPointStyle, LineChartPointStyle::Circle);
    // Series 0 runs from 12/08 on, so its point 1 is 12/09. That is entry 5 of the reply, the one
    // with 55.
    EXPECT_EQ(c1->points()[0][1].label, "55");
    // The legend must repeat the chart's titles with their dates, not keep the plain names it has
    // before the data arrives.
    EXPECT_EQ(legendTitles(*p.legend1()), titles(*c1));
    EXPECT_EQ(p.legend1()->superview(), p.chartWarpper());
    EXPECT_EQ(p.chartLabel1()->text(), "近14天返券比较");
}

TEST_F(BossReportTest, OrderFiguresAreYuanAndTheAmountLabelsDropTrailingZeros) {
    Json orders = Json::array(), amounts = Json::array();
    // One amount per day, newest first. The values cover whole yuan, one and two decimals, zero,
    // text that is no number, and less than ten fen, which needs a zero after the point.
    const std::vector<Json> fen = {100000, 1234, 1250, 0, "x", 5, 99, 100, 200, 300, 400, 500, 600, 700};
    for (int i = 0; i < 14; ++i) {
        char date[24];
        std::snprintf(date, sizeof date, "201612%02d", 14 - i);
        orders.push_back({{"statisticsDate", date}, {"orderCount", i}});
        amounts.push_back({{"statisticsDate", date}, {"consumeAmountByFen", fen[static_cast<std::size_t>(i)]}});
    }
    ASSERT_NO_FATAL_FAILURE(showOrderPage(4, "123450", 9, orders, amounts));
    auto& p = page(2);
    auto* s = p.summaryView();
    EXPECT_EQ(s->topLeftAmountLabel()->text(), "4");
    // The amount arrives as a string of fen, 123450, and is shown as yuan with both decimals kept.
    // The chart labels drop trailing zeros instead: 1250 fen is "12.5" there.
    EXPECT_EQ(s->topRightAmountLabel()->text(), "1234.50");
    EXPECT_EQ(s->bottomRightAmountLabel()->text(), "0.00");
    // The fraction in the smaller font.
    const auto& runs = s->bottomRightAmountLabel()->attributedText()->runs();
    // The first run holds the whole yuan with the decimal point, the second the two decimals, so
    // the label needs exactly two runs for its two font sizes.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].attributes.font->pointSize(), 14);
    EXPECT_EQ(runs[0].attributes.font->pointSize(), 20);

    auto* c2 = p.lineChart2();
    // Newest first 1000, 12.34, 12.5, 0, (no number) 0, 0.05, ...: the last week ends with them.
    std::vector<std::string> last;
    for (const auto& pt : c2->points()[0]) last.push_back(pt.label);
    EXPECT_EQ(last, (std::vector<std::string>{"0.99", "0.05", "0", "0", "12.5", "12.34", "1000"}));
    EXPECT_EQ(c2->yFixedValueMax, 1104); // (1000 + 100) / 6 -> 184 (rounded up) x 6
    EXPECT_EQ(titles(*c2), (std::vector<std::string>{"近7天12/08-12/14", "上7天12/01-12/07"}));
}

// Two series meeting on a day where the earlier series (近7天) is the lower
// point: 24 below 25 orders, 1001 below 1118.2 yuan (labels of other widths).
// The label above the pair names the higher point, the lower point's goes
// below it, and no label lies on the other series' point.
TEST_F(BossReportTest, WhereTheSeriesMeetTheHigherPointsLabelIsTheUpperOne) {
    // The labels can only collide where both series have a point at the same x. Entries 0 and 7
    // both land on the last position of their week, giving 24 against 25 orders and 100100 against
    // 111820 fen, that is 1001 against 1118.2 yuan.
    Json orders = Json::array(), amounts = Json::array();
    // Newest first: day 0 ends the last week (近7天), day 7 the week before.
    const std::vector<int> count = {24, 13, 14, 1, 14, 13, 20, 25, 23, 4, 9, 16, 29, 24};
    const std::vector<int> fen = {100100, 73400, 7162, 146202, 47164, 78240, 145175,
                                  111820, 185035, 42352, 51363, 163488, 347565, 192192};
    for (int i = 0; i < 14; ++i) {
        char date[24];
        std::snprintf(date, sizeof date, "201612%02d", 14 - i);
        orders.push_back({{"statisticsDate", date}, {"orderCount", count[static_cast<std::size_t>(i)]}});
        amounts.push_back({{"statisticsDate", date}, {"consumeAmountByFen", fen[static_cast<std::size_t>(i)]}});
    }
    ASSERT_NO_FATAL_FAILURE(showOrderPage(24, 100100, 99, orders, amounts));
    auto& p = page(2);
    struct Case {
        LineChartView* chart;
        const char* lower;
        const char* higher;
    };
    // The same checks run on both charts because their labels differ in width: a placement that
    // clears a two-digit count may still touch with "1118.2".
    for (const Case& c : {Case{p.lineChart1(), "24", "25"}, Case{p.lineChart2(), "1001", "1118.2"}}) {
        SCOPED_TRACE(c.higher);
        const auto& points = c.chart->points();
        ASSERT_EQ(points.size(), 2u);
        ASSERT_EQ(points[0].size(), 7u);
        ASSERT_EQ(points[1].size(), 7u);
        const auto& low = points[0][6];  // 近7天, the newest day
        const auto& high = points[1][6]; // 上7天, a week before
        ASSERT_EQ(low.label, c.lower);
        ASSERT_EQ(high.label, c.higher);
        // y grows downwards, so the higher point has the smaller y. This is the situation the test
        // needs; without it the checks below would say nothing about the label order.
        ASSERT_LT(high.position.y, low.position.y) << "the earlier series is the lower point";
        // Empty frames never intersect anything, so labels that were not placed would pass the
        // overlap checks below. They are ruled out first.
        ASSERT_FALSE(CGRectIsEmpty(low.labelFrame));
        ASSERT_FALSE(CGRectIsEmpty(high.labelFrame));
        EXPECT_LT(CGRectGetMaxY(high.labelFrame), high.position.y) << "the higher point's label above it";
        EXPECT_GT(low.labelFrame.origin.y, low.position.y) << "the lower point's label below it";
        EXPECT_FALSE(CGRectIntersectsRect(high.labelFrame, low.labelFrame));
        // Each point's marker (6 pt) is clear of the other point's label.
        const auto marker = [](const LineChartView::Point& pt) {
            return CGRectMake(pt.position.x - 3, pt.position.y - 3, 6, 6);
        };
        EXPECT_FALSE(CGRectIntersectsRect(high.labelFrame, marker(low)));
        EXPECT_FALSE(CGRectIntersectsRect(low.labelFrame, marker(high)));
    }
    // The picture is written only when the environment variable names a folder; an ordinary run
    // leaves no files behind.
    if (const char* dir = std::getenv("MC_TEST_PICTURES"))
        uitest::windowPicture(p.chartWarpper()->self())
            .save(QString::fromStdString(std::string(dir) + "/boss-report-charts.png"));
}

// Each of the four charts (返券: sent and verified; 订单: orders and yuan) is
// scaled to its own largest day, wherever that day lies among the 14 (the
// newest, either end of a week, the oldest): its axis reaches past it, and
// that day's point is drawn at its value, below the top of the plot, not
// clamped to an axis that ignored it.
TEST_F(BossReportTest, EachChartIsScaledToItsOwnLargestDay) {
    // 40 is far above the 1 used for the other days, so an axis scaled without the peak would end
    // at 6 and the point could not be drawn at its height.
    constexpr int kPeak = 40; // 40 -> (40 + 4) / 6 rounded up, x 6 = 48
    struct Chart {
        const char* name;
        int page;
        bool second; // the page's second chart
    };
    const Chart charts[] = {{"返券 sent", 0, false}, {"返券 verified", 0, true},
                            {"订单 orders", 2, false}, {"订单 yuan", 2, true}};
    open();
    // Days 0 and 6 are the two ends of the newer week, 7 and 13 those of the older one. With four
    // charts this makes 16 combinations, all run on one opened screen.
    for (const int peakDay : {0, 6, 7, 13}) { // newest first, as the server lists them
        for (const Chart& chart : charts) {
            SCOPED_TRACE(std::string(chart.name) + ", the largest on day " + std::to_string(peakDay));
            // Every other figure of the page is 1 (a yuan on the order page);
            // only this chart's figure peaks.
            auto figure = [&](bool second, int day) { return second == chart.second && day == peakDay ? kPeak : 1; };
            Json days = Json::array(), orders = Json::array(), amounts = Json::array();
            for (int i = 0; i < 14; ++i) {
                char date[24];
                std::snprintf(date, sizeof date, "201612%02d", 14 - i);
                // Both figures of a day go through the same helper, so the chart not under test
                // stays at 1 on all 14 days. A page that scaled one chart by the other's data
                // would miss the expected 48.
                days.push_back({{"dateTime", date}, {"sendNum", figure(false, i)}, {"verifyNum", figure(true, i)}});
                orders.push_back({{"statisticsDate", date}, {"orderCount", figure(false, i)}});
                amounts.push_back({{"statisticsDate", date}, {"consumeAmountByFen", 100 * figure(true, i)}});
            }
            // Both paths are answered for each case, whichever page it looks at, because the
            // detour over tab 1 asks the coupon path even when the order page is the one checked.
            sim->overridePath(kCouponPath, {{"json", {{"returnCode", "00"}, {"data", days}}}});
            sim->overridePath(kOrderPath, {{"json", {{"returnCode", "00"}, {"orderData", orders}, {"consumeAmountData", amounts}}}});
            // Another tab first, so the page shown next loads afresh.
            index->segmentedView()->setSelectedIndex(1);
            ASSERT_NO_FATAL_FAILURE(settle());
            index->segmentedView()->setSelectedIndex(chart.page);
            ASSERT_NO_FATAL_FAILURE(settle());
            LineChartView* c = chart.second ? page(chart.page).lineChart2() : page(chart.page).lineChart1();
            ASSERT_TRUE(c);
            EXPECT_EQ(c->yFixedValueMax, 48);
            // The 14 days are halved into two weeks, the older one second.
            const auto& points = c->points();
            ASSERT_EQ(points.size(), 2u);
            const auto& week = points[peakDay < 7 ? 0 : 1];
            ASSERT_EQ(week.size(), 7u);
            // Within a week the order is turned round to oldest first: days 0 and 7 become
            // position 6, days 6 and 13 position 0.
            const auto& peak = week[static_cast<std::size_t>(6 - peakDay % 7)];
            EXPECT_EQ(peak.value, kPeak);
            // The expected height is worked out from the plot itself: 40 of 48 leaves a sixth of
            // the plot above the point. A clamped point would sit at the very top.
            EXPECT_DOUBLE_EQ(peak.position.y, c->plotRect().origin.y + c->plotRect().size.height * (1 - 40.0 / 48))
                << "drawn clamped";
        }
    }
}

// The list is split into two equal halves, with a remainder dropped. Five days give two halves of
// 2. One day gives halves of 0, so it looks the same as no days at all: weekday names, plain
// titles and no points.
TEST_F(BossReportTest, FewerDaysOrNoneNeverBreakTheCharts) {
    struct Case {
        int days;
        std::vector<std::string> xLabels;
        std::vector<std::string> titles;
        std::size_t points;
    };
    const std::vector<Case> cases = {
        // 5 days, oldest 20161210 (Saturday): halves of 2, the 5th day left out.
        {5, {"周六", "周日"}, {"近7天12/12-12/13", "上7天12/10-12/11"}, 2},
        {1, {"周一", "周二", "周三", "周四", "周五", "周六", "周日"}, {"近7天", "上7天"}, 0},
        {0, {"周一", "周二", "周三", "周四", "周五", "周六", "周日"}, {"近7天", "上7天"}, 0},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        // todaySendNum is set to the number of days so that the label proves this very reply was
        // shown. Without it, the empty cases could pass on charts left from before.
        sim->overridePath(kCouponPath, {{"json", {{"returnCode", "00"}, {"todaySendNum", c.days}, {"data", couponDays(c.days)}}}});
        // Tab 0 is already selected, so the test goes to tab 1 first; coming back is what makes
        // the page load again with the new answer.
        index->segmentedView()->setSelectedIndex(1);
        settle();
        index->segmentedView()->setSelectedIndex(0);
        settle();
        auto& p = page(0);
        EXPECT_EQ(p.summaryView()->topLeftAmountLabel()->text(), std::to_string(c.days));
        for (auto* chart : {p.lineChart1(), p.lineChart2()}) {
            EXPECT_EQ(chart->xLabels, c.xLabels);
            EXPECT_EQ(titles(*chart), c.titles);
            // Both series exist even without data. Code that reads points()[0] or points()[1] can
            // rely on that, and only the number of points in them varies.
            ASSERT_EQ(chart->points().size(), 2u);
            EXPECT_EQ(chart->points()[0].size(), c.points);
        }
        // Only the first chart is checked, because the second holds doubled counts: with five days
        // it reaches 8, which needs an axis of 12.
        EXPECT_EQ(p.lineChart1()->yFixedValueMax, 6); // counts below 6
    }
    // A reply without any list at all.
    sim->overridePath(kCouponPath, {{"json", {{"returnCode", "00"}}}});
    index->segmentedView()->setSelectedIndex(1);
    settle();
    EXPECT_EQ(page(1).lineChart1()->points()[0].size(), 0u);
    EXPECT_EQ(titles(*page(1).lineChart1()), (std::vector<std::string>{"近7天", "上7天"}));
}

TEST_F(BossReportTest, AFailureSaysSoForOneAndAHalfSecondsAndKeepsTheFigures) {
    open();
    settle();
    auto& p = page(0);
    // The figures and titles are noted from a load that succeeded, since a failure may keep old
    // figures only where there are some to keep.
    const std::string shown = p.summaryView()->topLeftAmountLabel()->text().value_or("");
    const auto shownTitles = titles(*p.lineChart1());
    ASSERT_EQ(p.lineChart1()->points()[0].size(), 7u); // the simulator's 14 days

    for (const bool noNetwork : {false, true}) {
        SCOPED_TRACE(noNetwork ? "no network" : "server code");
        if (noNetwork) Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
        else sim->overridePath(kCouponPath, {{"returnCode", "05"}});
        // The log grows through the whole test and both rounds look for the same text. Searching
        // from this position stops the second round from finding the first round's message.
        const std::size_t from = ProgressHud::log().size();
        index->segmentedView()->setSelectedIndex(2);
        settle();
        index->segmentedView()->setSelectedIndex(0);
        settle();
        // Longer than the 1.5 s the message stays, so that its time of hiding has been recorded
        // when it is checked.
        testenv::advance(2);
        std::shared_ptr<ProgressHud::LogEntry> failed;
        for (std::size_t i = from; i < ProgressHud::log().size(); ++i)
            if (ProgressHud::log()[i]->text == "亲，您的网络不太顺畅哦~") failed = ProgressHud::log()[i];
        ASSERT_TRUE(failed);
        ASSERT_TRUE(failed->hideDelay);
        EXPECT_DOUBLE_EQ(*failed->hideDelay, 1.5);
        EXPECT_TRUE(failed->hiddenAt);
        EXPECT_EQ(p.summaryView()->topLeftAmountLabel()->text(), shown);
        EXPECT_EQ(titles(*p.lineChart1()), shownTitles);
        // The loading mark must be cleared after a failure as well; while it is set, showing the
        // page again sends no request.
        EXPECT_FALSE(static_cast<MCBossReportCouponPage&>(p).isLoading());
        sim->clearOverride(kCouponPath);
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    }
}

// A page whose figures never loaded shows none: no 0s and empty charts as
// if they were the store's, and no message drawn over the notice, which
// says that the load failed and offers 点我重试. A retry whose reply is held
// sends once, however often it is tapped; its success shows the figures.
TEST_F(BossReportTest, AFirstLoadThatFailsShowsNoFiguresUntilARetrySucceeds) {
    struct Case {
        const char* what;
        Json answer; // null: no network
    };
    // Three ways to fail: a reply with a refusing code, an HTTP error whose body is no JSON, and
    // no connection at all. Each must end in the same notice.
    const Case cases[] = {
        {"server code", {{"returnCode", "05"}}},
        {"server error", {{"status", 500}, {"body", "down"}}},
        {"no network", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure is arranged before open(), because a page that had loaded even once would
        // keep its figures and show the passing message, not the notice.
        if (c.answer.is_null()) Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
        else sim->overridePath(kCouponPath, c.answer);
        const std::size_t from = ProgressHud::log().size();
        // Each case opens a new window and index, so its page has never loaded anything.
        open();
        settle();
        testenv::advance(2);
        auto& p = page(0);
        KQLoadingHud* notice = p.loadFailedNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->superview(), p.view().get());
        // The last subview is drawn on top, so the notice lies over the rest of the page.
        EXPECT_EQ(p.view()->subviews().back().get(), notice) << "above the page";
        EXPECT_FALSE(notice->isHidden());
        EXPECT_DOUBLE_EQ(CGRectGetMidY(notice->frame()), CGRectGetMidY(p.view()->bounds())) << "in the middle";
        EXPECT_DOUBLE_EQ(notice->frame().size.width, p.view()->bounds().size.width);
        EXPECT_EQ(notice->status(), KQHudStatus::Failed);
        EXPECT_EQ(notice->textLabel()->text(), "统计数据加载失败");
        ASSERT_FALSE(notice->reloadBtn()->isHidden());
        EXPECT_EQ(notice->reloadBtn()->titleForState(UIControlStateNormal), "点我重试");
        EXPECT_TRUE(p.tableView()->isHidden()) << "no figures shown";
        // This is the difference from a failed reload: with no figures to keep, the notice alone
        // reports the failure and the passing message must stay away.
        for (std::size_t i = from; i < ProgressHud::log().size(); ++i)
            EXPECT_NE(ProgressHud::log()[i]->text, "亲，您的网络不太顺畅哦~") << "one message only";

        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        // This replaces the failing answer and holds just one reply. The delay keeps the retry
        // under way while the button is tapped again.
        sim->overridePath(kCouponPath, {{"delayMs", 60000}, {"times", 1}});
        const int before = requests(kCouponPath);
        uitest::tap(*notice->reloadBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return requests(kCouponPath) == before + 1; }));
        EXPECT_EQ(uitest::lastHudText(), "正在获取数据，请稍候...");
        // The second tap comes while the first retry is still waiting. The 0.6 s after it is
        // longer than the page's refresh delay, so a request merely put off would show in the
        // count too.
        uitest::tap(*notice->reloadBtn());
        testenv::advance(0.6);
        testenv::runUntilIdle();
        EXPECT_EQ(requests(kCouponPath), before + 1);
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        // The page has let go of the notice by now, so the pointer taken above must not be used
        // from here on.
        EXPECT_EQ(p.loadFailedNotice(), nullptr);
        EXPECT_FALSE(p.tableView()->isHidden());
        EXPECT_FALSE(p.summaryView()->topLeftAmountLabel()->text().value_or("").empty());
        EXPECT_EQ(p.lineChart1()->points()[0].size(), 7u) << "the simulator's 14 days";

        sim->clearOverride(kCouponPath);
        // Takes this round's controllers off the window before the next open() replaces them, and
        // lets their remaining work finish.
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// A count or amount no axis can hold (a day's count past about 8.4e18, or a
// number past any integer, which the mapping holds at the largest one) is a
// malformed reply: the page says so as for a failure and keeps what it showed.
TEST_F(BossReportTest, AFigurePastWhatTheAxisHoldsIsRefusedAsAFailure) {
    open();
    settle();
    // The order page is loaded as well, so that each case starts from a page with figures on it,
    // and a refusal has something to keep.
    index->segmentedView()->setSelectedIndex(2);
    settle();
    struct Case {
        const char* what;
        int tab;
        const char* path;
        const char* body;
    };
    // The replies are written as raw text so that numbers such as 1e30 reach the parser exactly as
    // a server would send them. 9000000000000000000 still fits a 64-bit integer, but with a tenth
    // added for the axis it would be 9.9e18, past the largest value of about 9.22e18.
    const std::vector<Case> cases = {
        {"day's send count past the axis", 0, kCouponPath,
         R"({"returnCode":"00","todaySendNum":1,"todayVerifyNum":1,"weekSendNum":1,"weekVerifyNum":1,
             "data":[{"dateTime":"20261216","sendNum":9000000000000000000,"verifyNum":1}]})"},
        {"day's verify count past any integer", 0, kCouponPath,
         R"({"returnCode":"00","todaySendNum":1,"todayVerifyNum":1,"weekSendNum":1,"weekVerifyNum":1,
             "data":[{"dateTime":"20261216","sendNum":1,"verifyNum":1e30}]})"},
        {"today's count past any integer", 0, kCouponPath,
         R"({"returnCode":"00","todaySendNum":1e30,"todayVerifyNum":1,"weekSendNum":1,"weekVerifyNum":1,"data":[]})"},
        {"day's order count past the axis", 2, kOrderPath,
         R"({"returnCode":"00","todayOrderCount":1,"thisWeekOrderCount":1,"todayConsumeAmountByFen":"100",
             "thisWeekConsumeAmountByFen":"100","orderData":[{"statisticsDate":"20261216","orderCount":8500000000000000000}],
             "consumeAmountData":[{"statisticsDate":"20261216","consumeAmountByFen":100}]})"},
        {"day's amount past the axis", 2, kOrderPath,
         R"({"returnCode":"00","todayOrderCount":1,"thisWeekOrderCount":1,"todayConsumeAmountByFen":"100",
             "thisWeekConsumeAmountByFen":"100","orderData":[{"statisticsDate":"20261216","orderCount":1}],
             "consumeAmountData":[{"statisticsDate":"20261216","consumeAmountByFen":1e40}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& p = page(c.tab);
        const std::string shown = p.summaryView()->topLeftAmountLabel()->text().value_or("");
        ASSERT_FALSE(shown.empty());
        // Both axes are noted, since a bad figure in one chart must not let the other be redrawn:
        // a reply is refused as a whole.
        const double yMax = p.lineChart1()->yFixedValueMax;
        const double yMax2 = p.lineChart2()->yFixedValueMax;
        const auto shownTitles = titles(*p.lineChart1());
        sim->overridePath(c.path, {{"body", c.body}});
        const std::size_t from = ProgressHud::log().size();
        index->segmentedView()->setSelectedIndex(1);
        settle();
        index->segmentedView()->setSelectedIndex(c.tab);
        settle();
        testenv::advance(2);
        bool failed = false;
        for (std::size_t i = from; i < ProgressHud::log().size(); ++i)
            failed = failed || ProgressHud::log()[i]->text == "亲，您的网络不太顺畅哦~";
        EXPECT_TRUE(failed);
        EXPECT_EQ(p.summaryView()->topLeftAmountLabel()->text(), shown);
        EXPECT_EQ(p.lineChart1()->yFixedValueMax, yMax);
        EXPECT_EQ(p.lineChart2()->yFixedValueMax, yMax2);
        EXPECT_EQ(titles(*p.lineChart1()), shownTitles);
        sim->clearOverride(c.path);
    }
}

// The history row is the last one on each page, and the effect row, where there is one, comes
// first. The history type equals the couponType on the coupon pages (2 and 1), and is 3 for
// orders.
TEST_F(BossReportTest, LinkRowsOpenTheHistoryWithItsTypeAndTheEffectScreens) {
    open();
    settle();
    struct Case {
        int page;
        std::vector<std::string> rows;
        NSInteger historyType;
        const char* effectSegue;
    };
    const std::vector<Case> cases = {
        {0, {"效果统计", "查看历史"}, 2, "toCouponEffect"},
        {1, {"效果统计", "查看历史"}, 1, "toCheckCouponEffect"},
        {2, {"查看历史"}, 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto& p = page(c.page);
        // Only the first page has been shown so far; asking for the view builds the rows and the
        // table of the others.
        p.view();
        std::vector<std::string> rows;
        for (const auto& item : p.dataSource()) rows.push_back(item->title);
        EXPECT_EQ(rows, c.rows);
        auto* table = p.tableView();
        ASSERT_EQ(table->numberOfRowsInSection(0), static_cast<NSInteger>(c.rows.size()));

        // Clears what was recorded so far, so that only this tap's requests are seen. The
        // registered screens outlast it, as the fake history is still built right after.
        UIStoryboard::resetForTesting();
        p.didSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(static_cast<NSInteger>(c.rows.size()) - 1, 0));
        testenv::advance(0.5);
        auto history = std::dynamic_pointer_cast<FakeHistoryVC>(nav->topViewController());
        ASSERT_TRUE(history);
        EXPECT_EQ(history->historyType, c.historyType);
        // Returns to the statistics, so that the next case pushes from the same place and its top
        // controller is not the history of this one.
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();

        // The order page has no effect row; its row 0 is the history itself, so there is nothing
        // more to select.
        if (c.effectSegue) {
            UIStoryboard::resetForTesting();
            p.didSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 0));
            const auto& r = UIStoryboard::requests();
            ASSERT_FALSE(r.empty());
            EXPECT_EQ(r.back().storyboard, "BossReport");
            EXPECT_EQ(r.back().segue, c.effectSegue);
            EXPECT_FALSE(r.back().made); // not built here: asked for by name
        }
    }
}

// These helpers are called without an instance, so the test needs no fixture, sign-in or window.
TEST(MCBossReportArithmetic, YMaximumAmountLabelsAndSummaryTexts) {
    // Each maximum is the smallest multiple of 6 that holds the value plus a tenth, and never less
    // than 6. 54 needs 59.4 and fits 60, while 55 needs 60.5 and moves on to 66. 6 needs 6.6 and
    // gets 12, and a negative value is treated like an empty chart.
    const std::vector<std::pair<NSInteger, NSInteger>> maxima = {
        {0, 6}, {5, 6}, {6, 12}, {50, 60}, {54, 60}, {55, 66}, {-3, 6}, {1000, 1104}};
    for (const auto& [v, max] : maxima) EXPECT_EQ(MCBossReportVC::maxYValue(v, 6), max) << v;
    // Past what the axis can hold: no maximum rather than a wrapped one.
    for (const NSInteger v : {NSInteger(8400000000000000000), std::numeric_limits<NSInteger>::max()})
        EXPECT_EQ(MCBossReportVC::maxYValue(v, 6), std::nullopt) << v;
    // Just below the limit a maximum must still be found, with the tenth of room above the value.
    // If there were none, value_or(0) would make the comparison fail.
    EXPECT_GE(MCBossReportVC::maxYValue(8000000000000000000, 6).value_or(0), 8800000000000000000);

    // Chart labels take yuan as a number and keep at most the decimals needed: 12.5 has no
    // trailing zero and 12 no point.
    const std::vector<std::pair<double, std::string>> labels = {
        {12, "12"}, {12.5, "12.5"}, {12.34, "12.34"}, {0, "0"}, {1000, "1000"}, {0.05, "0.05"}, {0.1, "0.1"}};
    for (const auto& [v, text] : labels) EXPECT_EQ(MCBossReportOrderVC::amountLabel(v), text) << v;

    // Summary texts always have two decimals. Absent or unreadable input counts as zero, and a
    // sign stays in front. The largest 64-bit amount has 19 digits, more than a double can hold
    // exactly, so the conversion must not pass through one.
    const std::vector<std::pair<std::optional<std::string>, std::string>> yuan = {
        {"0", "0.00"}, {"1500", "15.00"}, {"5", "0.05"}, {std::nullopt, "0.00"}, {"abc", "0.00"},
        {"9223372036854775807", "92233720368547758.07"}, {"-250", "-2.50"}};
    for (const auto& [fen, text] : yuan) EXPECT_EQ(MCBossReportOrderVC::yuanText(fen), text) << fen.value_or("nil");

    struct Split {
        const char* in;
        const char* integer;
        const char* fraction;
    };
    // Text without a point gets one and two zeros, so "7" becomes "7.00". Text with more than one
    // point is not taken as an amount and becomes "0.00". The split keeps the point with the whole
    // part, in the larger font.
    for (const auto& c : std::vector<Split>{{"1234.50", "1234.", "50"}, {"7", "7.", "00"}, {"1.2.3", "0.", "00"}}) {
        auto text = MCBossReportOrderVC::summaryAmountString(c.in);
        EXPECT_EQ(text->string(), std::string(c.integer) + c.fraction) << c.in;
        ASSERT_EQ(text->runs().size(), 2u);
        EXPECT_EQ(text->runs()[0].attributes.font->pointSize(), 20);
        EXPECT_TRUE(text->runs()[0].attributes.font->isBold());
        EXPECT_EQ(text->runs()[1].attributes.font->pointSize(), 14);
    }
}

} // namespace
