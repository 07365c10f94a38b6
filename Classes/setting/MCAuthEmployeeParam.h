#pragma once
// The pair of ids an employee device's authorisation code carries: the store
// server's authorisation request (authId) and the device's push registration
// id (regId).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCAuthEmployeeParam : public KTObject {
public:
    std::optional<std::string> authId;
    std::optional<std::string> regId;

    KT_RECORD(MCAuthEmployeeParam, KTObject, authId, regId)
};
