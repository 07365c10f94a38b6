#pragma once
// One section of the unused returned coupons: the expiry period's words as
// header, its loaded coupons as items (MCUnusedReturnCoupon) and the
// server's count of the period as subtitle ("5张").

#include "Classes/kits/KQTableGroupData.h"

#include <optional>
#include <string>

class MCReportUnusedCouponGroup : public KQTableGroupData {
public:
    std::optional<std::string> subTitle;
};
