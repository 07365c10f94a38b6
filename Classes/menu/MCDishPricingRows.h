#pragma once
// The rows of the per-combination pricing screen, worked out from plain
// values so that any thread may build them.
//
// The combinations take one offered option from each group that offers any,
// the first group's option changing slowest (the order of KQDescartes:
// groups offering none are passed over; when no group offers any but there
// are groups, one empty combination). Each gets a new price record: options
// = its names joined by "|", the id and price of the last known record of
// the same options, or no id and the dish's price. Rows are grouped into
// sections by every name but the last joined by " - " (the empty header for
// combinations of fewer than two names); the last row of a section is
// marked. Known records of other combinations are left out.
//
// The known prices are found through a hash map of their options, so a
// build is linear in the rows and the known records. Up to 100,000 rows are
// made at once, so they are made in blocks: the records of one build share
// one allocation (each record's pointer keeps the block), and so do the row
// items, which the sections keep and point at.

#include "Classes/kits/KQTableGroupData.h"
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
    // What a build works on: plain values, no record of the screen's.
    struct KnownPrice {
        std::string options;
        std::optional<std::string> idStr;
        std::optional<NSNumber> price;
    };
    struct Snapshot {
        std::vector<std::vector<std::string>> optionLists; // offered names, one list per group
        std::vector<KnownPrice> known;                      // in the caller's order
        NSNumber originalPrice;                             // fen
    };

    // How many combinations the lists give (saturates at UINT64_MAX).
    static std::uint64_t combinationCount(const std::vector<std::vector<std::string>>& optionLists);
    // Builds the sections and records. `cancelled`, when given, is checked
    // as it goes; a cancelled build stops early and says so.
    static MCDishPricingRows build(const Snapshot& snapshot, const std::atomic<bool>* cancelled = nullptr);

    std::vector<std::shared_ptr<KQTableGroupData>> sections; // MCDishPricingSection
    MCPricePropertyList records;                             // row order
    bool cancelled = false;
};
