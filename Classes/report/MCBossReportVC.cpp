/*
 * Builds and runs the page that the statistics screens share: a table whose header holds a summary
 * panel and two line charts, and whose rows are links. viewDidLoad creates the views, then calls
 * the subclass hooks for titles, captions and rows. refershData starts the subclass's request,
 * which goes through loadReport and ends in new charts, an error over the old figures or a failure
 * notice. loading_ blocks a second refresh, hasFigures_ remembers a past success, and alive_ ties
 * the callbacks to the page's life.
 */
#include "Classes/report/MCBossReportVC.h"

#include "Classes/kits/MCFigure.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace {

UIColorPtr pageBackground() { return rgb(242, 242, 242); }

std::shared_ptr<UILabel> makeCaption(UIView& parent) {
    auto label = std::make_shared<UILabel>();
    label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    label->setFont(UIFont::systemFontOfSize(14));
    // Starting text; setChartCaptions replaces it when the subclass hook runs.
    label->setText(std::string("近14天返券比较"));
    parent.addSubview(label);
    return label;
}


} // namespace

// refreshChart draws the newer half of the days in this colour and the older half in the one
// below.
UIColorPtr MCBossReportVC::lastWeekColor() { return rgb(0, 171, 243); }
UIColorPtr MCBossReportVC::previousWeekColor() { return rgb(77, 196, 122); }

void MCBossReportVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(pageBackground()); // seen when the figures are hidden
    setView(root);
}

void MCBossReportVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Has to run before the hooks: setPanelTitles and setChartCaptions quietly skip views that do
    // not exist yet, so the titles would be lost.
    setupTableView();
    setupSummaryView();
    setupCharTitleLabel();
    setupTableData();
}

void MCBossReportVC::refershData() {
    // A refresh asked for while a request is running is dropped, not queued.
    if (!loading_) loadReportData();
}

void MCBossReportVC::setPanelTitles(const std::string& imageName, const std::string& left, const std::string& right) {
    auto* s = summaryView();
    if (!s) return;
    s->bgImageView()->setImage(UIImage::imageNamed(imageName));
    // Each title serves two rows, since the upper amounts are today's and the lower ones this
    // week's.
    s->topLeftTitleLabel()->setText(left);
    s->bottomLeftTitleLabel()->setText(left);
    s->topRightTitleLabel()->setText(right);
    s->bottomRightTitleLabel()->setText(right);
}

void MCBossReportVC::setChartCaptions(const std::string& first, const std::string& second) {
    if (auto* c = chartLabel1()) c->setText(first);
    if (auto* c = chartLabel2()) c->setText(second);
}

// Runs one request from hud to result. send receives the answer function and must return what it
// sent; the answer carries the result code and a function that shows the record and returns false
// if it cannot.
void MCBossReportVC::loadReport(const std::function<MCSentRequest(ReportAnswer)>& send) {
    auto hud = showHud("正在获取数据，请稍候...", view());
    // Set before send, because the answer may arrive while send is still running. Set afterwards,
    // it would overwrite the answer's false and block later refreshes.
    loading_ = true;
    auto sent = send(KQWhileAlive(alive_, [this, hud](const std::string& code, const std::function<bool()>& show) {
        // show() runs only after a success code. If it returns false, the answer is handled like a
        // failed request.
        if (isMCHttpSucces(code) && show()) {
            if (hud) hud->hide(true);
            hasFigures_ = true;
            // Undoes showLoadFailed: an earlier failure may have left the notice on the page and
            // the table hidden.
            if (auto notice = loadFailedNotice_.lock()) notice->removeFromSuperview();
            if (auto table = tableView_.lock()) table->setHidden(false);
        } else if (hasFigures_) {
            // An earlier answer's figures stay on screen, and only the hud reports the error.
            hideWithError(hud, "亲，您的网络不太顺畅哦~");
        } else {
            // Nothing to keep: the page says that it has no figures, once.
            if (hud) hud->hide(false);
            showLoadFailed();
        }
        loadData_.reset();
        loading_ = false;
    }));
    if (sent.nothingSent()) { // never sent (nobody signed in): nothing will answer
        if (hud) hud->hide(false);
        loading_ = false;
        return;
    }
    loadData_ = sent.operation(); // none when answered already (no network)
}

// Retrying goes through refershData, so it respects loading_. The table stays hidden until
// loadReport gets an answer it can show.
void MCBossReportVC::showLoadFailed() {
    if (auto table = tableView_.lock()) table->setHidden(true);
    // In the middle of the page, whose table (the figures) is hidden.
    KQLoadingHud::showLoadFailed(loadFailedNotice_, *view(), "统计数据加载失败", nullptr, this,
                                 KQWhileAlive(alive_, [this] { refershData(); }));
}

