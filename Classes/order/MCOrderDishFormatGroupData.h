#pragma once
// One titled section of grouped dish items ("餐位", "主食", "菜品", "餐具"), as
// the reduce-dishes screens and the new-order confirmation list them.
//
// `items` holds each item as its own type: std::shared_ptr<MCOrderDetailDishList>
// for a dish line, std::shared_ptr<MCMerchantMenuDish> for a menu dish. A
// screen may replace them with its cell frames once it has read them.

#include "Classes/kits/KQTableGroupData.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCOrderDetailDishList.h"

#include <any>
#include <memory>

class MCOrderDishFormatGroupData : public KQTableGroupData {
public:
    // The group number: 0 dishes, 1 staple, 2 seat fee, 4 tableware.
    NSInteger groupType = 0;

    // The dish lines among the items, in order (menu dishes and anything
    // else left out).
    MCOrderDetailDishListArray dishLines() const {
        MCOrderDetailDishListArray out;
        for (const std::any& item : items)
            if (const auto* line = std::any_cast<std::shared_ptr<MCOrderDetailDishList>>(&item)) out.push_back(*line);
        return out;
    }
};
