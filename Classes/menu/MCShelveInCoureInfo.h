#pragma once
// A set meal that holds a dish: the "dishes" of an off-sale answer "10".

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCShelveInCoureInfo : public KTObject {
public:
    std::optional<std::string> dishId;
    std::optional<std::string> dishName;

    KT_RECORD(MCShelveInCoureInfo, KTObject, dishId, dishName)
};
