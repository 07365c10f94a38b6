/*
 * Holds a server reply as a tree of plain records. The root keeps dishes and groups side by side;
 * each dish holds its own side dishes, combination prices and attribute groups, while a group
 * refers to its dishes only through a text of ids. Texts and lists are optional, so a missing
 * value stays distinct from an empty one, and readers have to handle both.
 */
#pragma once
// The sold-out list (the sold-out dishes and their groups), also the shape of
// the special-dish list (MCSpecialDishesModel.h),
// mapped from the whole reply. Prices are texts of whole fen as the server
// sends them; side dishes, prices per combination and attribute groups are
// carried as they come.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCSoldOutDishesAllDishJaAuxiliary : public KTObject {
public:
    std::optional<std::string> dishName;
    std::optional<std::string> dishPrice;
    std::optional<std::string> Id; // key "id"

    // Ties the member Id to the JSON key "id"; for any other member the answer is nullopt, meaning
    // no special key.
    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "Id" ? std::optional<std::string>("id") : std::nullopt;
    }
    KT_RECORD(MCSoldOutDishesAllDishJaAuxiliary, KTObject, dishName, dishPrice, Id)
};

class MCSoldOutDishesAllDishJaPriceProps : public KTObject {
public:
    std::optional<std::string> Id; // key "id"
    std::optional<std::string> options;
    std::optional<std::string> price;

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "Id" ? std::optional<std::string>("id") : std::nullopt;
    }
    KT_RECORD(MCSoldOutDishesAllDishJaPriceProps, KTObject, Id, options, price)
};

class MCSoldOutDishesAllDishJaPropsListList : public KTObject {
public:
    // Kept as the server's text, not turned into a bool, so a reader has to compare strings.
    std::optional<std::string> isAvailable;
    std::optional<std::string> optionName;

    KT_RECORD(MCSoldOutDishesAllDishJaPropsListList, KTObject, isAvailable, optionName)
};

class MCSoldOutDishesAllDishJaPropsList : public KTObject {
public:
    // The options of this attribute group; unset and empty are different states, so test for a
    // value before iterating.
    std::optional<std::vector<std::shared_ptr<MCSoldOutDishesAllDishJaPropsListList>>> list;
    std::optional<std::string> name;

    KT_RECORD(MCSoldOutDishesAllDishJaPropsList, KTObject, list, name)
};

class MCSoldOutDishesAllDishJa : public KTObject {
public:
    std::optional<std::vector<std::shared_ptr<MCSoldOutDishesAllDishJaAuxiliary>>> auxiliary;
    std::optional<std::string> dishId;
    std::optional<std::string> dishName;
    std::optional<std::string> dishPic;
    // For example "1250" stands for 12.50 yuan; convert it before doing arithmetic or showing it.
    std::optional<std::string> dishPrice; // whole fen as text
    std::optional<std::string> dishUnit;
    std::optional<std::string> intro;
    std::optional<std::vector<std::shared_ptr<MCSoldOutDishesAllDishJaPriceProps>>> priceProps;
    std::optional<std::vector<std::shared_ptr<MCSoldOutDishesAllDishJaPropsList>>> propsList;

    KT_RECORD(MCSoldOutDishesAllDishJa, KTObject, auxiliary, dishId, dishName, dishPic, dishPrice, dishUnit, intro, priceProps,
              propsList)
};

class MCSoldOutDishesGroupInfo : public KTObject {
public:
    std::optional<std::string> dishGroupName;
    // One text, not a list: it has to be taken apart before its ids can be matched with a dish's
    // dishId.
    std::optional<std::string> dishIds;
    // Unlike the optional texts this has no unset state; it starts at 0, so 0 alone does not show
    // that a type was given.
    NSInteger groupType = 0;
    std::optional<std::string> Id; // key "id"

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "Id" ? std::optional<std::string>("id") : std::nullopt;
    }
    KT_RECORD(MCSoldOutDishesGroupInfo, KTObject, dishGroupName, dishIds, groupType, Id)
};

class MCSoldOutDishes : public KTObject {
public:
    // The elements are shared pointers, so a screen that copies this vector for its rows still
    // shares the dish objects with this reply, while erasing from the copy leaves this list
    // unchanged.
    std::optional<std::vector<std::shared_ptr<MCSoldOutDishesAllDishJa>>> allDishJa;
    std::optional<std::vector<std::shared_ptr<MCSoldOutDishesGroupInfo>>> groupInfo;
    std::optional<std::string> returnCode;
    std::optional<std::string> returnMsg;

    KT_RECORD(MCSoldOutDishes, KTObject, allDishJa, groupInfo, returnCode, returnMsg)
};
