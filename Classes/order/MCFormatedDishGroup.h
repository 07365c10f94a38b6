#pragma once
// The result of sorting dish items into groups by kind, with their totals
// (MCOrderManager::formatedDishGroup).
//
// An item is a dish line of an order (MCOrderDetailDishList) or a menu dish of
// table-side ordering (MCMerchantMenuDish), held as the NSObject it is; any
// other object in an item list is skipped by the grouping.
//
// Group numbers: 0 dishes (featured dishes, groupType 3, included), 1 staple,
// 2 seat fee, 4 tableware; an item of any other groupType keeps its groupType
// as its group number.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/ordering/MCMerchantMenuDishArray.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSObject.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

using MCDishItem = std::shared_ptr<NSObject>;
using MCDishItemArray = std::vector<MCDishItem>;

// Item lists from typed lists (the same objects, not copies).
MCDishItemArray MCDishItemsFromLines(const MCOrderDetailDishListArray& lines);
MCDishItemArray MCDishItemsFromMenuDishes(const MCMerchantMenuDishArray& dishes);

class MCFormatedDishGroup {
public:
    // Sum over the items of quantity x unit price, in fen, exact.
    NSDecimalNumber totalPrice;
    // Portions counted, the side dishes of dish lines included.
    NSUInteger totalDishCount = 0;
    // The items of each group number, in input order.
    std::map<NSInteger, MCDishItemArray> allDishGroup;

    // The items of that group number; nullopt when no item fell into it.
    std::optional<MCDishItemArray> groupData(NSInteger group) const {
        auto it = allDishGroup.find(group);
        if (it == allDishGroup.end()) return std::nullopt;
        return it->second;
    }
};
