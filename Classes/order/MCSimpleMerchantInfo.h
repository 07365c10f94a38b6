#pragma once
// The store and desk a new order starts from: the whole reply of the desk
// lookup behind a scanned desk code, or a desk typed in the desk choice
// (then only deskNumber and deskType). deskId is the scanned code's desk
// number, set by the caller after the lookup.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCSimpleMerchantInfo : public KTObject {
public:
    std::optional<std::string> entName;
    std::optional<std::string> entId;
    std::optional<std::string> deskType;   // "1" private room, "2" hall
    std::optional<std::string> deskNumber; // the desk's name or number
    std::optional<std::string> orderInRestaurant;
    std::optional<std::string> deskId;

    KT_RECORD(MCSimpleMerchantInfo, KTObject, entName, entId, deskType, deskNumber, orderInRestaurant, deskId)
};
