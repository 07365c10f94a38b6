#pragma once
// A dish group of the menu ("招牌菜", "主食"): its id (reply key "id"), name
// and the ids of its dishes joined with ",". `dishes` is filled from the
// menu's dishes by filtAllDishsInGroup.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <optional>
#include <string>

class MCMerchantMenuDishGroup : public KTObject {
public:
    std::optional<std::string> idStr;
    std::optional<std::string> dishGroupName;
    std::optional<std::string> intro;
    NSInteger groupType = 0;
    std::optional<MCMerchantMenuDishArray> dishes;
    std::optional<std::string> dishIds;
    NSInteger addedCount = 0;

    // Takes, for each id of dishIds in order, every dish of the list with that
    // id (an id listed twice takes its dish twice; an unknown id nothing), and
    // adds this group to each such dish's groups.
    void filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes);
    // The sum of num over the group's dishes.
    NSUInteger countDish() const;

    KT_RECORD(MCMerchantMenuDishGroup, KTObject, idStr, dishGroupName, intro, groupType, dishes, dishIds, addedCount)
};
