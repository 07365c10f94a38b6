#pragma once
// The feedback as sent: each field is a form parameter of the same name.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCSendSuggestParam : public KTObject {
public:
    std::optional<std::string> entId;
    std::optional<std::string> product;
    std::optional<std::string> content;
    std::optional<std::string> version;
    std::optional<std::string> phone;

    KT_RECORD(MCSendSuggestParam, KTObject, entId, product, content, version, phone)
};
