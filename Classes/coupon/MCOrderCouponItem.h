#pragma once
// One coupon, privilege or payment applied to an order, as the order detail
// reply lists it.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCOrderCouponItem : public KTObject {
public:
    std::optional<std::string> content;       // the line as the server words it
    NSInteger num = 0;                        // how many times it applies; 0 when no count applies
    std::optional<std::string> privilegeType; // "1" coupon, "2" online ordering, "3" member price, "4" direct collection

    KT_RECORD(MCOrderCouponItem, KTObject, content, num, privilegeType)
};
