#pragma once
// Request record of one page of returned-coupon records: the cursor
// (`version`, the highest version stored locally), the page counter
// (`startIndex`, a page number) and the page size, all as decimal text.

#include "Classes/kits/NSObject+KTKeyValues.h"

class GetReturnCouponRecordParam : public KTObject {
public:
    std::optional<std::string> version;
    std::optional<std::string> startIndex;
    std::optional<std::string> pageSize;

    KT_RECORD(GetReturnCouponRecordParam, KTObject, version, startIndex, pageSize)
};
