#pragma once
// The device kit's Bluetooth LE central: it scans, connects and disconnects
// peripherals, keeps one KQBLEConnection per peripheral from the moment its
// connect is requested until it fails or disconnects, reports events to one
// delegate and announces connects and disconnects to the whole application:
//
//   "KQBLEConnection_did_connected"     after every connect, after the delegate
//   "KQBLEConnection_did_disconnected"  after every disconnect, after the delegate
//
// both with the user info {"KVBLEConnectionUUID": the peripheral's UUID text}
// and no object. A failed connect posts nothing.
//
// Powered on, the central scans for every peripheral at once; resetting or
// powered off, every held connection is given up (its pending connection
// handler hears "not connected") before the delegate hears the state.
//
// Made with std::make_shared (the central holds it weakly as its delegate).
// Main thread only.

#include "Classes/print/KQBLEConnection.h"
#include "Platform/Device/CoreBluetooth.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline const std::string KQBLEConnectionDidConnectedNotification = "KQBLEConnection_did_connected";
inline const std::string KQBLEConnectionDidDisconnectedNotification = "KQBLEConnection_did_disconnected";
inline const std::string KVBLEConnectionUUIDKey = "KVBLEConnectionUUID";

class KQBLEManager;

// Every operation is optional: the defaults do nothing.
class KQBLEDelegate {
public:
    virtual ~KQBLEDelegate() = default;
    virtual void bleManagerDidFoundPeripheral(KQBLEManager&, const std::shared_ptr<CBPeripheral>&,
                                              const Json& /*advertisementData*/, int /*RSSI*/) {}
    // The connection is none when the manager did not ask for the connect.
    virtual void bleManagerDidConnect(KQBLEManager&, const std::shared_ptr<KQBLEConnection>&) {}
    virtual void bleManagerDidFailToConnect(KQBLEManager&, const std::shared_ptr<KQBLEConnection>&,
                                            const std::shared_ptr<NSError>&) {}
    virtual void bleManagerDidDisconnect(KQBLEManager&, const std::shared_ptr<KQBLEConnection>&) {}
    virtual void bleManagerDidUpdateState(KQBLEManager&, int /*state*/) {}
};

class KQBLEManager : public CBCentralManagerDelegate, public std::enable_shared_from_this<KQBLEManager> {
public:
    using ConnectionHandler = KQBLEConnection::ConnectionHandler;

    KQBLEManager() = default;

    // Made on first use, with this manager as its delegate.
    const std::shared_ptr<CBCentralManager>& centralManager();
    const std::map<std::string, std::shared_ptr<KQBLEConnection>>& connections() const { return connections_; }
    std::vector<std::shared_ptr<KQBLEConnection>> currentConnections() const;
    // 0 unknown, 1 resetting, 2 unsupported, 3 unauthorised, 4 powered off, 5 powered on.
    int state();
    bool isStartAutoLinkBLEScan() const { return isStartAutoLinkBLEScan_; }

    std::shared_ptr<KQBLEDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQBLEDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<KQBLEConnection> currentConnection(const std::optional<std::string>& uuid) const;
    // Stops any scan; then, powered on only, scans for peripherals offering
    // any of the services (each reported once) and sets
    // isStartAutoLinkBLEScan.
    void startScanningForUUIDString(const std::vector<CBUUID>& services);
    void stopScanning();
    // An already connected peripheral: the callback runs at once with its
    // connection. Otherwise a new connection is held for it and the central
    // asked to connect; the callback runs once when the attempt ends.
    void connectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral, ConnectionHandler callback);
    void disconnectPeripheral(const std::shared_ptr<CBPeripheral>& peripheral);
    void clearDevices();
    bool isConnectedWithPeripheral(const std::shared_ptr<CBPeripheral>& peripheral) const;
    bool isConnected() const { return !connections_.empty(); }
    bool isConnected(const KQBLEConnection& connection) const;

    // --- central delegate -------------------------------------------------
    void centralManagerDidUpdateState(const std::shared_ptr<CBCentralManager>& central) override;
    void centralManagerDidDiscoverPeripheral(const std::shared_ptr<CBCentralManager>& central,
                                             const std::shared_ptr<CBPeripheral>& peripheral,
                                             const Json& advertisementData, int RSSI) override;
    void centralManagerDidConnectPeripheral(const std::shared_ptr<CBCentralManager>& central,
                                            const std::shared_ptr<CBPeripheral>& peripheral) override;
    void centralManagerDidFailToConnectPeripheral(const std::shared_ptr<CBCentralManager>& central,
                                                  const std::shared_ptr<CBPeripheral>& peripheral,
                                                  const std::shared_ptr<NSError>& error) override;
    void centralManagerDidDisconnectPeripheral(const std::shared_ptr<CBCentralManager>& central,
                                               const std::shared_ptr<CBPeripheral>& peripheral,
                                               const std::shared_ptr<NSError>& error) override;

private:
    std::shared_ptr<KQBLEConnection> connectionFor(const std::shared_ptr<CBPeripheral>& peripheral) const;
    std::shared_ptr<KQBLEConnection> giveUp(const std::shared_ptr<CBPeripheral>& peripheral);
    void post(const std::string& name, const std::shared_ptr<CBPeripheral>& peripheral);

    std::shared_ptr<CBCentralManager> centralManager_;
    std::map<std::string, std::shared_ptr<KQBLEConnection>> connections_;
    std::optional<int> state_;
    bool isStartAutoLinkBLEScan_ = false;
    std::weak_ptr<KQBLEDelegate> delegate_;
};
