/*
 * Drives Bluetooth Low Energy through Qt behind the CBCentralManager and CBPeripheral interfaces.
 * The central scans, keeps one peripheral object per address, and gives it a fresh Qt controller
 * for each connection attempt. Once connected, the peripheral discovers services, then
 * characteristics, and only then can write. Qt signals update the state at once, while delegate
 * calls are posted to the main queue and dropped if their object has gone. Both classes share the
 * peripheral's state_ and controller_, so any path that ends a link must fail the pending writes
 * and drop the controller.
 */
#include "Platform/Device/CBQtCentralManager.h"

#include "Platform/Device/CBWriteQueue.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QUuid>

#include <algorithm>
#include <map>

// A missing adapter wins over the mode, which is then ignored. Every mode other than powered off
// counts as on, whether or not the host is discoverable.
CBManagerState CBQtStateForAdapter(bool adapterPresent, QBluetoothLocalDevice::HostMode mode) {
    if (!adapterPresent) return CBManagerState::Unsupported;
    return mode == QBluetoothLocalDevice::HostPoweredOff ? CBManagerState::PoweredOff : CBManagerState::PoweredOn;
}

// Upper case gives one spelling per address, so the same device gets the same identifier again.
std::string CBQtPeripheralIdentifier(const QBluetoothAddress& address) {
    return CBNameBasedIdentifier(address.toString().toUpper().toStdString());
}

CBUUID CBUUIDFromQt(const QBluetoothUuid& uuid) {
    // Qt sets ok only when the UUID is built on the Bluetooth base UUID.
    // 0000180f-0000-1000-8000-00805f9b34fb thus becomes the short 180F, while others keep their 16
    // bytes in big-endian order.
    bool ok = false;
    const quint16 shortForm = uuid.toUInt16(&ok);
    if (ok) return CBUUID::UUIDWith16Bits(shortForm);
    const QByteArray bytes = uuid.toRfc4122();
    return CBUUID::UUIDWithData(Bytes(bytes.begin(), bytes.end()));
}

QBluetoothUuid CBUUIDToQt(const CBUUID& uuid) {
    const auto& b = uuid.bytes();
    // Exactly 16 bytes are read, so bytes() must hold the full 128-bit form, also for a UUID made
    // from a short one.
    return QBluetoothUuid(QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(b.data()), 16)));
}

bool qtBluetoothAdapterPresent() {
    // Asked once per process: an adapter plugged in or removed later does not change the answer.
    static const bool present = !QBluetoothLocalDevice::allDevices().isEmpty();
    return present;
}

namespace {

std::shared_ptr<NSError> qtError(long code, const QString& text) {
    return NSError::errorWithDomain(CBErrorDomain, code, text.toStdString());
}

class QtCentral;

// One remote device. It must be owned by a shared_ptr, since its callbacks hold it through
// weak_from_this. The central reads and sets the public state_ and controller_ directly.
class QtPeripheral : public CBPeripheral {
public:
    // The queue calls back into this object: sendNow to transmit a write, finished to report its
    // outcome.
    QtPeripheral(const QBluetoothDeviceInfo& info)
        : CBPeripheral(CBQtPeripheralIdentifier(info.address())), info_(info),
          queue_([this](const CBWriteQueue::Write& w) { return sendNow(w); },
                 [this](const CBWriteQueue::Write& w, const std::shared_ptr<NSError>& e) { finished(w, e); }) {}
    ~QtPeripheral() override { dropController(); }

    std::optional<std::string> name() const override {
        if (info_.name().isEmpty()) return std::nullopt;
        return info_.name().toStdString();
    }
    CBPeripheralState state() const override { return state_; }
    void setInfo(const QBluetoothDeviceInfo& info) { info_ = info; }
    const QBluetoothDeviceInfo& info() const { return info_; }

    // The filter is only remembered here, because Qt discovers all services; servicesFound applies
    // it when the controller signals discoveryFinished.
    void discoverServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs) override {
        if (state_ != CBPeripheralState::Connected || !controller_) return;
        serviceFilter_ = serviceUUIDs;
        controller_->discoverServices();
    }

