#pragma once
// One member privilege the server offers for an order awaiting a price change.
// `price` (reply key "new_total_price") is the order's total after it, in fen;
// it is shown in yuan and sent back as grantPrice, and `id` as privilegeId.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCPrivilegeDetail : public KTObject {
public:
    std::optional<std::string> id;
    std::optional<std::string> privilege_name;
    std::optional<std::string> privilege_type;
    std::optional<std::string> privilege_condition;
    std::optional<std::string> discount;
    std::optional<NSNumber> price;

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& propertyName) {
        if (propertyName == "price") return "new_total_price";
        return std::nullopt;
    }

    KT_RECORD(MCPrivilegeDetail, KTObject, id, privilege_name, privilege_type, privilege_condition, discount, price)
};
