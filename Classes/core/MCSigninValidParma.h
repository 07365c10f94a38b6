#pragma once
// The SMS-code verification as sent: phone, the code typed, and the action
// ("1" from the boss sign-in screen).

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCSigninValidParma : public KTObject {
public:
    std::optional<std::string> phone;
    std::optional<std::string> code;
    std::optional<std::string> action;
    KT_RECORD(MCSigninValidParma, KTObject, phone, code, action)
};
