// The coupon effect screens against the store simulator: the returned-coupon
// effect (figures, the comparison with the historical rate, the year's chart
// oldest month first, folding the summary, the unused-count button, an empty
// year, failure) and the marketing coupon list (sections, rows, failure).

#include "ReportScreenFixture.h"
#include "Tests/support/WindowPicture.h"

#include <cmath>

namespace {

// The same constant serves overridePath and requestsTo, so a prepared reply and the check of what
// was asked concern the same address.
constexpr const char* kReturnPath = "/web/catering/returnCouponEffectStatistics.action";
constexpr const char* kCouponEffectCouponPath = "/web/catering/couponEffectStatistics.action";

// Twelve months of 2016 newest first, month m with the rate m/20.
Json yearOf2016() {
    // The months go in from December down to January because the chart has to turn them round: a
    // chart that kept the reply's order would show 12月 at the left and fail the label check.
    Json months = Json::array();
    for (int m = 12; m >= 1; --m) {
        // Six digits and the terminating zero need seven of the eight bytes; %02d keeps January as
        // "201601", so the month is two digits wide throughout.
        char date[8];
        std::snprintf(date, sizeof date, "2016%02d", m);
        // The divisor is 20.0 so that the division is not done in integers, which would make every
        // rate 0. January becomes 1 / 20.0 = 0.05 and December 12 / 20.0 = 0.6, the two end values
        // checked on the chart.
        months.push_back({{"dateTime", date}, {"verifyRate", m / 20.0}, {"verifyNum", m}, {"sendNum", 20}});
    }
    return months;
}

// Builds a successful reply that is served once ("times" is 1), after which the simulator answers
// with its own data again. The rates and the months are Json rather than numbers and arrays, so a
// caller can also pass null, as the year without data does. The counts 300, 120 and 60 are fixed
// and come back in the button and summary texts.
Json effectReply(Json present, Json average, Json data) {
    return {{"json",
             {{"returnCode", "00"},
              {"presentMonthVerifyRate", std::move(present)},
              {"notUsedNum", 300},
              {"averageRate", std::move(average)},
              {"monthSendNum", 120},
              {"monthVerifyNum", 60},
              {"data", std::move(data)}}},
            {"times", 1}};
}

// Keeps the order of chartData, so a comparison also checks that the year's line comes before the
// historical average.
std::vector<std::string> seriesTitles(const LineChartView& chart) {
    std::vector<std::string> out;
    for (const auto& s : chart.chartData) out.push_back(s->dataTitle);
    return out;
}

TEST(MCCouponEffectTexts, TheComparisonWithTheHistoricalRate) {
    struct Case {
        std::optional<NSNumber> present, average;
        const char* notice;
    };
    // The difference is worded in percentage points, not as a ratio: 0.5 against 0.375 is 50.0 -
    // 37.5 = 12.5 points above. The sign picks the wording 高于, 低于 or, at zero, 持平, and the
    // distance itself is printed without a sign, as in 50.0 - 60.0 giving 10.0 below. A missing
    // rate counts as 0 on either side, so two missing rates are level at 0.0%.
    const std::vector<Case> cases = {
        {NSNumber(0.5), NSNumber(0.375), "高于历史验券率（37.5%）12.5个百分点"},
        {NSNumber(0.5), NSNumber(0.6), "低于历史验券率（60.0%）10.0个百分点"},
        {NSNumber(0.4), NSNumber(0.4), "与历史验券率（40.0%）持平"},
        // Exact decimals: in binary 0.3 - 0.1 is not 0.2.
        {NSNumber(0.3), NSNumber(0.1), "高于历史验券率（10.0%）20.0个百分点"},
        {NSNumber(*NSDecimalNumber::fromString("0.3")), NSNumber(0.3), "与历史验券率（30.0%）持平"},
        {std::nullopt, NSNumber(0.25), "低于历史验券率（25.0%）25.0个百分点"},
        {NSNumber(0.25), std::nullopt, "高于历史验券率（0.0%）25.0个百分点"},
        {std::nullopt, std::nullopt, "与历史验券率（0.0%）持平"},
        {NSNumber(1), NSNumber(0), "高于历史验券率（0.0%）100.0个百分点"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MCCouponEffectStatisticsVC::noticeText(c.present, c.average), c.notice) << c.notice;
    // Here zero and a missing rate keep their decimal, "0.0%", unlike the list cell's percentText
    // further down, which gives "0%" for both.
    EXPECT_EQ(MCCouponEffectStatisticsVC::percentText(NSNumber(0)), "0.0%");
    EXPECT_EQ(MCCouponEffectStatisticsVC::percentText(std::nullopt), "0.0%");
    EXPECT_EQ(MCCouponEffectStatisticsVC::percentText(NSNumber(0.456)), "45.6%");
}

TEST(MCCouponEffectTexts, CouponKindsAndRatesOfTheMarketingRows) {
    struct Kind {
        NSInteger type;
        std::optional<std::string> detail;
        const char* text;
    };
    // Types 1, 2 and 3 build their text from the detail and fall back to the general 优惠券 when it
    // is missing or empty, so no row starts with a bare unit such as 元代金券. Type 4 is worded the
    // same with or without a detail, and a type outside 1 to 4 gets the general word even when a
    // detail is present.
    const std::vector<Kind> kinds = {
        {1, "20", "20元代金券"}, {1, "", "优惠券"},      {1, std::nullopt, "优惠券"}, {2, "8.8", "8.8折券"},
        {2, "", "优惠券"},       {3, "沙茶面", "沙茶面券"}, {3, std::nullopt, "优惠券"}, {4, "20", "奖券"},
        {4, std::nullopt, "奖券"}, {0, "20", "优惠券"},   {9, "x", "优惠券"},
    };
    // One cell takes the items in turn, as a table does when it reuses cells. setItem therefore
    // has to replace the former text in each case; a branch that left the label alone would show
    // the previous coupon's words.
    auto cell = std::make_shared<MCCheckCouponStatisicsCell>(UITableViewCellStyle::Default, "c");
    for (const auto& k : kinds) {
        auto item = std::make_shared<MCCouponEffectStatisticsItem>();
        item->couponType = k.type;
        item->couponDetail = k.detail;
        cell->setItem(item);
        EXPECT_EQ(cell->typeLabel()->text(), k.text) << k.type << " " << k.detail.value_or("nil");
    }

    // A default-made decimal and a missing one both read "0%" without a decimal place, while other
    // rates get exactly one, so 0.4 is "40.0%" and not "40%".
    const std::vector<std::pair<std::optional<NSDecimalNumber>, const char*>> rates = {
        {NSDecimalNumber(), "验券率：0%"},
        {std::nullopt, "验券率：0%"},
        {*NSDecimalNumber::fromString("0.456"), "验券率：45.6%"},
        {*NSDecimalNumber::fromString("0.4"), "验券率：40.0%"},
        {NSDecimalNumber(1), "验券率：100.0%"},
    };
    for (const auto& [rate, text] : rates) EXPECT_EQ(MCCheckCouponStatisicsCell::percentText(rate), text) << text;
}

class CouponEffectTest : public ReportScreenTest {
protected:
    // The screen sends its request as it opens and the tests read its figures straight afterwards,
    // so a reply has to be set with overridePath before this call. Callers check the pointer
    // before using it.
    std::shared_ptr<MCCouponEffectStatisticsVC> openEffect() {
        return open<MCCouponEffectStatisticsVC>("BossReport", "MCCouponEffectStatisticsVC");
    }
    std::shared_ptr<MCCheckCouponStatisticsVC> openList() {
        return open<MCCheckCouponStatisticsVC>("BossReport", "MCCheckCouponStatisticsVC");
    }
};

TEST_F(CouponEffectTest, TheYearOfMonthsFillsTheFiguresAndTheChartOldestFirst) {
    sim->overridePath(kReturnPath, effectReply(0.5, 0.375, yearOf2016()));
    auto vc = openEffect();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "效果统计");
    // An ASSERT, because the next line indexes the first request. The count also shows that
    // opening asks only once.
    ASSERT_EQ(sim->requestsTo(kReturnPath).size(), 1u);
    EXPECT_TRUE(sim->requestsTo(kReturnPath)[0]["params"].empty());
    // A successful load leaves the busy text as the HUD's only one; a failure adds a second.
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候..."}));
    EXPECT_FALSE(vc->scrollView()->isHidden());
    EXPECT_EQ(vc->percentBtn()->titleForState(UIControlStateNormal), "本月验券率:50.0%");
    EXPECT_EQ(vc->summaryLabel()->text(), "本月返券：120  本月验券：60");
    EXPECT_EQ(vc->noticeLabel()->text(), "高于历史验券率（37.5%）12.5个百分点");
    EXPECT_EQ(vc->surplusBtn()->titleForState(UIControlStateNormal), "还有300张返券尚未使用");

    auto* chart = vc->lineChart();
    ASSERT_TRUE(chart);
    // The chart has to sit in its wrapper and fill its bounds, so it follows the size the layout
    // gives the wrapper instead of a size of its own.
    EXPECT_EQ(chart->superview(), vc->chartWrapper());
    EXPECT_EQ(chart->frame().size.width, vc->chartWrapper()->bounds().size.width);
    EXPECT_EQ(chart->frame().size.height, vc->chartWrapper()->bounds().size.height);
    EXPECT_EQ(chart->xLabels, (std::vector<std::string>{"01月", "02月", "03月", "04月", "05月", "06月", "07月", "08月",
                                                        "09月", "10月", "11月", "12月"}));
    // The axis is fixed from 0 to 1 and not fitted to the data. With a highest rate of 0.6 the
    // labels still run in steps of 10 points up to 100.0%.
    EXPECT_EQ(chart->yFixedValueMin, 0);
    EXPECT_EQ(chart->yFixedValueMax, 1);
    EXPECT_EQ(chart->yLabelTexts(), (std::vector<std::string>{"0.0%", "10.0%", "20.0%", "30.0%", "40.0%", "50.0%",
                                                              "60.0%", "70.0%", "80.0%", "90.0%", "100.0%"}));
    EXPECT_EQ(seriesTitles(*chart), (std::vector<std::string>{"近一年2016/01-2016/12", "历史验券率(37.5%)"}));

    // Index 0 is the year and index 1 the average, the order just checked through the titles.
    const auto& year = *chart->chartData[0];
    EXPECT_EQ(year.color->argb(), UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1)->argb());
    EXPECT_EQ(year.inflexionPointStyle, LineChartPointStyle::Triangle);
    EXPECT_TRUE(year.showPointLabel);
    EXPECT_DOUBLE_EQ(year.alpha, 0.7);
    // The count is asserted before valueAt is used, so a short series stops the test here instead
    // of being read past its end.
    ASSERT_EQ(year.itemCount, 12u);
    EXPECT_DOUBLE_EQ(year.valueAt(0), 0.05);
    EXPECT_DOUBLE_EQ(year.valueAt(11), 0.6);
    EXPECT_EQ(year.pointLabelText(0), "5.0%");
    // Index 6 is July once the months run upwards: 7 / 20 = 0.35.
    EXPECT_EQ(year.pointLabelText(6), "35.0%");
    const auto& average = *chart->chartData[1];
    EXPECT_EQ(average.color->argb(), UIColor::colorWithRed(207 / 255.0, 17 / 255.0, 45 / 255.0, 1)->argb());
    EXPECT_EQ(average.inflexionPointStyle, LineChartPointStyle::None);
    EXPECT_FALSE(average.showPointLabel);
    ASSERT_EQ(average.itemCount, 12u);
    // The average is a single figure drawn as a level line, so it is repeated for as many points
    // as the year has months.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(average.valueAt(i), 0.375);
    ASSERT_EQ(chart->points().size(), 2u);
    EXPECT_EQ(chart->points()[0][11].label, "60.0%");
    EXPECT_TRUE(chart->points()[1][0].label.empty());

