#pragma once
// One returned coupon not used yet, as the unused-coupon list shows it.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCUnusedReturnCoupon : public KTObject {
public:
    NSInteger couponType = 0; // 1 cash, 2 discount, 3 item, 4 prize; else a plain coupon
    std::optional<std::string> couponDetail;
    std::optional<std::string> validityPeriod; // last day of validity, as sent
    std::optional<std::string> phone;
    NSInteger expiredDays = 0;

    KT_RECORD(MCUnusedReturnCoupon, KTObject, couponType, couponDetail, validityPeriod, phone, expiredDays)
};
