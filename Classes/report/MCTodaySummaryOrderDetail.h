#pragma once
// Today's orders (the summary's "orderDetail"); the fee key is spelled so on
// the wire.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCTodaySummaryOrderDetail : public KTObject {
public:
    NSInteger orderCount = 0;
    std::optional<NSDecimalNumber> totalExpanseByFen;

    KT_RECORD(MCTodaySummaryOrderDetail, KTObject, orderCount, totalExpanseByFen)
};
