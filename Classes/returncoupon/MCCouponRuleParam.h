#pragma once
// One rule as sent in the activity update's rule list ("params"): the rule's
// server id under "id", and whether it was deleted on the phone.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCCouponRuleParam : public KTObject {
public:
    std::optional<std::string> amount;
    std::optional<std::string> couponContent;
    std::optional<std::string> consumeAmountLimit;
    std::optional<std::string> isDeleted;
    std::optional<std::string> id;

    KT_RECORD(MCCouponRuleParam, KTObject, amount, couponContent, consumeAmountLimit, isDeleted, id)
};
