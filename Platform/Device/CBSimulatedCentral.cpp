/*
 * Plays the Bluetooth radio, its peripherals and the centrals in memory, with the main run loop as
 * the clock. A request checks the current state at once and schedules its answer; the scheduled
 * closure holds weak pointers, so an answer for an object that has gone is dropped. The shared
 * world owns the peripherals, keeps the centrals only weakly, and passes radio and range changes
 * on to them. A client waits for PoweredOn, then scans, connects, discovers services, discovers
 * characteristics and writes; a request made in the wrong state is ignored without an error call.
 */
#include "Platform/Device/CBSimulatedCentral.h"

#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>

namespace {

// A code outside the four listed keeps its number in the error and only gets the general text.
std::shared_ptr<NSError> cbError(long code) {
    const char* text = code == CBErrorConnectionTimeout        ? "The connection has timed out unexpectedly."
                       : code == CBErrorPeripheralDisconnected ? "The specified device has disconnected from us."
                       : code == CBErrorConnectionFailed       ? "The connection has failed unexpectedly."
                       : code == CBErrorNotConnected           ? "The device is not connected."
                                                               : "Unknown error.";
    return NSError::errorWithDomain(CBErrorDomain, code, text);
}

bool contains(const std::vector<CBUUID>& list, const CBUUID& uuid) {
    return std::find(list.begin(), list.end(), uuid) != list.end();
}

} // namespace

// --- peripherals ------------------------------------------------------------

CBSimulatedPeripheral::CBSimulatedPeripheral(std::string identifier, std::optional<std::string> name,
                                             std::vector<CBSimulatedService> gatt, std::vector<CBUUID> advertised)
    : CBPeripheral(std::move(identifier)), name_(std::move(name)), gatt_(std::move(gatt)),
      advertised_(std::move(advertised)), printer_(name_.value_or(this->identifier())) {}

CBSimulatedPeripheral::~CBSimulatedPeripheral() = default;

// Only the print service is advertised, so a scan filtered on 0x180A does not find the printer
// although discovery lists that service first. Writes to 0x2AF0 are recorded but do not reach the
// printer.
std::shared_ptr<CBSimulatedPeripheral> CBSimulatedPeripheral::printer(const std::string& name) {
    const CBUUID service = CBUUID::UUIDWith16Bits(kThermalPrinterServiceUUID);
    std::vector<CBSimulatedService> gatt = {
        {CBUUID::UUIDWith16Bits(0x180A), {CBUUID::UUIDWith16Bits(0x2A29), CBUUID::UUIDWith16Bits(0x2A24)}},
        {service, {CBUUID::UUIDWith16Bits(kThermalPrinterWriteCharacteristicUUID), CBUUID::UUIDWith16Bits(0x2AF0)}},
    };
    return device(CBNameBasedIdentifier("simulated-printer:" + name), name, std::move(gatt), {service});
}

std::shared_ptr<CBSimulatedPeripheral> CBSimulatedPeripheral::device(std::string identifier,
                                                                     std::optional<std::string> name,
                                                                     std::vector<CBSimulatedService> gatt,
                                                                     std::vector<CBUUID> advertised) {
    // The constructor is private, so make_shared cannot call it. The object must be owned by a
    // shared_ptr from the start, because the methods below use weak_from_this() and
    // shared_from_this().
    return std::shared_ptr<CBSimulatedPeripheral>(
        new CBSimulatedPeripheral(std::move(identifier), std::move(name), std::move(gatt), std::move(advertised)));
}

// No list means every service in the table, while an empty list matches none; the delegate is
// called in both cases.
void CBSimulatedPeripheral::discoverServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs) {
    if (state_ != CBPeripheralState::Connected) return;
    std::weak_ptr<CBPeripheral> weak = weak_from_this();
    RunLoop::main().after(CBSimulatedWorld::shared().delays().services, [weak, serviceUUIDs] {
        auto self = std::static_pointer_cast<CBSimulatedPeripheral>(weak.lock());
        // The connection may have ended during the delay; the discovery then ends without a
        // delegate call.
        if (!self || self->state_ != CBPeripheralState::Connected) return;
        // Each discovery builds new CBService objects in place of the old ones, so clients should
        // take them from services_ again instead of keeping earlier pointers.
        self->services_.clear();
        for (const auto& s : self->gatt_)
            if (!serviceUUIDs || contains(*serviceUUIDs, s.uuid))
                self->services_.push_back(std::make_shared<CBService>(s.uuid, weak));
        if (auto d = self->delegate()) d->peripheralDidDiscoverServices(self, nullptr);
    });
}

