#include "Classes/menu/MCDishPricingRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::uint64_t kCancelCheckEvery = 1024;

constexpr std::size_t kScanUpTo = 16; // names of a list looked through one by one

using Lists = std::vector<const std::vector<std::string>*>;

// A name's length and first eight bytes in one number: two names of up to
// eight bytes are the same exactly when their prefixes are (most option
// names are two or three Chinese characters, six or nine bytes).
std::uint64_t prefixOf(std::string_view name) {
    std::uint64_t p = 0;
    std::memcpy(&p, name.data(), std::min<std::size_t>(name.size(), sizeof p));
    return p;
}

// Where each name of a list stands: the prefixes of a short list, looked
// through one by one; a map for a long one.
struct ListPlaces {
    std::vector<std::uint64_t> prefixes;
    std::unordered_map<std::string_view, std::size_t> map;
};
using Places = std::vector<ListPlaces>;

// Each name's place in its list, when the names of every list differ and
// none holds "|" (so that a key splits into its names one way only); nullopt
// otherwise, and for no list at all.
std::optional<Places> placesOfNames(const Lists& lists) {
    if (lists.empty()) return std::nullopt;
    Places places(lists.size());
    for (std::size_t g = 0; g < lists.size(); ++g) {
        const auto& names = *lists[g];
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].find('|') != std::string::npos) return std::nullopt;
            for (std::size_t j = 0; j < i && names.size() <= kScanUpTo; ++j)
                if (names[j] == names[i]) return std::nullopt;
            if (names.size() > kScanUpTo && !places[g].map.emplace(std::string_view(names[i]), i).second)
                return std::nullopt;
            if (names.size() <= kScanUpTo) places[g].prefixes.push_back(prefixOf(names[i]));
        }
    }
    return places;
}

