#pragma once
// The order of a group's dishes: {"groupId": ..., "dishes": [{"dishId",
// "sort"}, ...]}.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Platform/Foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

class MCSortDishParam : public KTObject {
public:
    std::optional<std::string> groupId;
    Json dishes; // array of MCSortDishList dictionaries

    KT_RECORD(MCSortDishParam, KTObject, groupId, dishes)

    // The group's dish order text for the dishes in the shown order.
    static std::string groupDishOrderText(const std::string& groupId, const std::vector<std::string>& dishIds);
};
