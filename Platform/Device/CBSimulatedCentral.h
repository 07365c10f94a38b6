#pragma once
// The simulated Bluetooth world: a radio that can be switched off, and
// peripherals (thermal printers by default) that advertise, come into and go
// out of range, accept or refuse connections, and can drop in the middle of a
// write. Centrals made while the simulated backend is chosen see it.
//
// Every answer comes later on the main run loop, after the delay set for its
// kind (on the loop's clock, so tests move it with advance()). A peripheral
// takes each written value the moment it is written (the bytes are in the
// air); its write response follows after the write-response delay.
//
// The program fills it from the setting "simulatedPrinters"
// ($MERCHANT_SIMULATED_PRINTERS): one printer per comma-separated name, whose
// tickets are saved under <data directory>/printer-tickets/<name>/.

#include "Platform/Device/CoreBluetooth.h"
#include "Platform/Device/SimulatedThermalPrinter.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBSimulatedCentralManager;

// The GATT table of a simulated peripheral: services in discovery order, each
// with its characteristics.
struct CBSimulatedService {
    CBUUID uuid;
    std::vector<CBUUID> characteristics;
};

class CBSimulatedPeripheral : public CBPeripheral {
public:
    // A printer with the service 0x18F0 and its write characteristic 0x2AF1
    // (after a device-information service 0x180A); its UUID text is made from
    // its name, so it is the same in every run.
    static std::shared_ptr<CBSimulatedPeripheral> printer(const std::string& name);
    // Any device; `advertised` are the services it advertises.
    static std::shared_ptr<CBSimulatedPeripheral> device(std::string identifier, std::optional<std::string> name,
                                                         std::vector<CBSimulatedService> gatt,
                                                         std::vector<CBUUID> advertised);
    ~CBSimulatedPeripheral() override;

    std::optional<std::string> name() const override { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    CBPeripheralState state() const override { return state_; }

    void discoverServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs) override;
    void discoverCharacteristics(const std::optional<std::vector<CBUUID>>& characteristicUUIDs,
                                 const std::shared_ptr<CBService>& service) override;
    void writeValue(const Bytes& value, const std::shared_ptr<CBCharacteristic>& characteristic,
                    CBCharacteristicWriteType type) override;

    // --- the device's side ---------------------------------------------
    const std::vector<CBUUID>& advertisedServices() const { return advertised_; }
    int RSSI() const { return rssi_; }
    void setRSSI(int rssi) { rssi_ = rssi; }

    // Out of range: scans do not see it, a pending connect waits, and a
    // connection is lost (the central hears a disconnect with an error).
    bool inRange() const { return inRange_; }
    void setInRange(bool inRange);
    // Connection attempts fail (the central hears a failure).
    void setRefusesConnections(bool refuses) { refuses_ = refuses; }
    bool refusesConnections() const { return refuses_; }
    // The connection drops right after `writes` more values have arrived.
    void dropAfterWrites(int writes) { dropAfter_ = writes; }

    struct ReceivedWrite {
        Bytes value;
        std::string characteristic;   // its UUID text
        double at = 0;                // run loop clock
        bool withResponse = true;
    };
    const std::vector<ReceivedWrite>& receivedWrites() const { return writes_; }
    void clearReceivedWrites() { writes_.clear(); }

    // The printer behind the characteristic 0x2AF1 (every device has one;
    // only printers are written to).
    SimulatedThermalPrinter& printerDevice() { return printer_; }

    // --- used by the simulated central ---------------------------------
    void setState(CBPeripheralState state) { state_ = state; }
    std::shared_ptr<CBSimulatedCentralManager> central() const { return central_.lock(); }
    void setCentral(std::weak_ptr<CBSimulatedCentralManager> central) { central_ = std::move(central); }
    // Loses the connection at once, as a radio drop does.
    void drop(long errorCode);

private:
    CBSimulatedPeripheral(std::string identifier, std::optional<std::string> name,
                          std::vector<CBSimulatedService> gatt, std::vector<CBUUID> advertised);

    std::optional<std::string> name_;
    std::vector<CBSimulatedService> gatt_;
    std::vector<CBUUID> advertised_;
    CBPeripheralState state_ = CBPeripheralState::Disconnected;
    int rssi_ = -55;
    bool inRange_ = true;
    bool refuses_ = false;
    int dropAfter_ = -1;
    std::vector<ReceivedWrite> writes_;
    std::weak_ptr<CBSimulatedCentralManager> central_;
    SimulatedThermalPrinter printer_;
};

