// Coupon replies from bytes to what the coupon screens show: a coupon query
// reply mapped as the manager maps it (end-time defaults and counts) with the
// kind and prize texts of every coupon; a verification-record reply mapped
// into its records; and the same bytes as the coupon lines of a stored
// returned-coupon record, laid out as a row of the returned-coupon list.

#include "fuzz/FuzzSupport.h"

#include "Classes/coupon/MCAllCouponsFromQuery.h"
#include "Classes/coupon/MCReturnRecordFrame.h"
#include "Classes/coupon/MCVertifyCouponInfo.h"
#include "Platform/Foundation/JsonValue.h"

#include <cmath>

namespace {

void checkCoupons(const MCAllCouponsFromQuery::Coupons& list, bool everyOneHasAnEnd) {
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& coupon = (*list)[i];
        if (!coupon) fuzz::fail("a coupon list holds no record");
        if ((everyOneHasAnEnd || i == 0) && !coupon->endTime) fuzz::fail("a coupon without an end");
        (void)MCCouponTypeAndContent(*coupon);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);

    // The stored coupon lines of a returned-coupon record, whatever they hold.
    auto stored = std::make_shared<MCSendCouponInfo>();
    stored->creatTime = std::string(input.substr(0, 19));
    stored->consumeCount = std::string(input.substr(0, 8));
    stored->coupons = std::string(input);
    MCReturnRecordFrame frame;
    frame.setInfo(stored);
    if (!std::isfinite(frame.cellHeight()) || frame.cellHeight() < 0) fuzz::fail("a row of no sensible height");
    (void)MCReturnRecordCouponCount(*stored);
    (void)MCReturnRecordConsumeCount(*stored);

    const JsonParseResult reply = parseJson(input);
    if (!reply.ok()) return 0;
    const Json& value = *reply.value;
    const Json replyData = value.is_object() && value.contains("data") ? value["data"] : Json();

    auto query = MCAllCouponsFromQuery::kt_instanceWithDictionary(replyData);
    query->applyEndTimeDefaultsAndCounts();
    checkCoupons(query->usableCoupons, true);
    checkCoupons(query->unusableCoupons, true);
    checkCoupons(query->usedCoupons, true);
    checkCoupons(query->singleCoupons, false);
    const auto sizeOf = [](const MCAllCouponsFromQuery::Coupons& l) { return l ? l->size() : std::size_t{0}; };
    if (static_cast<std::size_t>(query->usableCount) != sizeOf(query->usableCoupons) ||
        static_cast<std::size_t>(query->usedCount) != sizeOf(query->usedCoupons) ||
        static_cast<std::size_t>(query->unusableCount) != sizeOf(query->unusableCoupons))
        fuzz::fail("a count that is not its list's size");

    if (auto records = MCVertifyCouponInfo::kt_instanceArrayWithArray(replyData)) {
        for (const auto& r : *records)
            if (!r) fuzz::fail("the verification list holds no record");
    }
    return 0;
}
