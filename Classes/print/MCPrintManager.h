#pragma once
// The print manager: the ticket font setting, the writing of whole tickets
// to a printer connection (MCPrintManager+Tickets.cpp) and the silent
// reconnection of the saved printers that the home screens start.
//
// Silent reconnection: startSilentAutoLinkBLE(t) makes one run at once with
// the time-out t - 2, then every t - 2 seconds a run with the time-out t, on
// a repeating timer of the main run loop in its common modes (so it keeps
// firing while the user scrolls). A run does nothing unless the store has
// the "order" function, Bluetooth is neither unsupported nor unauthorised,
// and no printer scan of this manager is running; it never shows an alert.
// Until the Bluetooth printer transport exists nothing can be remembered, so
// a reconnection run ends at once with the result 0 (no printer connected).

#include "Classes/print/MCPrintConnection.h"
#include "Classes/print/MCTicketSettings.h"
#include "Platform/Foundation/NSTimer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCGetOrderDetailResult;
class MCOrderInfo;

inline constexpr const char* kMCPrinterFontKey = "printer_font";

// The central's Bluetooth states as the print manager reads them.
enum class MCBLEState : int {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

class MCPrintManager : public std::enable_shared_from_this<MCPrintManager> {
public:
    using AutoLinkHandler = std::function<void(std::int64_t result)>;

    static std::shared_ptr<MCPrintManager> sharedInstance();
    static void resetForTesting();
    ~MCPrintManager();

    // Stores 0 or 1 under "printer_font"; any other size is ignored.
    void setPrintFont(std::int64_t font);
    // The stored kitchen font; 1 (large) when none is stored.
    std::int64_t printFont() const;

    // ---- tickets (MCPrintManager+Tickets.cpp) ----
    // The font, the session's terminal name and "pay" function, and now.
    MCTicketSettings currentTicketSettings() const;
    // One kitchen ticket of the order, type "all" (点菜单) or another text
    // (加菜单, the dishes not printed yet), in eleven writes at most.
    void printCookingTicketForOrder(const std::shared_ptr<MCOrderInfo>& order,
                                    const std::shared_ptr<MCPrintConnection>& conn, const std::string& type);
    // One customer bill (消费单) of the order-detail reply, in one write.
    void printORderTicker(const std::shared_ptr<MCGetOrderDetailResult>& detail,
                          const std::shared_ptr<MCPrintConnection>& conn);
    // The same with the settings given. Nothing is written without an order
    // or a connection.
    static void printCookingTicketForOrder(const std::shared_ptr<MCOrderInfo>& order, MCPrintConnection& conn,
                                           const std::string& type, const MCTicketSettings& settings);
    static void printORderTicker(const MCGetOrderDetailResult& detail, MCPrintConnection& conn,
                                 const MCTicketSettings& settings);

    // ---- automatic reconnection ----
    // One reconnection run with the time-out; the handler (when set) gets the
    // result bits (4 receipt printer connected, 8 kitchen printer connected,
    // 1 and 2 their failures; 0 nothing connected).
    void startAutoLinkBLE(double timeout, AutoLinkHandler callback, bool needCheck);
    void startSilentAutoLinkBLE(double seconds);
    void silentAutoLinkBLE(double seconds);
    void stopSilentAutoLinkBLE();

    const std::shared_ptr<NSTimer>& silentAutoLinkTimer() const { return silentAutoLinkTimer_; }
    bool isScaning() const { return isScaning_; }
    MCBLEState bleState() const { return bleState_; }
    // The time-out of the last reconnection run started, and how many ran.
    std::optional<double> lastAutoLinkTimeout() const { return lastAutoLinkTimeout_; }
    int autoLinkRunCount() const { return autoLinkRunCount_; }

    // Test-only: the Bluetooth state and the scan flag the runs look at.
    void setBleStateForTesting(MCBLEState state) { bleState_ = state; }
    void setScaningForTesting(bool scaning) { isScaning_ = scaning; }

private:
    std::shared_ptr<NSTimer> silentAutoLinkTimer_;
    AutoLinkHandler autoLinkHandler_;
    bool isScaning_ = false;
    MCBLEState bleState_ = MCBLEState::Unknown;
    std::optional<double> lastAutoLinkTimeout_;
    int autoLinkRunCount_ = 0;
};
