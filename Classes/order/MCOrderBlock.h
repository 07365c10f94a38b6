#pragma once
// One entry of an order's `block` list: how many of one kind the order holds,
// as the server groups them ("菜品" dishes, "主食" staple food, "餐位" seats;
// other kinds are carried but never shown).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCOrderBlock : public KTObject {
public:
    std::optional<std::string> blockName;
    NSUInteger blockCount = 0;

    KT_RECORD(MCOrderBlock, KTObject, blockName, blockCount)
};