void CBSimulatedPeripheral::discoverCharacteristics(const std::optional<std::vector<CBUUID>>& characteristicUUIDs,
                                                    const std::shared_ptr<CBService>& service) {
    if (state_ != CBPeripheralState::Connected || !service) return;
    std::weak_ptr<CBPeripheral> weak = weak_from_this();
    std::weak_ptr<CBService> weakService = service;
    RunLoop::main().after(CBSimulatedWorld::shared().delays().characteristics, [weak, weakService,
                                                                                characteristicUUIDs] {
        auto self = std::static_pointer_cast<CBSimulatedPeripheral>(weak.lock());
        auto service = weakService.lock();
        // The service is held weakly: if a new service discovery replaced it and nobody else kept
        // it, there is nothing left to fill and no answer is sent.
        if (!self || !service || self->state_ != CBPeripheralState::Connected) return;
        std::vector<std::shared_ptr<CBCharacteristic>> list;
        for (const auto& s : self->gatt_) {
            if (!(s.uuid == service->UUID())) continue;
            for (const auto& c : s.characteristics)
                if (!characteristicUUIDs || contains(*characteristicUUIDs, c))
                    list.push_back(std::make_shared<CBCharacteristic>(c, weakService));
            break;
        }
        // The list replaces the earlier one and may be empty, when the filter matches nothing or
        // the table has no such service. The delegate still hears a result without an error.
        service->setCharacteristics(std::move(list));
        if (auto d = self->delegate()) d->peripheralDidDiscoverCharacteristicsForService(self, service, nullptr);
    });
}

// The value is recorded and printed before this returns; only the response waits. A write without
// response gets no delegate call, and one made while not connected is not even recorded.
void CBSimulatedPeripheral::writeValue(const Bytes& value, const std::shared_ptr<CBCharacteristic>& characteristic,
                                       CBCharacteristicWriteType type) {
    if (state_ != CBPeripheralState::Connected || !characteristic) return;
    const bool withResponse = type == CBCharacteristicWriteType::WithResponse;
    writes_.push_back({value, characteristic->UUID().UUIDString(), RunLoop::main().now(), withResponse});
    if (characteristic->UUID() == CBUUID::UUIDWith16Bits(kThermalPrinterWriteCharacteristicUUID))
        printer_.receive(value);
    if (withResponse) {
        std::weak_ptr<CBPeripheral> weak = weak_from_this();
        std::weak_ptr<CBCharacteristic> weakCharacteristic = characteristic;
        RunLoop::main().after(CBSimulatedWorld::shared().delays().writeResponse, [weak, weakCharacteristic] {
            auto self = std::static_pointer_cast<CBSimulatedPeripheral>(weak.lock());
            if (!self) return;
            // A response lost with the connection is reported as such.
            auto error = self->state_ == CBPeripheralState::Connected ? nullptr : cbError(CBErrorNotConnected);
            if (auto d = self->delegate())
                d->peripheralDidWriteValueForCharacteristic(self, weakCharacteristic.lock(), error);
        });
    }
    // Counts down the writes left before a planned drop; zero or a negative number means none is
    // planned. With dropAfterWrites(2) the first write leaves 1, the second reaches 0 and drops.
    // That second value has already been printed, but its response, scheduled above, finds the
    // state Disconnected and carries CBErrorNotConnected. With the default delays it arrives at
    // 0.01 s, before the disconnect call at 0.1 s.
    if (dropAfter_ > 0 && --dropAfter_ == 0) {
        dropAfter_ = -1;
        drop(CBErrorConnectionTimeout);
    }
}

// Setting the same value again does nothing, so centrals are told only about real changes. On
// return to range every living central gets the chance to report the peripheral to its scan and to
// resume a connect that was waiting.
void CBSimulatedPeripheral::setInRange(bool inRange) {
    if (inRange_ == inRange) return;
    inRange_ = inRange;
    auto self = std::static_pointer_cast<CBSimulatedPeripheral>(shared_from_this());
    if (!inRange) {
        drop(CBErrorConnectionTimeout);
    } else {
        for (const auto& central : CBSimulatedWorld::shared().centrals()) central->peripheralAppeared(self);
    }
}