void MCBossReportVC::viewWillLayoutSubviews() {
    MCBaseVC::viewWillLayoutSubviews();
    // The frames depend on the screen width, so they are computed again at each layout pass.
    adjustContentFrames();
}

void MCBossReportVC::setupTableView() {
    auto table = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setBackgroundColor(pageBackground());
    // A footer view, however small, stops a plain table from drawing separators for empty rows
    // below the last link.
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    view()->addSubview(table);
    // The page keeps weak references to its views; the view hierarchy owns them.
    tableView_ = table;

    auto header = std::make_shared<UIView>(CGRectMake(0, 0, screenWidth(), MCReportSummaryView::kHeight));
    header->setBackgroundColor(pageBackground());
    header->setClipsToBounds(true);
    auto summary = MCReportSummaryView::reportSummaryView();
    header->addSubview(summary);
    summaryView_ = summary;
    tableHeader_ = header;
    setupChart();
    // Also installs the header in the table. Until that happens only the local variable keeps the
    // header alive, because tableHeader_ is weak.
    adjustContentFrames();
}

std::shared_ptr<LineChartData> MCBossReportVC::createLineChartData(const std::vector<double>& values,
                                                                   const UIColorPtr& lineColor,
                                                                   const std::string& title) {
    auto data = std::make_shared<LineChartData>();
    data->dataTitle = title;
    data->color = lineColor;
    data->alpha = 0.4;
    data->itemCount = values.size();
    data->inflexionPointStyle = LineChartPointStyle::Circle;
    data->showPointLabel = true;
    data->pointLabelFont = UIFont::systemFontOfSize(9);
    data->pointLabelColor = UIColor::colorWithWhite(0, 0.95);
    data->pointLabelBackgroundColor = UIColor::clearColor();
    // The function captures its own copy of the values, so the series does not depend on the
    // caller's vector. An index past the end reads as 0.
    data->getData = [values](std::size_t i) { return i < values.size() ? values[i] : 0.0; };
    return data;
}

std::shared_ptr<LineChartView> MCBossReportVC::createLineChartWithChartDatas(
    const std::vector<std::shared_ptr<LineChartData>>& datas) {
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, screenWidth(), kChartHeight));
    chart->axisColor = UIColor::colorWithWhite(0, 0.56);
    chart->yLabelFormat = "%.0f";
    chart->yLabelNum = 6;
    chart->setBackgroundColor(UIColor::clearColor());
    // Labels and axis range are starting values for an empty chart; refreshChart replaces the
    // labels and the upper limit.
    chart->xLabels = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    chart->showCoordinateAxis = true;
    chart->yFixedValueMin = 0;
    chart->yFixedValueMax = 6;
    chart->chartData = datas;
    chart->legendStyle = LineChartLegendStyle::Serial;
    chart->legendFont = UIFont::boldSystemFontOfSize(12);
    return chart;
}

void MCBossReportVC::setupChart() {
    auto header = tableHeader_.lock();
    if (!header) return;
    auto wrapper = std::make_shared<UIView>();
    wrapper->setBackgroundColor(UIColor::whiteColor());
    wrapper->layer()->setBorderWidth(0.5);
    wrapper->layer()->setBorderColor(rgb(214, 214, 214));
    chartWarpper_ = wrapper;

    // Builds one caption, chart and legend in the wrapper and stores weak references to them. Each
    // view is added to the wrapper, which owns it, before the local pointer goes away.
    auto build = [&](std::weak_ptr<UILabel>& caption, std::weak_ptr<LineChartView>& chartRef,
                     std::weak_ptr<LineChartLegendView>& legendRef) {
        caption = makeCaption(*wrapper);
        auto chart = createLineChartWithChartDatas({createLineChartData({}, previousWeekColor(), "近7天"),
                                                    createLineChartData({}, lastWeekColor(), "上7天")});
        chart->strokeChart();
        wrapper->addSubview(chart);
        chartRef = chart;
        // adjustContentFrames places the legend 30 points from the left, so this width limit ends
        // at the right screen edge.
        auto legend = chart->getLegendWithMaxWidth(screenWidth() - 30);
        wrapper->addSubview(legend);
        legendRef = legend;
    };
    build(chartLabel1_, lineChart1_, legend1_);
    build(chartLabel2_, lineChart2_, legend2_);
    header->addSubview(wrapper);
}

