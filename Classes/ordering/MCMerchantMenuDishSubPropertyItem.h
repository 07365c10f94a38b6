#pragma once
// One option of an attribute group. The flag reads backwards: false marks an
// option the dish offers, true (the value of a new option) one it does not.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCMerchantMenuDishSubPropertyItem : public KTObject {
public:
    std::optional<std::string> optionName;
    bool isAvailable = true;

    KT_RECORD(MCMerchantMenuDishSubPropertyItem, KTObject, optionName, isAvailable)
};
