#pragma once
// The boss's order statistics (whole reply): today's and this week's orders
// and meal fees, and orders and fees per day, newest first.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <vector>

class MCOrderReportItemInfo : public KTObject {
public:
    std::optional<std::string> statisticsDate; // "yyyyMMdd"
    NSInteger orderCount = 0;

    KT_RECORD(MCOrderReportItemInfo, KTObject, statisticsDate, orderCount)
};

class MCConsumeAmountData : public KTObject {
public:
    std::optional<std::string> statisticsDate; // "yyyyMMdd"
    std::optional<NSNumber> consumeAmountByFen; // nil when the reply gave no number

    KT_RECORD(MCConsumeAmountData, KTObject, statisticsDate, consumeAmountByFen)
};

class MCBossOrderReportInfo : public KTObject {
public:
    NSInteger todayOrderCount = 0;
    std::optional<std::string> todayConsumeAmountByFen; // whole fen as text
    NSInteger thisWeekOrderCount = 0;
    std::optional<std::string> thisWeekConsumeAmountByFen;
    std::optional<std::vector<std::shared_ptr<MCOrderReportItemInfo>>> orderData;
    std::optional<std::vector<std::shared_ptr<MCConsumeAmountData>>> consumeAmountData;

    KT_RECORD(MCBossOrderReportInfo, KTObject, todayOrderCount, todayConsumeAmountByFen, thisWeekOrderCount,
              thisWeekConsumeAmountByFen, orderData, consumeAmountData)
};
