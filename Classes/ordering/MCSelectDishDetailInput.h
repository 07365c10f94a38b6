#pragma once
// What the review of a batch selection is handed by the cart bar that opens
// it: the selection list itself (shared with the batch selection screen, so a
// tick changed on either shows on the other), the target group and the mode.
// The cart bar knows the review only through this interface.

#include "Classes/ordering/MCMerchantMenuDish.h"

#include <memory>
#include <optional>
#include <string>

class MCSelectDishDetailInput {
public:
    virtual ~MCSelectDishDetailInput() = default;
    virtual void setAddedDishes(const std::shared_ptr<MCMerchantMenuDishArray>& dishes) = 0;
    virtual void setGroupId(const std::optional<std::string>& groupId) = 0;
    virtual void setFromType(const std::optional<std::string>& fromType) = 0;
};
