#pragma once
// One privilege applied to an order, as the server names it (carried, not
// shown). The reply key of the text begins with a capital letter.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCOrderDetailPrivilege : public KTObject {
public:
    std::optional<std::string> PrivilegeContent;
    std::optional<std::string> privilege;

    KT_RECORD(MCOrderDetailPrivilege, KTObject, PrivilegeContent, privilege)
};
