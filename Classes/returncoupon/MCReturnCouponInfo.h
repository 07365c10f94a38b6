#pragma once
// The store's return-coupon activity, as the server sends it under "data".
// Every field is text except `rules`.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"

class MCReturnCouponInfo : public KTObject {
public:
    std::optional<std::string> showMicrowebAuditStatus;   // "0", "100", "101", "102"
    std::optional<std::string> showMicroweb;              // "1" shown on the micro website
    std::optional<std::string> isFirstExtension;
    std::optional<std::string> deadlineDay;               // validity of a returned coupon in days
    std::optional<std::string> status;                    // "0" never set up, "1" running, "2" stopped
    std::optional<std::string> useLimitDetail;            // use description, lines split by "\n"
    std::optional<std::string> useLimit;                  // "0" not combinable with other offers
    std::optional<std::string> auditStatus;               // "102" description refused and restored
    std::optional<std::vector<std::shared_ptr<MCCouponRuleInfo>>> rules;

    KT_RECORD(MCReturnCouponInfo, KTObject, showMicrowebAuditStatus, showMicroweb, isFirstExtension, deadlineDay,
              status, useLimitDetail, useLimit, auditStatus, rules)
};