// Stacks the views from top to bottom. Each frame starts from the bottom of the one above it, so
// the order of the statements matters.
void MCBossReportVC::adjustContentFrames() {
    auto header = tableHeader_.lock();
    auto summary = summaryView_.lock();
    auto wrapper = chartWarpper_.lock();
    auto c1 = chartLabel1_.lock(), c2 = chartLabel2_.lock();
    auto l1 = lineChart1_.lock(), l2 = lineChart2_.lock();
    auto g1 = legend1_.lock(), g2 = legend2_.lock();
    // All or nothing: during setup, or once a view is gone, no frame is touched.
    if (!header || !summary || !wrapper || !c1 || !c2 || !l1 || !l2 || !g1 || !g2) return;
    const double w = screenWidth();
    summary->setFrame(CGRectMake(0, 0, w, MCReportSummaryView::kHeight));

    c1->setFrame(CGRectMake(10, 15, w - 20, std::ceil(c1->font()->lineHeight())));
    l1->setFrame(CGRectMake(0, CGRectGetMaxY(c1->frame()) + 15, w, kChartHeight));
    g1->setFrame(CGRectMake(30, CGRectGetMaxY(l1->frame()) + 5, g1->frame().size.width, g1->frame().size.height));
    c2->sizeToFit();
    c2->setFrame(CGRectMake(10, CGRectGetMaxY(g1->frame()) + 15, w - 20, c2->frame().size.height));
    l2->setFrame(CGRectMake(0, CGRectGetMaxY(c2->frame()) + 15, w, kChartHeight));
    g2->setFrame(CGRectMake(30, CGRectGetMaxY(l2->frame()) + 5, g2->frame().size.width, g2->frame().size.height));
    // The legend's bottom is measured inside the wrapper, so with 10 points of margin it gives the
    // wrapper's height directly.
    wrapper->setFrame(CGRectMake(0, CGRectGetMaxY(summary->frame()) + 15, w, CGRectGetMaxY(g2->frame()) + 10));

    double bottom = 0;
    // The header becomes as tall as its lowest subview reaches, which must be computed after the
    // wrapper has its final frame.
    for (const auto& sub : header->subviews()) bottom = std::max(bottom, CGRectGetMaxY(sub->frame()));
    CGRect hf = header->frame();
    hf.size.width = w;
    hf.size.height = bottom;
    header->setFrame(hf);
    // The header is assigned again after each resize, since a table view takes the header's height
    // when it is set and does not follow later frame changes.
    if (auto table = tableView_.lock()) table->setTableHeaderView(header);
}

// Swaps an old legend for a new one at the same origin but with the new one's own size. Without an
// old legend the new one is neither placed nor remembered.
void MCBossReportVC::refershLegendFrom(const std::shared_ptr<LineChartLegendView>& from,
                                       const std::shared_ptr<LineChartLegendView>& to) {
    if (!to) return;
    if (from) {
        to->setFrame(CGRectMake(from->frame().origin.x, from->frame().origin.y, to->frame().size.width,
                                to->frame().size.height));
        // Inserted before the old legend is removed, because its position among the subviews is
        // given relative to the old one.
        if (auto parent = from->superview()) parent->insertSubviewAboveSubview(to, from.get());
        from->removeFromSuperview();
    }
    // The caller's pointer still keeps the old legend alive here, so the weak members can be
    // compared with it even after its removal.
    if (from && legend1_.lock() == from) legend1_ = to;
    else if (from && legend2_.lock() == from) legend2_ = to;
}

// Picks an axis end at least 10% above the largest value and divisible by step. For 100 and step
// 6: 110 / 6 is 18.33, rounded up to 19, giving 114. For 6 it is 6.6 / 6 = 1.1, rounded up to 2,
// giving 12. Values below step, zero and negatives included, give step itself; a result that
// checkedInteger does not accept gives nullopt.
std::optional<NSInteger> MCBossReportVC::maxYValue(NSInteger value, NSInteger step) {
    // Without a positive step there is nothing to round to, and the division below must not see 0.
    if (step <= 0) return checkedFigure(value);
    if (value < step) return step;
    const double ratio = (static_cast<double>(value) + static_cast<double>(value) / 10.0) / static_cast<double>(step);
    const float up = std::ceil(static_cast<float>(ratio));
    return checkedInteger(static_cast<double>(up * static_cast<float>(step)));
}

std::string MCBossReportVC::shortDate(const std::string& yyyyMMdd) {
    // A date that cannot be converted gives an empty text, so a bad date costs a label and not the
    // whole chart.
    return MCDateUtil::sharedInstance()->converDateStr(yyyyMMdd, "yyyyMMdd", "MM/dd").value_or("");
}

std::string MCBossReportVC::weekday(const std::string& yyyyMMdd) {
    // The fixed locale keeps the weekday names Chinese, like the default labels, whatever the
    // device language is.
    return MCDateUtil::sharedInstance()->converDateStr(yyyyMMdd, "yyyyMMdd", "E", std::string("zh_Hans_CN")).value_or("");
}

