#pragma once
// One attribute group of a dish ("规格", "辣度") with all its options in order.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/ordering/MCMerchantMenuDishSubPropertyItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMerchantMenuDishSubProperty : public KTObject {
public:
    std::optional<std::string> name;
    std::optional<std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>>> list;

    // The options the dish offers (isAvailable false), in list order.
    std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> availableList() const {
        std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> out;
        if (list)
            for (const auto& item : *list)
                if (item && !item->isAvailable) out.push_back(item);
        return out;
    }

    KT_RECORD(MCMerchantMenuDishSubProperty, KTObject, name, list)
};
