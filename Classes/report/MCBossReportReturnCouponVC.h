#pragma once
// The statistics page "返券": return coupons returned and verified.

#include "Classes/report/MCBossReportCouponPage.h"

class MCBossReportReturnCouponVC : public MCBossReportCouponPage {
public:
    MCBossReportReturnCouponVC()
        : MCBossReportCouponPage({2, "bg_boss_return_coupon_statistics", "返券", "验券", "近14天返券比较",
                                  "近14天验券比较"}) {}
    void setupTableData() override;
    std::string className() const override { return "MCBossReportReturnCouponVC"; }
};
