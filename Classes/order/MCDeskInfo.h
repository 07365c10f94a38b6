#pragma once
// A desk: its name or number as shown and sent, and its type ("1" private
// room, "2" hall).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCDeskInfo : public KTObject {
public:
    std::optional<std::string> deskNo;
    std::optional<std::string> deskType;

    KT_RECORD(MCDeskInfo, KTObject, deskNo, deskType)
};
