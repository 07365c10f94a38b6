/*
 * Names the reply keys that differ from their field names and completes a mapped answer. The
 * completing call has to come after mapping, because it overwrites the counts and fills end times
 * that are still missing.
 */
#include "Classes/coupon/MCAllCouponsFromQuery.h"

#include <limits>
#include "Classes/kits/KTRecordDefinition.h"
#include "Platform/Foundation/Json.h"

namespace {

void defaultEndTime(const std::shared_ptr<MCCouponQueryResultBean>& coupon) {
    if (coupon && !coupon->endTime) coupon->endTime = kMCCouponDefaultEndTime;
}

// An absent list counts as 0, and a size beyond the 32-bit range is capped instead of wrapping in
// the cast.
std::int32_t sizeOf(const MCAllCouponsFromQuery::Coupons& list) {
    if (!list) return 0;
    const auto n = list->size();
    return n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(n);
}

} // namespace

std::optional<std::string> MCAllCouponsFromQuery::kt_targetKeyPathFromPropertyName(const std::string& name) {
    if (name == "singleCoupons") return "couponInfo";
    if (name == "deskName") return "deskNo";
    return std::nullopt;
}

void MCAllCouponsFromQuery::applyEndTimeDefaultsAndCounts() {
    // Looping over pointers avoids copying the optional vectors; absent lists are skipped.
    for (auto* list : {&usableCoupons, &unusableCoupons, &usedCoupons}) {
        if (!*list) continue;
        for (const auto& coupon : **list) defaultEndTime(coupon);
    }
    if (singleCoupons && !singleCoupons->empty()) defaultEndTime(singleCoupons->front());
    usableCount = sizeOf(usableCoupons);
    unusableCount = sizeOf(unusableCoupons);
    usedCount = sizeOf(usedCoupons);
}

KT_RECORD_DEFINE(MCAllCouponsFromQuery)
