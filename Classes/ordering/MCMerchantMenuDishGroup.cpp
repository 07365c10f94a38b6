#include "Classes/ordering/MCMerchantMenuDishGroup.h"

void MCMerchantMenuDishGroup::filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes) {
    if (!dishIds) {
        dishes = MCMerchantMenuDishArray{};
        return;
    }
    MCMerchantMenuDishArray taken;
    const std::string& ids = *dishIds;
    size_t start = 0;
    for (;;) {
        const size_t comma = ids.find(',', start);
        const std::string id = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        for (const auto& dish : allDishes) {
            if (!dish || !dish->dishId || *dish->dishId != id) continue;
            auto membership = std::make_shared<MCCategaryIdAndNameInfo>();
            membership->idStr = idStr;
            membership->name = dishGroupName;
            if (!dish->groups) dish->groups.emplace();
            dish->groups->push_back(membership);
            taken.push_back(dish);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    dishes = std::move(taken);
}

NSUInteger MCMerchantMenuDishGroup::countDish() const {
    NSUInteger total = 0;
    if (dishes)
        for (const auto& dish : *dishes)
            if (dish) total += dish->num;
    return total;
}
