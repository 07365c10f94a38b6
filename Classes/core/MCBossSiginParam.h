#pragma once
// The boss login to one store as sent.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCBossSiginParam : public KTObject {
public:
    std::optional<std::string> phone;
    std::optional<std::string> entId;
    std::optional<std::string> tokenId;
    KT_RECORD(MCBossSiginParam, KTObject, phone, entId, tokenId)
};
