#pragma once
// A dish group of the store's menu as the group query gives it ("groupInfo"):
// id (key "id"), name, kind, introduction and the ids of its dishes joined
// with ",". `dishes` is filled by filtAllDishsInGroup from the store's dishes.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class MCDishCategoryGroupInfo : public KTObject {
public:
    // Positions of the dishes of a list by dishId, each in list order.
    using DishIndex = std::unordered_map<std::string, std::vector<std::size_t>>;

    std::optional<std::string> idStr;
    std::optional<std::string> dishGroupName;
    NSInteger groupType = 0;
    std::optional<std::string> intro;
    std::optional<std::string> dishIds;

    const std::optional<MCMerchantMenuDishArray>& dishes() const { return dishes_; }

    // For each id of dishIds in that order, every dish of the list with that
    // id (exact text; an id listed twice takes its dish twice, an unknown id
    // nothing) joins `dishes` and gets this group appended to (a copy of) its
    // groups. No dishIds: no dishes. Returns the list unchanged.
    const MCMerchantMenuDishArray& filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes);
    // The same with the list's index made once for many groups.
    const MCMerchantMenuDishArray& filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes,
                                                       const DishIndex& index);
    static DishIndex indexDishes(const MCMerchantMenuDishArray& allDishes);

    KT_RECORD(MCDishCategoryGroupInfo, KTObject, idStr, dishGroupName, groupType, intro, dishIds, dishes_)

private:
    std::optional<MCMerchantMenuDishArray> dishes_;
};
