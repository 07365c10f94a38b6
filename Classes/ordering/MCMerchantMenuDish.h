#pragma once
// A dish of the store's menu; the same record is a cart line (a copy carrying
// a chosen attribute combination and chosen side dishes) and a side dish or
// set-meal member inside a line. Prices are whole fen. Two dish records are the
// same only when they are the same object.
//
// The name, the count and the unit are reached through their accessors:
// setting the name also sets its pinyin (for dish search), setting the count
// tells the observers of "num" (a group's addedCount, a tile's badge) at once,
// and the unit reads "份" when none was given. The reply key "price" is a
// second name of dishPrice; "dishPrice" wins when a reply carries both.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/menu/MCCategaryIdAndNameInfo.h"
#include "Classes/ordering/MCMerchantMenuDishPriceProperty.h"
#include "Classes/ordering/MCMerchantMenuDishArray.h"
#include "Classes/ordering/MCMerchantMenuDishSubProperty.h"
#include "Platform/UIKit/NSAttributedString.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The codes of `groupType` (of dishes, dish groups and order lines), named
// where they are compared.
namespace MCDishGroupType {
inline constexpr NSInteger Dish = 0;
inline constexpr NSInteger Staple = 1;    // 主食
inline constexpr NSInteger SeatFee = 2;   // 餐位费
inline constexpr NSInteger Featured = 3;  // a featured dish, listed with the dishes
inline constexpr NSInteger Tableware = 4; // 餐具
} // namespace MCDishGroupType

// The name of the dish group the store keeps its set meals in.
inline constexpr const char* kMCSetMealGroupName = "精选套餐";

class MCMerchantMenuDish : public KTObject {
public:
    NSInteger groupType = 0; // 0 dish, 1 staple, 2 seat fee, 3 featured, 4 tableware
    std::optional<std::string> dishId;
    std::optional<std::string> dishNo;
    std::optional<NSNumber> dishPrice; // base unit price
    std::optional<std::string> dishInfo;
    std::optional<std::string> dishPic;
    std::optional<std::string> saveDishPic;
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
    // Side dishes or members carried by a line; a copy of the line carries
    // the same records.
    std::optional<MCMerchantMenuDishArray> subDishList;
    NSInteger sort = 0;
    bool isSelect = false;
    std::optional<std::vector<std::shared_ptr<MCCategaryIdAndNameInfo>>> groups;

    std::weak_ptr<MCMerchantMenuDish> parentDish;

    // ---- the name and its pinyin ----
    const std::optional<std::string>& dishName() const { return dishName_; }
    // Also sets pinyinFull ("gong bao ji ding") and pinyinHead ("GBJD"); a nil
    // name leaves both nil.
    void setDishName(const std::optional<std::string>& name);
    const std::optional<std::string>& pinyinFull() const { return pinyinFull_; }
    const std::optional<std::string>& pinyinHead() const { return pinyinHead_; }

    // ---- price, count, unit ----
    const std::optional<NSNumber>& price() const { return dishPrice; }
    void setPrice(const std::optional<NSNumber>& price) { dishPrice = price; }
    NSUInteger num() const { return num_; }
    // Stores the count, then tells the observers of "num" (every set, even
    // to the same value).
    void setNum(NSUInteger num);
    // The unit; an empty or missing unit becomes "份" (and is kept so).
    const std::string& dishUnit() const;
    void setDishUnit(const std::optional<std::string>& unit) { dishUnit_ = unit; }

    // ---- names shown in lists ----
    // The name, "（大份 微辣）" after it for the combination "大份|微辣", then
    // "[主食]" or "[餐位]" for staple food and seat fees. Worked out on the
    // first read and kept for the record's life.
    const std::string& formatDishName() const;
    // The name (empty without one) with the combination part; worked out on
    // every read; no kind tag.
    std::string formatDishNameWithAttrComb() const;
    // formatDishNameWithAttrComb in 15 pt, black at 0.95, and the kind tag in
    // 13 pt, black at 0.56. Kept after the first read.
    NSAttributedStringPtr formatAttributeDishName() const;

    // ---- prices ----
    // The unit price of the chosen combination: the first price record whose
    // options equal attrCombo; dishPrice when the dish has no attribute
    // groups, no record matches or the matching record has no price.
    std::optional<NSNumber> attrComboPrice() const;
    // One portion with its side dishes: attrComboPrice plus each side dish's
    // dishPrice x num (the line's own num not applied).
    NSDecimalNumber currentTotalPrice() const;
    // The same over the carried side dishes or set-meal members (subDishList).
    NSDecimalNumber currentSetmeatDetailTotalPrice() const;
    // The side-dish portions of the line: the sum of num over auxiliary.
    NSUInteger subDishCount() const;
    // At least one attribute group offers at least one option.
    bool propsListAvaliable() const;

    // ---- copies ----
    // A new record with the dish's data: name (pinyin again), price, unit
    // (through its reader), combination, prices per combination, attribute
    // groups, groups and set-meal members (same records), subDishList (the
    // same records), and auxiliary as copies of each side dish made the same
    // way. The copy's count, selection, sort position, description, saved
    // picture and parent dish start empty; its list names are worked out again.
    std::shared_ptr<MCMerchantMenuDish> copyWithZone() const;
    std::shared_ptr<MCMerchantMenuDish> copy() const { return copyWithZone(); }
    // A copy carrying the given combination.
    std::shared_ptr<MCMerchantMenuDish> createInstanceWithAttrCombo(const std::optional<std::string>& attrCombo) const;

    // ---- mapping ----
    static std::vector<std::string> kt_ignoredPropertyNamesForDictionary() {
        return {"className", "dishNo", "dishName", "price",           "dishPic",    "createTime",
                "dishInfo",  "entId",  "entityDescription", "isSale", "updateTime", "sort"};
    }
    void kt_didSetValues(const Json& dictionary) override;

    KT_RECORD(MCMerchantMenuDish, KTObject, groupType, dishId, dishNo, dishName_, dishPrice, dishInfo, dishPic,
              saveDishPic, num_, dishUnit_, isSale, isSoldOut, priceProps, propsList, auxiliary, attrCombo,
              parentDishId, intro, dishType, setMealDishList, subDishList, sort, isSelect, groups)

private:
    std::optional<std::string> dishName_;
    NSUInteger num_ = 0;
    mutable std::optional<std::string> dishUnit_;
    std::optional<std::string> pinyinFull_;
    std::optional<std::string> pinyinHead_;
    mutable std::optional<std::string> formatDishName_;
    mutable NSAttributedStringPtr formatAttributeDishName_;
};

// Whether the dish is a side dish (it names the dish it goes with).
inline bool isSideDish(const MCMerchantMenuDish& dish) { return dish.parentDishId && !dish.parentDishId->empty(); }
