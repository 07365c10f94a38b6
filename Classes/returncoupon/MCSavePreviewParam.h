#pragma once
// The promotion page as sent for saving and preview: only the fields that are
// set become parameters.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/returncoupon/MCNewAddContentInfo.h"

#include <memory>
#include <string>
#include <vector>

class MCSavePreviewParam : public KTObject {
public:
    std::optional<std::string> templateId;
    std::optional<std::string> imageUrl;
    std::optional<std::string> activityRule;
    std::optional<std::string> news; // the blocks as compact JSON text

    // The blocks as `news`: a compact UTF-8 JSON array, one object per block
    // in the given order with its `type` and `content` (an unset one left
    // out). Null blocks are skipped.
    static std::string newsWithBlocks(const std::vector<std::shared_ptr<MCNewAddContentInfo>>& blocks);

    KT_RECORD(MCSavePreviewParam, KTObject, templateId, imageUrl, activityRule, news)
};
