#pragma once
// The device values sent at sign-in, device authorisation and push
// registration.

#include <string>

// The per-vendor device identifier as 32 upper-case hexadecimal digits.
std::string kq_formatedIdentifierForVendor();
// The model name of this device's machine identifier (the identifier itself
// when the table does not know it).
std::string kq_deviceModel();
// The table lookup on its own.
std::string kq_deviceModelForMachine(const std::string& machine);
