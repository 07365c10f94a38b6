/*
 * Lays out and draws a line chart and its legend. strokeChart() works out the plot area, the label
 * texts, the points and their places from the current settings and data and stores them;
 * drawRect() paints from that stored layout and draws nothing before the first strokeChart().
 * Changed values therefore need another strokeChart(), while colours and line widths are read at
 * drawing time. layoutSubviews() repeats the layout when the bounds no longer fit it. The legend
 * is a separate view that gets its entries when it is made and places them in its constructor.
 */
#include "Platform/UIKit/LineChartView.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/NSAttributedString.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

UIFontPtr orSystem(const UIFontPtr& font, double size) { return font ? font : UIFont::systemFontOfSize(size); }

bool isVisible(const UIColorPtr& c) { return c && c->alpha() > 0; }

// A finite value (NaN and infinities count as 0).
CGFloat finiteOrZero(CGFloat v) { return std::isfinite(v) ? v : 0; }

// Adds the marker's outline to the current path and fills that path with the current fill colour.
// Callers set the colour and call beginPath() first, or an outline left in the path would be
// filled too.
void strokeMarker(CGContext& ctx, LineChartPointStyle style, const CGPoint& p, CGFloat width) {
    const CGFloat r = width / 2;
    switch (style) {
    case LineChartPointStyle::None: return;
    case LineChartPointStyle::Circle: ctx.addEllipseInRect(CGRectMake(p.x - r, p.y - r, width, width)); break;
    case LineChartPointStyle::Triangle:
        // The tip points up, because y grows downwards.
        ctx.moveToPoint(p.x, p.y - r);
        ctx.addLineToPoint(p.x + r, p.y + r);
        ctx.addLineToPoint(p.x - r, p.y + r);
        ctx.closePath();
        break;
    }
    ctx.fillPath();
}

} // namespace

// ---- series -------------------------------------------------------------------

CGFloat LineChartData::valueAt(std::size_t index) const {
    // A missing callback or an index past the end reads as 0, so callers need no check of their
    // own.
    if (!getData || index >= itemCount) return 0;
    return finiteOrZero(getData(index));
}

std::string LineChartData::pointLabelText(std::size_t index) const {
    const CGFloat v = valueAt(index);
    // The formatter gets the value after NaN and infinities became 0. Without one the label is
    // rounded to a whole number: 24.6 shows as "25".
    if (pointLabelFormatter) return pointLabelFormatter(v);
    return LineChartView::formatNumber("%.0f", v);
}

// ---- chart --------------------------------------------------------------------

LineChartView::LineChartView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    // drawRect() paints only the chart itself, so what lies behind the view has to show through.
    setOpaque(false);
}

// Reads the format itself instead of handing it to snprintf, where an unexpected conversion would
// ask for arguments that are not there. Every known conversion gets the same value: "%.1f%%" with
// 12.5 gives "12.5%".
std::string LineChartView::formatNumber(const std::string& format, CGFloat value) {
    value = finiteOrZero(value);
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%d", "%f", "%.Nf" (any N, taken as at most 20)
        std::size_t j = i + 1;
        // -1 means that no precision was written: "%f" then takes 6 digits, and "%d" is accepted
        // only in this case. A dot without digits counts as precision 0.
        int precision = -1;
        if (j < format.size() && format[j] == '.') {
            ++j;
            int n = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                // Limited at every digit, so a long run of digits cannot overflow n: for "%.123f"
                // it goes 1, 12, 20.
                n = std::min(n * 10 + (format[j] - '0'), 20);
                ++j;
            }
            precision = n;
        }
        // A very large value can need more characters than this; snprintf then cuts the text at
        // the end of the buffer.
        char buf[96];
        if (j < format.size() && format[j] == 'f') {
            std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 6 : precision, static_cast<double>(value));
            out += buf;
            // Leaves i on the conversion letter; the loop's own increment steps past it.
            i = j;
        } else if (j < format.size() && format[j] == 'd' && precision < 0) {
            // Drops the fraction as an integer conversion would (2.9 gives "2"), but stays in
            // double, so values beyond the range of int still print.
            std::snprintf(buf, sizeof buf, "%.0f", std::trunc(static_cast<double>(value)));
            out += buf;
            i = j;
        } else {
            // Only the percent sign is consumed; the characters after it follow as plain text, so
            // "%5d" comes out unchanged.
            out += '%'; // not a conversion we know: shown as written
        }
    }
    return out;
}

