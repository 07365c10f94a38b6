/*
 * Writes the cart lines as one JSON array text, with the keys taken from the record's field list.
 */
#include "Classes/order/MCSubmitOrderDish.h"

#include "Platform/Foundation/JsonValue.h"
#include "Classes/kits/KTRecordDefinition.h"

std::string MCSubmitOrderDish::dishListJsonString(const MCSubmitOrderDishArray& dishes) {
    return compactJsonString(kt_dictionaryArrayFromObjectArray(std::optional<MCSubmitOrderDishArray>(dishes)));
}

KT_RECORD_DEFINE(MCSubmitOrderDish)
