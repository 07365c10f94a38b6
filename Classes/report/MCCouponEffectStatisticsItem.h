#pragma once
// One marketing activity's coupon with its figures (lists "nomalList" and
// "expiredList" of the coupon effect reply).

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCCouponEffectStatisticsItem : public KTObject {
public:
    std::optional<std::string> activityName;
    NSInteger couponType = 0; // 1 cash, 2 discount, 3 named item, 4 prize
    std::optional<std::string> couponDetail;
    std::optional<std::string> expiredDate;
    NSInteger sendNum = 0;
    NSInteger verifyNum = 0;
    std::optional<NSDecimalNumber> verifyRate; // fraction of 1

    KT_RECORD(MCCouponEffectStatisticsItem, KTObject, activityName, couponType, couponDetail, expiredDate, sendNum,
              verifyNum, verifyRate)
};
