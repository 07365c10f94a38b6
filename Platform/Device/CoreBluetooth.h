#pragma once
// The Bluetooth LE central role, shaped like the phone's: a central manager
// that scans, connects and cancels connections, and peripherals whose
// services and characteristics are discovered and written to with response.
//
// Two backends sit behind these classes, chosen by the setting
// "bluetoothBackend" ($MERCHANT_BLUETOOTH, see BuildSettings.h): the machine's
// adapter through Qt Bluetooth (BlueZ), and a simulated central whose
// peripherals are thermal printers that keep what they print
// (CBSimulatedCentral.h). "auto" takes the adapter when the machine has one.
//
// Every delegate call arrives on the main run loop, never inside the call
// that caused it. Delegates are held weakly. Main thread only.

#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class CBManagerState : int {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

enum class CBPeripheralState : int {
    Disconnected = 0,
    Connecting = 1,
    Connected = 2,
    Disconnecting = 3,
};

enum class CBCharacteristicWriteType : int {
    WithResponse = 0,
    WithoutResponse = 1,
};

// Keys of the advertisement data and scan options.
inline const std::string CBAdvertisementDataLocalNameKey = "kCBAdvDataLocalName";
inline const std::string CBAdvertisementDataServiceUUIDsKey = "kCBAdvDataServiceUUIDs";
inline const std::string CBCentralManagerScanOptionAllowDuplicatesKey = "kCBScanOptionAllowDuplicates";

// Errors of the central and its peripherals.
inline const std::string CBErrorDomain = "CBErrorDomain";
enum CBErrorCode : long {
    CBErrorUnknown = 0,
    CBErrorInvalidParameters = 1,
    CBErrorNotConnected = 3,
    CBErrorConnectionTimeout = 6,
    CBErrorPeripheralDisconnected = 7,
    CBErrorConnectionFailed = 10,
};

// A Bluetooth UUID: 16-bit ones are the Bluetooth base UUID with the two bytes
// in place, and read as four upper-case hex digits; every other as the
// canonical 36-character upper-case form.
class CBUUID {
public:
    CBUUID() = default;
    // 2 bytes (16-bit, big-endian), 4 bytes (32-bit) or 16 bytes (128-bit);
    // any other length gives the empty UUID.
    static CBUUID UUIDWithData(const Bytes& data);
    static CBUUID UUIDWith16Bits(std::uint16_t value);
    // "2AF1", "0000xxxx-...", or any canonical form; a text that is none of
    // these gives the empty UUID.
    static CBUUID UUIDWithString(const std::string& text);

    bool isEmpty() const { return empty_; }
    std::string UUIDString() const;
    // The 16 bytes of the full form.
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    bool operator==(const CBUUID& other) const { return empty_ == other.empty_ && bytes_ == other.bytes_; }

private:
    bool empty_ = true;
    std::array<std::uint8_t, 16> bytes_{};
};

class CBPeripheral;
class CBService;

class CBCharacteristic {
public:
    CBCharacteristic(CBUUID uuid, std::weak_ptr<CBService> service) : uuid_(std::move(uuid)), service_(std::move(service)) {}
    const CBUUID& UUID() const { return uuid_; }
    std::shared_ptr<CBService> service() const { return service_.lock(); }
    // The last value read or notified.
    const Bytes& value() const { return value_; }
    void setValue(Bytes value) { value_ = std::move(value); }

private:
    CBUUID uuid_;
    std::weak_ptr<CBService> service_;
    Bytes value_;
};

class CBService {
public:
    CBService(CBUUID uuid, std::weak_ptr<CBPeripheral> peripheral)
        : uuid_(std::move(uuid)), peripheral_(std::move(peripheral)) {}
    const CBUUID& UUID() const { return uuid_; }
    std::shared_ptr<CBPeripheral> peripheral() const { return peripheral_.lock(); }
    // Empty until the characteristics have been discovered.
    const std::vector<std::shared_ptr<CBCharacteristic>>& characteristics() const { return characteristics_; }
    void setCharacteristics(std::vector<std::shared_ptr<CBCharacteristic>> list) { characteristics_ = std::move(list); }

private:
    CBUUID uuid_;
    std::weak_ptr<CBPeripheral> peripheral_;
    std::vector<std::shared_ptr<CBCharacteristic>> characteristics_;
};

class CBPeripheralDelegate {
public:
    virtual ~CBPeripheralDelegate() = default;
    virtual void peripheralDidDiscoverServices(const std::shared_ptr<CBPeripheral>&, const std::shared_ptr<NSError>&) {}
    virtual void peripheralDidDiscoverCharacteristicsForService(const std::shared_ptr<CBPeripheral>&,
                                                                const std::shared_ptr<CBService>&,
                                                                const std::shared_ptr<NSError>&) {}
    virtual void peripheralDidUpdateValueForCharacteristic(const std::shared_ptr<CBPeripheral>&,
                                                           const std::shared_ptr<CBCharacteristic>&,
                                                           const std::shared_ptr<NSError>&) {}
    virtual void peripheralDidUpdateNotificationStateForCharacteristic(const std::shared_ptr<CBPeripheral>&,
                                                                       const std::shared_ptr<CBCharacteristic>&,
                                                                       const std::shared_ptr<NSError>&) {}
    virtual void peripheralDidWriteValueForCharacteristic(const std::shared_ptr<CBPeripheral>&,
                                                          const std::shared_ptr<CBCharacteristic>&,
                                                          const std::shared_ptr<NSError>&) {}
};

