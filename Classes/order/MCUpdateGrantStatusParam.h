#pragma once
// The store's answer to a member's price-change request, as the form of
// "/order/updateGrantStatus.action" carries it: one entry per field under the
// field's own name. An unset text or number is left out of the form; the
// integer goes as decimal text; the boolean always goes, as "1" or "0".

#include "Platform/Foundation/NSInteger.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>

class MCUpdateGrantStatusParam {
public:
    std::optional<std::string> orderId;
    // 2 grant the price in grantPrice, 3 decline (the undiscounted price
    // stands), 4 withdraw the request.
    NSInteger dealType = 0;
    std::optional<std::string> grantPrice; // whole fen, as decimal text
    std::optional<std::string> privilegeId;
    std::optional<NSNumber> totalPrice; // whole fen, before the discount
    std::optional<std::string> userPhone;
    bool twoWeeksFlag = false; // later requests of the member need no confirmation

    // The form entries.
    Json formParameters() const;
};
