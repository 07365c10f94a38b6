#pragma once
// "验券": today's store coupons verified (list 4), laid out and opened as the
// returned coupons verified are.

#include "Classes/report/MCTodaySummaryReturnCheckVC.h"

class MCTodaySummaryCouponCheckVC : public MCTodaySummaryReturnCheckVC {
public:
    std::string className() const override { return "MCTodaySummaryCouponCheckVC"; }

protected:
    NSInteger listType() const override { return 4; }
};
