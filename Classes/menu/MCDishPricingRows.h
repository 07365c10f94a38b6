#pragma once
// The rows of the per-combination pricing screen, worked out from plain
// values so that any thread may build them.
//
// The records are MCCombinationPrices' with the empty key kept: when no group
// offers any option but there are groups, one empty combination. Rows are
// grouped into sections by every name but the last joined by " - " (the
// empty header for combinations of fewer than two names); the last row of a
// section is marked. The row items of one build share one allocation, which
// the sections keep and point at.

#include "Classes/kits/KQTableGroupData.h"
#include "Classes/menu/MCCombinationPrices.h"
#include "Classes/menu/MCDishAttrPricingCellItem.h"
#include "Classes/ordering/MCMerchantMenuDishPriceProperty.h"
#include "Platform/Foundation/NSNumber.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using MCPricePropertyList = std::vector<std::shared_ptr<MCMerchantMenuDishPriceProperty>>;

// A section of the pricing rows: `items` holds MCDishAttrPricingCellItem*
// pointing into `rows`, the row items of the whole build, which every
// section of the build keeps.
class MCDishPricingSection : public KQTableGroupData {
public:
    std::shared_ptr<std::vector<MCDishAttrPricingCellItem>> rows;

    // The item of a row of a section as a pointer that keeps the section
    // alive; nullptr when the section is no pricing section or the item no
    // item of it.
    static std::shared_ptr<MCDishAttrPricingCellItem> itemAt(const std::shared_ptr<KQTableGroupData>& section,
                                                            const std::any& item);
};

class MCDishPricingRows {
public:
    // What a build works on: copies, no record of the screen's.
    struct Snapshot {
        MCCombinationPrices::OptionLists optionLists;       // offered names, one list per group
        std::vector<MCMerchantMenuDishPriceProperty> known; // in the caller's order
        NSNumber originalPrice;                             // fen
    };

    // How many combinations the lists give (saturates at UINT64_MAX).
    static std::uint64_t combinationCount(const MCCombinationPrices::OptionLists& optionLists) {
        return MCCombinationPrices::count(optionLists, MCCombinationPrices::EmptyKey::Kept);
    }
    // Builds the sections and records. `cancelled`, when given, is checked
    // as it goes; a cancelled build stops early and says so, and more than
    // MCCombinationPrices::kMaxCombinations combinations build nothing.
    static MCDishPricingRows build(const Snapshot& snapshot, const std::atomic<bool>* cancelled = nullptr);

    std::vector<std::shared_ptr<KQTableGroupData>> sections; // MCDishPricingSection
    MCPricePropertyList records;                             // row order
    MCCombinationPrices::Outcome outcome = MCCombinationPrices::Outcome::Built;
    bool cancelled() const { return outcome == MCCombinationPrices::Outcome::Cancelled; }
};
