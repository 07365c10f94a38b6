#pragma once
// What the reduce and cancel success page takes from the screen that opens it
// (made through the storyboard "Order" as "MCMinusDishSuccessVC"): the amount
// refunded in whole fen (nullopt: none), the kind of success (1 dishes
// reduced, 2 order cancelled) and, for a reduction without money, the reduced
// lines (each line's cancellNum is the count taken off), and, for a
// reduction found out after its answer was lost, the order and the time of
// the reduction found (the order's record names no device: it may be another
// device's, so the page names it). The page implements what it takes.

#include "Classes/order/MCOrderDetailDishList.h"
#include "Platform/Foundation/NSNumber.h"

#include <optional>
#include <string>

// A reduction found on the order read back: the order's number and the time
// of its last change (the reduction found).
struct MCFoundReduction {
    std::string orderNo;
    std::string time;
};

class MCMinusDishSuccessInput {
public:
    virtual ~MCMinusDishSuccessInput() = default;
    virtual void setRefundMoney(const std::optional<NSNumber>& /*fen*/) {}
    virtual void setType(NSInteger /*type*/) {}
    virtual void setMinusedDishes(const MCOrderDetailDishListArray& /*lines*/) {}
    virtual void setFoundReduction(const MCFoundReduction& /*found*/) {}
};
