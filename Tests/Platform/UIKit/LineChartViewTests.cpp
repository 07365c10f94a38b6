// The line chart's model (y labels, point positions and labels, formatters,
// clamping) and its legend (wrapping within the width).

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/LineChartView.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Tests/Platform/UIKit/LineChartTestCharts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(LineChartView, ModelPlacesPointsInColumnsWithinTheFixedRange) {
    auto chart = weekChart();
    const CGRect p = chart->plotRect();
    EXPECT_EQ(p.origin.x, chart->chartMarginLeft);
    EXPECT_EQ(p.size.width, 375 - chart->chartMarginLeft - chart->chartMarginRight);
    EXPECT_EQ(chart->yLabelTexts(), (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "12"}));
    EXPECT_DOUBLE_EQ(chart->yLabelPositions().front(), p.origin.y + p.size.height);
    EXPECT_DOUBLE_EQ(chart->yLabelPositions().back(), p.origin.y);

    const auto& pts = chart->points();
    ASSERT_EQ(pts.size(), 2u);
    ASSERT_EQ(pts[0].size(), 7u);
    const double column = p.size.width / 7;
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(pts[0][i].position.x, p.origin.x + column * (i + 0.5)) << i;
        EXPECT_DOUBLE_EQ(chart->xLabelPositions()[i], pts[0][i].position.x) << i;
    }
    EXPECT_DOUBLE_EQ(pts[0][2].position.y, p.origin.y);                   // 12: the top
    EXPECT_DOUBLE_EQ(pts[0][3].position.y, p.origin.y + p.size.height);   // 0: the bottom
    EXPECT_DOUBLE_EQ(pts[0][0].position.y, p.origin.y + p.size.height * 0.75); // 3 of 12
    EXPECT_EQ(pts[0][2].label, "12");
    EXPECT_EQ(pts[1][0].label, "1.0"); // its own formatter

    // Values outside the range are drawn at its edges; no label means none is shown.
    chart->chartData = {series("x", {-5, 100, std::nan("")}, 0xFF0000)};
    chart->strokeChart();
    EXPECT_DOUBLE_EQ(chart->points()[0][0].position.y, p.origin.y + p.size.height);
    EXPECT_DOUBLE_EQ(chart->points()[0][1].position.y, p.origin.y);
    EXPECT_DOUBLE_EQ(chart->points()[0][2].value, 0);
    EXPECT_EQ(chart->points()[0][0].label, "");

    // More points than x labels widen the columns' count; a resize lays out again.
    chart->chartData = {series("long", std::vector<double>(10, 1), 0xFF0000)};
    chart->strokeChart();
    EXPECT_DOUBLE_EQ(chart->points()[0][0].position.x, p.origin.x + p.size.width / 20);
    chart->setFrame(CGRectMake(0, 0, 200, 100));
    chart->layoutSubviews();
    EXPECT_EQ(chart->plotRect().size.width, 200 - chart->chartMarginLeft - chart->chartMarginRight);
}

// X labels that would run into each other are thinned to a regular step;
// labels with room are all drawn.
TEST(LineChartView, XLabelsThatWouldOverlapAreSkippedEvenly) {
    struct Case {
        const char* name;
        double width;
        std::vector<std::string> labels;
        std::size_t step; // of the labels drawn
    };
    std::vector<std::string> dates;
    for (int d = 20; d < 34; ++d) dates.push_back(d <= 30 ? "11/" + std::to_string(d) : "12/0" + std::to_string(d - 30));
    const std::vector<Case> cases = {
        {"a week of weekdays", 375, {"周一", "周二", "周三", "周四", "周五", "周六", "周日"}, 1},
        {"two weeks of dates, full width", 375, dates, 2},
        {"two weeks of dates, narrow", 200, dates, 3},
        {"one label", 100, {"2026/12"}, 1},
    };
    NSTextAttributes attrs;
    attrs.font = UIFont::systemFontOfSize(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, c.width, 200));
        chart->xLabels = c.labels;
        chart->chartData = {series("s", std::vector<double>(c.labels.size(), 1), 0xFF0000)};
        chart->strokeChart();
        const auto& shown = chart->xLabelShown();
        ASSERT_EQ(shown.size(), c.labels.size());
        std::vector<std::size_t> drawn;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]) drawn.push_back(i);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front(), 0u);
        for (std::size_t k = 1; k < drawn.size(); ++k) {
            EXPECT_EQ(drawn[k] - drawn[k - 1], c.step);
            const std::size_t a = drawn[k - 1], b = drawn[k];
            const double rightOfA = chart->xLabelPositions()[a] + sizeWithAttributes(c.labels[a], attrs).width / 2;
            const double leftOfB = chart->xLabelPositions()[b] - sizeWithAttributes(c.labels[b], attrs).width / 2;
            EXPECT_LT(rightOfA, leftOfB) << c.labels[a] << " runs into " << c.labels[b];
        }
    }
}

