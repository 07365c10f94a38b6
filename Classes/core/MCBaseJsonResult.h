#pragma once
// The reply envelope every server answer carries: returnCode ("00" success)
// and returnMsg.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCBaseJsonResult : public KTObject {
public:
    std::optional<std::string> returnCode;
    std::optional<std::string> returnMsg;
    KT_RECORD(MCBaseJsonResult, KTObject, returnCode, returnMsg)
};
