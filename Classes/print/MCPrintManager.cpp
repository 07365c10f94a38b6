/*
 * Runs the app's Bluetooth ticket printing: it scans for printers, links them to the receipt and
 * kitchen roles, remembers them across restarts and sends tickets to them. A scan hands found
 * peripherals to one current handler; connectPrinter turns a peripheral into a connection, and
 * setPrinterConnection files it under a role in memory and in the user defaults. Stored tables are
 * read lazily by loadStored, which has to run before a changed table is written back. Reconnection
 * runs reuse the same scan and connect path, with a time-out as the other way to end. printOrder
 * needs a live connection in the role and reports its result before returning, while the cloud
 * terminal calls answer later through their callbacks.
 */
#include "Classes/print/MCPrintManager.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIAlertView.h"

#include <algorithm>

namespace {

// Returned by reference so that resetForTesting can empty the slot and the next sharedInstance
// call fills it again.
std::shared_ptr<MCPrintManager>& instance() {
    static std::shared_ptr<MCPrintManager> shared;
    return shared;
}

// Kept outside the manager because showAlert and setAlertPresenter are static and must work before
// a manager exists.
MCPrintManager::AlertPresenter& alertPresenter() {
    static MCPrintManager::AlertPresenter presenter;
    return presenter;
}

// The scan filter and the write target belong together: startScanPrinter looks for this service,
// and connectPrinter sets the same service and the characteristic below on the connection.
const CBUUID kPrinterService = CBUUID::UUIDWith16Bits(0x18F0);
const CBUUID kPrinterWriteCharacteristic = CBUUID::UUIDWith16Bits(0x2AF1);

Json recordJson(const MCPrinterHistoryPeripheral& record) {
    Json j = {{"uuid", record.uuid}};
    if (record.name) j["name"] = *record.name;
    return j;
}

// The inverse of recordJson. A missing, non-text or empty uuid rejects the record, since the uuid
// is what records are compared by; a name of the wrong type is merely dropped and the record kept.
std::optional<MCPrinterHistoryPeripheral> recordFrom(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto uuid = j.find("uuid");
    if (uuid == j.end() || !uuid->is_string() || uuid->get<std::string>().empty()) return std::nullopt;
    MCPrinterHistoryPeripheral record{uuid->get<std::string>(), std::nullopt};
    if (auto name = j.find("name"); name != j.end() && name->is_string()) record.name = name->get<std::string>();
    return record;
}

// Synchronizes after each write, so a remembered printer does not depend on a later save.
void store(const Bytes& data, const char* key) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setData(data, key);
    defaults->synchronize();
}

// Callers get the code as text whatever its JSON type: the text "0" and the number 0 both give 0
// without quotes, and null gives an empty text.
std::string codeText(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    if (code.is_null()) return "";
    return code.dump();
}

// Passes the tickets' writes on to a Bluetooth connection and stops at the
// first write that fails at once (not connected, no write characteristic):
// nothing more of the job is sent after it.
class CheckedConnection : public MCPrintConnection {
public:
    explicit CheckedConnection(std::shared_ptr<KQBLEConnection> connection) : connection_(std::move(connection)) {}
    void sendCommond(const Bytes& command, const Bytes& data) override {
        // The ticket code goes on calling this for the rest of its ticket, so the writes after a
        // failure have to be swallowed here.
        if (failed_) return;
        // The block captures this object, which lives on the stack of printOrder while the
        // connection lives on. That is why the handler is taken off again right after the write.
        connection_->sendCommond(command, data, [this](const auto&, const std::shared_ptr<NSError>& error) {
            if (error && writing_) failed_ = true;
        });
        // Answers of the printer arrive later on the run loop; only the
        // failures reported during the write itself count here.
        connection_->setSendMsgHandler(nullptr);
    }
    bool failed() const { return failed_; }
    // Failures are recorded only after this call, so it must come before the first ticket write.
    void begin() { writing_ = true; }

private:
    std::shared_ptr<KQBLEConnection> connection_;
    // Once set it stays set, which ends both the current ticket and the loop over the copies in
    // printOrder.
    bool failed_ = false;
    bool writing_ = false;
};

} // namespace

