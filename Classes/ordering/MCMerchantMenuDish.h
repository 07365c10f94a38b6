#pragma once
// A dish of the store's menu; the same record is a cart line (a copy carrying
// a chosen attribute combination and chosen side dishes) and a side dish or
// set-meal member inside a line. Prices are whole fen. Two dish records are the
// same only when they are the same object.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/menu/MCCategaryIdAndNameInfo.h"
#include "Classes/ordering/MCMerchantMenuDishPriceProperty.h"
#include "Classes/ordering/MCMerchantMenuDishSubProperty.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMerchantMenuDish;
using MCMerchantMenuDishArray = std::vector<std::shared_ptr<MCMerchantMenuDish>>;

class MCMerchantMenuDish : public KTObject {
public:
    NSInteger groupType = 0; // 0 dish, 1 staple, 2 seat fee, 3 featured, 4 tableware
    std::optional<std::string> dishId;
    std::optional<std::string> dishNo;
    std::optional<std::string> dishName;
    std::optional<NSNumber> dishPrice; // base unit price
    std::optional<std::string> dishInfo;
    std::optional<std::string> dishPic;
    std::optional<std::string> saveDishPic;
    NSUInteger num = 0; // portions chosen
    std::optional<std::string> dishUnit;
    std::optional<std::string> isSale;
    std::optional<std::string> isSoldOut; // "1" sold out
    std::optional<std::vector<std::shared_ptr<MCMerchantMenuDishPriceProperty>>> priceProps;
    std::optional<std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>> propsList;
    std::optional<MCMerchantMenuDishArray> auxiliary; // side dishes offered, or chosen on a cart line
    std::optional<std::string> attrCombo;             // option names joined with "|"
    std::optional<std::string> parentDishId;          // on a side dish: the dish offering it
    std::optional<std::string> intro;
    NSInteger dishType = 0; // 0 ordinary dish, 1 set meal
    std::optional<MCMerchantMenuDishArray> setMealDishList;
    std::optional<MCMerchantMenuDishArray> subDishList; // side dishes or members carried by a line
    NSInteger sort = 0;
    bool isSelect = false;
    std::optional<std::vector<std::shared_ptr<MCCategaryIdAndNameInfo>>> groups;

    std::weak_ptr<MCMerchantMenuDish> parentDish;

    // The unit price of the chosen combination: the price record whose options
    // equal attrCombo; dishPrice when the dish has no attribute groups, no
    // record matches or the matching record has no price.
    std::optional<NSNumber> attrComboPrice() const;
    // One portion with its side dishes: attrComboPrice plus each side dish's
    // dishPrice x num (the line's own num not applied).
    NSDecimalNumber currentTotalPrice() const;
    // The same over the carried side dishes or set-meal members (subDishList).
    NSDecimalNumber currentSetmeatDetailTotalPrice() const;

    KT_RECORD(MCMerchantMenuDish, KTObject, groupType, dishId, dishNo, dishName, dishPrice, dishInfo, dishPic,
              saveDishPic, num, dishUnit, isSale, isSoldOut, priceProps, propsList, auxiliary, attrCombo,
              parentDishId, intro, dishType, setMealDishList, subDishList, sort, isSelect, groups)
};
