/*
 * Builds the text forms that requests for moving dishes between groups carry.
 */
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/KTRecordDefinition.h"

std::string MCChangeDishGroupParam::joinedIds(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += id + ",";
    // Removes the last comma: "3" and "8" build "3,8," and give "3,8". The test matters because
    // pop_back on an empty string is undefined.
    if (!out.empty()) out.pop_back();
    return out;
}

std::string MCChangeDishGroupParam::dishGroupInfoText(const std::vector<MCChangeDishGroupParam>& changes) {
    Json list = Json::array();
    for (const auto& change : changes) list.push_back(kt_dictionary(change));
    return prettyPrintedJson(list).value_or("[]");
}

KT_RECORD_DEFINE(MCChangeDishGroupParam)
