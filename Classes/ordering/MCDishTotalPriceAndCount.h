#pragma once
// The total of a cart or a set meal: price in fen (exact) and portions; no
// price (and no portions) when the portions are past what a count holds.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>

class MCDishTotalPriceAndCount : public KTObject {
public:
    std::optional<NSDecimalNumber> totalPrice;
    NSUInteger totalCount = 0;

    KT_RECORD(MCDishTotalPriceAndCount, KTObject, totalPrice, totalCount)
};
