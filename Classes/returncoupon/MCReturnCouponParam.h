#pragma once
// The return-coupon activity update as sent: only the fields that are set.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCReturnCouponParam : public KTObject {
public:
    std::optional<std::string> params; // the rule list as compact JSON text
    std::optional<std::string> deadlineDay;
    std::optional<std::string> useLimit;
    std::optional<std::string> useLimitDetail;
    std::optional<std::string> showMicroweb;

    KT_RECORD(MCReturnCouponParam, KTObject, params, deadlineDay, useLimit, useLimitDetail, showMicroweb)
};
