#pragma once
// The effect of return coupons (whole reply): this month's figures, the
// historical rate and one item per month of the past year. Rates are
// fractions of 1.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <vector>

class MCReturnCouponStatisticsInfoItem : public KTObject {
public:
    std::optional<std::string> dateTime; // "yyyyMM"
    std::optional<NSNumber> verifyRate;
    NSInteger verifyNum = 0;
    NSInteger sendNum = 0;

    KT_RECORD(MCReturnCouponStatisticsInfoItem, KTObject, dateTime, verifyRate, verifyNum, sendNum)
};

class MCReturnCouponEffectStatistics : public KTObject {
public:
    std::optional<NSNumber> presentMonthVerifyRate;
    NSInteger notUsedNum = 0;
    std::optional<NSNumber> averageRate;
    NSInteger monthSendNum = 0;
    NSInteger monthVerifyNum = 0;
    std::optional<std::vector<std::shared_ptr<MCReturnCouponStatisticsInfoItem>>> data;

    KT_RECORD(MCReturnCouponEffectStatistics, KTObject, presentMonthVerifyRate, notUsedNum, averageRate, monthSendNum,
              monthVerifyNum, data)
};
