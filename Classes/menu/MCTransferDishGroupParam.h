#pragma once
// Moving every dish of one group into other groups: the parameters of the
// transfer request. The receiving groups travel as "newGroupIds".

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCTransferDishGroupParam : public KTObject {
public:
    std::optional<std::string> entId;
    std::optional<std::string> oldGroupId;
    std::optional<std::string> changeGroupIds; // key "newGroupIds"; ids joined with ","

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "changeGroupIds" ? std::optional<std::string>("newGroupIds") : std::nullopt;
    }
    KT_RECORD(MCTransferDishGroupParam, KTObject, entId, oldGroupId, changeGroupIds)
};
