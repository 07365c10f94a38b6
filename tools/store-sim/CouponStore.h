#pragma once
// The coupon data of the stores, shared by the coupon routes and the reports:
// each store's returned-coupon records, diners' coupons and verifications
// live in the world's data under "couponStores" (RoutesCoupon.cpp reads them
// from fixtures/coupons/<entId>.json on first use).

#include "Sim.h"

#include <string>

namespace sim {

// The coupon data of one store: "records" (returned coupons sent to diners),
// "dinerCoupons", "dinerDesks" and "verifyRecords".
Json& couponStore(World& w, const std::string& entId);

} // namespace sim
