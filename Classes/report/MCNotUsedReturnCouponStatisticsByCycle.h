#pragma once
// One group of unused returned coupons by the time they have left.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCNotUsedReturnCouponStatisticsByCycle : public KTObject {
public:
    std::optional<std::string> cycleDesc;
    NSInteger count = 0;

    KT_RECORD(MCNotUsedReturnCouponStatisticsByCycle, KTObject, cycleDesc, count)
};