class CBSimulatedCentralManager : public CBCentralManager {
public:
    CBManagerState state() const override { return state_; }
    using CBCentralManager::connectPeripheral;
    using CBCentralManager::scanForPeripheralsWithServices;
    void scanForPeripheralsWithServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs,
                                        const Json& options) override;
    void stopScan() override;
    void connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral, const Json& options) override;
    void cancelPeripheralConnection(const std::shared_ptr<CBPeripheral>& peripheral) override;

    // --- used by the world -----------------------------------------------
    void radioChanged(CBManagerState state);
    void peripheralAppeared(const std::shared_ptr<CBSimulatedPeripheral>& peripheral);
    void peripheralLost(const std::shared_ptr<CBSimulatedPeripheral>& peripheral, long errorCode);

private:
    friend class CBSimulatedWorld;
    CBSimulatedCentralManager() = default;
    void report(const std::shared_ptr<CBSimulatedPeripheral>& peripheral);
    bool matchesFilter(const CBSimulatedPeripheral& peripheral) const;
    void finishConnect(const std::shared_ptr<CBSimulatedPeripheral>& peripheral);

    CBManagerState state_ = CBManagerState::Unknown;
    std::optional<std::vector<CBUUID>> filter_;
    bool allowDuplicates_ = false;
    std::vector<std::string> reported_;   // identifiers reported by the current scan
    int scanGeneration_ = 0;
};

class CBSimulatedWorld {
public:
    static CBSimulatedWorld& shared();

    // Delays (seconds of the run loop's clock) before each kind of answer.
    struct Delays {
        double state = 0;
        double discovery = 0.05;
        double connect = 0.1;
        double services = 0.05;
        double characteristics = 0.05;
        double writeResponse = 0.01;
    };
    Delays& delays() { return delays_; }

    // The radio: PoweredOn by default. Any other state drops every
    // connection without a disconnect call (as the phone does) and ends the
    // printers' jobs; each central hears the new state.
    CBManagerState radioState() const { return radio_; }
    void setRadioState(CBManagerState state);
    void setPoweredOn(bool on) { setRadioState(on ? CBManagerState::PoweredOn : CBManagerState::PoweredOff); }

    void addPeripheral(const std::shared_ptr<CBSimulatedPeripheral>& peripheral);
    std::shared_ptr<CBSimulatedPeripheral> addPrinter(const std::string& name);
    void removeAllPeripherals();
    const std::vector<std::shared_ptr<CBSimulatedPeripheral>>& peripherals() const { return peripherals_; }
    std::shared_ptr<CBSimulatedPeripheral> peripheral(const std::string& identifier) const;

    // Where the printers save their tickets (applied to printers added later
    // too); none: kept in memory only.
    void setTicketsFolder(std::optional<std::filesystem::path> folder);
    const std::optional<std::filesystem::path>& ticketsFolder() const { return ticketsFolder_; }

    // Printers named by the setting "simulatedPrinters", saving under
    // <data directory>/printer-tickets; done once, when the first simulated
    // central is made outside tests.
    void populateFromSettings();
    // The same, every time it is called.
    void addPrintersFromSettings();

    std::shared_ptr<CBSimulatedCentralManager> makeCentral();
    std::vector<std::shared_ptr<CBSimulatedCentralManager>> centrals() const;

    // Test-only: no peripherals, radio on, default delays, no folder, no
    // centrals, and populateFromSettings() does nothing.
    void resetForTesting();

private:
    CBSimulatedWorld() = default;
    Delays delays_;
    CBManagerState radio_ = CBManagerState::PoweredOn;
    std::vector<std::shared_ptr<CBSimulatedPeripheral>> peripherals_;
    std::vector<std::weak_ptr<CBSimulatedCentralManager>> centrals_;
    std::optional<std::filesystem::path> ticketsFolder_;
    bool populated_ = false;
};

// The 16-bit UUIDs of the thermal printers.
inline constexpr std::uint16_t kThermalPrinterServiceUUID = 0x18F0;
inline constexpr std::uint16_t kThermalPrinterWriteCharacteristicUUID = 0x2AF1;
