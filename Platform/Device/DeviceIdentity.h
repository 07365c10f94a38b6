#pragma once
// The device's identity on this machine.
//
// identifierForVendor(): a random UUID made on first use and kept in the data
// directory (file "device_identifier"), so it stays the same across runs;
// upper-case with hyphens ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"). A missing
// or damaged file is replaced by a new identifier; when it cannot be written
// the identifier still holds for this run.
//
// machineIdentifier(): the kernel's hardware machine name (uname), such as
// "x86_64" or "aarch64".

#include <string>

namespace DeviceIdentity {

std::string identifierForVendor();
std::string machineIdentifier();

// Test-only: forget the identifier held in memory (the file stays).
void resetForTesting();

} // namespace DeviceIdentity
