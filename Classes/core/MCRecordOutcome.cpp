#include "Classes/core/MCRecordOutcome.h"

#include "Classes/core/MCAccount.h"

#include <cstdint>
#include <map>
#include <memory>

MCChangeOutcome& MCRecordOutcome::of(const std::string& record) {
    static std::map<std::string, std::unique_ptr<MCChangeOutcome>> outcomes;
    static std::uint64_t session = 0;
    if (session != MCAccount::sessionGeneration()) {
        session = MCAccount::sessionGeneration();
        outcomes.clear();
    }
    auto& outcome = outcomes[record];
    if (!outcome) outcome = std::make_unique<MCChangeOutcome>();
    return *outcome;
}
