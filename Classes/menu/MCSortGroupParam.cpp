/*
 * Writes two kinds of order as JSON text from one record type, each filling only the members it
 * needs: a bare array for groups, an object around the array for set meals.
 */
#include "Classes/menu/MCSortGroupParam.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/KTRecordDefinition.h"

std::string MCSortGroupParam::groupOrderText(const std::vector<std::string>& groupIds) {
    Json list = Json::array();
    for (std::size_t i = 0; i < groupIds.size(); ++i) {
        MCSortGroupParam p;
        p.id = groupIds[i];
        p.sort = static_cast<NSInteger>(i);
        list.push_back(kt_dictionary(p));
    }
    // The fallback when no text can be made matches the shape of the result: an array here, an
    // object below.
    return prettyPrintedJson(list).value_or("[]");
}

std::string MCSortGroupParam::setMealOrderText(const std::string& groupId, const std::vector<std::string>& dishIds) {
    Json list = Json::array();
    for (std::size_t i = 0; i < dishIds.size(); ++i) {
        MCSortGroupParam p;
        p.dishId = dishIds[i];
        p.sort = static_cast<NSInteger>(i);
        list.push_back(kt_dictionary(p));
    }
    // The group id goes once on the outer object; the entries leave their own groupId unset.
    return prettyPrintedJson(Json{{"groupId", groupId}, {"dishes", list}}).value_or("{}");
}

KT_RECORD_DEFINE(MCSortGroupParam)
