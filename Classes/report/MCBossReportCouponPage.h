#pragma once
// What the two coupon pages ("返券" and "优惠券") share: the boss report
// request of their coupon type, its figures in the four amount labels and the
// daily send and verify counts in the two charts.

#include "Classes/report/MCBossReportInfo.h"
#include "Classes/report/MCBossReportVC.h"
#include "Platform/Foundation/HTTPClient.h"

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

    void viewDidLoad() override;
    void refershData() override;

    void setupSummaryView();
    void setupCharTitleLabel();
    virtual void setupTableData() = 0;
    void loadReportData();
    void updateReportData(const MCBossReportInfo& info);
    // The days oldest first.
    void refershLineChart(const std::vector<std::shared_ptr<MCBossReportInfoItem>>& days);

    const std::shared_ptr<HTTPRequestOperation>& loadData() const { return loadData_; }
    bool isLoading() const { return loading_; }

private:
    Texts texts_;
    std::shared_ptr<HTTPRequestOperation> loadData_;
    bool loading_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    ~MCBossReportCouponPage() override { *alive_ = false; }
};