// The state changes at once, so later writes and discoveries are refused from here on, while the
// delegate hears of the loss only after the delay in peripheralLost().
void CBSimulatedPeripheral::drop(long errorCode) {
    const bool wasConnected = state_ == CBPeripheralState::Connected;
    if (state_ == CBPeripheralState::Disconnected) return;
    if (state_ == CBPeripheralState::Connecting) return;   // a pending connect just waits
    state_ = CBPeripheralState::Disconnected;
    printer_.finishJob();
    if (wasConnected)
        if (auto central = central_.lock())
            central->peripheralLost(std::static_pointer_cast<CBSimulatedPeripheral>(shared_from_this()), errorCode);
}

// --- centrals -----------------------------------------------------------------

void CBSimulatedCentralManager::scanForPeripheralsWithServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs,
                                                               const Json& options) {
    // A new central is still in state Unknown, so a scan started before its first state update is
    // ignored. Clients should start scanning from centralManagerDidUpdateState.
    if (state_ != CBManagerState::PoweredOn) return;
    filter_ = serviceUUIDs;
    allowDuplicates_ = options.is_object() && options.value(CBCentralManagerScanOptionAllowDuplicatesKey, false);
    // Forgetting the reported identifiers lets a new scan find the same peripherals again, even
    // when duplicates are not allowed.
    reported_.clear();
    scanning_ = true;
    ++scanGeneration_;
    for (const auto& p : CBSimulatedWorld::shared().peripherals()) report(p);
}

void CBSimulatedCentralManager::stopScan() {
    scanning_ = false;
    ++scanGeneration_;
}

// One advertised service in common is enough. An empty filter matches everything here, unlike the
// empty list in discoverServices().
bool CBSimulatedCentralManager::matchesFilter(const CBSimulatedPeripheral& peripheral) const {
    if (!filter_ || filter_->empty()) return true;
    for (const auto& uuid : *filter_)
        if (contains(peripheral.advertisedServices(), uuid)) return true;
    return false;
}

void CBSimulatedCentralManager::report(const std::shared_ptr<CBSimulatedPeripheral>& peripheral) {
    if (!scanning_ || !peripheral->inRange() || !matchesFilter(*peripheral)) return;
    const auto& id = peripheral->identifier();
    if (!allowDuplicates_ && std::find(reported_.begin(), reported_.end(), id) != reported_.end()) return;
    // Noted when the report is scheduled, not when it is delivered, so a second call within the
    // delay does not queue a duplicate.
    reported_.push_back(id);
    std::weak_ptr<CBCentralManager> weak = weak_from_this();
    std::weak_ptr<CBSimulatedPeripheral> weakPeripheral = peripheral;
    const int generation = scanGeneration_;
    RunLoop::main().after(CBSimulatedWorld::shared().delays().discovery, [weak, weakPeripheral, generation] {
        auto self = std::static_pointer_cast<CBSimulatedCentralManager>(weak.lock());
        auto p = weakPeripheral.lock();
        // The generation tells scans apart where scanning_ cannot. A first scan has generation 1,
        // stopping makes it 2 and a new scan 3; a report left from the first finds scanning_ true
        // again but 1 is not 3, so it is dropped. The check of scanning_ is still needed, because
        // a radio that goes off ends the scan without changing the generation.
        if (!self || !p || !self->scanning_ || self->scanGeneration_ != generation || !p->inRange()) return;
        Json advertisement = Json::object();
        if (p->name()) advertisement[CBAdvertisementDataLocalNameKey] = *p->name();
        Json services = Json::array();
        for (const auto& uuid : p->advertisedServices()) services.push_back(uuid.UUIDString());
        advertisement[CBAdvertisementDataServiceUUIDsKey] = services;
        if (auto d = self->delegate()) d->centralManagerDidDiscoverPeripheral(self, p, advertisement, p->RSSI());
    });
}

void CBSimulatedCentralManager::connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral, const Json&) {
    auto p = std::dynamic_pointer_cast<CBSimulatedPeripheral>(peripheral);
    // The cast gives null for a peripheral that is not a simulated one, and such a request is
    // ignored.
    if (!p || state_ != CBManagerState::PoweredOn) return;
    if (p->state() == CBPeripheralState::Connected || p->state() == CBPeripheralState::Connecting) return;
    p->setState(CBPeripheralState::Connecting);
    // Remembered so that drop() knows whom to tell and peripheralAppeared() resumes the connect
    // only for the central that asked.
    p->setCentral(std::static_pointer_cast<CBSimulatedCentralManager>(shared_from_this()));
    // Out of range the peripheral just stays Connecting, with no timeout, until it comes back or
    // the connect is cancelled.
    if (p->inRange()) finishConnect(p);
}