    auto* legend = vc->legend();
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->superview(), vc->legendWrapper());
    EXPECT_EQ(legend->frame().origin.x, 30);
    // The legend starts 30 in from the left, and its greatest width is reduced by the same 30 so
    // that it ends within the wrapper.
    EXPECT_EQ(legend->maxWidth(), vc->legendWrapper()->bounds().size.width - 30);
    ASSERT_EQ(legend->items().size(), 2u);
    EXPECT_EQ(legend->items()[0].title, "近一年2016/01-2016/12");
}

TEST_F(CouponEffectTest, AYearWithoutMonthsOrReadableDatesStillShowsItsTitles) {
    struct Case {
        Json data;
        std::vector<std::string> xLabels;
        const char* yearTitle;
    };
    // An empty list and a null one both give a chart without months and the short title. In the
    // third case the order is turned round, so the unreadable date comes first: it keeps its place
    // with an empty label, and its side of the title's range stays blank, which leaves "近一年" + ""
    // + "-" + "2016/12". Dropping that month instead would shift the points against their labels.
    const std::vector<Case> cases = {
        {Json::array(), {}, "近一年"},
        {nullptr, {}, "近一年"},
        {Json::array({{{"dateTime", "201612"}, {"verifyRate", "0.5"}}, {{"dateTime", "bad"}}}),
         {"", "12月"}, "近一年-2016/12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yearTitle);
        sim->overridePath(kReturnPath, effectReply(0.4, 0.4, c.data));
        auto vc = openEffect();
        ASSERT_TRUE(vc);
        EXPECT_EQ(vc->noticeLabel()->text(), "与历史验券率（40.0%）持平");
        auto* chart = vc->lineChart();
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->xLabels, c.xLabels);
        EXPECT_EQ(seriesTitles(*chart), (std::vector<std::string>{c.yearTitle, "历史验券率(40.0%)"}));
        // One point per label, also for the month whose date can't be read and whose rate is
        // absent.
        EXPECT_EQ(chart->chartData[0]->itemCount, c.xLabels.size());
        EXPECT_EQ(vc->legend()->items().size(), 2u);
        // Takes this case's screen off the window before the next one opens its own.
        window->setRootViewController(nullptr);
    }
}

