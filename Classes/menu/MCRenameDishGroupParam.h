#pragma once
// A new name for a dish group: the parameters of the rename request. The name
// travels as "newName".

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCRenameDishGroupParam : public KTObject {
public:
    std::optional<std::string> entId;
    std::optional<std::string> groupId;
    std::optional<std::string> groupName; // key "newName"

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "groupName" ? std::optional<std::string>("newName") : std::nullopt;
    }
    KT_RECORD(MCRenameDishGroupParam, KTObject, entId, groupId, groupName)
};