// The manager has to be owned by a shared_ptr, because bleManager passes weak_from_this as the
// delegate, and that would be empty for an object on the stack.
std::shared_ptr<MCPrintManager> MCPrintManager::sharedInstance() {
    auto& shared = instance();
    if (!shared) shared = std::make_shared<MCPrintManager>();
    return shared;
}

void MCPrintManager::resetForTesting() {
    if (auto& shared = instance()) {
        // Somebody else may still hold the old manager, so its timer and time-outs are stopped
        // here and not left to the destructor.
        shared->stopSilentAutoLinkBLE();
        for (auto id : shared->pendingTimeouts_) RunLoop::main().cancel(id);
    }
    instance().reset();
    alertPresenter() = nullptr;
}

void MCPrintManager::setAlertPresenter(AlertPresenter presenter) { alertPresenter() = std::move(presenter); }

MCPrintManager::~MCPrintManager() {
    stopSilentAutoLinkBLE();
    for (auto id : pendingTimeouts_) RunLoop::main().cancel(id);
}

// ---- Bluetooth and scanning -------------------------------------------------------------

const std::shared_ptr<KQBLEManager>& MCPrintManager::bleManager() {
    if (!bleManager_) {
        bleManager_ = std::make_shared<KQBLEManager>();
        // The delegate is handed over as a weak pointer, so the two managers do not keep each
        // other alive.
        bleManager_->setDelegate(std::weak_ptr<KQBLEDelegate>(weak_from_this()));
        bleManager_->centralManager();
    }
    return bleManager_;
}

// The override is looked at first, so with a state set for testing this call does not create the
// Bluetooth manager.
MCBLEState MCPrintManager::bleState() {
    if (bleStateOverride_) return *bleStateOverride_;
    return static_cast<MCBLEState>(bleManager()->state());
}

bool MCPrintManager::isBLEScaning() { return bleManager()->isStartAutoLinkBLEScan(); }

void MCPrintManager::showAlert(const std::string& title, const std::string& message) {
    if (alertPresenter()) return alertPresenter()(title, message);
    // The system alert stays until its one button is tapped; the key window
    // holds it meanwhile.
    auto alert = std::make_shared<UIAlertView>(title, message, std::string(kMCPrintAlertButtonTitle));
    alert->show();
}

// Only the two states the user is told about block the scan. Unknown, Resetting and Unauthorized
// pass as true.
bool MCPrintManager::checkBLE() {
    const MCBLEState state = bleState();
    const auto tell = [](const std::string& title, const std::string& message) { showAlert(title, message); };
    if (state == MCBLEState::PoweredOff) {
        tell("蓝牙未开启", "请前往'设置'->'蓝牙'中开启蓝牙");
        return false;
    }
    if (state == MCBLEState::Unsupported) {
        tell("抱歉，该设备不支持蓝牙4.0", "连接打印机只支持iPhone4S及以上机型");
        return false;
    }
    return true;
}

// Only one handler is held: a second scan replaces the first one's handler. When the check fails,
// the handler and the scan flag stay as they were and the caller gets no answer through the
// handler.
void MCPrintManager::startScanPrinter(FoundHandler found, bool needCheckBLE) {
    if (needCheckBLE && !checkBLE()) return;
    // Set before the scan starts, so that a peripheral reported right away already finds its
    // handler.
    foundPerihperal_ = std::move(found);
    isScaning_ = true;
    bleManager()->startScanningForUUIDString({kPrinterService});
}

// Dropping the handler makes peripherals that are still reported after the stop go unheard.
void MCPrintManager::stopScanPriner() {
    isScaning_ = false;
    bleManager()->stopScanning();
    foundPerihperal_ = nullptr;
}