void CBSimulatedCentralManager::finishConnect(const std::shared_ptr<CBSimulatedPeripheral>& peripheral) {
    std::weak_ptr<CBCentralManager> weak = weak_from_this();
    std::weak_ptr<CBSimulatedPeripheral> weakPeripheral = peripheral;
    RunLoop::main().after(CBSimulatedWorld::shared().delays().connect, [weak, weakPeripheral] {
        auto self = std::static_pointer_cast<CBSimulatedCentralManager>(weak.lock());
        auto p = weakPeripheral.lock();
        // A cancel or a radio switched off has set the state to Disconnected meanwhile. If the
        // peripheral left and came back within the delay, two of these closures are pending: the
        // first makes it Connected and the second stops here.
        if (!self || !p || p->state() != CBPeripheralState::Connecting || p->central() != self) return;
        if (!p->inRange()) return;   // waits until it comes back
        if (p->refusesConnections()) {
            p->setState(CBPeripheralState::Disconnected);
            if (auto d = self->delegate()) d->centralManagerDidFailToConnectPeripheral(self, p, cbError(CBErrorConnectionFailed));
            return;
        }
        p->setState(CBPeripheralState::Connected);
        if (auto d = self->delegate()) d->centralManagerDidConnectPeripheral(self, p);
    });
}

// Also ends a connect that is still pending. The state changes at once, and the later disconnect
// call has no error, which tells a requested disconnect from a lost connection.
void CBSimulatedCentralManager::cancelPeripheralConnection(const std::shared_ptr<CBPeripheral>& peripheral) {
    auto p = std::dynamic_pointer_cast<CBSimulatedPeripheral>(peripheral);
    if (!p || p->state() == CBPeripheralState::Disconnected) return;
    p->setState(CBPeripheralState::Disconnected);
    p->printerDevice().finishJob();
    std::weak_ptr<CBCentralManager> weak = weak_from_this();
    std::weak_ptr<CBSimulatedPeripheral> weakPeripheral = p;
    RunLoop::main().after(CBSimulatedWorld::shared().delays().connect, [weak, weakPeripheral] {
        auto self = std::static_pointer_cast<CBSimulatedCentralManager>(weak.lock());
        auto p = weakPeripheral.lock();
        if (!self || !p) return;
        if (auto d = self->delegate()) d->centralManagerDidDisconnectPeripheral(self, p, nullptr);
    });
}

void CBSimulatedCentralManager::radioChanged(CBManagerState state) {
    std::weak_ptr<CBCentralManager> weak = weak_from_this();
    RunLoop::main().after(CBSimulatedWorld::shared().delays().state, [weak, state] {
        auto self = std::static_pointer_cast<CBSimulatedCentralManager>(weak.lock());
        if (!self) return;
        // The radio may have changed again meanwhile: the last word counts.
        if (state != CBSimulatedWorld::shared().radioState()) return;
        // The scan does not resume when the radio returns; the client has to start it again.
        if (state != CBManagerState::PoweredOn) self->scanning_ = false;
        // Only a real change is announced. If the radio goes off and on before the closures run,
        // the first is out of date and the second matches the known state, so the delegate hears
        // nothing.
        if (self->state_ == state) return;
        self->state_ = state;
        if (auto d = self->delegate()) d->centralManagerDidUpdateState(self);
    });
}

// Called for a peripheral that was just added as well as for one back in range, so a running scan
// finds newcomers too.
void CBSimulatedCentralManager::peripheralAppeared(const std::shared_ptr<CBSimulatedPeripheral>& peripheral) {
    if (state_ != CBManagerState::PoweredOn) return;
    report(peripheral);
    if (peripheral->state() == CBPeripheralState::Connecting && peripheral->central().get() == this)
        finishConnect(peripheral);
}

void CBSimulatedCentralManager::peripheralLost(const std::shared_ptr<CBSimulatedPeripheral>& peripheral,
                                               long errorCode) {
    std::weak_ptr<CBCentralManager> weak = weak_from_this();
    std::weak_ptr<CBSimulatedPeripheral> weakPeripheral = peripheral;
    RunLoop::main().after(CBSimulatedWorld::shared().delays().connect, [weak, weakPeripheral, errorCode] {
        auto self = std::static_pointer_cast<CBSimulatedCentralManager>(weak.lock());
        auto p = weakPeripheral.lock();
        if (!self || !p) return;
        if (auto d = self->delegate()) d->centralManagerDidDisconnectPeripheral(self, p, cbError(errorCode));
    });
}

