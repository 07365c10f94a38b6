#pragma once
// A dish group of the menu ("招牌菜", "主食"): its id (reply key "id"), name
// and the ids of its dishes joined with ",". `dishes` is filled from the
// menu's dishes by filtAllDishsInGroup, which also starts observing each
// dish's count: addedCount, the sum of the counts, follows every change of a
// dish's num at once and is itself observable under "addedCount". The group
// stops observing when it is filtered again or released; it holds its dishes,
// so no observation outlives the dish it watches.

#include "Classes/kits/NSObject+KTKeyValueObserving.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMerchantMenuDishGroup : public KTObject {
public:
    MCMerchantMenuDishGroup() = default;
    ~MCMerchantMenuDishGroup() override;
    MCMerchantMenuDishGroup(const MCMerchantMenuDishGroup&) = delete;
    MCMerchantMenuDishGroup& operator=(const MCMerchantMenuDishGroup&) = delete;

    std::optional<std::string> idStr;
    std::optional<std::string> dishGroupName;
    std::optional<std::string> intro;
    NSInteger groupType = 0;
    std::optional<std::string> dishIds;

    const std::optional<MCMerchantMenuDishArray>& dishes() const { return dishes_; }
    NSInteger addedCount() const { return addedCount_; }
    // Stores the sum, then tells the observers of "addedCount".
    void setAddedCount(NSInteger addedCount);

    // Stops observing the current dishes, then takes, for each id of dishIds
    // in order, every dish of the list with that id (an id listed twice takes
    // its dish twice; an unknown id nothing), adds this group to each such
    // dish's groups, and observes the count of every dish taken. No dishIds:
    // no dishes.
    void filtAllDishsInGroup(const MCMerchantMenuDishArray& allDishes);
    // The sum of num over the group's dishes.
    NSUInteger countDish() const;
    // Stops observing every dish of the group.
    void removeDishKVO();
    // How many dish counts the group observes now.
    std::size_t observedDishCount() const { return dishObservations_.size(); }

    KT_RECORD(MCMerchantMenuDishGroup, KTObject, idStr, dishGroupName, intro, groupType, dishes_, dishIds,
              addedCount_)

private:
    std::optional<MCMerchantMenuDishArray> dishes_;
    NSInteger addedCount_ = 0;
    std::vector<std::unique_ptr<KTKeyValueObservation>> dishObservations_;
};
