#pragma once
// The total of a cart or a set meal: price in fen (exact) and portions.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>

class MCDishTotalPriceAndCount : public KTObject {
public:
    std::optional<NSDecimalNumber> totalPrice;
    NSUInteger totalCount = 0;

    KT_RECORD(MCDishTotalPriceAndCount, KTObject, totalPrice, totalCount)
};
