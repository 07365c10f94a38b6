#pragma once
// The staff authorisation and rights message of a push (bizType 1101 and
// 1104), made from the payload's "data" dictionary. Rights are granted by
// "1"; a field of another type maps to nil.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCAuthMiMsg : public KTObject {
public:
    std::optional<std::string> entId;
    std::optional<std::string> appNodeUrl;
    std::optional<std::string> deviceName;
    std::optional<std::string> returnCouponRight;
    std::optional<std::string> verifyCouponRight;
    std::optional<std::string> orderRight;
    std::optional<std::string> deskSwitchStatus;

    // The session's rights bits: 1 verify, 2 return, 4 order.
    NSInteger accountRights() const {
        return (verifyCouponRight == "1" ? 1 : 0) + (returnCouponRight == "1" ? 2 : 0) + (orderRight == "1" ? 4 : 0);
    }

    KT_RECORD(MCAuthMiMsg, KTObject, entId, appNodeUrl, deviceName, returnCouponRight, verifyCouponRight, orderRight,
              deskSwitchStatus)
};
