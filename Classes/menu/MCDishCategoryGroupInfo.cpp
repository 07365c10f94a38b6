/*
 * Resolves a group's comma-joined dish ids into the dish objects of a list and records the group
 * on each dish found. The index maps ids to positions, so it must be made from the same list it is
 * used with. Dishes are shared, so the added membership is visible to every holder.
 */
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/kits/KTRecordDefinition.h"

MCDishCategoryGroupInfo::DishIndex MCDishCategoryGroupInfo::indexDishes(const MCMerchantMenuDishArray& allDishes) {
    // Null dishes and dishes without an id are left out, so a position found here leads to a real
    // dish.
    DishIndex index;
    index.reserve(allDishes.size());
    for (std::size_t i = 0; i < allDishes.size(); ++i)
        if (allDishes[i] && allDishes[i]->dishId) index[*allDishes[i]->dishId].push_back(i);
    return index;
}

const MCMerchantMenuDishArray& MCDishCategoryGroupInfo::filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes) {
    return filtAllDishsInGroup(allDishes, indexDishes(allDishes));
}

const MCMerchantMenuDishArray& MCDishCategoryGroupInfo::filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes,
                                                                           const DishIndex& index) {
    // Collected apart and then moved in, so a further call replaces dishes_, while memberships are
    // appended on each call.
    MCMerchantMenuDishArray taken;
    if (!dishIds) {
        dishes_ = std::move(taken);
        return allDishes;
    }
    const std::string& ids = *dishIds;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = ids.find(',', start);
        // "12,7" gives "12", then "7"; the last piece has no comma after it and ends the loop.
        const std::string id = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (const auto found = index.find(id); found != index.end()) {
            for (const std::size_t at : found->second) {
                if (at >= allDishes.size()) continue;
                const auto& dish = allDishes[at];
                auto membership = std::make_shared<MCCategaryIdAndNameInfo>();
                membership->idStr = idStr;
                membership->name = dishGroupName;
                if (!dish->groups) dish->groups.emplace();
                dish->groups->push_back(std::move(membership));
                taken.push_back(dish);
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    dishes_ = std::move(taken);
    return allDishes;
}

KT_RECORD_DEFINE(MCDishCategoryGroupInfo)
