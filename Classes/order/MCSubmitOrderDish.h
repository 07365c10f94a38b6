#pragma once
// One cart line of a new order, sent under the field names (unset fields left
// out, integers as JSON numbers, the side dishes as an array of objects).

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCSubmitOrderSubDish.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCSubmitOrderDish;
using MCSubmitOrderDishArray = std::vector<std::shared_ptr<MCSubmitOrderDish>>;

class MCSubmitOrderDish : public KTObject {
public:
    std::optional<std::string> dishId;
    NSInteger num = 0;
    NSInteger groupType = 0; // 0 dish, 1 staple food, 2 seat fee, 3 featured, 4 tableware
    std::optional<std::string> attrCombo; // "" when the dish has none
    std::optional<NSDecimalNumber> dishPrice; // unit price of the chosen combination, whole fen
    std::optional<std::vector<std::shared_ptr<MCSubmitOrderSubDish>>> subDishList; // always set, maybe empty
    NSInteger dishType = 0; // 0 ordinary dish, 1 set meal

    // The new-order dish text (MCSubmitOrder::dishList): compact JSON, one
    // object per line in the given order; no dishListId.
    static std::string dishListJsonString(const MCSubmitOrderDishArray& dishes);

    KT_RECORD(MCSubmitOrderDish, KTObject, dishId, num, groupType, attrCombo, dishPrice, subDishList, dishType)
};