void MCPrintManager::bleManagerDidFoundPeripheral(KQBLEManager&, const std::shared_ptr<CBPeripheral>& peripheral,
                                                  const Json&, int) {
    if (foundPerihperal_) {
        auto found = foundPerihperal_;   // the block may start another scan
        found(peripheral);
    }
}

// Only the live connection is dropped. The remembered printer stays in savedConnections_, so
// needAutoLink then returns true for the role and a reconnection run can bring it back.
void MCPrintManager::bleManagerDidDisconnect(KQBLEManager&, const std::shared_ptr<KQBLEConnection>& connection) {
    if (!connection) return;
    for (int role : {kMCPrinterRoleReceipt, kMCPrinterRoleKitchen}) {
        auto it = connections_.find(role);
        if (it != connections_.end() && it->second && *it->second == *connection) {
            connections_.erase(it);
            return;
        }
    }
}

// ---- stored printers --------------------------------------------------------------------

void MCPrintManager::loadStored() {
    if (loaded_) return;
    // Set before reading, so the tables are loaded once per manager; a second pass would append
    // the whole history again.
    loaded_ = true;
    auto defaults = NSUserDefaults::standardUserDefaults();
    if (auto data = defaults->dataForKey(kMCPrinterConnectLogKey)) {
        if (auto log = NSKeyedUnarchiver::unarchiveObjectWithData<Json>(*data); log && log->is_object()) {
            for (const auto& [key, value] : log->items()) {
                // Only the texts "1" and "2" name a role. Another key gives 0 and is skipped, so
                // it is gone from the stored log after the next storeSavedConnections.
                const int role = key == "1" ? kMCPrinterRoleReceipt : key == "2" ? kMCPrinterRoleKitchen : 0;
                if (!role) continue;
                if (auto record = recordFrom(value)) savedConnections_[role] = *record;
            }
        }
    }
    if (auto data = defaults->dataForKey(kMCPrinterConnectHistoryKey)) {
        if (auto history = NSKeyedUnarchiver::unarchiveObjectWithData<Json>(*data); history && history->is_array()) {
            for (const auto& value : *history)
                if (auto record = recordFrom(value)) printerHistory_.push_back(*record);
        }
    }
    if (auto alias = defaults->dictionaryForKey(kMCPrinterAliasKey)) {
        for (const auto& [key, value] : alias->items())
            if (value.is_string()) printerAlias_[key] = value.get<std::string>();
    }
}

// Writes the whole table, not a single entry, so loadStored must have run before; otherwise the
// stored printer of the other role would be lost.
void MCPrintManager::storeSavedConnections() {
    Json log = Json::object();
    for (const auto& [role, record] : savedConnections_) log[std::to_string(role)] = recordJson(record);
    if (auto data = NSKeyedArchiver::archivedDataWithRootObject(log)) store(*data, kMCPrinterConnectLogKey);
}

void MCPrintManager::storeHistory() {
    Json history = Json::array();
    for (const auto& record : printerHistory_) history.push_back(recordJson(record));
    if (auto data = NSKeyedArchiver::archivedDataWithRootObject(history)) store(*data, kMCPrinterConnectHistoryKey);
}

// ---- roles ------------------------------------------------------------------------------

std::shared_ptr<KQBLEConnection> MCPrintManager::printerConnection(int role) const {
    auto it = connections_.find(role);
    return it == connections_.end() ? nullptr : it->second;
}

std::optional<MCPrinterHistoryPeripheral> MCPrintManager::savedPrinterConnection(int role) {
    loadStored();
    auto it = savedConnections_.find(role);
    if (it == savedConnections_.end()) return std::nullopt;
    return it->second;
}

// In role order, receipt before kitchen. A printer remembered for both roles is listed twice.
std::vector<MCPrinterHistoryPeripheral> MCPrintManager::savedPrinterConnectionList() {
    loadStored();
    std::vector<MCPrinterHistoryPeripheral> list;
    for (const auto& [role, record] : savedConnections_) list.push_back(record);
    return list;
}

