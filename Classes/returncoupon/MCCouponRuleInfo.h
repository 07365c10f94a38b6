#pragma once
// One rule of the store's return-coupon activity: for a spending of at least
// `amount` yuan the diner receives coupons worth `couponContent` yuan each.
// All amounts are whole yuan as decimal text. The rule's server id travels
// under the key "id".

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCCouponRuleInfo : public KTObject {
public:
    std::optional<std::string> amount;               // consumption threshold, whole yuan
    std::optional<std::string> couponContent;        // value of one returned coupon, whole yuan
    std::optional<std::string> ruleId;               // key "id"
    std::optional<std::string> isDeleted;            // "0" in force, "1" deleted on the phone
    std::optional<std::string> consumeAmountLimit;   // least spending for using the coupon; "0" any

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name);

    KT_RECORD(MCCouponRuleInfo, KTObject, amount, couponContent, ruleId, isDeleted, consumeAmountLimit)
};
