#pragma once
// The special-dish list (the special dishes and the groups of the list),
// mapped from the whole reply. Prices are texts of whole fen as the server
// sends them; side dishes, prices per combination and attribute groups are
// carried as they come.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCSpecialDishesModelAllDishJaAuxiliary : public KTObject {
public:
    std::optional<std::string> dishName;
    std::optional<std::string> dishPrice;
    std::optional<std::string> Id; // key "id"

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "Id" ? std::optional<std::string>("id") : std::nullopt;
    }
    KT_RECORD(MCSpecialDishesModelAllDishJaAuxiliary, KTObject, dishName, dishPrice, Id)
};

class MCSpecialDishesModelAllDishJaPriceProps : public KTObject {
public:
    std::optional<std::string> Id; // key "id"
    std::optional<std::string> options;
    std::optional<std::string> price;

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "Id" ? std::optional<std::string>("id") : std::nullopt;
    }
    KT_RECORD(MCSpecialDishesModelAllDishJaPriceProps, KTObject, Id, options, price)
};

class MCSpecialDishesModelAllDishJaPropsListList : public KTObject {
public:
    std::optional<std::string> isAvailable;
    std::optional<std::string> optionName;

    KT_RECORD(MCSpecialDishesModelAllDishJaPropsListList, KTObject, isAvailable, optionName)
};

class MCSpecialDishesModelAllDishJaPropsList : public KTObject {
public:
    std::optional<std::vector<std::shared_ptr<MCSpecialDishesModelAllDishJaPropsListList>>> list;
    std::optional<std::string> name;

    KT_RECORD(MCSpecialDishesModelAllDishJaPropsList, KTObject, list, name)
};

class MCSpecialDishesModelAllDishJa : public KTObject {
public:
    std::optional<std::vector<std::shared_ptr<MCSpecialDishesModelAllDishJaAuxiliary>>> auxiliary;
    std::optional<std::string> dishId;
    std::optional<std::string> dishName;
    std::optional<std::string> dishPic;
    std::optional<std::string> dishPrice; // whole fen as text
    std::optional<std::string> dishUnit;
    std::optional<std::string> intro;
    std::optional<std::vector<std::shared_ptr<MCSpecialDishesModelAllDishJaPriceProps>>> priceProps;
    std::optional<std::vector<std::shared_ptr<MCSpecialDishesModelAllDishJaPropsList>>> propsList;

    KT_RECORD(MCSpecialDishesModelAllDishJa, KTObject, auxiliary, dishId, dishName, dishPic, dishPrice, dishUnit, intro, priceProps,
              propsList)
};

class MCSpecialDishesModelGroupInfo : public KTObject {
public:
    std::optional<std::string> dishGroupName;
    std::optional<std::string> dishIds;
    NSInteger groupType = 0;
    std::optional<std::string> Id; // key "id"

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "Id" ? std::optional<std::string>("id") : std::nullopt;
    }
    KT_RECORD(MCSpecialDishesModelGroupInfo, KTObject, dishGroupName, dishIds, groupType, Id)
};

class MCSpecialDishesModel : public KTObject {
public:
    std::optional<std::vector<std::shared_ptr<MCSpecialDishesModelAllDishJa>>> allDishJa;
    std::optional<std::vector<std::shared_ptr<MCSpecialDishesModelGroupInfo>>> groupInfo;
    std::optional<std::string> returnCode;
    std::optional<std::string> returnMsg;

    KT_RECORD(MCSpecialDishesModel, KTObject, allDishJa, groupInfo, returnCode, returnMsg)
};
