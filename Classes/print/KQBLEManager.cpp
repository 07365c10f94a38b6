/*
 * Keeps a table of Bluetooth LE connections keyed by peripheral identifier and turns the central's
 * events into table changes, delegate calls and application-wide notifications. connectPeripheral
 * adds the entry before it asks the central, so the event that answers later finds its connection
 * by identifier. Failures and disconnects both go through giveUp, which ends the connection and
 * takes it out; a reset or power-off empties the whole table. Connection handlers and the delegate
 * run in the middle of these steps and may change the table or release the manager, so the event
 * methods hold what they still need in local shared pointers.
 */
#include "Classes/print/KQBLEManager.h"

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"

// The manager owns the central, so the central gets a weak pointer back; a strong one would close
// a cycle. weak_from_this is empty until a shared_ptr owns the manager, which is why the central
// cannot be made in the constructor.
const std::shared_ptr<CBCentralManager>& KQBLEManager::centralManager() {
    if (!centralManager_) centralManager_ = CBCentralManager::centralManager(weak_from_this());
    return centralManager_;
}

// A snapshot in identifier order, attempts still pending included; a caller can loop over it while
// the table changes.
std::vector<std::shared_ptr<KQBLEConnection>> KQBLEManager::currentConnections() const {
    std::vector<std::shared_ptr<KQBLEConnection>> list;
    for (const auto& [uuid, connection] : connections_) list.push_back(connection);
    return list;
}

// Asks the central itself, creating it if need be, and not state_, which holds what the last state
// event reported.
int KQBLEManager::state() { return static_cast<int>(centralManager()->state()); }

std::shared_ptr<KQBLEConnection> KQBLEManager::currentConnection(const std::optional<std::string>& uuid) const {
    if (!uuid) return nullptr;
    auto it = connections_.find(*uuid);
    return it == connections_.end() ? nullptr : it->second;
}

void KQBLEManager::startScanningForUUIDString(const std::vector<CBUUID>& services) {
    stopScanning();
    // stopScanning has already cleared the flag, so leaving here keeps isStartAutoLinkBLEScan
    // false while Bluetooth is not on.
    if (centralManager()->state() != CBManagerState::PoweredOn) return;
    centralManager()->scanForPeripheralsWithServices(services,
                                                     Json{{CBCentralManagerScanOptionAllowDuplicatesKey, false}});
    isStartAutoLinkBLEScan_ = true;
}

void KQBLEManager::stopScanning() {
    centralManager()->stopScan();
    isStartAutoLinkBLEScan_ = false;
}

void KQBLEManager::connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral, ConnectionHandler callback) {
    if (!peripheral) return;
    if (auto existing = connectionFor(peripheral); existing && existing->isConnected()) {
        if (callback) callback(existing);
        return;
    }
    auto connection = KQBLEConnection::initWithPeripheral(peripheral);
    // Handler and table entry must be in place before the central is asked: the events look the
    // connection up in the table, and without an entry the callback would not be reached.
    connection->setConnectionHandler(std::move(callback));
    connections_[peripheral->identifier()] = connection;
    centralManager()->connectPeripheral(peripheral);
}

// Only asks the central; the entry stays in the table until the disconnect event reaches giveUp.
void KQBLEManager::disconnectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral) {
    if (peripheral) centralManager()->cancelPeripheralConnection(peripheral);
}

void KQBLEManager::clearDevices() {
    // A pending handler may touch the table: work on a copy.
    const auto held = connections_;
    for (const auto& [uuid, connection] : held) connection->setConnected(false);
    connections_.clear();
}

bool KQBLEManager::isConnectedWithPeripheral(const std::shared_ptr<CBPeripheral>& peripheral) const {
    return peripheral && connections_.count(peripheral->identifier()) > 0;
}

bool KQBLEManager::isConnected(const KQBLEConnection& connection) const {
    return !connections_.empty() && connection.isConnected() && connections_.count(connection.identifier()) > 0;
}

