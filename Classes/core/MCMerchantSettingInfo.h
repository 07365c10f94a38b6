#pragma once
// The store's base settings: desk distinction ("1" on) and business hours.

#include <optional>
#include <string>

class MCMerchantSettingInfo {
public:
    std::optional<std::string> deskSwitchStatus;
    std::optional<std::string> openTime;
    std::optional<std::string> closeTime;
};
