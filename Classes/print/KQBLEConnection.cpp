/*
 * Drives one peripheral from connection to writing. setConnected(true) starts service discovery,
 * each new service then has its characteristics discovered, and these fill the map in which
 * sendCommond looks up its target, so a write before that ends in an error. Answers and early
 * failures both arrive at the one stored send handler. The callbacks use shared_from_this, so the
 * object must be owned by a shared_ptr.
 */
#include "Classes/print/KQBLEConnection.h"

#include "Classes/print/KQBLEManager.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>

std::shared_ptr<KQBLEConnection> KQBLEConnection::initWithPeripheral(const std::shared_ptr<CBPeripheral>& peripheral) {
    auto connection = std::make_shared<KQBLEConnection>(peripheral);
    peripheral->setDelegate(connection);
    return connection;
}

// The peripheral must not be null, as its identifier is read here. This relies on perihperal_
// being declared before identifier_ and so being initialised first.
KQBLEConnection::KQBLEConnection(std::shared_ptr<CBPeripheral> peripheral)
    : perihperal_(std::move(peripheral)), identifier_(perihperal_->identifier()) {}

void KQBLEConnection::setConnected(bool connected) {
    if (connected_ != connected) {
        connected_ = connected;
        if (connected) {
            // Discovery skips services already in this map, so entries left from an earlier
            // connection would keep their characteristics from being discovered again.
            services_.clear();
            perihperal_->discoverServices(std::nullopt);
        }
    }
    if (connectionHandler_) {
        // Moved out and cleared before the call, so a handler that sets a new one does not lose
        // it.
        auto handler = std::move(connectionHandler_);
        connectionHandler_ = nullptr;
        handler(shared_from_this());
    }
}

void KQBLEConnection::disconnect() {
    if (auto m = manager()) m->disconnectPeripheral(perihperal_);
}

// Takes the same path as a peripheral's answer, so the handler runs before sendCommond returns.
// Without a handler the error goes nowhere.
void KQBLEConnection::fail(long code, const std::shared_ptr<CBCharacteristic>& characteristic) {
    peripheralDidWriteValueForCharacteristic(perihperal_, characteristic,
                                             NSError::errorWithDomain(KQBLEErrorDomain, code, ""));
}

void KQBLEConnection::sendCommond(const Bytes& command, const Bytes& data, SendMsgHandler result) {
    // There is one handler at a time: this replaces the previous one, even with nullptr, and does
    // so before the checks so that their errors reach the new caller.
    sendMsgHandler_ = std::move(result);
    const std::string key = targetCharacteristicUUID_ ? targetCharacteristicUUID_->UUIDString() : std::string();
    std::shared_ptr<CBCharacteristic> characteristic;
    if (!key.empty())
        if (auto it = characteristics_.find(key); it != characteristics_.end()) characteristic = it->second;

    auto m = manager();
    if (!m || !m->isConnected(*this)) return fail(KQBLEErrorNotConnected, characteristic);
    if (!characteristic) return fail(KQBLEErrorNoCharacteristic, characteristic);
    if (command.empty() && data.empty()) return fail(KQBLEErrorNothingToSend, characteristic);

    Bytes buffer = command;
    buffer.insert(buffer.end(), data.begin(), data.end());

    // Keep this connection alive through the write: a handler may drop the
    // last reference to it.
    auto self = shared_from_this();
    int counter = 0;
    // For 70 bytes the slices are 20, 20, 20 and 10. The counter goes 0, 1, 2, so the pause
    // follows the third slice and the fourth starts again from 0.
    for (std::size_t offset = 0; offset < buffer.size();) {
        // Tested before every slice because the link can drop partway; the slices already handed
        // over are not taken back.
        if (perihperal_->state() != CBPeripheralState::Connected) return fail(KQBLEErrorNotConnected, characteristic);
        const std::size_t length = std::min(kSliceLength, buffer.size() - offset);
        const Bytes slice(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                          buffer.begin() + static_cast<std::ptrdiff_t>(offset + length));
        perihperal_->writeValue(slice, characteristic, CBCharacteristicWriteType::WithResponse);
        offset += length;
        if (counter >= 2) {
            // The printer's buffer is small and the writes do not wait for
            // its answers: give it time after every third slice.
            RunLoop::main().blockFor(kPauseSeconds);
            counter = 0;
        } else {
            ++counter;
        }
    }
}

void KQBLEConnection::peripheralDidDiscoverServices(const std::shared_ptr<CBPeripheral>& peripheral,
                                                    const std::shared_ptr<NSError>& error) {
    if (error || !peripheral) return;
    // Drops what an earlier discovery found, so that a write cannot pick an old characteristic.
    characteristics_.clear();
    for (const auto& service : peripheral->services()) {
        const std::string key = service->UUID().UUIDString();
        if (services_.count(key)) continue;
        services_[key] = service;
        peripheral->discoverCharacteristics(std::nullopt, service);
    }
}

void KQBLEConnection::peripheralDidDiscoverCharacteristicsForService(const std::shared_ptr<CBPeripheral>&,
                                                                     const std::shared_ptr<CBService>& service,
                                                                     const std::shared_ptr<NSError>& error) {
    if (error || !service) return;
    for (const auto& characteristic : service->characteristics())
        characteristics_.emplace(characteristic->UUID().UUIDString(), characteristic);
}

void KQBLEConnection::peripheralDidUpdateValueForCharacteristic(const std::shared_ptr<CBPeripheral>&,
                                                                const std::shared_ptr<CBCharacteristic>& characteristic,
                                                                const std::shared_ptr<NSError>& error) {
    if (recieveHandler_) recieveHandler_(shared_from_this(), error, characteristic ? characteristic->value() : Bytes{});
}

void KQBLEConnection::peripheralDidUpdateNotificationStateForCharacteristic(
    const std::shared_ptr<CBPeripheral>&, const std::shared_ptr<CBCharacteristic>& characteristic,
    const std::shared_ptr<NSError>& error) {
    if (error || !characteristic) return;
    // Unlike discovery, this replaces the stored characteristic with the one just reported.
    characteristics_[characteristic->UUID().UUIDString()] = characteristic;
}

void KQBLEConnection::peripheralDidWriteValueForCharacteristic(const std::shared_ptr<CBPeripheral>&,
                                                               const std::shared_ptr<CBCharacteristic>&,
                                                               const std::shared_ptr<NSError>& error) {
    if (sendMsgHandler_) {
        // The stored handler is not cleared, as each slice is answered separately: 50 bytes go out
        // as three slices and can call it three times. The copy keeps the running function alive
        // if it is replaced meanwhile.
        auto handler = sendMsgHandler_;   // the handler may start another write
        handler(shared_from_this(), error);
    }
}
