#pragma once
// One block of the promotion page as sent: the block's type and content.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCSavePreviewInfo : public KTObject {
public:
    std::optional<std::string> type;
    std::optional<std::string> content;

    KT_RECORD(MCSavePreviewInfo, KTObject, type, content)
};
