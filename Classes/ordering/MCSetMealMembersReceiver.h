#pragma once
// The set-meal editor as the added-dishes confirmation sees it in set-meal
// mode: "确认" hands it the chosen members and pops back to it.

#include "Classes/ordering/MCMerchantMenuDish.h"

class MCSetMealMembersReceiver {
public:
    virtual ~MCSetMealMembersReceiver() = default;
    virtual void setAddMenuDish(const MCMerchantMenuDishArray& members) = 0;
    // Reloads the editor's member table.
    virtual void reloadSetMealTable() = 0;
};
