#pragma once
// What the list screens hand to the dish editors they open through the
// storyboard "dish": the edit dish screen ("MCEditDishVC") takes the dish
// record to edit (a new record for a new dish), the set-meal editor
// ("MCAddSetMealVC") the id of the set meal it loads. An editor screen
// implements the interface of its kind; the opener sets the value before the
// push.

#include "Classes/ordering/MCMerchantMenuDish.h"

#include <memory>
#include <optional>
#include <string>

class MCEditDishHandOff {
public:
    static constexpr const char* kStoryboardIdentifier = "MCEditDishVC";
    virtual ~MCEditDishHandOff() = default;
    virtual void setEditDish(const std::shared_ptr<MCMerchantMenuDish>& dish) = 0;
};

class MCAddSetMealHandOff {
public:
    static constexpr const char* kStoryboardIdentifier = "MCAddSetMealVC";
    virtual ~MCAddSetMealHandOff() = default;
    virtual void setOutdishId(const std::optional<std::string>& dishId) = 0;
};
