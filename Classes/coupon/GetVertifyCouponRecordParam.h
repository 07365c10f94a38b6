#pragma once
// Request record of one page of verification records: `startIndex` is a
// record offset that moves in steps of the page size, `pageSize` is "20".

#include "Classes/kits/NSObject+KTKeyValues.h"

class GetVertifyCouponRecordParam : public KTObject {
public:
    static constexpr NSInteger kPageStep = 20;

    std::optional<std::string> startIndex = std::string("0");
    std::optional<std::string> pageSize = std::string("20");

    // startIndex back to "0".
    void resetPageIndex();
    // startIndex + 20.
    void nextPage();
    // startIndex - 20, never below 0.
    void previousPage();

    KT_RECORD(GetVertifyCouponRecordParam, KTObject, startIndex, pageSize)
};
