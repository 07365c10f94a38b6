#pragma once
// The device: its vendor identifier, system name and version, and machine
// identifier.
//
// The identifier and the machine name come from DeviceIdentity (kept in the
// data directory, stable for this installation); the system name and version
// are Qt's product type and version of the OS.

#include <memory>
#include <string>

class UIDevice {
public:
    static std::shared_ptr<UIDevice> currentDevice();

    // Upper-case UUID text with hyphens ("5A1F0C7E-2B9D-...").
    std::string identifierForVendor() const;
    std::string systemName() const;
    std::string systemVersion() const;
    // The hardware machine name ("x86_64").
    std::string machine() const;
};