TEST_F(CouponEffectTest, AFailureLeavesTheContentHidden) {
    // Three different ways to fail: a well-formed reply with a return code other than "00", an
    // HTTP error, and a body cut off in the middle of its JSON. The user sees the same message for
    // all three.
    const std::vector<Json> failures = {
        {{"returnCode", "99"}, {"times", 1}},
        {{"status", 500}, {"body", "down"}, {"times", 1}},
        {{"body", "{\"returnCode\":"}, {"times", 1}},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.dump());
        sim->overridePath(kReturnPath, f);
        auto vc = openEffect();
        ASSERT_TRUE(vc);
        EXPECT_TRUE(vc->scrollView()->isHidden());
        EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候...", "获取返券效果统计失败！"}));
        // value_or(0) turns a HUD without a hiding delay into a plain mismatch with 1.5.
        EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 1.5);
        // The chart is made only once data has arrived, so lineChart() is null after a failure and
        // has to be checked before use.
        EXPECT_FALSE(vc->lineChart());
        window->setRootViewController(nullptr);
    }
}

TEST_F(CouponEffectTest, TheRateButtonFoldsTheSummaryAndTheUnusedCountOpensTheList) {
    auto vc = openEffect(); // the simulator's year
    ASSERT_TRUE(vc);
    ASSERT_EQ(vc->lineChart()->xLabels.size(), 12u);
    auto* button = vc->percentBtn();
    auto* summary = vc->summaryLabel();
    // Taken before the first tap, as the position from which folding and unfolding are both
    // measured.
    const double noticeUnfolded = vc->noticeLabel()->frame().origin.y;
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(summary->alpha(), 1);
    EXPECT_EQ(vc->summaryHeight(), MCCouponEffectStatisticsVC::kSummaryHeight);

    uitest::tap(*button);
    // Moves the clock on so that the folding animation has run before the final values are read.
    testenv::advance(0.3);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(summary->alpha(), 0);
    EXPECT_EQ(vc->summaryHeight(), 0);
    EXPECT_EQ(summary->frame().size.height, 0);
    EXPECT_TRUE(CGAffineTransformIsIdentity(button->imageView()->transform()));
    // The notice moves up by exactly the summary's height; hiding the label through its alpha
    // alone would leave a gap.
    EXPECT_DOUBLE_EQ(vc->noticeLabel()->frame().origin.y, noticeUnfolded - MCCouponEffectStatisticsVC::kSummaryHeight);

    uitest::tap(*button);
    testenv::advance(0.3);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(summary->alpha(), 1);
    EXPECT_DOUBLE_EQ(vc->noticeLabel()->frame().origin.y, noticeUnfolded);
    // The angle is read back from the matrix. A half turn has a = -1 and b next to 0, for which
    // atan2(b, a) gives pi. The sign of that tiny b matters: a turn by -pi would read as -pi and
    // fail.
    EXPECT_NEAR(std::atan2(button->imageView()->transform().b, button->imageView()->transform().a), M_PI, 1e-9);

    // The simulator's unused count is that of its unused list.
    EXPECT_EQ(vc->surplusBtn()->titleForState(UIControlStateNormal), "还有300张返券尚未使用");
    // The reset comes before the tap, so that the request examined below stems from the button and
    // not from opening this screen.
    UIStoryboard::resetForTesting();
    uitest::tap(*vc->surplusBtn());
    ASSERT_FALSE(UIStoryboard::requests().empty());
    EXPECT_EQ(UIStoryboard::requests().back().storyboard, "returncoupon");
    EXPECT_EQ(UIStoryboard::requests().back().identifier, "MCReturnCouponUnusedVC");
    // The new screen has to finish its push before the navigation controller's top is read.
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<MCReturnCouponUnusedVC>(nav->topViewController()));
}

