#pragma once
// The whole answer of a coupon query ("data" of the reply): the coupon of a
// code query (`singleCoupons`, reply key "couponInfo"), or a mobile number's
// usable, unusable and used coupons with their counts, and the desk the
// server links to the query (`deskInfo`: "deskNo", "deskType" "1" room /
// "2" hall).
//
// The counts are the sizes of the lists: the query sets them after mapping,
// whatever the reply said.

#include "Classes/coupon/MCCouponQueryResultBean.h"
#include "Platform/Foundation/Json.h"

#include <cstdint>
#include <memory>
#include <vector>

class MCAllCouponsFromQuery : public KTObject {
public:
    using Coupons = std::optional<std::vector<std::shared_ptr<MCCouponQueryResultBean>>>;

    std::optional<std::string> deskResourceId;
    std::optional<std::string> deskName; // key "deskNo"
    std::optional<std::string> deskType;
    Coupons singleCoupons;               // key "couponInfo"
    Coupons usableCoupons;
    Coupons unusableCoupons;
    Coupons usedCoupons;
    std::int32_t usableCount = 0;
    std::int32_t unusableCount = 0;
    std::int32_t usedCount = 0;
    Json deskInfo;

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name);

    // Gives every coupon without `endTime` the default end (every entry of the
    // usable, unusable and used lists, and the first single coupon), then sets
    // the three counts to the sizes of their lists.
    void applyEndTimeDefaultsAndCounts();

    KT_RECORD(MCAllCouponsFromQuery, KTObject, deskResourceId, deskName, deskType, singleCoupons, usableCoupons,
              unusableCoupons, usedCoupons, usableCount, unusableCount, usedCount, deskInfo)
};