std::vector<std::shared_ptr<KQBLEConnection>> MCPrintManager::currentPrinterConnections() const {
    std::vector<std::shared_ptr<KQBLEConnection>> list;
    for (const auto& [role, connection] : connections_)
        if (connection) list.push_back(connection);
    return list;
}

// Returns the member itself, not a copy: a later savePrinterConnectionLog may append to it and so
// invalidate iterators and element references the caller still holds.
const std::vector<MCPrinterHistoryPeripheral>& MCPrintManager::printerHistory() {
    loadStored();
    return printerHistory_;
}

// A role without a remembered printer never needs a link. A connection object alone is not enough,
// as it can still be there after the link has dropped, hence the isConnected test.
bool MCPrintManager::needAutoLink(int role) {
    if (!savedPrinterConnection(role)) return false;
    auto connection = printerConnection(role);
    return !connection || !connection->isConnected();
}

bool MCPrintManager::needAutoLink() { return needAutoLink(kMCPrinterRoleReceipt) || needAutoLink(kMCPrinterRoleKitchen); }

void MCPrintManager::connectPrinter(const std::shared_ptr<CBPeripheral>& peripheral, int role,
                                    ConnectionCallback callback) {
    if (!peripheral) return;
    const std::string uuid = peripheral->identifier();
    // The role's own connection is tried first, then either role's, so a printer already linked
    // for the other role is shared and not connected a second time.
    std::shared_ptr<KQBLEConnection> candidate = printerConnection(role);
    if (!candidate || candidate->identifier() != uuid) {
        candidate = nullptr;
        for (int r : {kMCPrinterRoleReceipt, kMCPrinterRoleKitchen})
            if (auto c = printerConnection(r); c && c->identifier() == uuid) {
                candidate = c;
                break;
            }
    }
    // With a live link there is nothing to wait for: the role is filed and the callback runs
    // before this method returns.
    if (candidate && candidate->isConnected()) {
        updateConnectionInfo(candidate, role);
        if (callback) callback(candidate);
        return;
    }
    // The caller hears the outcome whether or not the manager still lives.
    auto adopt = KQWhileAlive(this, [role](const auto& self, const std::shared_ptr<KQBLEConnection>& c) {
        if (!c || !c->isConnected()) return;
        // The write target is set before the connection is put into a role, because printOrder may
        // use it from then on.
        c->setTargetServiceUUID(kPrinterService);
        c->setTargetCharacteristicUUID(kPrinterWriteCharacteristic);
        self->setPrinterConnection(c, role);
        // A printer also serves the other role while that role remembers none.
        const int other = role == kMCPrinterRoleReceipt ? kMCPrinterRoleKitchen : kMCPrinterRoleReceipt;
        if ((role == kMCPrinterRoleReceipt || role == kMCPrinterRoleKitchen) && !self->savedPrinterConnection(other))
            self->setPrinterConnection(c, other);
    });
    bleManager()->connectPeripheral(peripheral, [adopt, callback](const std::shared_ptr<KQBLEConnection>& c) {
        // Adopting comes first, so the callback already sees the connection in its role when it
        // asks the manager.
        adopt(c);
        if (callback) callback(c);
    });
}

// Reuses a live link held by either role and makes no new one. False means neither role has this
// printer connected, and nothing has changed.
bool MCPrintManager::updatePrinterConnection(const std::string& uuid, int role) {
    for (int r : {kMCPrinterRoleReceipt, kMCPrinterRoleKitchen})
        if (auto c = printerConnection(r); c && c->identifier() == uuid && c->isConnected()) {
            setPrinterConnection(c, role);
            return true;
        }
    return false;
}

