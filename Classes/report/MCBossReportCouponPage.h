#pragma once
// What the two coupon pages ("返券" and "优惠券") share: the boss report
// request of their coupon type, its figures in the four amount labels and the
// daily send and verify counts in the two charts.

#include "Classes/report/MCBossReportInfo.h"
#include "Classes/report/MCBossReportVC.h"

#include <memory>
#include <string>
#include <vector>

class MCBossReportCouponPage : public MCBossReportVC {
public:
    struct Texts {
        NSInteger couponType;
        const char* panelImage;
        const char* leftTitle;
        const char* rightTitle;
        const char* caption1;
        const char* caption2;
    };

    explicit MCBossReportCouponPage(Texts texts) : texts_(texts) {}

    void setupSummaryView() override;
    void setupCharTitleLabel() override;
    void setupTableData() override = 0;
    void loadReportData() override;
    // Shows the record; false (and nothing changed) when one of its figures
    // is past what a figure or the chart's axis can hold.
    bool updateReportData(const MCBossReportInfo& info);
    // The days oldest first; false (and nothing changed) when the axis
    // cannot hold the largest of them.
    bool refershLineChart(const std::vector<std::shared_ptr<MCBossReportInfoItem>>& days);

private:
    Texts texts_;
};