std::string LineChartView::yLabelText(CGFloat value) const {
    return yLabelFormatter ? yLabelFormatter(value) : formatNumber(yLabelFormat, value);
}

std::size_t LineChartView::columnCount() const {
    std::size_t n = xLabels.size();
    for (const auto& s : chartData)
        if (s) n = std::max(n, s->itemCount);
    // The longest of the label list and the series decides: 7 labels and a series of 10 items make
    // 10 columns. At least 1, because positionFor() divides by it.
    return std::max<std::size_t>(n, 1);
}

// Maps an item to a point in the view. It reads plotRect_, so strokeChart() has to set that first.
CGPoint LineChartView::positionFor(std::size_t index, CGFloat value) const {
    const CGRect& p = plotRect_;
    const CGFloat step = p.size.width / static_cast<CGFloat>(columnCount());
    // The half step puts the point in the middle of its column: with a width of 300 and 6 columns,
    // index 0 lies 25 from the left edge and index 1 lies 75.
    const CGFloat x = p.origin.x + step * (static_cast<CGFloat>(index) + 0.5);
    const CGFloat span = yFixedValueMax - yFixedValueMin;
    // An empty or reversed value range puts every point on the bottom line instead of dividing by
    // zero.
    CGFloat fraction = span > 0 ? (finiteOrZero(value) - yFixedValueMin) / span : 0;
    // Values outside the fixed range stick to the top or bottom edge. On a scale of 0 to 100 the
    // value 25 gives 0.25, which is three quarters of the way down, as y grows downwards.
    fraction = std::clamp<CGFloat>(fraction, 0, 1);
    return CGPointMake(x, p.origin.y + p.size.height * (1 - fraction));
}

// The x labels centred under their columns, thinned to a regular step where
// neighbours would run into each other (14 dates under a narrow chart).
void LineChartView::layOutXLabels() {
    constexpr CGFloat kGap = 2; // at least this much between two drawn labels
    const std::size_t n = std::min(xLabels.size(), xLabelPositions_.size());
    // Every label starts hidden, including those without a position, so the flags match xLabels by
    // index.
    xLabelShown_.assign(xLabels.size(), false);
    xLabelSizes_.clear();
    if (n == 0) return;
    NSTextAttributes attrs;
    attrs.font = orSystem(xLabelFont, 10);
    xLabelSizes_.resize(n);
    std::vector<CGFloat> half(n);
    for (std::size_t i = 0; i < n; ++i) {
        xLabelSizes_[i] = sizeWithAttributes(xLabels[i], attrs);
        half[i] = xLabelSizes_[i].width / 2;
    }
    // Tests whether every step-th label, counted from the first, keeps the gap to the one before
    // it. Labels 30 wide on columns 20 apart need 32 between centres: step 1 offers 20 and fails,
    // step 2 offers 40 and fits.
    auto fits = [&](std::size_t step) {
        for (std::size_t i = step; i < n; i += step)
            if (xLabelPositions_[i - step] + half[i - step] + kGap > xLabelPositions_[i] - half[i]) return false;
        return true;
    };
    // The search ends at n at the latest, where only the first label is left; the first label is
    // thus shown in every case.
    std::size_t step = 1;
    while (step < n && !fits(step)) ++step;
    for (std::size_t i = 0; i < n; i += step) xLabelShown_[i] = true;
}

