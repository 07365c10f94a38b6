#include "Classes/print/MCPrintManager.h"

#include "Platform/Foundation/NSUserDefaults.h"

namespace {
std::shared_ptr<MCPrintManager>& instance() {
    static std::shared_ptr<MCPrintManager> shared;
    return shared;
}
} // namespace

std::shared_ptr<MCPrintManager> MCPrintManager::sharedInstance() {
    auto& shared = instance();
    if (!shared) shared = std::make_shared<MCPrintManager>();
    return shared;
}

void MCPrintManager::resetForTesting() { instance().reset(); }

void MCPrintManager::setPrintFont(std::int64_t font) {
    if (static_cast<std::uint64_t>(font) > 1) return;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setInteger(font, kMCPrinterFontKey);
    defaults->synchronize();
}
