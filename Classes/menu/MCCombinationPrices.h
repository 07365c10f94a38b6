#pragma once
// The per-combination price records of a dish, made in one place for the
// pricing screen's rows and for the dish editor's own list.
//
// There is one combination per choice of one offered option from each group
// that offers any, the first group's option changing slowest (the order of
// KQDescartes: groups offering none are passed over). Each gets a new record:
// options = its names joined by "|"; the id and price of the known record of
// the same options (of two records of one key, the later), or no id and the
// starting price. Known records of other keys are left out of the list.
//
// The two lists differ in one edge rule, a parameter of the build: what
// becomes of a combination whose key is empty (EmptyKey).
//
// The count of combinations is the product of the offered counts, checked
// against overflow. More than kMaxCombinations are refused: nothing is built
// and the caller keeps what it has (a stored dish from the server may hold
// more options than the editor lets a store add).
//
// Known records are found through each name's place in its list when the
// names of a list differ and hold no "|" (a key then names one combination,
// found again without hashing a key per combination), else through a hash map
// of the keys. The records of one build share one allocation (each pointer
// keeps the block).

#include "Classes/ordering/MCMerchantMenuDishPriceProperty.h"
#include "Classes/ordering/MCMerchantMenuDishSubProperty.h"
#include "Platform/Foundation/NSNumber.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class MCCombinationPrices {
public:
    using Record = MCMerchantMenuDishPriceProperty;
    using Records = std::vector<std::shared_ptr<Record>>;
    using OptionLists = std::vector<std::vector<std::string>>;

    static constexpr std::uint64_t kMaxCombinations = 100000;
    static constexpr const char* kTooManyText = "属性组合过多，无法单独定价";

    // A combination whose key is empty: a lone group's option without a name,
    // or, where groups exist but none offers an option, the one combination
    // of no names.
    enum class EmptyKey {
        Skipped, // no record for it (so no option offered, no combination): the editor's list
        Kept,    // a record of its own, like any other: the pricing screen's rows
    };

    enum class Outcome { Built, TooMany, Cancelled };

    struct Rules {
        EmptyKey emptyKey = EmptyKey::Kept;
        // Whether the result names the known records no combination took.
        bool keepUntaken = false;
        // Checked as the build goes; a cancelled build stops early.
        const std::atomic<bool>* cancelled = nullptr;
    };

    struct Result {
        Outcome outcome = Outcome::Built;
        Records records; // walk order
        // With keepUntaken: the places in `known` of the records no
        // combination took, one per key (the later record of a key), in the
        // order their keys first came. Records without options are not named.
        std::vector<std::size_t> untaken;
    };

    // The names of each group's offered options, one list per group (empty
    // for a group that offers none, or for no group).
    static OptionLists offeredOptionLists(const std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>& groups);

    // How many combinations the lists give under the rule (at most that many
    // records are made); UINT64_MAX when the product passes 64 bits.
    static std::uint64_t count(const OptionLists& lists, EmptyKey emptyKey);

    // `known` in the order of their weight: of two records of one key the
    // later counts. Null records and records without options match nothing.
    static Result build(const OptionLists& lists, std::span<const Record* const> known, const NSNumber& startingPrice,
                        const Rules& rules);
};