// Point labels sit above their points. Where two series meet in a column
// (24 and 25 on one day) the higher point's label is placed first, so the
// label above the pair is the higher point's and the lower one's goes below
// its point: in series order the lower point could take the place above and
// push the higher one's label below its own point, each label then lying on
// the other series' point (1001 over 1118.2). A label lies over no label of
// its column or its neighbours' and no other point of its column. One that
// fits in neither place goes beside its point (up to the right or left, then
// level with it), then a line further up or down; where every place is taken
// it goes where it covers least, so every value can be read.
void LineChartView::layOutPointLabels() {
    const std::size_t columns = columnCount();
    // Both lists are kept by column. The marks of all series are collected before any label is
    // placed, so a label also avoids points of series that come later.
    std::vector<std::vector<CGRect>> placed(columns), marks(columns);
    for (std::size_t s = 0; s < chartData.size() && s < points_.size(); ++s) {
        const auto& series = chartData[s];
        if (!series) continue;
        // Without a marker the line's own width is what a label could hide. The minimum of 1 gives
        // even a zero width an area that an overlap test can find.
        const CGFloat w = std::max<CGFloat>(series->inflexionPointStyle == LineChartPointStyle::None
                                                ? series->lineWidth
                                                : series->inflexionPointWidth,
                                            1);
        for (std::size_t i = 0; i < points_[s].size() && i < columns; ++i) {
            const CGPoint& p = points_[s][i].position;
            marks[i].push_back(CGRectMake(p.x - w / 2, p.y - w / 2, w, w));
        }
    }
    // Labels may use the margins above and beside the plot, but not the one below it, where the x
    // labels stand.
    const CGFloat bottom = plotRect_.origin.y + plotRect_.size.height;
    const CGFloat right = bounds().size.width;
    // How much of what is already there `r` would cover (0: clear). A place
    // beside a point reaches further than its column's neighbours only on a
    // very narrow chart, so two columns each side are looked at.
    auto covered = [&](const CGRect& r, std::size_t column) {
        CGFloat area = 0;
        auto add = [&](const CGRect& other) {
            const CGRect both = CGRectIntersection(r, other);
            // Rectangles that only touch intersect in a zero-sized rectangle, not in null, so the
            // second test is what lets labels lie edge to edge. The floor of 0.01 makes a hairline
            // overlap count as more than rounding noise.
            if (!CGRectIsNull(both) && CGRectIntersectsRect(r, other))
                area += std::max<CGFloat>(both.size.width * both.size.height, 0.01);
        };
        // column is unsigned, so subtracting 2 from 0 or 1 would wrap around; hence the test
        // first. Columns are filled from left to right, so those to the right are still empty at
        // this point.
        for (std::size_t c = column < 2 ? 0 : column - 2; c <= column + 2 && c < columns; ++c)
            for (const CGRect& other : placed[c]) add(other);
        for (const CGRect& mark : marks[column]) add(mark);
        return area;
    };
    auto inside = [&](const CGRect& r) {
        return r.origin.x >= 0 && r.origin.x + r.size.width <= right && r.origin.y >= 0 &&
               r.origin.y + r.size.height <= bottom;
    };
    for (std::size_t i = 0; i < columns; ++i) {
        std::vector<std::size_t> order; // the labelled series of the column, the higher point first
        for (std::size_t s = 0; s < chartData.size() && s < points_.size(); ++s)
            if (chartData[s] && chartData[s]->showPointLabel && i < points_[s].size() && !points_[s][i].label.empty())
                order.push_back(s);
        // A smaller y is higher on the screen. The stable sort keeps series order for points at
        // the same height.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return points_[a][i].position.y < points_[b][i].position.y;
        });
        for (const std::size_t s : order) {
            const auto& series = chartData[s];
            Point& pt = points_[s][i];
            NSTextAttributes attrs;
            attrs.font = orSystem(series->pointLabelFont, 10);
            // The distance from the point's centre to the label: a marker 6 wide reaches 3 out,
            // and the lift of 5 leaves 2 points clear.
            const CGFloat lift = std::max<CGFloat>(series->inflexionPointWidth / 2, 2) + 2;
            const CGSize size = sizeWithAttributes(pt.label, attrs);
            const CGRect above = CGRectMake(pt.position.x - size.width / 2, pt.position.y - lift - size.height,
                                            size.width, size.height);
            const CGRect below = CGRectMake(above.origin.x, pt.position.y + lift, size.width, size.height);
            const CGFloat besideRight = pt.position.x + lift, besideLeft = pt.position.x - lift - size.width;
            // One more than the label's height, so a label moved by a line clears one of the same
            // height in the normal place by 1 point.
            const CGFloat level = pt.position.y - size.height / 2, line = size.height + 1;
            // The order is the order of preference: the first clear place is taken, and among
            // equally covered ones the earlier stays.
            const CGRect places[] = {
                above,
                below,
                CGRectMake(besideRight, above.origin.y, size.width, size.height),
                CGRectMake(besideLeft, above.origin.y, size.width, size.height),
                CGRectMake(besideRight, level, size.width, size.height),
                CGRectMake(besideLeft, level, size.width, size.height),
                CGRectOffset(above, 0, -line),
                CGRectOffset(below, 0, line),
                CGRectOffset(above, 0, -2 * line),
            };
            const CGRect* best = nullptr;
            CGFloat bestCovered = 0;
            for (const CGRect& place : places) {
                if (!inside(place)) continue;
                const CGFloat c = covered(place, i);
                // The strict comparison keeps the earlier place on a tie.
                if (!best || c < bestCovered) best = &place, bestCovered = c;
                if (c == 0) break;
            }
            // If no place lies inside the allowed area, the label goes above its point even though
            // it passes the edge.
            pt.labelFrame = best ? *best : above;
            // Recorded at once, so the next labels of this column and of the two columns after it
            // avoid it.
            placed[i].push_back(pt.labelFrame);
        }
    }
}

