/*
 * Holds no data of its own: each getter asks DeviceIdentity or QSysInfo again when called, and
 * currentDevice() builds one shared instance on first use and returns it from then on.
 */
#include "Platform/UIKit/UIDevice.h"

#include "Platform/Device/DeviceIdentity.h"

#include <QString>
#include <QSysInfo>

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static auto device = std::make_shared<UIDevice>();
    return device;
}

std::string UIDevice::identifierForVendor() const { return DeviceIdentity::identifierForVendor(); }

std::string UIDevice::systemName() const { return QSysInfo::productType().toStdString(); }

std::string UIDevice::systemVersion() const { return QSysInfo::productVersion().toStdString(); }

std::string UIDevice::machine() const { return DeviceIdentity::machineIdentifier(); }
