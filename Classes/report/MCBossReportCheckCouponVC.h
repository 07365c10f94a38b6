#pragma once
// The statistics page "优惠券": marketing coupons sent and verified.

#include "Classes/report/MCBossReportCouponPage.h"

class MCBossReportCheckCouponVC : public MCBossReportCouponPage {
public:
    MCBossReportCheckCouponVC()
        : MCBossReportCouponPage({1, "bg_boss_check_coupon_statistics", "发券", "验券", "近14天发券比较",
                                  "近14天验券比较"}) {}
    void setupTableData() override;
    std::string className() const override { return "MCBossReportCheckCouponVC"; }
};
