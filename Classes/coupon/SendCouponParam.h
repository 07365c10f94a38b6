#pragma once
// Request record of sending returned coupons to a diner:
// `params` = "{\"data\":" + the compact JSON list of the coupon lines + "}",
// `consumeAmount` = the amount the staff typed, `isReturnCouponActivity` "1".

#include "Classes/kits/NSObject+KTKeyValues.h"

class SendCouponParam : public KTObject {
public:
    std::optional<std::string> params;
    std::optional<std::string> consumeAmount;
    std::optional<std::string> isReturnCouponActivity;

    KT_RECORD(SendCouponParam, KTObject, params, consumeAmount, isReturnCouponActivity)
};