void MCPrintManager::setPrinterConnection(const std::shared_ptr<KQBLEConnection>& connection, int role) {
    if (!connection) return;
    auto current = printerConnection(role);
    auto receipt = printerConnection(kMCPrinterRoleReceipt);
    auto kitchen = printerConnection(kMCPrinterRoleKitchen);
    // A connection that serves both roles must survive when one of them moves on. With A in both
    // roles, setting B for receipt leaves A linked for kitchen; with A for receipt only, A is
    // disconnected.
    const bool shared = receipt && kitchen && *receipt == *kitchen;
    if (current && current->identifier() != connection->identifier() && !shared) current->disconnect();
    // Comes after the disconnect, so that a disconnect report for the old printer cannot remove
    // the new entry.
    updateConnectionInfo(connection, role);
}

void MCPrintManager::updateConnectionInfo(const std::shared_ptr<KQBLEConnection>& connection, int role) {
    if (!connection) return;
    connections_[role] = connection;
    savePrinterConnectionLog(connection, role);
}

void MCPrintManager::savePrinterConnectionLog(const std::shared_ptr<KQBLEConnection>& connection, int role) {
    if (!connection) return;
    // Needed before the change: storing an unloaded table would overwrite the printers remembered
    // from earlier sessions.
    loadStored();
    const MCPrinterHistoryPeripheral record{connection->identifier(), connection->peripheralName()};
    savedConnections_[role] = record;
    storeSavedConnections();
    // Records are equal by uuid alone, so a printer that now advertises another name gets its
    // entry updated in place and no duplicate is added.
    auto it = std::find(printerHistory_.begin(), printerHistory_.end(), record);
    if (it != printerHistory_.end()) *it = record;
    else printerHistory_.push_back(record);
    storeHistory();
}

void MCPrintManager::disPairConnection(const std::shared_ptr<KQBLEConnection>& connection) {
    if (!connection) return;
    loadStored();
    connection->disconnect();
    // Matched by uuid and not by role, because one printer may be remembered for both. An entry
    // left behind would let the next reconnection run link the printer again.
    std::erase_if(savedConnections_, [&](const auto& entry) { return entry.second.uuid == connection->identifier(); });
    storeSavedConnections();
}

// ---- names ------------------------------------------------------------------------------