    // The characteristic filter is not used: all characteristics of the service are reported.
    void discoverCharacteristics(const std::optional<std::vector<CBUUID>>&,
                                 const std::shared_ptr<CBService>& service) override {
        if (state_ != CBPeripheralState::Connected || !controller_ || !service) return;
        const std::string key = service->UUID().UUIDString();
        QLowEnergyService* qs = qtService(key);
        // One Qt service object is made per UUID and connection, and its signals are wired only at
        // that moment. Wiring them on each call would answer a single write several times.
        if (!qs) {
            // The controller is the parent and frees the service object, so the map holds a plain
            // pointer.
            qs = controller_->createServiceObject(CBUUIDToQt(service->UUID()), controller_.get());
            if (!qs) return;
            qServices_[key] = qs;
            std::weak_ptr<CBPeripheral> weak = weak_from_this();
            std::weak_ptr<CBService> weakService = service;
            QObject::connect(qs, &QLowEnergyService::stateChanged, qs,
                             [weak, weakService](QLowEnergyService::ServiceState s) {
                                 if (s != QLowEnergyService::RemoteServiceDiscovered) return;
                                 auto self = std::static_pointer_cast<QtPeripheral>(weak.lock());
                                 if (self) self->characteristicsFound(weakService.lock());
                             });
            // Qt emits this only for writes with response, so writes sent without one never answer
            // the queue.
            QObject::connect(qs, &QLowEnergyService::characteristicWritten, qs,
                             [weak](const QLowEnergyCharacteristic&, const QByteArray&) {
                                 if (auto self = std::static_pointer_cast<QtPeripheral>(weak.lock()))
                                     self->queue_.answered(nullptr);
                             });
            QObject::connect(qs, &QLowEnergyService::errorOccurred, qs,
                             [weak](QLowEnergyService::ServiceError error) {
                                 auto self = std::static_pointer_cast<QtPeripheral>(weak.lock());
                                 if (!self) return;
                                 // Other service errors, such as a failed read, say nothing about
                                 // a write and must not be taken as its answer.
                                 if (error == QLowEnergyService::CharacteristicWriteError ||
                                     error == QLowEnergyService::OperationError)
                                     self->queue_.answered(qtError(CBErrorUnknown, "The write was refused."));
                             });
        }
        // Details already known are reported again without asking the device. If discovery is
        // still running, neither branch applies and the stateChanged handler reports when it ends.
        if (qs->state() == QLowEnergyService::RemoteServiceDiscovered) {
            characteristicsFound(service);
        } else if (qs->state() == QLowEnergyService::RemoteService) {
            qs->discoverDetails();
        }
    }

    void writeValue(const Bytes& value, const std::shared_ptr<CBCharacteristic>& characteristic,
                    CBCharacteristicWriteType type) override {
        if (state_ != CBPeripheralState::Connected || !characteristic) return;
        // Writes with response go through the queue and end in a delegate call. Those without are
        // sent at once, and neither success nor failure is reported.
        if (type == CBCharacteristicWriteType::WithResponse) {
            queue_.push({value, characteristic});
            return;
        }
        CBWriteQueue::Write w{value, characteristic};
        send(w, QLowEnergyService::WriteWithoutResponse);
    }

    // --- the central's side ---------------------------------------------
    CBPeripheralState state_ = CBPeripheralState::Disconnected;
    // Null until the first connection attempt and again after dropController, so it is tested
    // before use.
    std::unique_ptr<QLowEnergyController> controller_;

    // Ends the use of the current controller; calling it without one is harmless.
    void dropController() {
        // The service objects die with the controller, so their pointers are forgotten first.
        qServices_.clear();
        if (controller_) {
            controller_->disconnect();   // no more signals from it
            // This can run inside one of the controller's own signals, where deleting it at once
            // would destroy the sender in mid-emission.
            controller_.release()->deleteLater();
        }
    }

    // The state changes first, so a send tried while the queue is being emptied returns false. A
    // cancelled link passes a null error, but its waiting writes still fail with
    // CBErrorNotConnected.
    void connectionLost(const std::shared_ptr<NSError>& error) {
        state_ = CBPeripheralState::Disconnected;
        queue_.failAll(error ? error : qtError(CBErrorNotConnected, "The device is not connected."));
    }

    // Builds new CBService objects from what the controller found, replacing the earlier list.
    // Without a filter every service passes; with one, only the listed UUIDs do.
    void servicesFound() {
        services_.clear();
        std::weak_ptr<CBPeripheral> weak = weak_from_this();
        for (const QBluetoothUuid& q : controller_->services()) {
            const CBUUID uuid = CBUUIDFromQt(q);
            if (serviceFilter_ && std::find(serviceFilter_->begin(), serviceFilter_->end(), uuid) == serviceFilter_->end())
                continue;
            services_.push_back(std::make_shared<CBService>(uuid, weak));
        }
        MainQueue::async([weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate()) d->peripheralDidDiscoverServices(self, nullptr);
        });
    }

