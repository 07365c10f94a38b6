#pragma once
// One Bluetooth LE peripheral of the device kit: it discovers the
// peripheral's services and characteristics once connected, finds the write
// characteristic it is told to use, and writes a command and its data in
// 20-byte slices with response.
//
// Writing paces itself: after every third slice the main thread pauses 20 ms
// (the pause is the only flow control; the writes never wait for the
// peripheral's answers). Each slice's answer reaches `sendMsgHandler` later,
// on the main run loop. A write that cannot start reports at once, through
// the same handler, with an error of the domain "com.keqiong.ble":
// 1 not connected (also when the peripheral leaves the connected state
// midway: no further slice goes out), 2 no write characteristic found yet,
// 3 nothing to send.

#include "Classes/print/MCPrintConnection.h"
#include "Platform/Device/CoreBluetooth.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

class KQBLEManager;

inline const std::string KQBLEErrorDomain = "com.keqiong.ble";
enum KQBLEErrorCode : long {
    KQBLEErrorNotConnected = 1,
    KQBLEErrorNoCharacteristic = 2,
    KQBLEErrorNothingToSend = 3,
};

class KQBLEConnection : public CBPeripheralDelegate,
                        public MCPrintConnection,
                        public std::enable_shared_from_this<KQBLEConnection> {
public:
    using ConnectionHandler = std::function<void(const std::shared_ptr<KQBLEConnection>&)>;
    using SendMsgHandler = std::function<void(const std::shared_ptr<KQBLEConnection>&, const std::shared_ptr<NSError>&)>;
    using RecieveHandler = std::function<void(const std::shared_ptr<KQBLEConnection>&, const std::shared_ptr<NSError>&,
                                              const Bytes& value)>;

    // Keeps the peripheral, becomes its delegate, takes its UUID text as the
    // identifier; not connected.
    static std::shared_ptr<KQBLEConnection> initWithPeripheral(const std::shared_ptr<CBPeripheral>& peripheral);

    const std::shared_ptr<CBPeripheral>& perihperal() const { return perihperal_; }
    const std::string& identifier() const { return identifier_; }
    // The advertised name, read live.
    std::optional<std::string> peripheralName() const { return perihperal_->name(); }

    bool isConnected() const { return connected_; }
    // Stores the flag (true: starts discovering the services); then calls
    // and clears a pending connection handler, whether the flag changed or
    // not.
    void setConnected(bool connected);

    std::shared_ptr<KQBLEManager> manager() const { return manager_.lock(); }
    void setManager(std::weak_ptr<KQBLEManager> manager) { manager_ = std::move(manager); }

    // Service UUID text -> service; characteristic UUID text ->
    // characteristic (of any service: the first service to report a UUID
    // wins).
    const std::map<std::string, std::shared_ptr<CBService>>& services() const { return services_; }
    const std::map<std::string, std::shared_ptr<CBCharacteristic>>& characteristics() const { return characteristics_; }

    const std::optional<CBUUID>& targetServiceUUID() const { return targetServiceUUID_; }
    void setTargetServiceUUID(std::optional<CBUUID> uuid) { targetServiceUUID_ = std::move(uuid); }
    const std::optional<CBUUID>& targetCharacteristicUUID() const { return targetCharacteristicUUID_; }
    void setTargetCharacteristicUUID(std::optional<CBUUID> uuid) { targetCharacteristicUUID_ = std::move(uuid); }

    const ConnectionHandler& connectionHandler() const { return connectionHandler_; }
    void setConnectionHandler(ConnectionHandler handler) { connectionHandler_ = std::move(handler); }
    const SendMsgHandler& sendMsgHandler() const { return sendMsgHandler_; }
    void setSendMsgHandler(SendMsgHandler handler) { sendMsgHandler_ = std::move(handler); }
    const RecieveHandler& recieveHandler() const { return recieveHandler_; }
    void setRecieveHandler(RecieveHandler handler) { recieveHandler_ = std::move(handler); }

    // Writes the command followed by the data; returns when the last slice
    // has been handed to the peripheral.
    void sendCommond(const Bytes& command, const Bytes& data, SendMsgHandler result);
    // The same without a result handler (how tickets are written).
    void sendCommond(const Bytes& command, const Bytes& data) override { sendCommond(command, data, nullptr); }
    // Asks the manager to disconnect the peripheral.
    void disconnect();

    // Same object, or same identifier and exactly the same class.
    bool operator==(const KQBLEConnection& other) const {
        return this == &other || (typeid(*this) == typeid(other) && identifier_ == other.identifier_);
    }

    // --- peripheral delegate ----------------------------------------------
    void peripheralDidDiscoverServices(const std::shared_ptr<CBPeripheral>& peripheral,
                                       const std::shared_ptr<NSError>& error) override;
    void peripheralDidDiscoverCharacteristicsForService(const std::shared_ptr<CBPeripheral>& peripheral,
                                                        const std::shared_ptr<CBService>& service,
                                                        const std::shared_ptr<NSError>& error) override;
    void peripheralDidUpdateValueForCharacteristic(const std::shared_ptr<CBPeripheral>& peripheral,
                                                   const std::shared_ptr<CBCharacteristic>& characteristic,
                                                   const std::shared_ptr<NSError>& error) override;
    void peripheralDidUpdateNotificationStateForCharacteristic(const std::shared_ptr<CBPeripheral>& peripheral,
                                                               const std::shared_ptr<CBCharacteristic>& characteristic,
                                                               const std::shared_ptr<NSError>& error) override;
    void peripheralDidWriteValueForCharacteristic(const std::shared_ptr<CBPeripheral>& peripheral,
                                                  const std::shared_ptr<CBCharacteristic>& characteristic,
                                                  const std::shared_ptr<NSError>& error) override;

    // The slice size and the pause after every third slice.
    static constexpr std::size_t kSliceLength = 20;
    static constexpr double kPauseSeconds = 0.020;

    explicit KQBLEConnection(std::shared_ptr<CBPeripheral> peripheral);

private:
    void fail(long code, const std::shared_ptr<CBCharacteristic>& characteristic);

    std::shared_ptr<CBPeripheral> perihperal_;
    std::string identifier_;
    bool connected_ = false;
    std::weak_ptr<KQBLEManager> manager_;
    std::map<std::string, std::shared_ptr<CBService>> services_;
    std::map<std::string, std::shared_ptr<CBCharacteristic>> characteristics_;
    std::optional<CBUUID> targetServiceUUID_;
    std::optional<CBUUID> targetCharacteristicUUID_;
    ConnectionHandler connectionHandler_;
    SendMsgHandler sendMsgHandler_;
    RecieveHandler recieveHandler_;
};