// Rebuilds the whole stored layout. The order matters: positionFor() needs plotRect_,
// layOutXLabels() needs the x positions, and layOutPointLabels() needs the finished points with
// their texts.
void LineChartView::strokeChart() {
    const CGRect b = bounds();
    // Margins larger than the view leave a plot of size 0, not a negative one.
    plotRect_ = CGRectMake(chartMarginLeft, chartMarginTop,
                           std::max<CGFloat>(0, b.size.width - chartMarginLeft - chartMarginRight),
                           std::max<CGFloat>(0, b.size.height - chartMarginTop - chartMarginBottom));

    yLabelTexts_.clear();
    yLabelPositions_.clear();
    // At least one section, since the loop divides by it. n sections have n + 1 labels, from the
    // bottom up: a range of 0 to 100 in 5 sections gives 0, 20, 40, 60, 80 and 100.
    const int sections = std::max(yLabelNum, 1);
    for (int k = 0; k <= sections; ++k) {
        const CGFloat value = yFixedValueMin + (yFixedValueMax - yFixedValueMin) * k / sections;
        yLabelTexts_.push_back(yLabelText(value));
        yLabelPositions_.push_back(plotRect_.origin.y + plotRect_.size.height * (1 - static_cast<CGFloat>(k) / sections));
    }

    xLabelPositions_.clear();
    // Only x is used, and it does not depend on the value, so any value would do here.
    for (std::size_t i = 0; i < xLabels.size(); ++i) xLabelPositions_.push_back(positionFor(i, yFixedValueMin).x);
    layOutXLabels();

    points_.clear();
    for (const auto& s : chartData) {
        std::vector<Point> pts;
        if (s) {
            pts.reserve(s->itemCount);
            for (std::size_t i = 0; i < s->itemCount; ++i) {
                const CGFloat v = s->valueAt(i);
                // A series without point labels gets empty texts, which layOutPointLabels() skips.
                pts.push_back({positionFor(i, v), v, s->showPointLabel ? s->pointLabelText(i) : std::string()});
            }
        }
        // A null series still adds an empty list, so points_[s] always belongs to chartData[s].
        points_.push_back(std::move(pts));
    }
    layOutPointLabels();
    stroked_ = true;
    setNeedsDisplay();
}

void LineChartView::layoutSubviews() {
    UIView::layoutSubviews();
    // Plot size plus margins gives back the bounds the layout was made for, so this notices a
    // changed size as well as changed margins. Before the first strokeChart() there is nothing to
    // repeat.
    if (stroked_ && (plotRect_.size.width + chartMarginLeft + chartMarginRight != bounds().size.width ||
                     plotRect_.size.height + chartMarginTop + chartMarginBottom != bounds().size.height))
        strokeChart();
}

std::shared_ptr<LineChartLegendView> LineChartView::getLegendWithMaxWidth(CGFloat maxWidth) const {
    std::vector<LineChartLegendView::Item> items;
    for (const auto& s : chartData) {
        if (!s) continue;
        // The frame is only a placeholder; the legend's constructor fills it in.
        items.push_back({s->dataTitle, s->color, s->alpha, s->inflexionPointStyle, CGRectZero});
    }
    return std::make_shared<LineChartLegendView>(std::move(items), maxWidth, legendStyle,
                                                 legendFont ? legendFont : UIFont::boldSystemFontOfSize(12));
}