std::optional<std::string> MCPrintManager::printerAlias(const std::optional<std::string>& uuid) {
    if (!uuid) return std::nullopt;
    loadStored();
    auto it = printerAlias_.find(*uuid);
    if (it == printerAlias_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> MCPrintManager::adjustedConnectionName(const KQBLEConnection& connection) {
    auto alias = printerAlias(connection.identifier());
    // An empty alias counts as none, so saving an empty text brings the advertised name back.
    if (alias && !alias->empty()) return alias;
    return connection.peripheralName();
}

std::optional<std::string> MCPrintManager::adjustedConnectionLogName(const MCPrinterHistoryPeripheral& record) {
    auto alias = printerAlias(record.uuid);
    if (alias && !alias->empty()) return alias;
    return record.name;
}

void MCPrintManager::savePrinterAlias(const std::string& alias, const std::optional<std::string>& uuid) {
    if (!uuid) return;
    loadStored();
    printerAlias_[*uuid] = alias;
    Json table = Json::object();
    for (const auto& [key, value] : printerAlias_) table[key] = value;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setObject(table, kMCPrinterAliasKey);
    defaults->synchronize();
    // Posted after the table is changed and stored, so observers that ask for the name again get
    // the new alias.
    NSNotificationCenter::defaultCenter().postNotificationName(kMCPrinterAliasChangedNotification, nullptr, Json());
}

// ---- settings ---------------------------------------------------------------------------

std::int64_t MCPrintManager::printCount() const {
    const std::int64_t count = NSUserDefaults::standardUserDefaults()->integerForKey(kMCPrinterCountKey);
    // integerForKey gives 0 for a missing key, which is why 0 reads as one copy.
    return count == 0 ? 1 : count;
}

void MCPrintManager::setPrintCount(std::int64_t count) {
    if (count < 1) return;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setInteger(count, kMCPrinterCountKey);
    defaults->synchronize();
}

void MCPrintManager::setPrintFont(std::int64_t font) {
    // The unsigned cast covers both ends in one test: -1 turns into the largest 64-bit value and
    // is refused just like 2.
    if (static_cast<std::uint64_t>(font) > 1) return;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setInteger(font, kMCPrinterFontKey);
    defaults->synchronize();
}

// ---- printing ---------------------------------------------------------------------------

void MCPrintManager::printOrder(const std::shared_ptr<MCGetOrderDetailResult>& detail, int role,
                                const std::string& subType, PrintCallback callback) {
    const auto report = [&](std::int64_t code) {
        if (callback) callback(code);
    };
    // Taken once as a shared pointer, so the connection object stays alive for the whole job even
    // if its role is cleared meanwhile.
    auto connection = printerConnection(role);
    const MCBLEState state = bleState();
    // The Bluetooth states are tested before the connection; otherwise switched-off Bluetooth
    // would be reported as a missing printer.
    if (state == MCBLEState::Unsupported) return report(MCPrintResultBluetoothUnsupported);
    if (state == MCBLEState::PoweredOff) return report(MCPrintResultBluetoothOff);
    if (!connection || !connection->isConnected() ||
        connection->perihperal()->state() != CBPeripheralState::Connected)
        return report(MCPrintResultNoPrinter);
    // Both tickets are made from the reply's order: without one nothing
    // would be written, which must not read as printed.
    if (!detail || !detail->orderInfo) return report(MCPrintResultNoOrder);

    CheckedConnection checked(connection);
    checked.begin();
    const MCTicketSettings settings = currentTicketSettings();
    // A failed write also ends the loop. With three copies and a failure in the second, the first
    // was already handed over, the third is not started and the result is 4.
    for (std::int64_t copy = 0; copy < printCount() && !checked.failed(); ++copy) {
        if (role == kMCPrinterRoleKitchen)
            printCookingTicketForOrder(detail->orderInfo, checked, subType, settings);
        else
            printORderTicker(*detail, checked, settings);
    }
    report(checked.failed() ? MCPrintResultWriteFailed : MCPrintResultPrinted);
}

// The Bluetooth state is not asked, only the connections, so this neither creates the Bluetooth
// manager nor shows an alert.
bool MCPrintManager::isPrintConnectionEnable() const {
    for (int role : {kMCPrinterRoleReceipt, kMCPrinterRoleKitchen})
        if (auto c = printerConnection(role); c && c->isConnected()) return true;
    return MCAccount::currentAccount()->isUseR7Print();
}

MCSentRequest MCPrintManager::printUseR7(const MCSendPermit& permit, const std::optional<std::string>& orderId,
                                         const std::optional<std::string>& deviceNo, int role, bool isPrintAll,
                                         CodeCallback callback) {
    const auto account = MCAccount::currentAccount();
    // The server's numbering is one below the role's: receipt 1 becomes "0" and kitchen 2 becomes
    // "1". Another role sends an empty text.
    const std::string printType = role == kMCPrinterRoleReceipt ? "0" : role == kMCPrinterRoleKitchen ? "1" : "";
    // A boss login sends a fixed terminal name; other logins send their device name, or an empty
    // text when there is none.
    const std::string deviceName =
        account->loginType == MCLoginTypeBoss ? std::string("老板终端") : account->deviceName.value_or("");
    const Json param = {
        {"orderId", orderId.value_or("")},
        {"deviceNo", deviceNo.value_or("")},
        {"printType", printType},
        {"isPrintAll", isPrintAll ? "1" : "0"},
        {"printNum", printCount()},
        {"authDeviceName", deviceName},
        {"authDeviceModel", account->deviceModel()},
    };
    return MCHttpUtil::postChangeJsonNeedLogin(
        permit, MCHttpUtil::URLWithPath(account->appNodeUrl.value_or(""), "/order/orderPrint.action"), param,
        [callback](const Json& reply) {
            if (callback) callback(codeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error));
        });
}

// The font is sent as given: the limit to 0 and 1 is enforced in setPrintFont only, and this call
// leaves the local setting alone.
MCSentRequest MCPrintManager::updatePrintFont(const MCSendPermit& permit, std::int64_t font, CodeCallback callback) {
    const auto account = MCAccount::currentAccount();
    const Json param = {
        {"entId", account->entId.value_or("")},
        {"businessParamKey", "fontSize"},
        {"businessParamValue", font},
    };
    return MCHttpUtil::postChangeJsonNeedLogin(
        permit, MCHttpUtil::URLWithPath(account->appNodeUrl.value_or(""), "/order/updatePrintFont.action"), param,
        [callback](const Json& reply) {
            if (callback) callback(codeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error));
        });
}