private:
    QLowEnergyService* qtService(const std::string& key) const {
        auto it = qServices_.find(key);
        return it == qServices_.end() ? nullptr : it->second;
    }

    // Reached from the stateChanged signal or directly when the details are already known. The
    // service is null if its owner let it go in the meantime, and then nothing is reported.
    void characteristicsFound(const std::shared_ptr<CBService>& service) {
        if (!service) return;
        QLowEnergyService* qs = qtService(service->UUID().UUIDString());
        if (!qs) return;
        std::vector<std::shared_ptr<CBCharacteristic>> list;
        for (const auto& c : qs->characteristics()) list.push_back(std::make_shared<CBCharacteristic>(CBUUIDFromQt(c.uuid()), service));
        service->setCharacteristics(std::move(list));
        std::weak_ptr<CBPeripheral> weak = weak_from_this();
        // The service is captured strongly so that it survives until the delegate is told; the
        // peripheral is not kept alive by the pending call.
        MainQueue::async([weak, service] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate()) d->peripheralDidDiscoverCharacteristicsForService(self, service, nullptr);
        });
    }

    // True means only that the write was handed to Qt; the outcome comes later by signal. False
    // means nothing was sent: the service is gone or not yet opened by discoverCharacteristics,
    // the link is down, or the characteristic is unknown.
    bool send(const CBWriteQueue::Write& w, QLowEnergyService::WriteMode mode) {
        auto service = w.characteristic->service();
        QLowEnergyService* qs = service ? qtService(service->UUID().UUIDString()) : nullptr;
        if (!qs || state_ != CBPeripheralState::Connected) return false;
        const QLowEnergyCharacteristic c = qs->characteristic(CBUUIDToQt(w.characteristic->UUID()));
        if (!c.isValid()) return false;
        qs->writeCharacteristic(c, QByteArray(reinterpret_cast<const char*>(w.value.data()), qsizetype(w.value.size())),
                                mode);
        return true;
    }
    bool sendNow(const CBWriteQueue::Write& w) { return send(w, QLowEnergyService::WriteWithResponse); }

    void finished(const CBWriteQueue::Write& w, const std::shared_ptr<NSError>& error) {
        std::weak_ptr<CBPeripheral> weak = weak_from_this();
        // Copied out because w is a reference that need not last until the main queue runs the
        // block.
        auto characteristic = w.characteristic;
        MainQueue::async([weak, characteristic, error] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate()) d->peripheralDidWriteValueForCharacteristic(self, characteristic, error);
        });
    }

    // Replaced when a later advertisement carries a name; the identifier stays the one made at
    // construction.
    QBluetoothDeviceInfo info_;
    std::optional<std::vector<CBUUID>> serviceFilter_;
    std::map<std::string, QLowEnergyService*> qServices_;   // owned by the controller
    CBWriteQueue queue_;
};

