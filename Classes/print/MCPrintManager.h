#pragma once
// The print manager: the two printer roles (1 receipt printer for customer
// bills, 2 kitchen printer for kitchen tickets), their live Bluetooth LE
// connections, the printers remembered for them across restarts, printing an
// order on a role's printer or on the store's cloud terminal, and the
// reconnection of the remembered printers.
//
// Stored in the standard user defaults, written through at once:
//   "printer_connect_log"     archive: role text ("1"/"2") -> {"uuid","name"}
//   "printer_connect_history" archive: every printer ever put into a role
//   "printer_alias"           peripheral UUID text -> alias
//   "printer_count"           copies of every ticket (1 when missing or 0)
//   "printer_font"            kitchen-ticket font, 0 standard, 1 large
// A stored value that cannot be read loads as empty; a record without a
// peripheral UUID text is skipped.
//
// Reconnection run (startAutoLinkBLE): with nothing to reconnect the handler
// hears 0 at once and no scan starts. Otherwise a scan for printers starts,
// and the run ends with 0 after the time-out, or earlier once every role it
// looks for has its result: 4 receipt printer connected, 8 kitchen printer
// connected, 1 and 2 their failures (one printer remembered for both roles
// is connected once and reports both roles' bits).
//
// Silent reconnection: startSilentAutoLinkBLE(t) makes one run at once with
// the time-out t - 2, then every t - 2 seconds a run with the time-out t, on
// a repeating timer of the main run loop in its common modes (so it keeps
// firing while the user scrolls). A run does nothing unless the store has
// the "order" function, Bluetooth is neither unsupported nor unauthorised,
// and no printer scan of this manager is running; it never shows an alert.
//
// Printing codes of printOrder:
//   0 printed: every copy was handed to the printer
//   1 Bluetooth is powered off
//   2 the device has no Bluetooth LE
//   3 the role has no usable printer
//   4 a write failed (connection lost midway, write characteristic not yet
//     found): the job stops at the failed write and nothing more is sent.
//   5 no order: the reply or its order is missing, so there is no ticket;
//     nothing is sent. (Codes 1 to 3 come first: they tell what a retry
//     with an order would meet.)
// Only 0 means the order was printed.

#include "Classes/core/MCSendPermit.h"
#include "Classes/core/MCSentRequest.h"
#include "Classes/print/KQBLEManager.h"
#include "Classes/print/MCPrintConnection.h"
#include "Classes/print/MCTicketSettings.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/RunLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HTTPRequestOperation;

class MCGetOrderDetailResult;
class MCOrderInfo;

inline constexpr const char* kMCPrinterFontKey = "printer_font";
inline constexpr const char* kMCPrinterCountKey = "printer_count";
inline constexpr const char* kMCPrinterConnectLogKey = "printer_connect_log";
inline constexpr const char* kMCPrinterConnectHistoryKey = "printer_connect_history";
inline constexpr const char* kMCPrinterAliasKey = "printer_alias";
inline const std::string kMCPrinterAliasChangedNotification = "MCPrinter_alias_changed";

// The one button of the Bluetooth alerts.
inline constexpr const char* kMCPrintAlertButtonTitle = "好";

// The printer roles.
inline constexpr int kMCPrinterRoleReceipt = 1;
inline constexpr int kMCPrinterRoleKitchen = 2;

// The results of printOrder (see above).
enum MCPrintResult : std::int64_t {
    MCPrintResultPrinted = 0,
    MCPrintResultBluetoothOff = 1,
    MCPrintResultBluetoothUnsupported = 2,
    MCPrintResultNoPrinter = 3,
    MCPrintResultWriteFailed = 4,
    MCPrintResultNoOrder = 5,
};

// A printer remembered for a role: its peripheral UUID text and the name it
// advertised then. Equal when the UUID texts are.
struct MCPrinterHistoryPeripheral {
    std::string uuid;
    std::optional<std::string> name;
    bool operator==(const MCPrinterHistoryPeripheral& other) const { return uuid == other.uuid; }
};

// The central's Bluetooth states as the print manager reads them.
enum class MCBLEState : int {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

class MCPrintManager : public KQBLEDelegate, public std::enable_shared_from_this<MCPrintManager> {
public:
    using AutoLinkHandler = std::function<void(std::int64_t result)>;
    using FoundHandler = std::function<void(const std::shared_ptr<CBPeripheral>&)>;
    using ConnectionCallback = std::function<void(const std::shared_ptr<KQBLEConnection>&)>;
    using PrintCallback = std::function<void(std::int64_t code)>;
    using CodeCallback = std::function<void(const std::string& code)>;

    static std::shared_ptr<MCPrintManager> sharedInstance();
    static void resetForTesting();
    ~MCPrintManager();

    // ---- Bluetooth and scanning ----
    // Made on first use, with this manager as its delegate.
    const std::shared_ptr<KQBLEManager>& bleManager();
    bool isBLEScaning();
    // False when Bluetooth is off or unsupported (after telling the user
    // why), true otherwise.
    bool checkBLE();
    void startScanPrinter(FoundHandler found, bool needCheckBLE = true);
    void stopScanPriner();

