#pragma once
// One position in an ordered list: a group's (`id`) or a set meal's
// (`dishId`), counted from 0 and sent as a JSON number. Unset texts are not
// sent.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>
#include <vector>

class MCSortGroupParam : public KTObject {
public:
    std::optional<std::string> id;
    std::optional<std::string> dishId;
    NSInteger sort = 0;
    std::optional<std::string> groupId;

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string&) { return std::nullopt; }
    KT_RECORD(MCSortGroupParam, KTObject, id, dishId, sort, groupId)

    // The group order: [{"id": id, "sort": index}, ...] in the shown order.
    static std::string groupOrderText(const std::vector<std::string>& groupIds);
    // The set-meal order: {"groupId": groupId, "dishes": [{"dishId", "sort"}, ...]}.
    static std::string setMealOrderText(const std::string& groupId, const std::vector<std::string>& dishIds);
};