// The central side: scanning, connecting and following the adapter's state. It must be owned by a
// shared_ptr, and start must follow construction.
class QtCentral : public CBCentralManager {
public:
    QtCentral() {
        agent_.setLowEnergyDiscoveryTimeout(0);   // scan until stopped
        // Capturing this is enough here: agent_ and local_ are members, so their signals end with
        // the central.
        QObject::connect(&agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &agent_,
                         [this](const QBluetoothDeviceInfo& info) { discovered(info); });
        QObject::connect(&agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &agent_,
                         [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { discovered(info); });
        QObject::connect(&local_, &QBluetoothLocalDevice::hostModeStateChanged, &local_,
                         [this](QBluetoothLocalDevice::HostMode) { updateState(); });
    }
    // The first state, like every later one, comes through the delegate.
    void start() {
        // This cannot be done in the constructor, where weak_from_this is still empty because no
        // shared_ptr owns the object yet.
        MainQueue::async([weak = weakSelf()] {
            if (auto self = weak.lock()) static_cast<QtCentral*>(self.get())->updateState();
        });
    }
    ~QtCentral() override { agent_.stop(); }

    CBManagerState state() const override { return state_; }

    using CBCentralManager::connectPeripheral;
    using CBCentralManager::scanForPeripheralsWithServices;
    void scanForPeripheralsWithServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs,
                                        const Json& options) override {
        // A scan asked for before the radio is on is dropped, not remembered; callers wait for the
        // state update.
        if (state_ != CBManagerState::PoweredOn) return;
        filter_ = serviceUUIDs;
        allowDuplicates_ = options.is_object() && options.value(CBCentralManagerScanOptionAllowDuplicatesKey, false);
        // Each scan reports devices afresh, even those seen in an earlier one. known_ is kept, so
        // they come back as the same peripheral objects.
        reported_.clear();
        scanning_ = true;
        // During a running scan only the filter and options change; the agent carries on.
        if (!agent_.isActive()) agent_.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    void stopScan() override {
        // The flag makes discovered ignore signals that still arrive while the agent is stopping.
        scanning_ = false;
        agent_.stop();
    }

    void connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral, const Json&) override {
        // Peripherals of another implementation give null and are ignored, as are those already
        // connecting, connected or disconnecting.
        auto p = std::dynamic_pointer_cast<QtPeripheral>(peripheral);
        if (!p || state_ != CBManagerState::PoweredOn || p->state_ != CBPeripheralState::Disconnected) return;
        p->dropController();
        p->controller_.reset(QLowEnergyController::createCentral(p->info()));
        p->state_ = CBPeripheralState::Connecting;
        QLowEnergyController* c = p->controller_.get();
        // The peripheral owns the controller, which holds these handlers, so a strong capture
        // would form a cycle. With c as context, the connections also end when the controller is
        // deleted.
        std::weak_ptr<CBPeripheral> weakP = p;
        auto weakC = weakSelf();
        QObject::connect(c, &QLowEnergyController::connected, c, [weakP, weakC] {
            auto p = std::static_pointer_cast<QtPeripheral>(weakP.lock());
            if (!p) return;
            p->state_ = CBPeripheralState::Connected;
            // The strong p keeps the peripheral alive until the delegate has heard of it.
            deliver(weakC, [p](const std::shared_ptr<CBCentralManager>& self, CBCentralManagerDelegate& d) {
                d.centralManagerDidConnectPeripheral(self, p);
            });
        });
        QObject::connect(c, &QLowEnergyController::discoveryFinished, c, [weakP] {
            if (auto p = std::static_pointer_cast<QtPeripheral>(weakP.lock())) p->servicesFound();
        });
        QObject::connect(c, &QLowEnergyController::disconnected, c, [weakP, weakC] {
            auto p = std::static_pointer_cast<QtPeripheral>(weakP.lock());
            if (!p) return;
            // Read before connectionLost overwrites the state. Connected gives a disconnect with
            // an error, Disconnecting a disconnect with a null error, and Connecting a failed
            // connection.
            const bool wasConnected = p->state_ == CBPeripheralState::Connected;
            const bool wasCancelled = p->state_ == CBPeripheralState::Disconnecting;
            auto error = wasCancelled ? nullptr : qtError(CBErrorPeripheralDisconnected, "The device has disconnected.");
            p->connectionLost(error);
            p->dropController();
            deliver(weakC, [p, error, wasConnected, wasCancelled](const std::shared_ptr<CBCentralManager>& self,
                                                                   CBCentralManagerDelegate& d) {
                if (wasConnected || wasCancelled) d.centralManagerDidDisconnectPeripheral(self, p, error);
                else d.centralManagerDidFailToConnectPeripheral(self, p, error);
            });
        });
        QObject::connect(c, &QLowEnergyController::errorOccurred, c, [weakP, weakC](QLowEnergyController::Error e) {
            auto p = std::static_pointer_cast<QtPeripheral>(weakP.lock());
            if (!p || e == QLowEnergyController::NoError) return;
            if (p->state_ != CBPeripheralState::Connecting) return;   // a connected link reports through disconnected
            // The text is taken while the controller is still held; dropController below lets go
            // of it.
            auto error = qtError(CBErrorConnectionFailed, p->controller_ ? p->controller_->errorString() : QString());
            p->connectionLost(error);
            p->dropController();
            deliver(weakC, [p, error](const std::shared_ptr<CBCentralManager>& self, CBCentralManagerDelegate& d) {
                d.centralManagerDidFailToConnectPeripheral(self, p, error);
            });
        });
        // Comes last, so that no signal can fire before its handler is in place.
        c->connectToDevice();
    }

    void cancelPeripheralConnection(const std::shared_ptr<CBPeripheral>& peripheral) override {
        auto p = std::dynamic_pointer_cast<QtPeripheral>(peripheral);
        if (!p || !p->controller_ || p->state_ == CBPeripheralState::Disconnected) return;
        // Set before the call so that the disconnected handler sees a requested end and reports no
        // error. This also holds for an attempt cancelled while still connecting.
        p->state_ = CBPeripheralState::Disconnecting;
        p->controller_->disconnectFromDevice();
    }

private:
    using Call = std::function<void(const std::shared_ptr<CBCentralManager>&, CBCentralManagerDelegate&)>;
    std::weak_ptr<CBCentralManager> weakSelf() { return weak_from_this(); }

