#pragma once
// A verification whose answer was lost belongs to the coupons it used, not
// to the screen that sent it: its unknown outcome is kept here under each of
// their ids, for the session it was sent in. A verification of any of those
// coupons, from whichever screen (the staff stopped waiting, left, and chose
// the coupon again from the list), goes under that outcome, so it finds the
// earlier one out before it sends: the server used the coupons late, and the
// retry shows the success and sends nothing. The next session starts afresh.

#include "Classes/core/MCChangeOutcome.h"

#include <memory>
#include <string>
#include <vector>

// The outcome a verification of the coupons with these ids goes under: the
// one still unknown or under way for any of them, otherwise a new one. The
// coupons that have none are kept under it from now on.
std::shared_ptr<MCChangeOutcome> MCCouponVerifyOutcome(const std::vector<std::string>& couponIds);
