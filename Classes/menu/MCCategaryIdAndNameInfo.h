#pragma once
// A dish's membership in one dish group: the group's id and name.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCCategaryIdAndNameInfo : public KTObject {
public:
    std::optional<std::string> idStr;
    std::optional<std::string> name;

    KT_RECORD(MCCategaryIdAndNameInfo, KTObject, idStr, name)
};
