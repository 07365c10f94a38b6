/*
 * Two plain records carry counts of coupons sent and verified, once as totals and once per
 * activity.
 */
#pragma once
// Today's marketing coupons (the summary's "couponDetail"), with one line per
// activity.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <vector>

class MCTodaySumCouponDetailListItem : public KTObject {
public:
    std::optional<std::string> activityName;
    NSInteger sendNum = 0;
    NSInteger verifyNum = 0;

    KT_RECORD(MCTodaySumCouponDetailListItem, KTObject, activityName, sendNum, verifyNum)
};

class MCTodaySumCouponDetail : public KTObject {
public:
    NSInteger sendNum = 0;
    NSInteger verifyNum = 0;
    // Both the list and its entries can be absent, so a reader tests the optional and then each
    // pointer.
    std::optional<std::vector<std::shared_ptr<MCTodaySumCouponDetailListItem>>> list;

    KT_RECORD(MCTodaySumCouponDetail, KTObject, sendNum, verifyNum, list)
};
