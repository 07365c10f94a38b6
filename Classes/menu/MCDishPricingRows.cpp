#include "Classes/menu/MCDishPricingRows.h"

#include <string_view>
#include <unordered_map>

namespace {

constexpr std::size_t kRowsCancelCheckEvery = 1024;

// Whether every prefix of the walk has a header of its own: names joined by
// " - " split back one way only when no name holds "-".
bool headersAreDistinct(const std::vector<const std::vector<std::string>*>& lists) {
    for (std::size_t g = 0; g + 1 < lists.size(); ++g)
        for (const auto& name : *lists[g])
            if (name.find('-') != std::string::npos) return false;
    return true;
}

} // namespace

std::shared_ptr<MCDishAttrPricingCellItem> MCDishPricingSection::itemAt(const std::shared_ptr<KQTableGroupData>& section,
                                                                        const std::any& item) {
    auto pricing = std::dynamic_pointer_cast<MCDishPricingSection>(section);
    const auto* raw = std::any_cast<MCDishAttrPricingCellItem*>(&item);
    if (!pricing || !raw || !*raw) return nullptr;
    if (!pricing->rows) return nullptr;
    return std::shared_ptr<MCDishAttrPricingCellItem>(pricing->rows, *raw);
}

MCDishPricingRows MCDishPricingRows::build(const Snapshot& snapshot, const std::atomic<bool>* cancelled) {
    MCDishPricingRows out;
    std::vector<const MCMerchantMenuDishPriceProperty*> known;
    known.reserve(snapshot.known.size());
    for (const auto& record : snapshot.known) known.push_back(&record);
    MCCombinationPrices::Rules rules;
    rules.emptyKey = MCCombinationPrices::EmptyKey::Kept;
    rules.cancelled = cancelled;
    auto prices = MCCombinationPrices::build(snapshot.optionLists, known, snapshot.originalPrice, rules);
    out.outcome = prices.outcome;
    if (prices.outcome != MCCombinationPrices::Outcome::Built || prices.records.empty()) return out;

    // The groups that offer options, as the walk took them: every record of
    // a section shares the names of all groups but the last.
    std::vector<const std::vector<std::string>*> lists;
    for (const auto& list : snapshot.optionLists)
        if (!list.empty()) lists.push_back(&list);
    const std::size_t k = lists.size();
    const std::size_t total = prices.records.size();
    const std::size_t rowsPerSection = k > 1 ? lists[k - 1]->size() : total;

    auto rows = std::make_shared<std::vector<MCDishAttrPricingCellItem>>();
    rows->reserve(total); // never moves: the sections point into it
    // Sections by their header (a view of the section's own header text),
    // needed only when two prefixes can read alike.
    std::unordered_map<std::string_view, std::shared_ptr<MCDishPricingSection>> sectionsByHeader;
    const bool distinctHeaders = headersAreDistinct(lists);
    std::vector<std::size_t> at(k > 1 ? k - 1 : 0, 0); // the prefix's names
    std::string header;
    for (std::size_t first = 0; first < total; first += rowsPerSection) {
        header.clear();
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (i > 0) header += " - ";
            header += (*lists[i])[at[i]];
        }
        std::shared_ptr<MCDishPricingSection> section;
        if (const auto it = distinctHeaders ? sectionsByHeader.end() : sectionsByHeader.find(header);
            it != sectionsByHeader.end()) {
            section = it->second;
        } else {
            section = std::make_shared<MCDishPricingSection>();
            section->header = header;
            section->rows = rows;
            section->items.reserve(rowsPerSection);
            if (!distinctHeaders) sectionsByHeader.emplace(std::string_view(*section->header), section);
            out.sections.push_back(section);
        }
        for (std::size_t n = first; n < first + rowsPerSection && n < total; ++n) {
            if (n % kRowsCancelCheckEvery == 0 && cancelled && cancelled->load(std::memory_order_relaxed)) {
                out.outcome = MCCombinationPrices::Outcome::Cancelled;
                return out;
            }
            MCDishAttrPricingCellItem& item = rows->emplace_back();
            item.setDishPriceProperty(prices.records[n]);
            section->items.emplace_back(&item);
        }
        // The next prefix: the last of its names changes fastest.
        for (std::size_t pos = at.size(); pos-- > 0;) {
            if (++at[pos] < lists[pos]->size()) break;
            at[pos] = 0;
        }
    }

    for (const auto& s : out.sections)
        if (!s->items.empty()) (*std::any_cast<MCDishAttrPricingCellItem*>(&s->items.back()))->isLastItem = true;
    out.records = std::move(prices.records);
    return out;
}
