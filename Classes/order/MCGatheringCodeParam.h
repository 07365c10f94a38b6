#pragma once
// The request for a payment collection QR code, as the form of
// "/order/qrCode.action" carries it: one entry per field under the field's own
// name; an unset field is left out.

#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>

class MCGatheringCodeParam {
public:
    std::optional<std::string> orderId; // "" when the payment belongs to no order
    // The amount to collect in whole fen (the typed yuan x 10^2, exactly; see
    // MCOrderManager::fenFromYuan).
    std::optional<NSDecimalNumber> money;

    // The form entries; money as decimal text.
    Json formParameters() const;
};
