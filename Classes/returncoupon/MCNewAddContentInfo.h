#pragma once
// One content block of the promotion page: type "1" text, "0" picture (its
// path relative to the mobile-site base).

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCNewAddContentInfo : public KTObject {
public:
    std::optional<std::string> type;
    std::optional<std::string> content;

    KT_RECORD(MCNewAddContentInfo, KTObject, type, content)
};
