/*
 * Keeps one shared outcome per record in a map that belongs to the current session. Each access
 * goes through a getter that empties the map once the account's session number has moved on. A
 * single record gets its entry on first use, while a change of several records spreads one outcome
 * over them.
 */
#include "Classes/core/MCRecordOutcome.h"

#include "Classes/core/MCAccount.h"

#include <cstdint>
#include <map>

// The maker of the records' outcomes (MCChangeOutcome::Key).
struct MCRecordOutcomeMaker {
    static std::shared_ptr<MCChangeOutcome> make() { return std::make_shared<MCChangeOutcome>(MCChangeOutcome::Key{}); }
};

namespace {

using Outcomes = std::map<MCRecordKey, std::shared_ptr<MCChangeOutcome>>;

// This session's outcomes: a new session starts with none.
Outcomes& sessionOutcomes() {
    static Outcomes outcomes;
    static std::uint64_t session = 0;
    if (session != MCAccount::sessionGeneration()) {
        session = MCAccount::sessionGeneration();
        // Clearing drops the map's own references only: an outcome held by shared pointer lives
        // on, but a plain reference from of() must not be used past this point.
        outcomes.clear();
    }
    return outcomes;
}

bool unsettled(const MCChangeOutcome& outcome) { return outcome.pending() || outcome.running(); }

} // namespace

MCChangeOutcome& MCRecordOutcome::of(const MCRecordKey& record) { return *held(record); }

std::shared_ptr<MCChangeOutcome> MCRecordOutcome::held(const MCRecordKey& record) {
    auto& outcome = sessionOutcomes()[record];
    if (!outcome) outcome = MCRecordOutcomeMaker::make();
    return outcome;
}

// The first unsettled outcome in list order wins. If B and C of A, B, C each have one, B's is
// returned, A takes it over and C keeps its own.
std::shared_ptr<MCChangeOutcome> MCRecordOutcome::ofAll(const std::vector<MCRecordKey>& records) {
    auto& outcomes = sessionOutcomes();
    std::shared_ptr<MCChangeOutcome> outcome;
    for (const auto& record : records)
        if (auto it = outcomes.find(record); it != outcomes.end() && unsettled(*it->second)) {
            outcome = it->second;
            break;
        }
    if (!outcome) outcome = MCRecordOutcomeMaker::make();
    // A settled outcome is nothing to hold against a record any more.
    for (const auto& record : records)
        if (auto& kept = outcomes[record]; !kept || !unsettled(*kept)) kept = outcome;
    return outcome;
}

void MCRecordOutcome::resetForTesting() { sessionOutcomes().clear(); }
