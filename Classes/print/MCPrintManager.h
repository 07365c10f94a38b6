#pragma once
// The print manager: the ticket font setting.

#include <cstdint>
#include <memory>

inline constexpr const char* kMCPrinterFontKey = "printer_font";

class MCPrintManager {
public:
    static std::shared_ptr<MCPrintManager> sharedInstance();
    static void resetForTesting();

    // Stores 0 or 1 under "printer_font"; any other size is ignored.
    void setPrintFont(std::int64_t font);
};
