#pragma once
// What a printed ticket takes from outside the order: the kitchen font, the
// name of the terminal that prints, whether the store has the "pay" function
// (the bill's payment totals) and the time of printing. The print manager
// reads them from the settings, the session and the clock
// (MCPrintManager::currentTicketSettings); the ticket tool gives its own.

#include "Platform/Foundation/NSDate.h"

#include <cstdint>
#include <optional>
#include <string>

struct MCTicketSettings {
    std::int64_t printFont = 1;           // 1 large (double height), 0 standard
    std::string terminalName = "老板终端";  // the kitchen ticket's 印单 line
    bool hasPayFunction = true;
    NSDate printTime;

    // "老板终端" for a boss session; for an employee session (login type 2)
    // its device name, or "全功能终端" when that is empty.
    static std::string terminalNameFor(std::int64_t loginType, const std::optional<std::string>& deviceName);
};
