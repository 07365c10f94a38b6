// The order texts and joined id lists of the menu-structure requests. Every
// text is written by the JSON library; the server's group id goes in as a
// JSON value, never spliced into a format.

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/menu/MCSortDishList.h"
#include "Classes/menu/MCSortDishParam.h"
#include "Classes/menu/MCSortGroupParam.h"
#include "Classes/menu/MCSortParam.h"

namespace {
// When printing yields no text, an empty array or object of the value's own kind is returned, so
// the request field still holds valid JSON.
std::string compact(const Json& value) { return prettyPrintedJson(value).value_or(value.is_array() ? "[]" : "{}"); }
} // namespace

// Each id is followed by a comma and the last comma is then dropped: "a" and "b" build "a,b," and
// end as "a,b". The emptiness test matters because pop_back on an empty string is undefined. Empty
// ids are not filtered here, unlike in MCSplitIds.
std::string MCChangeDishGroupParam::joinedIds(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += id + ",";
    if (!out.empty()) out.pop_back();
    return out;
}

// The array keeps the order of changes, and an empty vector gives an empty array.
std::string MCChangeDishGroupParam::dishGroupInfoText(const std::vector<MCChangeDishGroupParam>& changes) {
    Json list = Json::array();
    for (const auto& change : changes) list.push_back(kt_dictionary(change));
    return compact(list);
}

// A group's position in the vector becomes its sort, counted from 0: "g7", "g2" are sent with 0
// and 1. The caller must therefore pass the groups already in their new order.
std::string MCSortGroupParam::groupOrderText(const std::vector<std::string>& groupIds) {
    Json list = Json::array();
    for (std::size_t i = 0; i < groupIds.size(); ++i) {
        MCSortGroupParam p;
        p.id = groupIds[i];
        p.sort = static_cast<NSInteger>(i);
        list.push_back(kt_dictionary(p));
    }
    return compact(list);
}

// Uses the same entry type as groupOrderText but fills dishId and leaves id unset; the entries are
// then nested in an object beside the group's id.
std::string MCSortGroupParam::setMealOrderText(const std::string& groupId, const std::vector<std::string>& dishIds) {
    Json list = Json::array();
    for (std::size_t i = 0; i < dishIds.size(); ++i) {
        MCSortGroupParam p;
        p.dishId = dishIds[i];
        p.sort = static_cast<NSInteger>(i);
        list.push_back(kt_dictionary(p));
    }
    return compact(Json{{"groupId", groupId}, {"dishes", list}});
}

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
    // Puts the key back if the dictionary came without it, so an empty order still carries a
    // dishes array.
    if (!dictionary.contains("dishes")) dictionary["dishes"] = Json::array();
    return compact(dictionary);
}

std::string MCSortParam::specialOrderText(const std::string& groupId, const std::vector<std::string>& dishIds) {
    Json list = Json::array();
    for (std::size_t i = 0; i < dishIds.size(); ++i) {
        MCSortParam p;
        p.dishId = dishIds[i];
        // The position goes out as text here ("0", "1"), while the other order texts assign it as
        // a number.
        p.sort = std::to_string(i);
        list.push_back(kt_dictionary(p));
    }
    return compact(Json{{"groupId", groupId}, {"dishes", list}});
}
