/*
 * One record holds the return coupon figures. The counts start at 0, but consumeAmount starts
 * empty and has to be tested before use.
 */
#pragma once
// Today's return coupons (the summary's "returnCouponDetail").

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCTodaySummaryReturnCouponDetail : public KTObject {
public:
    NSInteger sendNum = 0;
    NSInteger verifyNum = 0;
    NSInteger consumeNum = 0;
    std::optional<NSDecimalNumber> consumeAmount;
    NSInteger repeatUserNum = 0;

    KT_RECORD(MCTodaySummaryReturnCouponDetail, KTObject, sendNum, verifyNum, consumeNum, consumeAmount, repeatUserNum)
};