// Two series meeting in a column (25 and 24 on one day): their point labels
// do not lie over each other; the lower point's goes below it, whichever
// series comes first, and one with room in neither place goes beside its
// point: no value is left out.
TEST(LineChartView, PointLabelsOfSeriesMeetingInAColumnDoNotOverlap) {
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 375, 200));
    chart->yFixedValueMax = 36;
    chart->chartData = {series("last", {10, 25, 20, 0, 24}, 0x00ABF3), series("previous", {17, 24, 29, 0, 25}, 0x4DC47A)};
    for (auto& s : chart->chartData) s->showPointLabel = true;
    chart->strokeChart();
    const auto& pts = chart->points();
    ASSERT_EQ(pts.size(), 2u);
    ASSERT_EQ(pts[0].size(), 5u);
    ASSERT_EQ(pts[1].size(), 5u);
    // 24 of the first series, 25 of the second: the second's label above.
    EXPECT_LT(pts[1][4].labelFrame.origin.y + pts[1][4].labelFrame.size.height, pts[1][4].position.y);
    EXPECT_GT(pts[0][4].labelFrame.origin.y, pts[0][4].position.y);
    for (std::size_t i : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(CGRectIsEmpty(pts[0][i].labelFrame));
        EXPECT_FALSE(CGRectIsEmpty(pts[1][i].labelFrame));
        EXPECT_FALSE(CGRectIntersectsRect(pts[0][i].labelFrame, pts[1][i].labelFrame));
    }
    // Apart in their column: both above their points.
    EXPECT_LT(pts[1][0].labelFrame.origin.y + pts[1][0].labelFrame.size.height, pts[1][0].position.y);
    // 25 and 24: the first series' label above, the second's below its point.
    EXPECT_LT(pts[0][1].labelFrame.origin.y + pts[0][1].labelFrame.size.height, pts[0][1].position.y);
    EXPECT_GT(pts[1][1].labelFrame.origin.y, pts[1][1].position.y);
    // Both 0 on the axis: the second "0" has no room below the axis, so it
    // goes beside its point, still above the axis and clear of the first.
    const CGRect& first = pts[0][3].labelFrame;
    const CGRect& second = pts[1][3].labelFrame;
    ASSERT_FALSE(CGRectIsEmpty(first));
    ASSERT_FALSE(CGRectIsEmpty(second));
    EXPECT_FALSE(CGRectIntersectsRect(first, second));
    EXPECT_LE(CGRectGetMaxY(second), CGRectGetMaxY(chart->plotRect()));
    EXPECT_TRUE(CGRectGetMinX(second) >= CGRectGetMaxX(first) || CGRectGetMaxX(second) <= CGRectGetMinX(first))
        << "beside the first, not over it";
}

// Three series through one point at every column: each value is drawn,
// none over another label or off the chart, at the chart's edges too.
TEST(LineChartView, EveryPointLabelIsPlacedWhereSeriesCrowdAPoint) {
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 375, 200));
    chart->yFixedValueMax = 36;
    chart->chartData = {series("a", {0, 12, 12, 30, 0}, 0x00ABF3), series("b", {0, 12, 12, 30, 0}, 0x4DC47A),
                        series("c", {0, 12, 12, 30, 0}, 0xF5A623)};
    for (auto& s : chart->chartData) s->showPointLabel = true;
    chart->strokeChart();
    const auto& pts = chart->points();
    ASSERT_EQ(pts.size(), 3u);
    std::vector<CGRect> all;
    for (const auto& serie : pts)
        for (const auto& pt : serie) {
            SCOPED_TRACE(pt.label);
            ASSERT_FALSE(CGRectIsEmpty(pt.labelFrame));
            EXPECT_GE(CGRectGetMinX(pt.labelFrame), 0);
            EXPECT_LE(CGRectGetMaxX(pt.labelFrame), 375);
            EXPECT_GE(CGRectGetMinY(pt.labelFrame), 0);
            EXPECT_LE(CGRectGetMaxY(pt.labelFrame), CGRectGetMaxY(chart->plotRect()));
            all.push_back(pt.labelFrame);
        }
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b)
            EXPECT_FALSE(CGRectIntersectsRect(all[a], all[b])) << a << " and " << b;
}

TEST(LineChartView, LabelFormatsAreReadSafely) {
    const std::vector<std::tuple<std::string, double, std::string>> cases = {
        {"%.0f", 6, "6"},          {"%.0f", 2.5, "2"},        {"%.2f", 12.345, "12.35"}, {"%.0f%%", 45, "45%"},
        {"%d", 7.9, "7"},          {"%f", 1, "1.000000"},     {"共%.1f元", 3, "共3.0元"}, {"%s%n%x", 1, "%s%n%x"},
        {"%.999f", 1, "1.00000000000000000000"}, {"", 5, ""},  {"%.0f", std::nan(""), "0"},
    };
    for (const auto& [format, value, text] : cases) EXPECT_EQ(LineChartView::formatNumber(format, value), text) << format;

    auto chart = weekChart();
    chart->yLabelFormatter = [](CGFloat v) { return LineChartView::formatNumber("%.0f%%", v * 100); };
    chart->yFixedValueMax = 1;
    chart->yLabelNum = 4;
    chart->strokeChart();
    EXPECT_EQ(chart->yLabelTexts(), (std::vector<std::string>{"0%", "25%", "50%", "75%", "100%"}));
}

