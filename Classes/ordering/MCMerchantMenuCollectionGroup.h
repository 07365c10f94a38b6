#pragma once
// One section of the side-dish chooser: an attribute group (groupType 0, the
// group's name as header, its offered options as rows) or the side dishes
// (groupType 1, header "配菜", the dishes as rows).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMerchantMenuCollectionGroup : public KTObject {
public:
    std::optional<std::string> header;
    // MCMerchantMenuDishSubPropertyItem records for an attribute group,
    // MCMerchantMenuDish records for the side dishes.
    std::optional<std::vector<std::shared_ptr<KTObject>>> dataList;
    NSInteger groupType = 0;

    KT_RECORD(MCMerchantMenuCollectionGroup, KTObject, header, dataList, groupType)
};