    // Posts a delegate call to the main queue. The delegate is looked up when the block runs, so
    // one set or replaced in between is the one called; without a delegate the call is dropped.
    static void deliver(const std::weak_ptr<CBCentralManager>& weak, Call call) {
        MainQueue::async([weak, call] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate()) call(self, *d);
        });
    }

    void updateState() {
        const bool present = local_.isValid();
        const CBManagerState s = CBQtStateForAdapter(present, present ? local_.hostMode() : QBluetoothLocalDevice::HostPoweredOff);
        // Several modes map to one state: going from connectable to discoverable stays PoweredOn
        // and is not reported. The first call always gets through, since state_ starts as Unknown
        // and the mapping never returns that.
        if (s == state_) return;
        state_ = s;
        if (s != CBManagerState::PoweredOn) {
            // The scan does not resume when the radio comes back; the caller must start it again.
            stopScan();
            // The links went down with the radio; the phone tells no one
            // but the state.
            for (auto& [address, p] : known_) {
                if (p->state_ == CBPeripheralState::Disconnected) continue;
                p->connectionLost(qtError(CBErrorNotConnected, "Bluetooth was turned off."));
                // Dropping the controller cuts its signals, so the disconnected handler does not
                // run and the delegate gets no separate disconnect call.
                p->dropController();
            }
        }
        deliver(weakSelf(), [](const std::shared_ptr<CBCentralManager>& self, CBCentralManagerDelegate& d) {
            d.centralManagerDidUpdateState(self);
        });
    }

    // Handles both new and updated devices. It runs on each advertisement Qt passes on, so the
    // checks below decide what reaches the delegate.
    void discovered(const QBluetoothDeviceInfo& info) {
        if (!scanning_ || !(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
        std::vector<CBUUID> advertised;
        for (const auto& q : info.serviceUuids()) advertised.push_back(CBUUIDFromQt(q));
        // A missing or empty filter lets every device through. Otherwise one advertised service
        // from the list is enough.
        if (filter_ && !filter_->empty()) {
            const bool match = std::any_of(filter_->begin(), filter_->end(), [&](const CBUUID& u) {
                return std::find(advertised.begin(), advertised.end(), u) != advertised.end();
            });
            if (!match) return;
        }
        const std::string key = info.address().toString().toUpper().toStdString();
        auto& p = known_[key];
        // A known device keeps its object, so a connection or delegate on it survives. A nameless
        // update is skipped so that it does not wipe a name already learned.
        if (!p) p = std::make_shared<QtPeripheral>(info);
        else if (!info.name().isEmpty()) p->setInfo(info);
        // Checked after the update above, so a device already reported in this scan still gets its
        // newer info.
        if (!allowDuplicates_ && std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
        reported_.push_back(key);
        Json advertisement = Json::object();
        if (!info.name().isEmpty()) advertisement[CBAdvertisementDataLocalNameKey] = info.name().toStdString();
        Json services = Json::array();
        for (const auto& u : advertised) services.push_back(u.UUIDString());
        advertisement[CBAdvertisementDataServiceUUIDsKey] = services;
        const int rssi = info.rssi();
        // p refers to the map's slot; the copy gives the posted call its own share of the
        // peripheral.
        std::shared_ptr<CBPeripheral> peripheral = p;
        deliver(weakSelf(), [peripheral, advertisement, rssi](const std::shared_ptr<CBCentralManager>& self,
                                                              CBCentralManagerDelegate& d) {
            d.centralManagerDidDiscoverPeripheral(self, peripheral, advertisement, rssi);
        });
    }

    QBluetoothLocalDevice local_;
    QBluetoothDeviceDiscoveryAgent agent_;
    CBManagerState state_ = CBManagerState::Unknown;
    std::optional<std::vector<CBUUID>> filter_;
    bool allowDuplicates_ = false;
    // Addresses already reported in the current scan.
    std::vector<std::string> reported_;
    // Keyed by upper-case address. Entries are not removed, so a peripheral lives at least as long
    // as the central.
    std::map<std::string, std::shared_ptr<QtPeripheral>> known_;
};

} // namespace

// start comes after make_shared because it needs the finished shared_ptr. The first state arrives
// through the main queue, which leaves the caller time to set a delegate.
std::shared_ptr<CBCentralManager> makeQtCentralManager() {
    auto central = std::make_shared<QtCentral>();
    central->start();
    return central;
}
