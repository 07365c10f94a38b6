#pragma once
// A dish unit of the store ("份", "例"), from the unit query's "dishUnit" list.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCDishUnit : public KTObject {
public:
    std::optional<std::string> idStr; // key "id"
    std::optional<std::string> dishUnitName;
    NSUInteger unitRank = 0;

    KT_RECORD(MCDishUnit, KTObject, idStr, dishUnitName, unitRank)
};