void MCBossReportVC::refreshChart(LineChartView& chart, const std::vector<std::string>& xLabels, NSInteger yMax,
                                  const std::vector<double>& values, const std::vector<std::string>& dates,
                                  const std::function<std::string(CGFloat)>& formatter, bool second) {
    (void)second;
    chart.yFixedValueMax = static_cast<CGFloat>(yMax);
    // Fewer than two dates leave no labels from refreshCharts, so the fixed weekdays return.
    if (!xLabels.empty()) chart.xLabels = xLabels;
    else chart.xLabels = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

    // Values come oldest first, so the first half is the earlier period. 14 values split into 0-6
    // and 7-13; with 15, h is 7 and the last value, the newest, is not drawn. One value alone
    // gives two empty series.
    const std::size_t h = values.size() / 2;
    const std::vector<double> previous(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(h));
    const std::vector<double> last(values.begin() + static_cast<std::ptrdiff_t>(h),
                                   values.begin() + static_cast<std::ptrdiff_t>(2 * h));
    // Titles by the dates of each half as drawn (dates follow chart 1's days).
    const std::size_t dh = dates.size() / 2;
    auto title = [&](const char* word, std::size_t from, std::size_t to) {
        // An empty or overlong range leaves the bare word as title. With 14 dates the newer series
        // shows dates[7] to dates[13], written as "MM/dd-MM/dd".
        if (from >= to || to > dates.size()) return std::string(word);
        return std::string(word) + shortDate(dates[from]) + "-" + shortDate(dates[to - 1]);
    };
    const std::string lastTitle = title("近7天", dh, 2 * dh);
    const std::string previousTitle = title("上7天", 0, dh);

    auto lastSeries = createLineChartData(last, lastWeekColor(), lastTitle);
    auto previousSeries = createLineChartData(previous, previousWeekColor(), previousTitle);
    // An empty formatter is not assigned, so the series keeps its own default for point labels.
    if (formatter) {
        lastSeries->pointLabelFormatter = formatter;
        previousSeries->pointLabelFormatter = formatter;
    }
    chart.chartData = {lastSeries, previousSeries};
}

void MCBossReportVC::refreshCharts(const ChartInput& input) {
    auto l1 = lineChart1_.lock(), l2 = lineChart2_.lock();
    if (!l1 || !l2) return;
    const std::size_t h = input.dates.size() / 2;
    std::vector<std::string> xLabels;
    // Only the older half supplies labels. With 14 consecutive days, day i and day i + 7 fall on
    // the same weekday, so one set of labels suits both lines.
    for (std::size_t i = 0; i < h; ++i) xLabels.push_back(weekday(input.dates[i]));

    refreshChart(*l1, xLabels, input.firstMax, input.first, input.dates, nullptr, false);
    refreshChart(*l2, xLabels, input.secondMax, input.second, input.dates, input.secondFormatter, true);

    const double legendWidth = screenWidth() - 30;
    // Legends are made after refreshChart, since they have to show the new series titles with
    // their dates.
    refershLegendFrom(legend1_.lock(), l1->getLegendWithMaxWidth(legendWidth));
    refershLegendFrom(legend2_.lock(), l2->getLegendWithMaxWidth(legendWidth));
    l1->strokeChart();
    l2->strokeChart();
    // The new legends may differ in height from the old ones, which moves everything below them
    // and changes the header's height.
    adjustContentFrames();
}

void MCBossReportVC::addLinkRow(const std::string& title, const std::string& destinationClass,
                                std::optional<NSInteger> historyType) {
    auto item = std::make_shared<MCBossReportLinkItem>();
    item->icon = std::nullopt;
    item->title = title;
    item->destinationClass = destinationClass;
    // Stored as a plain NSInteger, the type the index screen looks for when it prepares the segue.
    if (historyType) item->setObjectData(*historyType);
    // Rows appear in the order they were added. Nothing here reloads the table, so the calls
    // belong in setupTableData, before the table is first shown.
    dataSource_.push_back(item);
}

NSInteger MCBossReportVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCBossReportVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                       const NSIndexPath& indexPath) {
    auto cell = KTSettingCell::cellWithTableView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < dataSource_.size()) {
        cell->setItem(dataSource_[static_cast<std::size_t>(indexPath.row)]);
        // Both flags are set for each valid row, so a reused cell does not keep those of another
        // position; a single row is first and last at once.
        cell->setFirstRow(indexPath.row == 0);
        cell->setLastRow(static_cast<std::size_t>(indexPath.row) + 1 == dataSource_.size());
    }
    return cell;
}

void MCBossReportVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size()) return;
    auto item = dataSource_[static_cast<std::size_t>(indexPath.row)];
    // A row's own option runs first and does not replace the delegate call. The delegate is weak,
    // so a tap after it is gone goes no further.
    if (item->option) item->option();
    if (auto d = delegate_.lock()) d->subTableVC(*this, tableView, indexPath, item);
}
