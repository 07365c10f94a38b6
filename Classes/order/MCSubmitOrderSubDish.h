#pragma once
// One side dish of a cart line in a new order (only side dishes with a portion
// count other than 0 are made). Sent under the field names; an unset id is
// left out.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCSubmitOrderSubDish : public KTObject {
public:
    std::optional<std::string> dishId;
    NSInteger num = 0;
    NSInteger groupType = 0;
    std::optional<NSDecimalNumber> dishPrice; // unit price, whole fen
    NSInteger dishType = 0;

    KT_RECORD(MCSubmitOrderSubDish, KTObject, dishId, num, groupType, dishPrice, dishType)
};
