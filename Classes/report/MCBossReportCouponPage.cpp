/*
 * Turns a coupon report into the figures and charts of a page. The texts given at construction
 * choose the captions and the coupon type to request; the answer is checked, put oldest first,
 * drawn in the charts and then written to the amount labels. The link rows of both concrete coupon
 * pages are also built here.
 */
#include "Classes/report/MCBossReportCouponPage.h"

#include "Classes/kits/MCFigure.h"

#include "Classes/report/MCBossReportCheckCouponVC.h"
#include "Classes/report/MCBossReportReturnCouponVC.h"
#include "Classes/report/MCReportManager.h"

#include <algorithm>

void MCBossReportCouponPage::setupSummaryView() {
    setPanelTitles(texts_.panelImage, texts_.leftTitle, texts_.rightTitle);
}

void MCBossReportCouponPage::setupCharTitleLabel() { setChartCaptions(texts_.caption1, texts_.caption2); }

void MCBossReportCouponPage::loadReportData() {
    loadReport([this](ReportAnswer answer) {
        return MCReportManager::sharedInstance()->loadBossReport(
            texts_.couponType, [this, answer](const std::string& code, const std::shared_ptr<MCBossReportInfo>& info) {
                // The update is passed on as a function so that loadReport can test the code first
                // and run it on success alone. An answer without a record returns true, which
                // counts as success and leaves the figures as they are.
                answer(code, [this, info] { return !info || updateReportData(*info); });
            });
    });
}

bool MCBossReportCouponPage::updateReportData(const MCBossReportInfo& info) {
    for (const NSInteger figure : {info.todaySendNum, info.todayVerifyNum, info.weekSendNum, info.weekVerifyNum})
        if (!checkedFigure(figure)) return false;
    std::vector<std::shared_ptr<MCBossReportInfoItem>> days;
    // Null entries are dropped here because refershLineChart dereferences each day without a
    // check.
    if (info.data)
        for (const auto& d : *info.data)
            if (d) days.push_back(d);
    std::reverse(days.begin(), days.end()); // the server lists the newest day first
    // Drawing the charts is the last step that can refuse, so it comes before the labels;
    // otherwise a refusal would leave new labels beside old charts.
    if (!refershLineChart(days)) return false;
    if (auto* s = summaryView()) {
        s->topLeftAmountLabel()->setText(std::to_string(info.todaySendNum));
        s->topRightAmountLabel()->setText(std::to_string(info.todayVerifyNum));
        s->bottomLeftAmountLabel()->setText(std::to_string(info.weekSendNum));
        s->bottomRightAmountLabel()->setText(std::to_string(info.weekVerifyNum));
    }
    return true;
}

bool MCBossReportCouponPage::refershLineChart(const std::vector<std::shared_ptr<MCBossReportInfoItem>>& days) {
    ChartInput input;
    NSInteger firstMax = 0, secondMax = 0;
    for (const auto& d : days) {
        if (!checkedFigure(d->sendNum) || !checkedFigure(d->verifyNum)) return false;
        input.dates.push_back(d->dateTime.value_or(""));
        input.first.push_back(static_cast<double>(d->sendNum));
        input.second.push_back(static_cast<double>(d->verifyNum));
        firstMax = std::max(firstMax, d->sendNum);
        secondMax = std::max(secondMax, d->verifyNum);
    }
    // With no days, or only zero counts, the maximum is 0 and the axis still ends at 6.
    const auto first = maxYValue(firstMax, 6);
    const auto second = maxYValue(secondMax, 6);
    if (!first || !second) return false;
    input.firstMax = *first;
    input.secondMax = *second;
    refreshCharts(input);
    return true;
}

void MCBossReportReturnCouponVC::setupTableData() {
    addLinkRow("效果统计", "MCCouponEffectStatisticsVC", std::nullopt);
    // The number becomes the row's object data, which the index screen passes to the history
    // screen through the segue.
    addLinkRow("查看历史", "MCReportHistoryVC", NSInteger(2));
}

void MCBossReportCheckCouponVC::setupTableData() {
    addLinkRow("效果统计", "MCCheckCouponStatisticsVC", std::nullopt);
    addLinkRow("查看历史", "MCReportHistoryVC", NSInteger(1));
}