void LineChartView::drawRect(const CGRect&) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx || !stroked_) return;
    // Paired with restoreGState() at the end, so colours, widths and antialiasing set here do not
    // reach later drawing in the same context.
    ctx->saveGState();
    ctx->setShouldAntialias(true);
    const CGRect& p = plotRect_;

    // Axes, grid lines and labels.
    const UIFontPtr yFont = orSystem(yLabelFont, 10);
    const UIFontPtr xFont = orSystem(xLabelFont, 10);
    if (showCoordinateAxis) {
        ctx->setStrokeColor(axisColor);
        ctx->setLineWidth(axisWidth);
        // Two separate segments: the y axis, which rises half the top margin above the plot, and
        // the x axis along its bottom.
        ctx->strokeLineSegments({CGPointMake(p.origin.x, p.origin.y - chartMarginTop / 2),
                                 CGPointMake(p.origin.x, p.origin.y + p.size.height),
                                 CGPointMake(p.origin.x, p.origin.y + p.size.height),
                                 CGPointMake(p.origin.x + p.size.width, p.origin.y + p.size.height)});
    }
    if (showHorizontalGridLines) {
        ctx->setStrokeColor(axisColor->colorWithAlphaComponent(axisColor->alpha() * 0.3));
        ctx->setLineWidth(0.5);
        std::vector<CGPoint> seg;
        // Starts at 1 because position 0 is the bottom edge, where the x axis runs.
        for (std::size_t k = 1; k < yLabelPositions_.size(); ++k) {
            seg.push_back(CGPointMake(p.origin.x, yLabelPositions_[k]));
            seg.push_back(CGPointMake(p.origin.x + p.size.width, yLabelPositions_[k]));
        }
        if (!seg.empty()) ctx->strokeLineSegments(seg);
    }
    NSTextAttributes yAttrs;
    yAttrs.font = yFont;
    yAttrs.foregroundColor = yLabelColor ? yLabelColor : axisColor;
    for (std::size_t k = 0; k < yLabelTexts_.size(); ++k) {
        const CGSize size = sizeWithAttributes(yLabelTexts_[k], yAttrs);
        // Right-aligned to end 4 points before the axis and centred on the height of its value.
        drawTextAtPoint(yLabelTexts_[k], CGPointMake(p.origin.x - 4 - size.width, yLabelPositions_[k] - size.height / 2),
                        yAttrs);
    }
    NSTextAttributes xAttrs;
    xAttrs.font = xFont;
    xAttrs.foregroundColor = xLabelColor ? xLabelColor : axisColor;
    // Bounded by both lists, because xLabels may have changed length since the layout was stored.
    // The size lookup below falls back to measuring for the same reason.
    for (std::size_t i = 0; i < xLabels.size() && i < xLabelPositions_.size(); ++i) {
        if (i < xLabelShown_.size() && !xLabelShown_[i]) continue;
        const CGSize size = i < xLabelSizes_.size() ? xLabelSizes_[i] : sizeWithAttributes(xLabels[i], xAttrs);
        drawTextAtPoint(xLabels[i], CGPointMake(xLabelPositions_[i] - size.width / 2, p.origin.y + p.size.height + 5),
                        xAttrs);
    }

    // Lines and markers.
    for (std::size_t s = 0; s < chartData.size() && s < points_.size(); ++s) {
        const auto& series = chartData[s];
        const auto& pts = points_[s];
        if (!series || pts.empty()) continue;
        // Line and marker share this colour; a series without one is drawn in gray.
        const UIColorPtr color = (series->color ? series->color : UIColor::grayColor())
                                     ->colorWithAlphaComponent(series->alpha);
        ctx->setStrokeColor(color);
        ctx->setFillColor(color);
        ctx->setLineWidth(series->lineWidth);
        // Round joins together with round caps are also what lets strokeLines() use its faster way
        // of drawing.
        ctx->setLineJoin(CGLineJoin::Round);
        ctx->setLineCap(CGLineCap::Round);
        // A single point has no line and shows only its marker.
        if (pts.size() > 1) {
            std::vector<CGPoint> line;
            line.reserve(pts.size());
            for (const auto& pt : pts) line.push_back(pt.position);
            ctx->strokeLines(line);
        }
        for (const auto& pt : pts) {
            ctx->beginPath();
            strokeMarker(*ctx, series->inflexionPointStyle, pt.position, series->inflexionPointWidth);
        }
    }

    // Point labels on top of every line.
    for (std::size_t s = 0; s < chartData.size() && s < points_.size(); ++s) {
        const auto& series = chartData[s];
        // The flag is read now but the texts date from strokeChart(), so labels switched on later
        // stay empty until the next layout.
        if (!series || !series->showPointLabel) continue;
        NSTextAttributes attrs;
        attrs.font = orSystem(series->pointLabelFont, 10);
        attrs.foregroundColor = series->pointLabelColor ? series->pointLabelColor : UIColor::blackColor();
        for (const auto& pt : points_[s]) {
            if (pt.label.empty() || CGRectIsEmpty(pt.labelFrame)) continue;
            const CGRect& box = pt.labelFrame;
            // Fills exactly the label's frame, which keeps the text readable where lines run
            // behind it.
            if (isVisible(series->pointLabelBackgroundColor)) {
                ctx->setFillColor(series->pointLabelBackgroundColor);
                ctx->fillRect(box);
            }
            drawTextAtPoint(pt.label, box.origin, attrs);
        }
    }
    ctx->restoreGState();
}

