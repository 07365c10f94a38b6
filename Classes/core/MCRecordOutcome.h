#pragma once
// An unknown outcome belongs to the record its change would change (an
// order, a coupon, a dish, the store's settings), not to the screen that
// sent it: every screen that acts on that record sends under the one
// MCChangeOutcome kept here for it, so a retry from another screen (a list
// row after the detail's stopped wait) checks the earlier send first and
// shows its success instead of sending again, and each of those screens
// checks quietly when it shows again. Kept for the session they were sent
// in: another session (a sign-out, another store or account) starts with
// none.
//
// Records are named by their kind's constructor (MCRecordKey), never by a
// text: MCRecordOutcome::of(MCRecordKey::storeAd()), or for a record named by
// an id, `if (auto record = MCRecordKey::dish(dishId)) record->outcome()`. A
// screen asks for the outcome at each use rather than keeping the reference:
// the next session's outcomes replace this one's.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"

#include <memory>
#include <string>
#include <vector>

namespace MCRecordOutcome {

// The outcome kept for `record` in this session, made on first use.
MCChangeOutcome& of(const MCRecordKey& record);
// The same outcome, held: for a request's answer that holds it weakly.
std::shared_ptr<MCChangeOutcome> held(const MCRecordKey& record);

// One change of several records at once (a verification of several
// coupons): the outcome still unknown or under way for any of them,
// otherwise a new one; from now on it is kept for each of them that has
// none unsettled. Held by the screen for the change it sends.
std::shared_ptr<MCChangeOutcome> ofAll(const std::vector<MCRecordKey>& records);

// Tests: the program ends (every outcome held in memory goes).
void resetForTesting();

} // namespace MCRecordOutcome
