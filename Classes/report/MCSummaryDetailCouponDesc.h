#pragma once
// One coupon line of a row of today's summary: the coupon's name, how many of
// it, and its kind (1 to 4, as the coupon codes give them).

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCSummaryDetailCouponDesc : public KTObject {
public:
    std::optional<std::string> title;
    NSInteger count = 0;
    NSInteger couponType = 0;

    KT_RECORD(MCSummaryDetailCouponDesc, KTObject, title, count, couponType)
};
