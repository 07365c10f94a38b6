/*
 * Hands out shared outcomes from a static map keyed by coupon id, so that callers with a coupon in
 * common get the same object. Each call first drops entries of an earlier session and settled
 * ones, then searches, then registers the ids.
 */
#include "Classes/coupon/MCCouponVerifyOutcomes.h"

#include "Classes/core/MCAccount.h"

#include <cstdint>
#include <map>

namespace {

bool unsettled(const MCChangeOutcome& outcome) { return outcome.pending() || outcome.running(); }

} // namespace

std::shared_ptr<MCChangeOutcome> MCCouponVerifyOutcome(const std::vector<std::string>& couponIds) {
    static std::map<std::string, std::shared_ptr<MCChangeOutcome>> outcomes;
    static std::uint64_t session = 0;
    if (session != MCAccount::sessionGeneration()) {
        session = MCAccount::sessionGeneration();
        outcomes.clear();
    }
    // An outcome found out (or never unknown) is nothing to hold against a
    // coupon any more.
    std::erase_if(outcomes, [](const auto& entry) { return !unsettled(*entry.second); });
    std::shared_ptr<MCChangeOutcome> outcome;
    // The first id with an entry decides, in the order given.
    for (const auto& id : couponIds)
        if (auto it = outcomes.find(id); it != outcomes.end()) {
            outcome = it->second;
            break;
        }
    if (!outcome) outcome = std::make_shared<MCChangeOutcome>();
    // try_emplace leaves existing entries as they are: with A under X and B under Y, a call for A,
    // B and C returns X and adds only C to it.
    for (const auto& id : couponIds) outcomes.try_emplace(id, outcome);
    return outcome;
}
