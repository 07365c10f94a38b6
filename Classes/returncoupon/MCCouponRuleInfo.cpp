/*
 * Supplies the rule record's definition and the one property name that differs from its key.
 */
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/kits/KTRecordDefinition.h"

std::optional<std::string> MCCouponRuleInfo::kt_targetKeyPathFromPropertyName(const std::string& name) {
    if (name == "ruleId") return std::string("id");
    return std::nullopt;
}

KT_RECORD_DEFINE(MCCouponRuleInfo)