// ---- automatic reconnection ----------------------------------------------------------

void MCPrintManager::startAutoLinkBLE(double timeout, AutoLinkHandler callback, bool needCheck) {
    // Replaces the handler of an earlier run, also when the new one is empty.
    autoLinkHandler_ = std::move(callback);
    lastAutoLinkTimeout_ = timeout;
    ++autoLinkRunCount_;

    // The state of one run, shared by its scan, connect and time-out blocks. The remembered
    // printers and the needs are a snapshot from the start, because connecting changes the
    // manager's own tables while the run goes on.
    struct Run {
        std::optional<MCPrinterHistoryPeripheral> s1, s2;
        bool n1 = false, n2 = false;
        std::int64_t result = 0;
        bool ended = false;
    };
    auto run = std::make_shared<Run>();
    run->s1 = savedPrinterConnection(kMCPrinterRoleReceipt);
    run->s2 = savedPrinterConnection(kMCPrinterRoleKitchen);
    // Taken per role, since the end condition below depends on which roles are being waited for.
    run->n1 = needAutoLink(kMCPrinterRoleReceipt);
    run->n2 = needAutoLink(kMCPrinterRoleKitchen);
    if (!run->n1 && !run->n2) {
        if (autoLinkHandler_) autoLinkHandler_(0);
        return;
    }

    // If the Bluetooth check refuses the scan, the time-out below is still set, so the handler
    // hears 0 after the full time.
    startScanPrinter(
        KQWhileAlive(this, [run](const auto& self, const std::shared_ptr<CBPeripheral>& peripheral) {
            if (run->ended || !peripheral) return;
            const std::string uuid = peripheral->identifier();
            int role = 0;
            // A printer remembered for both roles matches here as receipt when both need a link;
            // the connect block then settles the kitchen role along with it.
            if (run->n1 && run->s1 && run->s1->uuid == uuid) role = kMCPrinterRoleReceipt;
            else if (run->n2 && run->s2 && run->s2->uuid == uuid) role = kMCPrinterRoleKitchen;
            if (!role) return;
            self->connectPrinter(
                peripheral, role,
                KQWhileAlive(self, [run, role](const auto& self, const std::shared_ptr<KQBLEConnection>& c) {
                    // A link that comes up after the run has ended has already been adopted by
                    // connectPrinter; only its result is no longer reported.
                    if (run->ended) return;
                    const bool connected = c && c->isConnected();
                    const bool same = run->s1 && run->s2 && *run->s1 == *run->s2;
                    if (role == kMCPrinterRoleReceipt) {
                        // Each role adds one bit, success or failure. With two different printers,
                        // receipt connected gives 4 and the run goes on; kitchen failing then
                        // makes it 6, which ends it.
                        run->result |= connected ? 4 : 1;
                        if (same) {
                            run->result |= connected ? 8 : 2;
                            // connectPrinter fills the other role only when that role remembers no
                            // printer. Here it does remember one, so it is set explicitly.
                            if (connected) self->setPrinterConnection(c, kMCPrinterRoleKitchen);
                        }
                    } else {
                        run->result |= connected ? 8 : 2;
                        if (same) {
                            run->result |= connected ? 4 : 1;
                            if (connected) self->setPrinterConnection(c, kMCPrinterRoleReceipt);
                        }
                    }
                    const std::int64_t r = run->result;
                    bool done = false;
                    // With both roles awaited, the accepted sums hold exactly one bit of each:
                    // 1+2, 4+2, 1+8 and 4+8. A lone 4 or 1 means kitchen is still open.
                    if (run->n1 && run->n2) done = r == 3 || r == 6 || r == 9 || r == 12;
                    else if (run->n1) done = r == 4 || r == 1;
                    else done = r == 8 || r == 2;
                    if (!done) return;
                    run->ended = true;
                    // Cancelled before the handler is called, because the handler may start a new
                    // run whose time-out must stay in place.
                    for (auto id : self->pendingTimeouts_) RunLoop::main().cancel(id);
                    self->pendingTimeouts_.clear();
                    self->stopAutoLink(r);
                }));
        }),
        needCheck);
    // A run that ends by its time-out reports 0.
    auto id = std::make_shared<RunLoop::TaskId>(0);
    *id = RunLoop::main().after(timeout, KQWhileAlive(this, [run, id](const auto& self) {
        // The task has fired, so its id is taken out of the list of those still to be cancelled.
        std::erase(self->pendingTimeouts_, *id);
        if (run->ended) return;
        run->ended = true;
        self->stopAutoLink(0);
    }));
    pendingTimeouts_.push_back(*id);
}

