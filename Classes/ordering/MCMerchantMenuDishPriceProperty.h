#pragma once
// The unit price in fen of one attribute combination; `options` is the
// combination key, option names joined with "|" in attribute-group order.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCMerchantMenuDishPriceProperty : public KTObject {
public:
    std::optional<std::string> idStr; // reply key "id"
    std::optional<std::string> options;
    std::optional<NSNumber> price;

    KT_RECORD(MCMerchantMenuDishPriceProperty, KTObject, idStr, options, price)
};
