#include "Classes/returncoupon/MCCouponRuleInfo.h"

std::optional<std::string> MCCouponRuleInfo::kt_targetKeyPathFromPropertyName(const std::string& name) {
    if (name == "ruleId") return std::string("id");
    return std::nullopt;
}
