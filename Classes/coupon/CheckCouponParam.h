#pragma once
// Request record of a verification: `data` is the verification text; the
// desk (`deskType`, `deskNo`) is set only for a verification at a desk. Unset
// fields are not sent.

#include "Classes/kits/NSObject+KTKeyValues.h"

class CheckCouponParam : public KTObject {
public:
    std::optional<std::string> data;
    std::optional<std::string> deskType;
    std::optional<std::string> deskNo;

    KT_RECORD(CheckCouponParam, KTObject, data, deskType, deskNo)
};
