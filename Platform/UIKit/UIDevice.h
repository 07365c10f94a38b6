#pragma once
// The device: its vendor identifier, system name and version, and machine
// identifier.
//
// The vendor identifier is a random UUID made on first use and kept in the
// data directory ("device-identifier"), so it stays the same for this
// installation, as on the phone; MERCHANT_DEVICE_ID (a UUID, with or without
// hyphens) pins it for a run. The machine identifier is the kernel's hardware
// name (uname), the system version Qt's product version of the OS.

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

    // Test-only: forgets the identifier read, so the next call reads again.
    static void resetForTesting();
};
