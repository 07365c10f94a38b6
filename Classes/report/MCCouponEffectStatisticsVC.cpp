/*
 * Builds a scrolling statistics page in code, fetches its record from MCReportManager and turns it
 * into labels and a two-series line chart. loadView creates the views, viewDidLoad sets the
 * unfolded state, hides the content and starts the request, and a successful reply goes through
 * updateContentView, which reveals the page and rebuilds the chart. The subviews are held only
 * through weak members, so the view tree is what keeps them alive. Every change of size, fold
 * state or legend ends in layoutContent, which reads summaryHeight_ and legend_ to restack the
 * page.
 */
#include "Classes/report/MCCouponEffectStatisticsVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCFigure.h"

#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UILabel+KQAdd.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Classes/report/MCReportManager.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>
#include <cmath>

namespace {


// Turns "202403" into "03月" or "2024/03", depending on the format. An absent month, or one the
// converter gives no result for, becomes empty text, so the callers need no check of their own.
std::string monthText(const std::optional<std::string>& yyyyMM, const char* format) {
    if (!yyyyMM) return "";
    return MCDateUtil::sharedInstance()->converDateStr(*yyyyMM, "yyyyMM", format).value_or("");
}

// Adapts the percent text to the plain CGFloat that the chart's formatters pass in. A value with
// no decimal form falls back to a default NSDecimalNumber.
std::string percentOf(CGFloat value) {
    return kq_toPercentStringMinFloatCount(NSNumber(NSDecimalNumber::fromDouble(value).value_or(NSDecimalNumber())), 1);
}


} // namespace

void MCCouponEffectStatisticsVC::registerStoryboard() {
    MCRegisterScreen<MCCouponEffectStatisticsVC>(kStoryboardName, kStoryboardIdentifier);
}

std::string MCCouponEffectStatisticsVC::percentText(const std::optional<NSNumber>& rate) {
    return kq_toPercentStringMinFloatCount(rate.value_or(NSNumber(0)), 1);
}

std::string MCCouponEffectStatisticsVC::noticeText(const std::optional<NSNumber>& present,
                                                   const std::optional<NSNumber>& average) {
    const NSDecimalNumber p = present ? present->decimalValue() : NSDecimalNumber();
    const NSDecimalNumber a = average ? average->decimalValue() : NSDecimalNumber();
    // Shifting by two places turns the difference of two fractions into percentage points: 0.4
    // against 0.375 gives 0.025, shown as 2.5. Decimal arithmetic keeps equal rates at exactly
    // zero, which the isZero test below relies on.
    const NSDecimalNumber d = p.subtracting(a).multiplyingByPowerOf10(2);
    const std::string h = percentText(average);
    // The sign is dropped here because the words for lower and higher already carry the direction.
    const std::string s = kq_toDecimalStringMinFloatCount(NSNumber(d.isNegative() ? d.negated() : d), 1);
    // The test uses the difference before it is formatted, so only exactly equal rates read as
    // level. Two absent rates count as equal.
    if (d.isZero()) return "与历史验券率（" + h + "）持平";
    if (d.isNegative()) return "低于历史验券率（" + h + "）" + s + "个百分点";
    return "高于历史验券率（" + h + "）" + s + "个百分点";
}

void MCCouponEffectStatisticsVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(242, 242, 242));
    const double w = root->bounds().size.width;

    auto scroll = std::make_shared<UIScrollView>(root->bounds());
    scroll->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scroll->setAlwaysBounceVertical(true);
    root->addSubview(scroll);
    scrollView_ = scroll;

    // The heights given here are provisional; layoutContent sets the real frames from the scroll
    // view's width.
    auto top = std::make_shared<UIView>(CGRectMake(0, 0, w, 120));
    top->setBackgroundColor(UIColor::whiteColor());
    scroll->addSubview(top);
    topWrapperView_ = top;

    auto percent = std::make_shared<MCRightImageBtn>(CGRectMake(15, 10, w - 30, 44));
    percent->setTitleColor(rgb(50, 177, 108), UIControlStateNormal);
    percent->titleLabel()->setFont(UIFont::boldSystemFontOfSize(20));
    percent->setImage(UIImage::imageNamed("swich_arrow_down"), UIControlStateNormal);
    // The handler captures nothing and receives the controller from KQWhileAlive as an argument.
    // The cast is needed because control events deliver a UIControl while triggerHeader works on a
    // UIButton.
    auto touched = [](const auto& self, UIControl& sender) {
        if (auto* button = dynamic_cast<UIButton*>(&sender)) self->triggerHeader(*button);
    };
    percent->addTarget(this, KQWhileAlive(this, touched),
                       UIControlEventTouchUpInside);
    top->addSubview(percent);
    percentBtn_ = percent;
    summaryLabel_ = kq_addLabel(*top, 14, UIColor::colorWithWhite(0, 0.8));
    noticeLabel_ = kq_addLabel(*top, 14, UIColor::colorWithWhite(0, 0.56));
    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(rgb(214, 214, 214));
    top->addSubview(line);
    topWrapperBottomLine_ = line;

    auto chart = std::make_shared<UIView>(CGRectMake(0, 0, w, kChartHeight));
    chart->setBackgroundColor(UIColor::whiteColor());
    scroll->addSubview(chart);
    chartWrapper_ = chart;
    auto legend = std::make_shared<UIView>(CGRectMake(0, 0, w, 30));
    legend->setBackgroundColor(UIColor::whiteColor());
    scroll->addSubview(legend);
    legendWrapper_ = legend;

    auto surplus = std::make_shared<MCRightImageBtn>(CGRectMake(0, 0, w, 44));
    surplus->setBackgroundColor(UIColor::whiteColor());
    surplus->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    surplus->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    surplus->setImage(UIImage::imageNamed("arrow_right_gray"), UIControlStateNormal);
    surplus->setContentEdgeInsets(UIEdgeInsetsMake(0, 15, 0, 15));
    surplus->setBorderType(KQBorderTypeTop | KQBorderTypeBottom);
    surplus->setBorderColor(rgb(214, 214, 214));
    surplus->addTarget(
        this,
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->showUnusedCoupons(); }),
        UIControlEventTouchUpInside);
    scroll->addSubview(surplus);
    surplusBtn_ = surplus;
    // The controller takes over the root here. Once the local pointers go out of scope, this tree
    // is what keeps the weak outlets valid.
    setView(root);
}

void MCCouponEffectStatisticsVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("效果统计"));
    // The summary line starts unfolded.
    if (auto percent = percentBtn_.lock()) {
        // Selected means unfolded, and triggerHeader flips this flag, so the first tap folds the
        // line. The half turn makes the down arrow point up to match.
        percent->setSelected(true);
        percent->imageView()->setTransform(CGAffineTransformMakeRotation(M_PI));
    }
    summaryHeight_ = kSummaryHeight;
    // The page stays hidden until updateContentView has real figures to show.
    scrollView_.lock()->setHidden(true);
    layoutContent();
    loadReturnCouponStatistics();
}

// The scroll view resizes with the root, but its children have fixed frames, so they are laid out
// again whenever the bounds may have changed.
void MCCouponEffectStatisticsVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    layoutContent();
}

// Stacks the views from top to bottom, each placed from the bottom edge of the one before, so the
// order of the setFrame calls matters. Unfolded, the button ends at 54, the summary at 79, the
// notice at 109 and the panel at 119; folded, the summary has no height and the panel ends at 94.
// If any outlet is gone, nothing is moved.
void MCCouponEffectStatisticsVC::layoutContent() {
    auto scroll = scrollView_.lock();
    auto top = topWrapperView_.lock();
    auto percent = percentBtn_.lock();
    auto summary = summaryLabel_.lock();
    auto notice = noticeLabel_.lock();
    auto line = topWrapperBottomLine_.lock();
    auto chart = chartWrapper_.lock();
    auto legendWrapper = legendWrapper_.lock();
    auto surplus = surplusBtn_.lock();
    if (!scroll || !top || !percent || !summary || !notice || !line || !chart || !legendWrapper || !surplus) return;
    const double w = scroll->bounds().size.width;
    percent->setFrame(CGRectMake(15, 10, w - 30, 44));
    summary->setFrame(CGRectMake(15, CGRectGetMaxY(percent->frame()), w - 30, summaryHeight_));
    notice->setFrame(CGRectMake(15, CGRectGetMaxY(summary->frame()), w - 30, 30));
    top->setFrame(CGRectMake(0, 0, w, CGRectGetMaxY(notice->frame()) + 10));
    line->setFrame(CGRectMake(0, top->bounds().size.height - 0.5, w, 0.5));
    chart->setFrame(CGRectMake(0, CGRectGetMaxY(top->frame()) + 10, w, kChartHeight));
    // Before a legend exists its wrapper is only a gap of 10. With one, the legend keeps its own
    // size and the wrapper grows to that height plus 10, pushing the unused-count button down.
    double legendHeight = 10;
    if (auto legend = legend_.lock()) {
        legend->setFrame(CGRectMake(30, 0, legend->frame().size.width, legend->frame().size.height));
        legendHeight = legend->frame().size.height + 10;
    }
    legendWrapper->setFrame(CGRectMake(0, CGRectGetMaxY(chart->frame()), w, legendHeight));
    surplus->setFrame(CGRectMake(0, CGRectGetMaxY(legendWrapper->frame()) + 10, w, 44));
    // The content height follows the last view. Unfolded and without a legend, the button runs
    // from 369 to 413, so the content is 433 high.
    scroll->setContentSize(CGSizeMake(w, CGRectGetMaxY(surplus->frame()) + 20));
}

