#pragma once
// The promotion page as sent for saving and preview: only the fields that are
// set.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCSavePreviewParam : public KTObject {
public:
    std::optional<std::string> templateId;
    std::optional<std::string> imageUrl;
    std::optional<std::string> activityRule;
    std::optional<std::string> news; // the blocks as compact JSON text

    KT_RECORD(MCSavePreviewParam, KTObject, templateId, imageUrl, activityRule, news)
};