// ---- legend -------------------------------------------------------------------

LineChartLegendView::LineChartLegendView(std::vector<Item> items, CGFloat maxWidth, LineChartLegendStyle style,
                                         UIFontPtr font)
    : UIView(CGRectZero), items_(std::move(items)), maxWidth_(maxWidth), font_(std::move(font)) {
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    NSTextAttributes attrs;
    attrs.font = font_;
    // Rounded up so that rows start at whole points.
    const CGFloat lineHeight = std::ceil(font_->lineHeight());
    CGFloat x = 0, y = 0, widest = 0;
    // An empty legend has no rows and so a height of 0.
    rows_ = items_.empty() ? 0 : 1;
    for (auto& item : items_) {
        const CGSize text = sizeWithAttributes(item.title, attrs);
        const CGFloat w = std::ceil(kSwatchWidth + kSwatchGap + text.width);
        if (style == LineChartLegendStyle::Serial) {
            // The test for x > 0 keeps an item wider than the limit from leaving an empty row
            // before it: with a limit of 200, an item of 250 stands alone at x = 0, and the next
            // one wraps.
            if (x > 0 && x + w > maxWidth_) { // would pass the width: a new row
                x = 0;
                y += lineHeight;
                ++rows_;
            }
        } else if (&item != &items_.front()) {
            // In the other style each item after the first starts a row of its own.
            x = 0;
            y += lineHeight;
            ++rows_;
        }
        item.frame = CGRectMake(x, y, w, lineHeight);
        // Taken before the gap is added, so the space after a row's last item does not widen the
        // view.
        widest = std::max(widest, x + w);
        x += w + kItemGap;
    }
    // The view is as wide as its widest row, even where a single item passes maxWidth_, so no
    // title is cut off by the frame.
    setFrame(CGRectMake(0, 0, std::min(widest, std::max<CGFloat>(maxWidth_, widest)), rows_ * lineHeight));
}

void LineChartLegendView::drawRect(const CGRect&) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    ctx->saveGState();
    ctx->setShouldAntialias(true);
    NSTextAttributes attrs;
    attrs.font = font_;
    attrs.foregroundColor = UIColor::blackColor();
    for (const auto& item : items_) {
        const UIColorPtr color = (item.color ? item.color : UIColor::grayColor())->colorWithAlphaComponent(item.alpha);
        const CGFloat midY = item.frame.origin.y + item.frame.size.height / 2;
        ctx->setStrokeColor(color);
        ctx->setFillColor(color);
        ctx->setLineWidth(2);
        // A short line through the middle of the row with the series' marker at its centre. Line
        // width 2 and marker width 6 are fixed here, whatever sizes the series uses in the chart,
        // so that all entries look alike.
        ctx->strokeLineSegments({CGPointMake(item.frame.origin.x, midY),
                                 CGPointMake(item.frame.origin.x + kSwatchWidth, midY)});
        ctx->beginPath();
        strokeMarker(*ctx, item.pointStyle, CGPointMake(item.frame.origin.x + kSwatchWidth / 2, midY), 6);
        drawTextAtPoint(item.title, CGPointMake(item.frame.origin.x + kSwatchWidth + kSwatchGap, item.frame.origin.y),
                        attrs);
    }
    ctx->restoreGState();
}