// A chart resized lays itself out again for its new size, whichever side
// changed: the plot fills the new bounds and the points follow it.
TEST(LineChartView, AResizeInEitherDirectionLaysTheChartOutAgain) {
    const struct {
        const char* name;
        CGSize size;
    } cases[] = {
        {"narrower", {300, 200}},
        {"lower", {375, 120}},
        {"taller", {375, 260}},
        {"both", {200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = weekChart();
        chart->setFrame(CGRect{{0, 0}, c.size});
        chart->layoutIfNeeded();
        const CGRect p = chart->plotRect();
        EXPECT_EQ(p.size.width, c.size.width - chart->chartMarginLeft - chart->chartMarginRight);
        EXPECT_EQ(p.size.height, c.size.height - chart->chartMarginTop - chart->chartMarginBottom);
        // 12 at the top of the plot, 0 at its bottom, 3 a quarter up.
        const auto& pts = chart->points()[0];
        EXPECT_DOUBLE_EQ(pts[2].position.y, p.origin.y);
        EXPECT_DOUBLE_EQ(pts[3].position.y, p.origin.y + p.size.height);
        EXPECT_DOUBLE_EQ(pts[0].position.y, p.origin.y + p.size.height * 0.75);
        EXPECT_DOUBLE_EQ(pts[6].position.x, p.origin.x + p.size.width / 7 * 6.5);
        EXPECT_DOUBLE_EQ(chart->yLabelPositions().front(), p.origin.y + p.size.height);
    }
}

// X labels thinned out for want of room are not drawn: under each one left
// out, between its drawn neighbours (every other date of two weeks), the
// chart has no ink; under each drawn one it has.
TEST(LineChartView, ThinnedOutXLabelsAreNotDrawn) {
    std::vector<std::string> dates;
    for (int d = 20; d < 34; ++d) dates.push_back(d <= 30 ? "11/" + std::to_string(d) : "12/0" + std::to_string(d - 30));
    {
        auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 375, 150));
        chart->xLabels = dates;
        chart->showCoordinateAxis = true;
        chart->yFixedValueMax = 4;
        chart->chartData = {series("s", std::vector<double>(dates.size(), 1), 0xFF0000)};
        chart->strokeChart();
        const QImage picture = UIRenderer::renderView(*chart, 2, false)->qImage().convertToFormat(QImage::Format_ARGB32);
        const CGRect p = chart->plotRect();
        // A strip 8 points wide under the label's centre, where its text goes.
        auto inked = [&](std::size_t i) {
            const double x = chart->xLabelPositions()[i];
            for (int y = static_cast<int>((p.origin.y + p.size.height + 6) * 2); y < (p.origin.y + p.size.height + 17) * 2; ++y)
                for (int px = static_cast<int>((x - 4) * 2); px < (x + 4) * 2; ++px)
                    if (qAlpha(picture.pixel(px, y)) > 40) return true;
            return false;
        };
        int thinned = 0;
        for (std::size_t i = 0; i < dates.size(); ++i) {
            SCOPED_TRACE(dates[i]);
            if (!chart->xLabelShown()[i]) ++thinned;
            EXPECT_EQ(inked(i), static_cast<bool>(chart->xLabelShown()[i]));
        }
        EXPECT_GT(thinned, 0) << "the chart is meant to be too narrow for every date";
    }
}

TEST(LineChartView, LegendWrapsItemsThatWouldPassItsWidth) {
    auto chart = weekChart();
    auto wide = chart->getLegendWithMaxWidth(345);
    ASSERT_EQ(wide->items().size(), 2u);
    EXPECT_EQ(wide->rowCount(), 1u);
    EXPECT_EQ(wide->items()[0].title, "近7天");
    EXPECT_EQ(wide->items()[1].frame.origin.y, 0);
    EXPECT_GT(wide->items()[1].frame.origin.x, wide->items()[0].frame.size.width);
    EXPECT_TRUE(wide->font()->isBold());
    EXPECT_EQ(wide->font()->pointSize(), 12);

    // Narrower than two items side by side: the second starts a new row.
    const double one = wide->items()[0].frame.size.width;
    auto narrow = chart->getLegendWithMaxWidth(one + 20);
    EXPECT_EQ(narrow->rowCount(), 2u);
    EXPECT_EQ(narrow->items()[1].frame.origin.x, 0);
    EXPECT_EQ(narrow->items()[1].frame.origin.y, narrow->items()[0].frame.size.height);
    EXPECT_EQ(narrow->frame().size.height, 2 * narrow->items()[0].frame.size.height);
    // An item wider than the width alone still gets its row.
    EXPECT_EQ(chart->getLegendWithMaxWidth(5)->rowCount(), 2u);

    chart->legendStyle = LineChartLegendStyle::Stacked;
    EXPECT_EQ(chart->getLegendWithMaxWidth(1000)->rowCount(), 2u);
    chart->chartData.clear();
    EXPECT_EQ(chart->getLegendWithMaxWidth(345)->rowCount(), 0u);
}

} // namespace