void MCPrintManager::stopAutoLink(std::int64_t result) {
    // The scan is stopped first: a handler that starts a new scan would otherwise have it stopped
    // again at once.
    stopScanPriner();
    if (autoLinkHandler_) {
        // Called through a copy, since the handler may start another run and so replace the member
        // while it is still executing.
        auto handler = autoLinkHandler_;
        handler(result);
    }
}

void MCPrintManager::startSilentAutoLinkBLE(double seconds) {
    // A timer already running is kept along with its old interval; call stopSilentAutoLinkBLE
    // first to change it.
    if (silentAutoLinkTimer_) return;
    // With 10 seconds, this first run may last 8, the timer fires every 8, and the runs it starts
    // may last 10. A tick can therefore fall into a run still scanning, and silentAutoLinkBLE
    // skips it. The value must be above 2 to give a positive interval.
    silentAutoLinkBLE(seconds - 2);
    // The timer's block holds no strong reference to the manager.
    silentAutoLinkTimer_ = NSTimer::timerWithTimeInterval(
        seconds - 2, true,
        KQWhileAlive(this, [seconds](const auto& self, NSTimer&) { self->silentAutoLinkBLE(seconds); }));
    silentAutoLinkTimer_->addToRunLoop(RunLoopMode::Common);
}

void MCPrintManager::silentAutoLinkBLE(double seconds) {
    if (!MCAccount::currentAccount()->hasFuncType(kMCFunctionOrder)) return;
    const MCBLEState state = bleState();
    if (state == MCBLEState::Unauthorized || state == MCBLEState::Unsupported) return;
    // Starting anyway would replace the found handler of the scan in progress, for instance one
    // the user opened to pick a printer.
    if (isScaning_) return;
    // Without the check a powered-off Bluetooth raises no alert. The empty handler means nobody
    // hears the result; the links are simply filed under their roles.
    startAutoLinkBLE(seconds, nullptr, false);
}

void MCPrintManager::stopSilentAutoLinkBLE() {
    if (!silentAutoLinkTimer_) return;
    // Invalidated before the pointer is dropped, because the run loop holds the repeating timer
    // too and would keep firing it.
    silentAutoLinkTimer_->invalidate();
    silentAutoLinkTimer_.reset();
}
