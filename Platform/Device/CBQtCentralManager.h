#pragma once
// The central of the machine's Bluetooth adapter through Qt Bluetooth
// (BlueZ): a device discovery agent scans (low energy only), a low-energy
// controller per peripheral connects and discovers services, and each
// service object discovers its characteristics and writes with response
// through a CBWriteQueue. The pieces below are what can be checked without
// an adapter.

#include "Platform/Device/CoreBluetooth.h"

#include <QBluetoothAddress>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>

// The central's state for the adapter: Unsupported without one, PoweredOff
// while it is off, PoweredOn otherwise.
CBManagerState CBQtStateForAdapter(bool adapterPresent, QBluetoothLocalDevice::HostMode mode);

// A peripheral's identifier: the name-based UUID of its address as the
// adapter reports it (upper-case, colon-separated).
std::string CBQtPeripheralIdentifier(const QBluetoothAddress& address);

CBUUID CBUUIDFromQt(const QBluetoothUuid& uuid);
QBluetoothUuid CBUUIDToQt(const CBUUID& uuid);
