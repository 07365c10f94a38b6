/*
 * Writes the order of a group's special dishes as JSON text, one entry per id in the order given.
 */
#include "Classes/menu/MCSortParam.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/KTRecordDefinition.h"

std::string MCSortParam::specialOrderText(const std::string& groupId, const std::vector<std::string>& dishIds) {
    Json list = Json::array();
    for (std::size_t i = 0; i < dishIds.size(); ++i) {
        MCSortParam p;
        p.dishId = dishIds[i];
        // The position is sent as text: the third dish gets "2", not the number 2.
        p.sort = std::to_string(i);
        list.push_back(kt_dictionary(p));
    }
    return prettyPrintedJson(Json{{"groupId", groupId}, {"dishes", list}}).value_or("{}");
}

KT_RECORD_DEFINE(MCSortParam)
