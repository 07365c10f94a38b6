#include "Classes/order/MCSubmitOrderDish.h"

#include "Platform/Foundation/JsonValue.h"

std::string MCSubmitOrderDish::dishListJsonString(const MCSubmitOrderDishArray& dishes) {
    return compactJsonString(kt_dictionaryArrayFromObjectArray(std::optional<MCSubmitOrderDishArray>(dishes)));
}