// The callback holds a strong pointer to the controller, so the reply can still update it after
// the screen is left. shared_from_this needs the controller to be owned by a shared_ptr already.
void MCCouponEffectStatisticsVC::loadReturnCouponStatistics() {
    auto hud = showHud("正在获取数据，请稍候...", view());
    auto self = std::static_pointer_cast<MCCouponEffectStatisticsVC>(shared_from_this());
    MCReportManager::sharedInstance()->loadReturnCouponEffectStatistics(
        [self, hud](const std::string& code, const std::shared_ptr<MCReturnCouponEffectStatistics>& record) {
            // Code "00" alone is not enough: a reply without a record also takes the error path,
            // which leaves the content as it was.
            if (code == "00" && record) {
                if (hud) hud->hide(true);
                self->updateContentView(*record);
            } else {
                hideWithError(hud, "获取返券效果统计失败！");
            }
        });
}

// May run again for a newer record, since the texts are overwritten and the old chart and legend
// are replaced.
void MCCouponEffectStatisticsVC::updateContentView(const MCReturnCouponEffectStatistics& record) {
    auto scroll = scrollView_.lock();
    if (!scroll) return;
    scroll->setHidden(false);
    kt_fadeWithDuration(*scroll, 0.25);
    percentBtn_.lock()->setTitle("本月验券率:" + percentText(record.presentMonthVerifyRate), UIControlStateNormal);
    summaryLabel_.lock()->setText("本月返券：" + figureText(record.monthSendNum) +
                                  "  本月验券：" + figureText(record.monthVerifyNum));
    noticeLabel_.lock()->setText(noticeText(record.presentMonthVerifyRate, record.averageRate));
    surplusBtn_.lock()->setTitle("还有" + figureText(record.notUsedNum) + "张返券尚未使用", UIControlStateNormal);

    auto wrapper = chartWrapper_.lock();
    auto legendWrapper = legendWrapper_.lock();
    // Without this removal, a second call would stack a new chart and legend over the old ones. On
    // the first call both pointers are empty and nothing happens.
    if (auto old = lineChart_.lock()) old->removeFromSuperview();
    if (auto old = legend_.lock()) old->removeFromSuperview();
    auto chart = createLineChart(record);
    wrapper->addSubview(chart);
    chart->strokeChart();
    lineChart_ = chart;
    // The 30 taken off the width matches the left offset that layoutContent gives the legend, so
    // the legend fits within its wrapper.
    auto legend = chart->getLegendWithMaxWidth(legendWrapper->bounds().size.width - 30);
    legendWrapper->addSubview(legend);
    legend_ = legend;
    // The legend's height is known only now, so the views below it must be placed again.
    layoutContent();
}

std::shared_ptr<LineChartData> MCCouponEffectStatisticsVC::createLineChartData(const std::vector<double>& values,
                                                                               const UIColorPtr& lineColor,
                                                                               const std::string& title) {
    auto data = std::make_shared<LineChartData>();
    data->dataTitle = title;
    data->color = lineColor;
    data->alpha = 0.7;
    data->itemCount = values.size();
    // The lambda keeps its own copy of the values because the chart can ask for points after the
    // caller's vector is gone. An index past the end yields 0.
    data->getData = [values](std::size_t i) { return i < values.size() ? values[i] : 0.0; };
    data->pointLabelFont = UIFont::systemFontOfSize(9);
    data->pointLabelColor = UIColor::colorWithWhite(0, 0.95);
    data->pointLabelBackgroundColor = UIColor::clearColor();
    data->pointLabelFormatter = percentOf;
    return data;
}

