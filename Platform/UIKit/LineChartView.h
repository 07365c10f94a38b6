#pragma once
// A line chart: series of values over category x labels, a fixed y range with
// evenly spaced y labels, optional point markers and point labels, and a
// legend view that lists the series and wraps within a maximum width.
//
// The chart is a model first: strokeChart() computes the plot area, the y
// labels, the x label positions and every point (all readable), then asks for
// a redraw; drawRect() only paints what the model holds, antialiased, with
// the platform's drawing context (so it draws at whatever scale the context
// has: the screen's, or an image's).
//
//   auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 375, 200));
//   chart->xLabels = {"周一", "周二"};
//   chart->yFixedValueMax = 6; chart->yLabelNum = 6;  // 0, 1, ... 6
//   auto s = std::make_shared<LineChartData>();
//   s->color = UIColor::colorWithRGB(0x00ABF3); s->itemCount = 2;
//   s->getData = [](std::size_t i) { return i * 2.0; };
//   chart->chartData = {s};
//   chart->strokeChart();
//   auto legend = chart->getLegendWithMaxWidth(345);
//
// Layout of the plot area: chartMarginLeft holds the y labels, chartMarginTop
// leaves room for the point labels of the top row, chartMarginBottom holds
// the x labels. The width is split into one column per category (the larger
// of the number of x labels and the longest series); a point sits in the
// middle of its column. Values outside the fixed range are drawn clamped to
// it.

#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIView.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class LineChartPointStyle { None, Circle, Triangle };

// One series.
class LineChartData {
public:
    std::string dataTitle;
    UIColorPtr color = UIColor::grayColor();
    CGFloat alpha = 1.0; // of the line, markers and legend swatch
    CGFloat lineWidth = 2.0;
    std::size_t itemCount = 0;
    std::function<CGFloat(std::size_t index)> getData; // the value at an index (nil: 0)

    LineChartPointStyle inflexionPointStyle = LineChartPointStyle::None;
    CGFloat inflexionPointWidth = 6.0;

    bool showPointLabel = false;
    UIFontPtr pointLabelFont;                   // nil: system 10
    UIColorPtr pointLabelColor;                 // nil: black
    UIColorPtr pointLabelBackgroundColor;       // nil or clear: none
    std::function<std::string(CGFloat value)> pointLabelFormatter; // nil: whole number ("%.0f")

    CGFloat valueAt(std::size_t index) const;
    // The text of the point label at an index.
    std::string pointLabelText(std::size_t index) const;
};

enum class LineChartLegendStyle { Stacked, Serial };

class LineChartLegendView;

class LineChartView : public UIView {
public:
    explicit LineChartView(const CGRect& frame = CGRectZero);

    // ---- what is drawn ----
    std::vector<std::string> xLabels;
    std::vector<std::shared_ptr<LineChartData>> chartData;
    CGFloat yFixedValueMin = 0;
    CGFloat yFixedValueMax = 0;
    // Number of intervals between y labels: yLabelNum + 1 labels from min to max.
    int yLabelNum = 5;
    // printf-like format of a y label with one number: "%.Nf", "%f", "%d",
    // "%%" and plain text; anything else is shown as written.
    std::string yLabelFormat = "%.0f";
    // Replaces yLabelFormat when set.
    std::function<std::string(CGFloat value)> yLabelFormatter;
    UIFontPtr yLabelFont;  // nil: system 10
    UIFontPtr xLabelFont;  // nil: system 10
    UIColorPtr yLabelColor; // nil: axis colour
    UIColorPtr xLabelColor; // nil: axis colour
    UIColorPtr axisColor = UIColor::colorWithWhite(0, 0.56);
    CGFloat axisWidth = 1.0;
    bool showCoordinateAxis = false;
    bool showHorizontalGridLines = false;

    CGFloat chartMarginLeft = 30;
    CGFloat chartMarginRight = 10;
    CGFloat chartMarginTop = 20;
    CGFloat chartMarginBottom = 25;

    LineChartLegendStyle legendStyle = LineChartLegendStyle::Serial;
    UIFontPtr legendFont; // nil: bold system 12

    // ---- the model, after strokeChart() ----
    struct Point {
        CGPoint position;  // in the view's coordinates
        CGFloat value;
        std::string label; // empty when the series shows no labels
        // Where the label is drawn: above the point, or below it when a label
        // placed before (a higher point's in the column, a neighbouring
        // column's) or another point of the column would be in the way
        // above; beside the point or a line further off when both places are
        // taken. Empty only for a point without a label.
        CGRect labelFrame = CGRectZero;
    };
    void strokeChart();
    const CGRect& plotRect() const { return plotRect_; }
    const std::vector<std::string>& yLabelTexts() const { return yLabelTexts_; }
    const std::vector<CGFloat>& yLabelPositions() const { return yLabelPositions_; } // y of each label's line
    const std::vector<CGFloat>& xLabelPositions() const { return xLabelPositions_; } // x centre of each label
    // Which x labels are drawn: when neighbours would touch, every k-th label
    // from the first, k the smallest step at which no two drawn labels do.
    const std::vector<bool>& xLabelShown() const { return xLabelShown_; }
    const std::vector<std::vector<Point>>& points() const { return points_; }        // per series
    bool stroked() const { return stroked_; }

    // A y label's text for a value.
    std::string yLabelText(CGFloat value) const;
    // The view position of a value of one column.
    CGPoint positionFor(std::size_t index, CGFloat value) const;

    // A legend of the current series, laid out for the width.
    std::shared_ptr<LineChartLegendView> getLegendWithMaxWidth(CGFloat maxWidth) const;

    void drawRect(const CGRect& rect) override;
    void layoutSubviews() override;
    std::string className() const override { return "LineChartView"; }

    // printf-like formatting of one number, see yLabelFormat.
    static std::string formatNumber(const std::string& format, CGFloat value);

private:
    std::size_t columnCount() const;
    void layOutXLabels();
    void layOutPointLabels();
    CGRect plotRect_ = CGRectZero;
    std::vector<std::string> yLabelTexts_;
    std::vector<CGFloat> yLabelPositions_;
    std::vector<CGFloat> xLabelPositions_;
    std::vector<bool> xLabelShown_;
    std::vector<CGSize> xLabelSizes_; // measured by the layout, drawn with
    std::vector<std::vector<Point>> points_;
    bool stroked_ = false;
};

// The legend: one item per series (a short line in the series' colour, its
// marker, its title). Serial items stand side by side; an item that would
// pass the maximum width starts a new row. Stacked items take a row each.
class LineChartLegendView : public UIView {
public:
    struct Item {
        std::string title;
        UIColorPtr color;
        CGFloat alpha = 1;
        LineChartPointStyle pointStyle = LineChartPointStyle::None;
        CGRect frame; // of the whole item, in the legend
    };

    LineChartLegendView(std::vector<Item> items, CGFloat maxWidth, LineChartLegendStyle style, UIFontPtr font);

    const std::vector<Item>& items() const { return items_; }
    std::size_t rowCount() const { return rows_; }
    const UIFontPtr& font() const { return font_; }
    CGFloat maxWidth() const { return maxWidth_; }

    static constexpr CGFloat kSwatchWidth = 20;
    static constexpr CGFloat kSwatchGap = 5;
    static constexpr CGFloat kItemGap = 10;

    void drawRect(const CGRect& rect) override;
    std::string className() const override { return "LineChartLegendView"; }

private:
    std::vector<Item> items_;
    CGFloat maxWidth_;
    UIFontPtr font_;
    std::size_t rows_ = 0;
};
