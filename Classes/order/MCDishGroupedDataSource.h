#pragma once
// The titled sections of a grouping (only those with items, in the order
// seat fee, staple, dishes, tableware) and its total in fen
// (MCOrderManager::dishTableGroupForFormated).

#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Platform/Foundation/NSDecimalNumber.h"

#include <memory>
#include <vector>

class MCDishGroupedDataSource {
public:
    std::vector<std::shared_ptr<MCOrderDishFormatGroupData>> dataSource;
    NSDecimalNumber totalPrice; // fen, exact
};
