#pragma once
// One day of the order history.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCOrderReportHistory : public KTObject {
public:
    std::optional<std::string> dateTime; // "yyyyMMdd"
    NSInteger orderCount = 0;
    std::optional<std::string> consumeAmountByFen;

    KT_RECORD(MCOrderReportHistory, KTObject, dateTime, orderCount, consumeAmountByFen)
};