    // ---- roles and remembered printers ----
    std::shared_ptr<KQBLEConnection> printerConnection(int role) const;
    std::optional<MCPrinterHistoryPeripheral> savedPrinterConnection(int role);
    std::vector<MCPrinterHistoryPeripheral> savedPrinterConnectionList();
    std::vector<std::shared_ptr<KQBLEConnection>> currentPrinterConnections() const;
    const std::vector<MCPrinterHistoryPeripheral>& printerHistory();
    bool needAutoLink(int role);
    bool needAutoLink();
    // Puts the printer into the role; the callback always gets a connection,
    // connected or not.
    void connectPrinter(const std::shared_ptr<CBPeripheral>& peripheral, int role, ConnectionCallback callback);
    bool updatePrinterConnection(const std::string& uuid, int role);
    void setPrinterConnection(const std::shared_ptr<KQBLEConnection>& connection, int role);
    void updateConnectionInfo(const std::shared_ptr<KQBLEConnection>& connection, int role);
    void savePrinterConnectionLog(const std::shared_ptr<KQBLEConnection>& connection, int role);
    // Disconnects the printer and forgets it for every role; the history
    // keeps it.
    void disPairConnection(const std::shared_ptr<KQBLEConnection>& connection);

    // ---- names ----
    std::optional<std::string> printerAlias(const std::optional<std::string>& uuid);
    std::optional<std::string> adjustedConnectionName(const KQBLEConnection& connection);
    std::optional<std::string> adjustedConnectionLogName(const MCPrinterHistoryPeripheral& record);
    void savePrinterAlias(const std::string& alias, const std::optional<std::string>& uuid);

    // ---- settings ----
    // Copies of every ticket, at least 1 when none or 0 is stored.
    std::int64_t printCount() const;
    // Stores 1 or more under "printer_count"; other values are ignored.
    void setPrintCount(std::int64_t count);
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

    // ---- printing ----
    // Prints `printCount` copies of the role's ticket of the order (role 1
    // the customer bill, role 2 the kitchen ticket of type `subType`) and
    // calls the callback once, before returning, with the code above.
    void printOrder(const std::shared_ptr<MCGetOrderDetailResult>& detail, int role, const std::string& subType,
                    PrintCallback callback);
    // True when a role's printer is connected or the session prints on a
    // cloud terminal.
    bool isPrintConnectionEnable() const;
    // Prints the order on the store's cloud terminal; the callback gets the
    // reply's code, or the failure's code text. Nothing sent (nobody signed
    // in): the callback is then never called. A change, sent only under a
    // permit (MCSendPermit), as is the next.
    MCSentRequest printUseR7(const MCSendPermit& permit, const std::optional<std::string>& orderId,
                             const std::optional<std::string>& deviceNo, int role, bool isPrintAll,
                             CodeCallback callback);
    // Stores the kitchen font for the store on the server (not locally).
    MCSentRequest updatePrintFont(const MCSendPermit& permit, std::int64_t font, CodeCallback callback);

    // ---- automatic reconnection ----
    // One reconnection run with the time-out; the handler (when set) gets the
    // result bits (4 receipt printer connected, 8 kitchen printer connected,
    // 1 and 2 their failures; 0 nothing connected).
    void startAutoLinkBLE(double timeout, AutoLinkHandler callback, bool needCheck = true);
    void stopAutoLink(std::int64_t result);
    void startSilentAutoLinkBLE(double seconds);
    void silentAutoLinkBLE(double seconds);
    void stopSilentAutoLinkBLE();

    const std::shared_ptr<NSTimer>& silentAutoLinkTimer() const { return silentAutoLinkTimer_; }
    bool isScaning() const { return isScaning_; }
    MCBLEState bleState();
    // The time-out of the last reconnection run started, and how many ran.
    std::optional<double> lastAutoLinkTimeout() const { return lastAutoLinkTimeout_; }
    int autoLinkRunCount() const { return autoLinkRunCount_; }

    // Test-only: the Bluetooth state and the scan flag the runs look at.
    // (The state of the Bluetooth manager is used again with nullopt.)
    void setBleStateForTesting(std::optional<MCBLEState> state) { bleStateOverride_ = state; }
    void setScaningForTesting(bool scaning) { isScaning_ = scaning; }

    // How checkBLE tells the user (title, message); none (the default): the
    // system alert (UIAlertView) on the key window with the title, the
    // message and the one button "好", which closes it. Tests of other
    // screens may silence it with a presenter of their own.
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message)>;
    static void setAlertPresenter(AlertPresenter presenter);
    // Tells the user (title, message) the same way.
    static void showAlert(const std::string& title, const std::string& message);

    // --- Bluetooth manager delegate ---
    void bleManagerDidFoundPeripheral(KQBLEManager&, const std::shared_ptr<CBPeripheral>& peripheral,
                                      const Json& advertisementData, int RSSI) override;
    void bleManagerDidDisconnect(KQBLEManager&, const std::shared_ptr<KQBLEConnection>& connection) override;

private:
    void loadStored();
    void storeSavedConnections();
    void storeHistory();

    std::shared_ptr<KQBLEManager> bleManager_;
    std::map<int, std::shared_ptr<KQBLEConnection>> connections_;
    bool loaded_ = false;
    std::map<int, MCPrinterHistoryPeripheral> savedConnections_;
    std::vector<MCPrinterHistoryPeripheral> printerHistory_;
    std::map<std::string, std::string> printerAlias_;
    FoundHandler foundPerihperal_;
    std::vector<RunLoop::TaskId> pendingTimeouts_;
    std::shared_ptr<NSTimer> silentAutoLinkTimer_;
    AutoLinkHandler autoLinkHandler_;
    bool isScaning_ = false;
    std::optional<MCBLEState> bleStateOverride_;
    std::optional<double> lastAutoLinkTimeout_;
    int autoLinkRunCount_ = 0;
};