std::optional<std::size_t> placeOfName(std::string_view name, const std::vector<std::string>& names,
                                       const ListPlaces& places) {
    if (names.size() > kScanUpTo) {
        const auto it = places.map.find(name);
        return it == places.map.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }
    const std::uint64_t prefix = prefixOf(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (places.prefixes[i] == prefix && names[i].size() == name.size() &&
            (name.size() <= sizeof prefix || names[i] == name))
            return i;
    return std::nullopt;
}

// Whether every prefix of the walk has a header of its own: names joined by
// " - " split back one way only when no name holds "-".
bool headersAreDistinct(const Lists& lists) {
    for (std::size_t g = 0; g + 1 < lists.size(); ++g)
        for (const auto& name : *lists[g])
            if (name.find('-') != std::string::npos) return false;
    return true;
}

// The place in the walk of the combination a key names (nullopt: none).
std::optional<std::size_t> placeOfKey(std::string_view key, const Lists& lists, const Places& places) {
    std::size_t place = 0;
    std::size_t from = 0;
    for (std::size_t g = 0; g < lists.size(); ++g) {
        const std::size_t bar = g + 1 < lists.size() ? key.find('|', from) : std::string_view::npos;
        if (g + 1 < lists.size() && bar == std::string_view::npos) return std::nullopt;
        const std::string_view name = key.substr(from, bar == std::string_view::npos ? key.size() - from : bar - from);
        const auto at = placeOfName(name, *lists[g], places[g]);
        if (!at) return std::nullopt;
        place = place * lists[g]->size() + *at;
        from = bar == std::string_view::npos ? key.size() : bar + 1;
    }
    return place;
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

std::uint64_t MCDishPricingRows::combinationCount(const std::vector<std::vector<std::string>>& optionLists) {
    if (optionLists.empty()) return 0;
    std::uint64_t count = 1;
    for (const auto& list : optionLists) {
        if (list.empty()) continue; // passed over
        if (count > std::numeric_limits<std::uint64_t>::max() / list.size())
            return std::numeric_limits<std::uint64_t>::max();
        count *= list.size();
    }
    return count;
}

MCDishPricingRows MCDishPricingRows::build(const Snapshot& snapshot, const std::atomic<bool>* cancelled) {
    MCDishPricingRows out;
    const std::uint64_t total = combinationCount(snapshot.optionLists);
    if (total == 0 || total == std::numeric_limits<std::uint64_t>::max()) return out;

    // Groups that offer nothing are passed over.
    std::vector<const std::vector<std::string>*> lists;
    for (const auto& list : snapshot.optionLists)
        if (!list.empty()) lists.push_back(&list);
    const std::size_t k = lists.size();

    // The price known for each combination; the last record of a key wins.
    // When every name is told apart by its text and holds no "|", a key
    // names one combination: its known price is kept at the combination's
    // place in the walk, found again without hashing any key. Otherwise the
    // keys are looked up as texts.
    std::vector<const KnownPrice*> knownAt;
    std::unordered_map<std::string_view, const KnownPrice*> knownByKey;
    if (const auto places = placesOfNames(lists)) {
        knownAt.assign(static_cast<std::size_t>(total), nullptr);
        for (const auto& price : snapshot.known)
            if (const auto at = placeOfKey(price.options, lists, *places)) knownAt[*at] = &price;
    } else {
        knownByKey.reserve(snapshot.known.size());
        for (const auto& price : snapshot.known) knownByKey.insert_or_assign(std::string_view(price.options), &price);
    }

    out.records.reserve(static_cast<std::size_t>(total));
    auto block = std::make_shared<std::vector<MCMerchantMenuDishPriceProperty>>();
    block->reserve(static_cast<std::size_t>(total)); // never moves: the records point into it
    auto rows = std::make_shared<std::vector<MCDishAttrPricingCellItem>>();
    rows->reserve(static_cast<std::size_t>(total)); // never moves: the sections point into it
    // Sections by their header (a view of the section's own header text).
    std::unordered_map<std::string_view, std::shared_ptr<MCDishPricingSection>> sectionsByHeader;
    const bool distinctHeaders = headersAreDistinct(lists);
    const std::size_t rowsPerSection = k > 1 ? lists[k - 1]->size() : static_cast<std::size_t>(total);
    std::shared_ptr<MCDishPricingSection> section;
    std::vector<std::size_t> at(k, 0);
    std::string prefix; // every name but the last, joined by "|"
    std::string header; // the same joined by " - "
    bool prefixChanged = true;

    for (std::uint64_t n = 0; n < total; ++n) {
        if (cancelled && n % kCancelCheckEvery == 0 && cancelled->load(std::memory_order_relaxed)) {
            out.cancelled = true;
            return out;
        }
        if (prefixChanged) {
            prefix.clear();
            header.clear();
            for (std::size_t i = 0; i + 1 < k; ++i) {
                if (i > 0) {
                    prefix += '|';
                    header += " - ";
                }
                prefix += (*lists[i])[at[i]];
                header += (*lists[i])[at[i]];
            }
            const auto it = distinctHeaders ? sectionsByHeader.end() : sectionsByHeader.find(header);
            if (it != sectionsByHeader.end()) {
                section = it->second;
            } else {
                section = std::make_shared<MCDishPricingSection>();
                section->header = header;
                section->rows = rows;
                section->items.reserve(rowsPerSection);
                if (!distinctHeaders) sectionsByHeader.emplace(std::string_view(*section->header), section);
                out.sections.push_back(section);
            }
            prefixChanged = false;
        }

        std::string key;
        if (k == 1) {
            key = (*lists[0])[at[0]];
        } else if (k > 1) {
            const std::string& last = (*lists[k - 1])[at[k - 1]];
            key.reserve(prefix.size() + 1 + last.size());
            key = prefix;
            key += '|';
            key += last;
        }

        MCMerchantMenuDishPriceProperty& made = block->emplace_back();
        const KnownPrice* price = nullptr;
        if (!knownAt.empty()) {
            price = knownAt[static_cast<std::size_t>(n)];
        } else if (const auto it = knownByKey.find(key); it != knownByKey.end()) {
            price = it->second;
        }
        if (price) {
            made.idStr = price->idStr;
            made.price = price->price;
        } else {
            made.price = snapshot.originalPrice;
        }
        made.options = std::move(key);
        std::shared_ptr<MCMerchantMenuDishPriceProperty> record(block, &made);
        MCDishAttrPricingCellItem& item = rows->emplace_back();
        item.setDishPriceProperty(record);
        section->items.emplace_back(&item);
        out.records.push_back(std::move(record));

        // Next combination: the last group's option changes fastest.
        if (k == 0) break;
        std::size_t pos = k - 1;
        while (true) {
            if (++at[pos] < lists[pos]->size()) break;
            at[pos] = 0;
            if (pos == 0) break;
            --pos;
        }
        if (pos + 1 < k) prefixChanged = true;
    }

    for (const auto& s : out.sections)
        if (!s->items.empty()) (*std::any_cast<MCDishAttrPricingCellItem*>(&s->items.back()))->isLastItem = true;
    return out;
}
