#pragma once
// What the reduce and cancel success page takes from the screen that opens it
// (made through the storyboard "Order" as "MCMinusDishSuccessVC"): the amount
// refunded in whole fen (nullopt: none), the kind of success (1 dishes
// reduced, 2 order cancelled) and, for a reduction without money, the reduced
// lines (each line's cancellNum is the count taken off). The page implements
// what it takes.

#include "Classes/order/MCOrderDetailDishList.h"
#include "Platform/Foundation/NSNumber.h"

#include <optional>

class MCMinusDishSuccessInput {
public:
    virtual ~MCMinusDishSuccessInput() = default;
    virtual void setRefundMoney(const std::optional<NSNumber>& /*fen*/) {}
    virtual void setType(NSInteger /*type*/) {}
    virtual void setMinusedDishes(const MCOrderDetailDishListArray& /*lines*/) {}
};