// The rate button's arrow stands at its right edge and shows, turned up
// while the summary is unfolded (as it opens) and down once folded.
TEST_F(CouponEffectTest, TheRateButtonShowsItsArrowFoldedAndUnfolded) {
    auto vc = openEffect();
    ASSERT_TRUE(vc);
    auto* button = vc->percentBtn();
    window->layoutIfNeeded();
    // The expectations come before the tap in each pass: the first looks at the screen as it
    // opened, the second at what the first tap left.
    for (bool unfolded : {true, false}) {
        SCOPED_TRACE(unfolded);
        EXPECT_EQ(button->isSelected(), unfolded);
        UIImageView& arrow = *button->imageView();
        const CGSize image = arrow.image()->size();
        // Bounds and centre are compared, not the frame, because the arrow is turned by a
        // transform and a frame is not dependable then. The arrow keeps its image's width but
        // takes the button's full height. Half its width from the right edge is its centre: an
        // image 20 wide in a button 200 wide would be centred at 190.
        EXPECT_EQ(arrow.bounds().size, CGSizeMake(image.width, button->bounds().size.height));
        EXPECT_DOUBLE_EQ(arrow.center().x, button->bounds().size.width - image.width / 2);
        // Correct geometry does not prove that anything is visible, so the arrow must also draw at
        // least one pixel.
        EXPECT_GT(uitest::pixelsDrawnBy(window, arrow), 0);
        uitest::tap(*button);
        testenv::advance(0.3);
        window->layoutIfNeeded();
    }
}

