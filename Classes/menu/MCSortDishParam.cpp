/*
 * Turns a group's dish ids, in shown order, into the JSON text of their new positions. Ids "a" and
 * "b" give sort 0 and 1.
 */
#include "Classes/menu/MCSortDishParam.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/menu/MCSortDishList.h"
#include "Classes/kits/KTRecordDefinition.h"
#include "Platform/Foundation/Json.h"

std::string MCSortDishParam::groupDishOrderText(const std::string& groupId, const std::vector<std::string>& dishIds) {
    MCSortDishParam param;
    param.groupId = groupId;
    param.dishes = Json::array();
    for (std::size_t i = 0; i < dishIds.size(); ++i) {
        MCSortDishList entry;
        entry.dishId = dishIds[i];
        entry.sort = static_cast<NSInteger>(i);
        param.dishes.push_back(kt_dictionary(entry));
    }
    Json dictionary = kt_dictionary(param);
    // Keeps the "dishes" key in the text even if the conversion left it out, so an empty group
    // still sends an empty array.
    if (!dictionary.contains("dishes")) dictionary["dishes"] = Json::array();
    return prettyPrintedJson(dictionary).value_or("{}");
}

KT_RECORD_DEFINE(MCSortDishParam)
