#pragma once
// Today's figures of the store, from the whole reply of the today-statistics
// request.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCCompanyBriefInfo : public KTObject {
public:
    NSInteger returnCouponSendNum = 0;
    NSInteger returnCouponVerifyNum = 0;
    NSInteger couponSendNum = 0;
    NSInteger couponVerifyNum = 0;
    NSInteger orderCount = 0;
    std::optional<std::string> consumeAmountByFen; // whole fen

    KT_RECORD(MCCompanyBriefInfo, KTObject, returnCouponSendNum, returnCouponVerifyNum, couponSendNum,
              couponVerifyNum, orderCount, consumeAmountByFen)
};