TEST_F(CouponEffectTest, TheMarketingListHasItsOngoingAndExpiredSections) {
    auto vc = openList(); // the simulator's two ongoing and one expired activity
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "效果统计");
    EXPECT_TRUE(sim->requestsTo(kCouponEffectCouponPath)[0]["params"].empty());
    auto* table = vc->tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    auto header = std::dynamic_pointer_cast<MCSimpleTableViewHeaderFooterView>(vc->viewForHeaderInSection(*table, 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), "已过期: 1");
    EXPECT_EQ(header->titleLabelPadding(), 10);
    EXPECT_EQ(vc->heightForHeaderInSection(*table, 0), 30);
    EXPECT_EQ(std::dynamic_pointer_cast<MCSimpleTableViewHeaderFooterView>(vc->viewForHeaderInSection(*table, 0))
                  ->titleLabel()
                  ->text(),
              "正在进行: 2");
    // indexPathForRow takes the row first and then the section, so this is row 0 of the expired
    // section. Its rate agrees with its counts: 90 / 150 = 60.0%.
    auto cell = std::dynamic_pointer_cast<MCCheckCouponStatisicsCell>(
        vc->cellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 1)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "招牌菜免费尝");
    EXPECT_EQ(cell->typeLabel()->text(), "沙茶面券");
    EXPECT_EQ(cell->valideDateLabel()->text(), "有效期至：2026-10-31");
    EXPECT_EQ(cell->sendCouponLabel()->text(), "发券数：150");
    EXPECT_EQ(cell->checkCouponLabel()->text(), "验券数：90");
    EXPECT_EQ(cell->percentLabel()->text(), "验券率：60.0%");
    window->setRootViewController(nullptr);

    struct Case {
        Json reply;
        std::vector<std::string> headers;
    };
    const Json one = Json::array({{{"activityName", "a"}, {"verifyRate", 0}}});
    // A section exists only for a list that has entries. An empty array gives none, and neither
    // does a value that isn't a list, such as the string "none". With the ongoing list gone the
    // expired one moves up to section 0, so a section's number alone does not tell its kind. The
    // key really is spelled "nomalList"; the second case gets its section through that spelling.
    const std::vector<Case> cases = {
        {{{"returnCode", "00"}, {"expiredList", one}}, {"已过期: 1"}},
        {{{"returnCode", "00"}, {"nomalList", one}, {"expiredList", Json::array()}}, {"正在进行: 1"}},
        {{{"returnCode", "00"}, {"nomalList", Json::array()}, {"expiredList", "none"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        sim->overridePath(kCouponEffectCouponPath, {{"json", c.reply}, {"times", 1}});
        vc = openList();
        ASSERT_TRUE(vc);
        std::vector<std::string> headers;
        // A group without a header would appear here as an empty string and fail the comparison
        // instead of being read as a text.
        for (const auto& g : vc->dataSource()) headers.push_back(g->header.value_or(""));
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(vc->tableView()->numberOfSections(), static_cast<NSInteger>(c.headers.size()));
        window->setRootViewController(nullptr);
    }

    sim->overridePath(kCouponEffectCouponPath, {{"returnCode", "99"}, {"times", 1}});
    vc = openList();
    ASSERT_TRUE(vc);
    EXPECT_EQ(lastHud().texts, (std::vector<std::string>{"正在获取数据，请稍候...", "获取优惠券效果统计数据失败！"}));
    EXPECT_DOUBLE_EQ(lastHud().hideDelay.value_or(0), 1.5);
    EXPECT_EQ(vc->tableView()->numberOfSections(), 0);
}

} // namespace