std::shared_ptr<KQBLEConnection> KQBLEManager::connectionFor(const std::shared_ptr<CBPeripheral>& peripheral) const {
    return peripheral ? currentConnection(peripheral->identifier()) : nullptr;
}

void KQBLEManager::post(const std::string& name, const std::shared_ptr<CBPeripheral>& peripheral) {
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr,
                                                               Json{{KVBLEConnectionUUIDKey, peripheral->identifier()}});
}

// ---- central events -------------------------------------------------------------

void KQBLEManager::centralManagerDidUpdateState(const std::shared_ptr<CBCentralManager>& central) {
    const CBManagerState state = central->state();
    if (state == CBManagerState::PoweredOn) {
        // Scans with no service filter and leaves isStartAutoLinkBLEScan_ alone; only
        // startScanningForUUIDString sets that flag to true.
        central->scanForPeripheralsWithServices(std::nullopt);
    } else if (state == CBManagerState::Resetting || state == CBManagerState::PoweredOff) {
        clearDevices();
    }
    // Unknown, unsupported and unauthorised match neither branch: the table stays as it is, yet
    // the delegate still hears the state.
    state_ = static_cast<int>(state);
    if (auto d = delegate()) d->bleManagerDidUpdateState(*this, *state_);
}

void KQBLEManager::centralManagerDidDiscoverPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                       const std::shared_ptr<CBPeripheral>& peripheral,
                                                       const Json& advertisementData, int RSSI) {
    if (auto d = delegate()) d->bleManagerDidFoundPeripheral(*this, peripheral, advertisementData, RSSI);
}

void KQBLEManager::centralManagerDidConnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                      const std::shared_ptr<CBPeripheral>& peripheral) {
    auto self = shared_from_this();   // the handlers may let go of the manager
    auto connection = connectionFor(peripheral);
    if (connection) {
        connection->setConnected(true);
        connection->setManager(weak_from_this());
    }
    // A peripheral without an entry is still reported, with a null connection, and still posted.
    if (auto d = delegate()) d->bleManagerDidConnect(*this, connection);
    post(KQBLEConnectionDidConnectedNotification, peripheral);
}

// The local pointer keeps the connection alive after the erase, so callers can still pass it to
// the delegate. If the handler of connection A retries and puts B under the same identifier, the
// second lookup finds B, which differs from A, and B stays.
std::shared_ptr<KQBLEConnection> KQBLEManager::giveUp(const std::shared_ptr<CBPeripheral>& peripheral) {
    auto connection = connectionFor(peripheral);
    if (connection) {
        connection->setConnected(false);
        // The handler may have replaced the entry with a new attempt: only
        // this connection leaves the table.
        auto it = connections_.find(peripheral->identifier());
        if (it != connections_.end() && it->second == connection) connections_.erase(it);
    }
    return connection;
}

void KQBLEManager::centralManagerDidFailToConnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                            const std::shared_ptr<CBPeripheral>& peripheral,
                                                            const std::shared_ptr<NSError>& error) {
    // delegate() reads a member after giveUp has run the handler; without this reference the
    // manager could be gone by then.
    auto self = shared_from_this();
    auto connection = giveUp(peripheral);
    if (auto d = delegate()) d->bleManagerDidFailToConnect(*this, connection, error);
}

void KQBLEManager::centralManagerDidDisconnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                         const std::shared_ptr<CBPeripheral>& peripheral,
                                                         const std::shared_ptr<NSError>&) {
    auto self = shared_from_this();
    // Runs before the delegate is told, so a reconnect requested from the delegate makes a new
    // entry that nothing here removes.
    auto connection = giveUp(peripheral);
    if (auto d = delegate()) d->bleManagerDidDisconnect(*this, connection);
    post(KQBLEConnectionDidDisconnectedNotification, peripheral);
}
