#pragma once
// One dish's position inside a group, counted from 0 (a JSON number).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCSortDishList : public KTObject {
public:
    std::optional<std::string> dishId;
    NSInteger sort = 0;

    KT_RECORD(MCSortDishList, KTObject, dishId, sort)
};
