#include "Classes/print/MCPrintManager.h"

#include "Classes/core/MCAccount.h"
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

void MCPrintManager::resetForTesting() {
    if (auto& shared = instance()) shared->stopSilentAutoLinkBLE();
    instance().reset();
}

MCPrintManager::~MCPrintManager() { stopSilentAutoLinkBLE(); }

void MCPrintManager::setPrintFont(std::int64_t font) {
    if (static_cast<std::uint64_t>(font) > 1) return;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setInteger(font, kMCPrinterFontKey);
    defaults->synchronize();
}

// ---- automatic reconnection ----------------------------------------------------------

void MCPrintManager::startAutoLinkBLE(double timeout, AutoLinkHandler callback, bool needCheck) {
    (void)needCheck; // no Bluetooth transport yet: nothing to check, nothing to alert
    autoLinkHandler_ = std::move(callback);
    lastAutoLinkTimeout_ = timeout;
    ++autoLinkRunCount_;
    // No printer can be remembered for either role without the transport, so
    // the run has nothing to look for and reports 0 at once.
    if (autoLinkHandler_) autoLinkHandler_(0);
}

void MCPrintManager::startSilentAutoLinkBLE(double seconds) {
    if (silentAutoLinkTimer_) return;
    silentAutoLinkBLE(seconds - 2);
    // The timer's block holds no strong reference to the manager.
    std::weak_ptr<MCPrintManager> weak = weak_from_this();
    silentAutoLinkTimer_ = NSTimer::timerWithTimeInterval(seconds - 2, true, [weak, seconds](NSTimer&) {
        if (auto self = weak.lock()) self->silentAutoLinkBLE(seconds);
    });
    silentAutoLinkTimer_->addToRunLoop(RunLoopMode::Common);
}

void MCPrintManager::silentAutoLinkBLE(double seconds) {
    if (!MCAccount::currentAccount()->hasFuncType(kMCFunctionOrder)) return;
    if (bleState_ == MCBLEState::Unauthorized || bleState_ == MCBLEState::Unsupported) return;
    if (isScaning_) return;
    startAutoLinkBLE(seconds, nullptr, false);
}

void MCPrintManager::stopSilentAutoLinkBLE() {
    if (!silentAutoLinkTimer_) return;
    silentAutoLinkTimer_->invalidate();
    silentAutoLinkTimer_.reset();
}
