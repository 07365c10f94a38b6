#include "Classes/returncoupon/MCSavePreviewParam.h"

#include "Classes/returncoupon/MCSavePreviewInfo.h"
#include "Classes/kits/KTRecordDefinition.h"

std::string MCSavePreviewParam::newsWithBlocks(const std::vector<std::shared_ptr<MCNewAddContentInfo>>& blocks) {
    Json list = Json::array();
    for (const auto& block : blocks) {
        if (!block) continue;
        MCSavePreviewInfo sent;
        sent.type = block->type;
        sent.content = block->content;
        list.push_back(kt_dictionary(sent));
    }
    // Text typed on this phone is UTF-8; anything that is not is replaced
    // rather than failing the whole page.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

KT_RECORD_DEFINE(MCSavePreviewParam)
