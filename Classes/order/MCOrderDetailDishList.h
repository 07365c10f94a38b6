#pragma once
// One line of an order as the store server sends it: a dish, a staple, a seat
// fee, a tableware item, a side dish or a member of a set meal, with its
// portion counts, its unit price in fen, its attribute combination and its
// nested side dishes (`subDishList`) or set-meal members (`setMealDishList`).
//
// A side dish added in a later sub-order travels as a line of its own whose
// `orderDishListId` names the `dishListId` of its main line. `parentDishList`
// links a side line to its main line; it is weak, set by the grouping and the
// detail screen, and never part of the reply.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCOrderDetailDishList;
using MCOrderDetailDishListArray = std::vector<std::shared_ptr<MCOrderDetailDishList>>;

class MCOrderDetailDishList : public KTObject {
public:
    std::optional<std::string> dishListId;
    std::optional<std::string> orderId;
    NSInteger groupType = 0; // 0 dish, 1 staple, 2 seat fee, 3 featured dish, 4 tableware
    std::optional<std::string> dishName;
    NSInteger num = 0;
    NSInteger originalNum = 0;
    NSInteger cancellNum = 0; // on the reduce screens: the portions being taken off
    NSInteger currentNum = -1;
    std::optional<NSNumber> dishPriceByFen;
    NSInteger sort = 0;
    bool isCanDelete = false;
    std::optional<std::string> dishUnit;
    // Fen: one portion of the dish with its current side dishes (each at its
    // own count); for a side line, one portion of that side dish.
    std::optional<NSNumber> mainAndCurrentSubPrice;
    std::optional<std::string> attrCombo;           // option names joined with "|"
    std::optional<std::string> orderDishListId;     // a later side dish: its main line's dishListId
    std::optional<MCOrderDetailDishListArray> subDishList;
    NSInteger dishType = 0; // 0 ordinary dish, 1 set meal
    std::optional<MCOrderDetailDishListArray> setMealDishList;

    std::weak_ptr<MCOrderDetailDishList> parentDishList;

    // The side dishes; a line whose list was never set gets an empty one,
    // which it keeps.
    MCOrderDetailDishListArray& subDishes();

    // Short tag of the line's kind: "主食" for a staple, "餐位" for a seat fee,
    // empty otherwise. Worked out on the first read and kept.
    const std::string& groupTypeFormatStr() const;

    // The side dishes as one line, sorted by name: "name" or "namexN" for N of
    // 2 or more. For a cancellation the cancelled counts are shown and side
    // dishes with none cancelled are left out.
    std::string subDishNameWithJoinString(const std::string& joinString, bool isCancel) const;
    // The set-meal members as one line, in list order, each with its
    // attributes and side dishes: "name(attrs 配菜:sides)xN".
    std::string subMealNameWithJoinString(const std::string& joinString, bool isCancel) const;
    // attrCombo with every "|" replaced by the separator ("" when absent).
    std::string formatAttrComboWithSeparator(const std::string& separator) const;
    // "name（attr1 attr2）" when the line has attributes, else the name.
    std::string formatDishNameWithAttrComboForPrint() const;

    // Whether the object counts as the same dish line: a line whose other
    // party carries an orderDishListId (a side dish added later) equals only
    // itself; otherwise same name (both present), same attributes (absent
    // counts as empty) and no side dishes on the receiver. Not symmetric.
    bool isEqual(const NSObject* object) const;
    bool isEqual(const std::shared_ptr<const NSObject>& object) const { return isEqual(object.get()); }

    // A new line with the same counts, prices, ids, attributes and kind, and
    // copies of every side dish and set-meal member. orderId, dishUnit and the
    // parent link are not carried.
    std::shared_ptr<MCOrderDetailDishList> copy() const;

    KT_RECORD(MCOrderDetailDishList, KTObject, dishListId, orderId, groupType, dishName, num, originalNum,
              cancellNum, currentNum, dishPriceByFen, sort, isCanDelete, dishUnit, mainAndCurrentSubPrice,
              attrCombo, orderDishListId, subDishList, dishType, setMealDishList)

private:
    mutable std::optional<std::string> groupTypeFormatStr_;
};

// Whether the line carries side dishes (its price is then mainAndCurrentSubPrice).
inline bool hasSideDishes(const MCOrderDetailDishList& line) { return line.subDishList && !line.subDishList->empty(); }

// What `quantity` portions of the line cost, in fen: its unit price is the
// dish with its side dishes (mainAndCurrentSubPrice) when it has side dishes,
// else dishPriceByFen; an absent price counts 0. The one pricing of a line
// that every total of an order is made of, so they all agree.
NSDecimalNumber MCDishLineAmount(const MCOrderDetailDishList& line, NSInteger quantity);
