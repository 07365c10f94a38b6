#pragma once
// A new dish group: the parameters of the add-group request.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCAddDishGroupParam : public KTObject {
public:
    std::optional<std::string> entId;
    std::optional<std::string> groupName;
    std::optional<std::string> intro;

    KT_RECORD(MCAddDishGroupParam, KTObject, entId, groupName, intro)
};