std::shared_ptr<LineChartView> MCCouponEffectStatisticsVC::createLineChart(const MCReturnCouponEffectStatistics& record) {
    // Walks the reply backwards so that the chart reads from the oldest month to the newest, and
    // skips null entries. Labels and both series are built from this one list and therefore have
    // equal length.
    std::vector<std::shared_ptr<MCReturnCouponStatisticsInfoItem>> months;
    if (record.data)
        for (auto it = record.data->rbegin(); it != record.data->rend(); ++it)
            if (*it) months.push_back(*it);

    auto wrapper = chartWrapper_.lock();
    // Fills the wrapper when there is one; otherwise falls back to the screen width and the
    // standard chart height.
    const CGRect frame = wrapper ? CGRectMake(0, 0, wrapper->bounds().size.width, wrapper->bounds().size.height)
                                 : CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kChartHeight);
    auto chart = std::make_shared<LineChartView>(frame);
    chart->setBackgroundColor(UIColor::clearColor());
    chart->showCoordinateAxis = true;
    chart->axisColor = UIColor::colorWithWhite(0, 0.56);
    chart->xLabelFont = UIFont::systemFontOfSize(9);
    chart->yLabelFont = UIFont::systemFontOfSize(9);
    chart->legendStyle = LineChartLegendStyle::Serial;
    // Rates are fractions, so the axis is fixed from 0 to 1 and keeps the same scale whatever the
    // data, with percentOf writing its labels as percentages.
    chart->yFixedValueMin = 0;
    chart->yFixedValueMax = 1;
    chart->yLabelNum = 10;
    chart->yLabelFormatter = percentOf;
    chart->chartMarginLeft = 40;

    std::vector<std::string> labels;
    std::vector<double> rates, average;
    const double averageValue = record.averageRate ? record.averageRate->doubleValue() : 0;
    // Each month adds one entry to all three lists. A month without a rate is plotted as 0 rather
    // than skipped, which keeps later points under their own labels, and the repeated average
    // draws as a flat line.
    for (const auto& m : months) {
        labels.push_back(monthText(m->dateTime, "MM月"));
        rates.push_back(m->verifyRate ? m->verifyRate->doubleValue() : 0);
        average.push_back(averageValue);
    }
    chart->xLabels = labels;

    // The first entry is the oldest month, so data from 202304 to 202403 gives
    // "近一年2023/04-2024/03".
    std::string yearTitle = "近一年";
    if (!months.empty())
        yearTitle += monthText(months.front()->dateTime, "yyyy/MM") + "-" + monthText(months.back()->dateTime, "yyyy/MM");
    auto year = createLineChartData(rates, rgb(50, 177, 108), yearTitle);
    year->inflexionPointStyle = LineChartPointStyle::Triangle;
    year->showPointLabel = true;
    auto history = createLineChartData(average, rgb(207, 17, 45), "历史验券率(" + percentText(record.averageRate) + ")");
    // All points of this series have the same value, so markers and point labels are left off and
    // the series title carries the rate instead.
    history->inflexionPointStyle = LineChartPointStyle::None;
    history->showPointLabel = false;
    chart->chartData = {year, history};
    return chart;
}

// Flips the flag first and then treats the new value as the target state: a tap on a selected
// button folds the line.
void MCCouponEffectStatisticsVC::triggerHeader(UIButton& sender) {
    sender.setSelected(!sender.isSelected());
    const bool unfolded = sender.isSelected();
    auto summary = summaryLabel_.lock();
    // The target state is captured by value, so the block works from the state chosen by this tap.
    // The button is held weakly and its pointer cast back to UIButton; if it is gone, nothing
    // changes.
    auto unfold = [unfolded, summary, weakButton = sender.weak_from_this()](const auto& self) {
        auto button = std::dynamic_pointer_cast<UIButton>(weakButton.lock());
        if (!button) return;
        button->imageView()->setTransform(unfolded ? CGAffineTransformMakeRotation(M_PI) : CGAffineTransformIdentity);
        if (summary) summary->setAlpha(unfolded ? 1 : 0);
        // The height must be set before layoutContent, which reads it. Doing both inside the
        // animation block lets the views below slide along with the fade.
        self->summaryHeight_ = unfolded ? kSummaryHeight : 0;
        self->layoutContent();
    };
    UIView::animateWithDuration(0.25, KQWhileAlive(this, unfold));
}

// Pushes the screen only when this controller sits in a navigation stack and the storyboard could
// supply the scene; otherwise the tap does nothing.
void MCCouponEffectStatisticsVC::showUnusedCoupons() {
    auto nav = navigationController();
    auto vc = UIStoryboard::storyboardWithName("returncoupon")->instantiateViewControllerWithIdentifier("MCReturnCouponUnusedVC");
    if (nav && vc) nav->pushViewController(vc, true);
}
