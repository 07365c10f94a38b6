#pragma once
// The answer to marking dishes sold out, mapped from the whole reply. On "10"
// `dishes` names the set meals that hold one of the dishes.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCInitDishesSoldOutDishes : public KTObject {
public:
    std::optional<std::string> dishId;
    std::optional<std::string> dishName;

    KT_RECORD(MCInitDishesSoldOutDishes, KTObject, dishId, dishName)
};

class MCInitDishesSoldOut : public KTObject {
public:
    std::optional<std::vector<std::shared_ptr<MCInitDishesSoldOutDishes>>> dishes;
    std::optional<std::string> returnCode;
    std::optional<std::string> returnMsg;

    KT_RECORD(MCInitDishesSoldOut, KTObject, dishes, returnCode, returnMsg)
};
