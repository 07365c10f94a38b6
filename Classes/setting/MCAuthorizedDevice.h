#pragma once
// An employee device the boss has authorised, as the device-authorisation
// requests exchange it. Rights travel as texts: "1" granted, "0" not; only
// "1" counts as granted. A reply that lacks a key keeps the defaults below
// (empty texts, rights "0").

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCAuthorizedDevice : public KTObject {
public:
    std::optional<std::string> idStr = std::string();        // key "id"; sent back as authId
    std::optional<std::string> deviceModel = std::string();
    std::optional<std::string> deviceName = std::string();
    std::optional<std::string> returnCouponRight = std::string("0");
    std::optional<std::string> verifyCouponRight = std::string("0");
    std::optional<std::string> orderRight = std::string("0");

    static bool isGranted(const std::optional<std::string>& right) { return right == "1"; }

    KT_RECORD(MCAuthorizedDevice, KTObject, idStr, deviceModel, deviceName, returnCouponRight, verifyCouponRight,
              orderRight)
};
