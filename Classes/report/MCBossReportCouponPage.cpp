#include "Classes/report/MCBossReportCouponPage.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/report/MCBossReportCheckCouponVC.h"
#include "Classes/report/MCBossReportReturnCouponVC.h"
#include "Classes/report/MCReportManager.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>

void MCBossReportCouponPage::viewDidLoad() {
    MCBossReportVC::viewDidLoad();
    setupSummaryView();
    setupCharTitleLabel();
    setupTableData();
}

void MCBossReportCouponPage::setupSummaryView() {
    auto* s = summaryView();
    if (!s) return;
    s->bgImageView()->setImage(UIImage::imageNamed(texts_.panelImage));
    s->topLeftTitleLabel()->setText(std::string(texts_.leftTitle));
    s->bottomLeftTitleLabel()->setText(std::string(texts_.leftTitle));
    s->topRightTitleLabel()->setText(std::string(texts_.rightTitle));
    s->bottomRightTitleLabel()->setText(std::string(texts_.rightTitle));
}

void MCBossReportCouponPage::setupCharTitleLabel() {
    if (auto* c = chartLabel1()) c->setText(std::string(texts_.caption1));
    if (auto* c = chartLabel2()) c->setText(std::string(texts_.caption2));
}

void MCBossReportCouponPage::refershData() {
    if (!loading_) loadReportData();
}

void MCBossReportCouponPage::loadReportData() {
    auto hud = showHud("正在获取数据，请稍候...", view());
    std::weak_ptr<bool> alive = alive_;
    auto answered = std::make_shared<bool>(false);
    loading_ = true;
    auto op = MCReportManager::sharedInstance()->loadBossReport(
        texts_.couponType,
        [this, alive, hud, answered](const std::string& code, const std::shared_ptr<MCBossReportInfo>& info) {
            *answered = true;
            auto live = alive.lock();
            if (!live || !*live) return;
            if (isMCHttpSucces(code)) {
                if (hud) hud->hide(true);
                if (info) updateReportData(*info);
            } else {
                hideWithError(hud, "亲，您的网络不太顺畅哦~");
            }
            loadData_.reset();
            loading_ = false;
        });
    if (*answered) return; // refused at once (no network): already answered
    if (!op) {             // never sent (nobody signed in): nothing will answer
        if (hud) hud->hide(false);
        loading_ = false;
        return;
    }
    loadData_ = op;
}

void MCBossReportCouponPage::updateReportData(const MCBossReportInfo& info) {
    if (auto* s = summaryView()) {
        s->topLeftAmountLabel()->setText(std::to_string(info.todaySendNum));
        s->topRightAmountLabel()->setText(std::to_string(info.todayVerifyNum));
        s->bottomLeftAmountLabel()->setText(std::to_string(info.weekSendNum));
        s->bottomRightAmountLabel()->setText(std::to_string(info.weekVerifyNum));
    }
    std::vector<std::shared_ptr<MCBossReportInfoItem>> days;
    if (info.data)
        for (const auto& d : *info.data)
            if (d) days.push_back(d);
    std::reverse(days.begin(), days.end()); // the server lists the newest day first
    refershLineChart(days);
}

void MCBossReportCouponPage::refershLineChart(const std::vector<std::shared_ptr<MCBossReportInfoItem>>& days) {
    ChartInput input;
    NSInteger firstMax = 0, secondMax = 0;
    for (const auto& d : days) {
        input.dates.push_back(d->dateTime.value_or(""));
        input.first.push_back(static_cast<double>(d->sendNum));
        input.second.push_back(static_cast<double>(d->verifyNum));
        firstMax = std::max(firstMax, d->sendNum);
        secondMax = std::max(secondMax, d->verifyNum);
    }
    input.firstMax = maxYValue(firstMax, 6);
    input.secondMax = maxYValue(secondMax, 6);
    refreshCharts(input);
}

void MCBossReportReturnCouponVC::setupTableData() {
    addLinkRow("效果统计", "MCCouponEffectStatisticsVC", std::nullopt);
    addLinkRow("查看历史", "MCReportHistoryVC", NSInteger(2));
}

void MCBossReportCheckCouponVC::setupTableData() {
    addLinkRow("效果统计", "MCCheckCouponStatisticsVC", std::nullopt);
    addLinkRow("查看历史", "MCReportHistoryVC", NSInteger(1));
}
