/*
 * Fills a dish group from the whole menu and keeps its added count in step with its dishes.
 * Filtering resolves the id list to shared dish records and registers one observer per taken dish;
 * each setNum on such a dish then recomputes the sum and passes it on through setAddedCount.
 */
#include "Classes/ordering/MCMerchantMenuDishGroup.h"

#include <limits>
#include "Classes/kits/KTRecordDefinition.h"

// The callbacks capture this group's address, so their tokens are dropped before the group goes
// away.
MCMerchantMenuDishGroup::~MCMerchantMenuDishGroup() { removeDishKVO(); }

void MCMerchantMenuDishGroup::setAddedCount(NSInteger addedCount) {
    addedCount_ = addedCount;
    kt_didChangeValueForKey(*this, "addedCount");
}

void MCMerchantMenuDishGroup::removeDishKVO() { dishObservations_.clear(); }

void MCMerchantMenuDishGroup::filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes) {
    removeDishKVO();
    if (!dishIds) {
        dishes_ = MCMerchantMenuDishArray{};
        return;
    }
    MCMerchantMenuDishArray taken;
    const std::string& ids = *dishIds;
    size_t start = 0;
    // The pass after the last comma takes the rest of the string, so "12,15" yields "12" and then
    // "15". Ids are compared exactly, without trimming spaces.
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
    dishes_ = std::move(taken);
    // The tokens die with the group (or at the next filter), and the group
    // holds the dishes they watch.
    dishObservations_.reserve(dishes_->size());
    for (const auto& dish : *dishes_)
        dishObservations_.push_back(kt_addObserver(*dish, "num", [this](const KTObject&, const std::string&) {
            // The sum is taken afresh rather than adjusted by a difference, so a dish listed
            // twice, which fires two callbacks, still ends with the right total. It is clamped
            // before the cast to keep it from turning negative.
            const NSUInteger sum = countDish();
            const auto max = static_cast<NSUInteger>(std::numeric_limits<NSInteger>::max());
            setAddedCount(static_cast<NSInteger>(sum > max ? max : sum));
        }));
}

// A dish taken twice contributes its num twice; the sum stays at the maximum instead of wrapping.
NSUInteger MCMerchantMenuDishGroup::countDish() const {
    NSUInteger total = 0;
    if (dishes_)
        for (const auto& dish : *dishes_)
            if (dish) total = dish->num() > std::numeric_limits<NSUInteger>::max() - total
                                  ? std::numeric_limits<NSUInteger>::max()
                                  : total + dish->num();
    return total;
}

KT_RECORD_DEFINE(MCMerchantMenuDishGroup)
