#pragma once
// A new order placed by the staff from the menu
// ("/order/submitOrderByEnt.action"): the order's fields travel as the order
// text (`orderData`), the dishes as the new-order dish text (`dishList`).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCSubmitOrder : public KTObject {
public:
    std::optional<std::string> orderSource; // "21": placed by the staff from the menu
    NSInteger orderType = 0;
    std::optional<std::string> remark;
    std::optional<std::string> servingId;      // remark label, "" when none
    std::optional<NSDecimalNumber> totalPrice; // whole fen
    std::optional<std::string> deskId;
    std::optional<std::string> deskNo;
    std::optional<std::string> deskType;
    std::optional<std::string> dishList; // MCSubmitOrderDish::dishListJsonString

    // The order text: compact JSON of every field but dishList, unset fields
    // left out.
    std::string orderData() const;

    KT_RECORD(MCSubmitOrder, KTObject, orderSource, orderType, remark, servingId, totalPrice, deskId, deskNo,
              deskType, dishList)
};
