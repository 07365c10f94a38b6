#pragma once
// Device identity as the servers want it.

#include "Platform/UIKit/UIDevice.h"

#include <string>

// The vendor identifier as upper-case UUID text without "-" (32 hex digits).
std::string kq_formatedIdentifierForVendor(const UIDevice& device);
// The model name for the machine identifier ("iPhone7,2" -> "iPhone 6");
// an identifier the table does not hold is returned unchanged.
std::string kq_deviceModel(const UIDevice& device);
// The table lookup itself.
std::string kq_deviceModelForMachine(const std::string& machine);