// --- the world ----------------------------------------------------------------

CBSimulatedWorld& CBSimulatedWorld::shared() {
    static CBSimulatedWorld world;
    return world;
}

// Peripherals are cut off immediately, pending connects included, while each central's own state
// follows when its scheduled closure runs.
void CBSimulatedWorld::setRadioState(CBManagerState state) {
    radio_ = state;
    if (state != CBManagerState::PoweredOn) {
        for (const auto& p : peripherals_) {
            p->setState(CBPeripheralState::Disconnected);
            p->printerDevice().finishJob();
        }
    }
    for (const auto& central : centrals()) central->radioChanged(state);
}

// Identifiers stay unique: a second peripheral with a known identifier is ignored, as is null. The
// folder is set before the centrals hear of the newcomer.
void CBSimulatedWorld::addPeripheral(const std::shared_ptr<CBSimulatedPeripheral>& peripheral) {
    if (!peripheral || this->peripheral(peripheral->identifier())) return;
    peripheral->printerDevice().setTicketsFolder(ticketsFolder_);
    peripherals_.push_back(peripheral);
    for (const auto& central : centrals()) central->peripheralAppeared(peripheral);
}

std::shared_ptr<CBSimulatedPeripheral> CBSimulatedWorld::addPrinter(const std::string& name) {
    auto printer = CBSimulatedPeripheral::printer(name);
    // The identifier is made from the name, so asking for the same name twice returns the first
    // printer and discards the new object.
    if (auto existing = peripheral(printer->identifier())) return existing;
    addPeripheral(printer);
    return printer;
}

void CBSimulatedWorld::removeAllPeripherals() {
    for (const auto& p : peripherals_) p->drop(CBErrorPeripheralDisconnected);
    peripherals_.clear();
}

std::shared_ptr<CBSimulatedPeripheral> CBSimulatedWorld::peripheral(const std::string& identifier) const {
    for (const auto& p : peripherals_)
        if (p->identifier() == identifier) return p;
    return nullptr;
}

void CBSimulatedWorld::setTicketsFolder(std::optional<std::filesystem::path> folder) {
    ticketsFolder_ = std::move(folder);
    for (const auto& p : peripherals_) p->printerDevice().setTicketsFolder(ticketsFolder_);
}

void CBSimulatedWorld::populateFromSettings() {
    if (populated_) return;
    // Set even if the setting turns out to be empty, so the setting is looked at once.
    populated_ = true;
    addPrintersFromSettings();
}

void CBSimulatedWorld::addPrintersFromSettings() {
    const std::string names = BuildSettings::simulatedPrinters();
    if (names.empty()) return;
    setTicketsFolder(DataDirectory::path() / "printer-tickets");
    std::size_t start = 0;
    // For "A, B" (size 4) the first name ends at 1 and the next start is 2; no comma follows, so
    // end becomes 4, " B" is trimmed to "B", and start 5 ends the loop. Empty names, as after a
    // trailing comma, are skipped.
    while (start <= names.size()) {
        std::size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty()) addPrinter(name);
        start = end + 1;
    }
}

// The caller must keep the returned pointer, since the world holds it only weakly. The first state
// comes later on the run loop, so a delegate set right after this call still hears it.
std::shared_ptr<CBSimulatedCentralManager> CBSimulatedWorld::makeCentral() {
    auto central = std::shared_ptr<CBSimulatedCentralManager>(new CBSimulatedCentralManager());
    std::erase_if(centrals_, [](const auto& weak) { return weak.expired(); });
    centrals_.push_back(central);
    central->radioChanged(radio_);
    return central;
}

// Returns owning pointers, so a central stays alive while a caller goes through the list.
std::vector<std::shared_ptr<CBSimulatedCentralManager>> CBSimulatedWorld::centrals() const {
    std::vector<std::shared_ptr<CBSimulatedCentralManager>> list;
    for (const auto& weak : centrals_)
        if (auto c = weak.lock()) list.push_back(c);
    return list;
}

void CBSimulatedWorld::resetForTesting() {
    // Peripherals are let go without drop(), so no disconnect is reported.
    peripherals_.clear();
    centrals_.clear();
    delays_ = Delays{};
    radio_ = CBManagerState::PoweredOn;
    ticketsFolder_.reset();
    populated_ = true;
}
