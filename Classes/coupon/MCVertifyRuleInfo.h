#pragma once
// One coupon line of a verification: the coupon's name, how many of it were
// used, and its kind ("1" voucher, "2" discount, "3" goods, "4" prize; any
// other value or none: no kind).

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCVertifyRuleInfo : public KTObject {
public:
    std::optional<std::string> title;
    std::optional<std::string> count;
    std::optional<std::string> couponType;

    KT_RECORD(MCVertifyRuleInfo, KTObject, title, count, couponType)
};
