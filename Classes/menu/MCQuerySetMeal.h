#pragma once
// The set-meal list: the set meals on sale and off sale, in the server's
// order, and the id of the group that holds them (the set-meal order is sent
// for it). Prices are texts of whole fen.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCQuerySetMealmodel : public KTObject {
public:
    std::shared_ptr<MCMerchantMenuDishGroup> dishGroup; // when the reply nests one
    std::optional<std::string> dishId;
    std::optional<std::string> dishName;
    std::optional<std::string> dishInfo;
    std::optional<std::string> price;
    std::optional<std::string> saveDishPic;
    std::optional<std::string> sort;
    std::optional<std::string> originalPrice;

    // Each field under its own name (no "id" renaming).
    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string&) { return std::nullopt; }
    KT_RECORD(MCQuerySetMealmodel, KTObject, dishGroup, dishId, dishName, dishInfo, price, saveDishPic, sort,
              originalPrice)
};

class MCQuerySetMeal : public KTObject {
public:
    std::optional<std::vector<std::shared_ptr<MCQuerySetMealmodel>>> availableSetMealDishList;
    std::optional<std::vector<std::shared_ptr<MCQuerySetMealmodel>>> unavailableSetMealDishList;
    std::optional<std::string> returnCode;
    std::optional<std::string> returnMsg;
    std::optional<std::string> groupId;

    KT_RECORD(MCQuerySetMeal, KTObject, availableSetMealDishList, unavailableSetMealDishList, returnCode, returnMsg,
              groupId)
};
