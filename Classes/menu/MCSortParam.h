#pragma once
// One special dish's position, counted from 0 and sent as decimal text.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>
#include <vector>

class MCSortParam : public KTObject {
public:
    std::optional<std::string> dishId;
    std::optional<std::string> sort;

    KT_RECORD(MCSortParam, KTObject, dishId, sort)

    // The special-dish order: {"groupId": groupId, "dishes": [{"dishId",
    // "sort": "0"}, ...]}.
    static std::string specialOrderText(const std::string& groupId, const std::vector<std::string>& dishIds);
};