// A remote device as the central sees it. Made by the backends only.
class CBPeripheral : public std::enable_shared_from_this<CBPeripheral> {
public:
    virtual ~CBPeripheral() = default;

    // The UUID text that names this peripheral, stable across runs.
    const std::string& identifier() const { return identifier_; }
    // The advertised name (read live), none when it advertises none.
    virtual std::optional<std::string> name() const = 0;
    virtual CBPeripheralState state() const = 0;

    std::shared_ptr<CBPeripheralDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CBPeripheralDelegate> delegate) { delegate_ = std::move(delegate); }

    // Services found by the last discovery.
    const std::vector<std::shared_ptr<CBService>>& services() const { return services_; }

    // Discovers the services (none: all of them); answers through
    // peripheralDidDiscoverServices.
    virtual void discoverServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs) = 0;
    // Discovers a service's characteristics (none: all of them); answers
    // through peripheralDidDiscoverCharacteristicsForService.
    virtual void discoverCharacteristics(const std::optional<std::vector<CBUUID>>& characteristicUUIDs,
                                         const std::shared_ptr<CBService>& service) = 0;
    // Writes a value. With response: peripheralDidWriteValueForCharacteristic
    // follows once per write, in the order written. A write on a peripheral
    // that is not connected is dropped (the phone does the same).
    virtual void writeValue(const Bytes& value, const std::shared_ptr<CBCharacteristic>& characteristic,
                            CBCharacteristicWriteType type) = 0;

protected:
    explicit CBPeripheral(std::string identifier) : identifier_(std::move(identifier)) {}
    std::vector<std::shared_ptr<CBService>> services_;

private:
    std::string identifier_;
    std::weak_ptr<CBPeripheralDelegate> delegate_;
};

class CBCentralManager;

class CBCentralManagerDelegate {
public:
    virtual ~CBCentralManagerDelegate() = default;
    virtual void centralManagerDidUpdateState(const std::shared_ptr<CBCentralManager>&) {}
    virtual void centralManagerDidDiscoverPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                     const std::shared_ptr<CBPeripheral>&,
                                                     const Json& advertisementData, int RSSI) {
        (void)advertisementData, (void)RSSI;
    }
    virtual void centralManagerDidConnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                    const std::shared_ptr<CBPeripheral>&) {}
    virtual void centralManagerDidFailToConnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                          const std::shared_ptr<CBPeripheral>&,
                                                          const std::shared_ptr<NSError>&) {}
    virtual void centralManagerDidDisconnectPeripheral(const std::shared_ptr<CBCentralManager>&,
                                                       const std::shared_ptr<CBPeripheral>&,
                                                       const std::shared_ptr<NSError>&) {}
};

enum class CBBackend { Automatic, Adapter, Simulated };

class CBCentralManager : public std::enable_shared_from_this<CBCentralManager> {
public:
    virtual ~CBCentralManager() = default;

    // A central of the backend the settings choose. Its first state is
    // Unknown; the real state follows with centralManagerDidUpdateState.
    static std::shared_ptr<CBCentralManager> centralManager(std::weak_ptr<CBCentralManagerDelegate> delegate);
    // The backend the settings ask for, and the one that is used (Automatic
    // resolves to Adapter when the machine has a Bluetooth adapter).
    static CBBackend requestedBackend();
    static CBBackend effectiveBackend();
    // Test-only: forces a backend (nullopt: back to the settings).
    static void setBackendForTesting(std::optional<CBBackend> backend);

    virtual CBManagerState state() const = 0;
    bool isScanning() const { return scanning_; }

    std::shared_ptr<CBCentralManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CBCentralManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Scans for peripherals offering any of the services (none: every
    // peripheral). Options: CBCentralManagerScanOptionAllowDuplicatesKey
    // (false when missing: each peripheral is reported once per scan).
    // Ignored unless powered on.
    // Without options: an empty dictionary. (A subclass that overrides the
    // virtual one brings these in with `using`.)
    void scanForPeripheralsWithServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs);
    virtual void scanForPeripheralsWithServices(const std::optional<std::vector<CBUUID>>& serviceUUIDs,
                                                const Json& options) = 0;
    virtual void stopScan() = 0;
    void connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral);
    virtual void connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral, const Json& options) = 0;
    virtual void cancelPeripheralConnection(const std::shared_ptr<CBPeripheral>& peripheral) = 0;

protected:
    CBCentralManager() = default;
    bool scanning_ = false;

private:
    std::weak_ptr<CBCentralManagerDelegate> delegate_;
};

// The central of the machine's adapter (CBQtCentralManager.cpp).
std::shared_ptr<CBCentralManager> makeQtCentralManager();
// Whether the machine has a Bluetooth adapter Qt can use.
bool qtBluetoothAdapterPresent();

// A name-based (version 5) UUID text, upper-case canonical form, under this
// platform's own namespace: the same name gives the same identifier in every
// run. The adapter backend names a peripheral by its address
// ("AA:BB:CC:DD:EE:FF", upper-case), the simulated one by its printer name.
std::string CBNameBasedIdentifier(const std::string& name);
