#include "Classes/menu/MCCombinationPrices.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {
namespace combination_prices {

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

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The known records of keys looked up as texts: for each key its last
// (winning) record, and whether a combination took it.
class KnownByKey {
public:
    struct Entry {
        std::size_t winner;
        bool taken = false;
    };

    void add(std::string_view key, std::size_t at) {
        const auto [it, made] = map_.try_emplace(key, entries_.size());
        if (made) entries_.push_back({at});
        else entries_[it->second].winner = at;
    }
    // The winning record of the key (kNone: none), marked as taken.
    std::size_t take(std::string_view key) {
        const auto it = map_.find(key);
        if (it == map_.end()) return kNone;
        Entry& entry = entries_[it->second];
        entry.taken = true;
        return entry.winner;
    }
    void reserve(std::size_t n) {
        map_.reserve(n);
        entries_.reserve(n);
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::unordered_map<std::string_view, std::size_t> map_;
    std::vector<Entry> entries_; // in the order keys first came
};

} // namespace combination_prices
} // namespace

MCCombinationPrices::OptionLists MCCombinationPrices::offeredOptionLists(
    const std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>& groups) {
    OptionLists lists;
    lists.reserve(groups.size());
    for (const auto& group : groups) {
        std::vector<std::string> names;
        if (group)
            for (const auto& option : group->availableList()) names.push_back(option->optionName.value_or(""));
        lists.push_back(std::move(names));
    }
    return lists;
}

std::uint64_t MCCombinationPrices::count(const OptionLists& lists, EmptyKey emptyKey) {
    std::uint64_t product = 1;
    bool offered = false;
    for (const auto& list : lists) {
        if (list.empty()) continue; // passed over
        offered = true;
        if (product > std::numeric_limits<std::uint64_t>::max() / list.size())
            return std::numeric_limits<std::uint64_t>::max();
        product *= list.size();
    }
    if (!offered) return emptyKey == EmptyKey::Kept && !lists.empty() ? 1 : 0;
    return product;
}

MCCombinationPrices::Result MCCombinationPrices::build(const OptionLists& optionLists,
                                                       std::span<const Record* const> known,
                                                       const NSNumber& startingPrice, const Rules& rules) {
    using namespace combination_prices;
    Result out;
    const bool skipEmpty = rules.emptyKey == EmptyKey::Skipped;
    const std::uint64_t total = count(optionLists, rules.emptyKey);
    if (total > kMaxCombinations) {
        out.outcome = Outcome::TooMany;
        return out;
    }

    Lists lists;
    for (const auto& list : optionLists)
        if (!list.empty()) lists.push_back(&list);
    const std::size_t k = lists.size();

    // The known record of each combination. When a key names one place of
    // the walk, the winner of each place is kept there; the records of keys
    // of no place are only looked after for `untaken`. Otherwise every key is
    // looked up as a text.
    const auto places = total > 0 ? placesOfNames(lists) : std::nullopt;
    std::vector<std::size_t> knownAt;
    KnownByKey byKey; // every key (no places), or the keys of no place
    if (places) knownAt.assign(static_cast<std::size_t>(total), kNone);
    else byKey.reserve(known.size());
    for (std::size_t i = 0; i < known.size(); ++i) {
        const Record* record = known[i];
        if (!record || !record->options) continue;
        const std::string_view key = *record->options;
        // The empty combination is never made when it is skipped.
        const auto at = places && !(skipEmpty && key.empty()) ? placeOfKey(key, lists, *places) : std::nullopt;
        if (at) knownAt[*at] = i;
        else if (!places || rules.keepUntaken) {
            byKey.add(key, i);
        }
    }

    out.records.reserve(static_cast<std::size_t>(total));
    auto block = std::make_shared<std::vector<Record>>();
    block->reserve(static_cast<std::size_t>(total)); // never moves: the records point into it
    std::vector<std::size_t> at(k, 0);
    std::string prefix; // the names of every group but the last, each followed by "|"
    bool prefixChanged = true;
    for (std::uint64_t n = 0; n < total; ++n) {
        if (rules.cancelled && n % kCancelCheckEvery == 0 && rules.cancelled->load(std::memory_order_relaxed)) {
            out.outcome = Outcome::Cancelled;
            out.records.clear();
            return out;
        }
        if (prefixChanged) {
            prefix.clear();
            for (std::size_t i = 0; i + 1 < k; ++i) {
                prefix += (*lists[i])[at[i]];
                prefix += '|';
            }
            prefixChanged = false;
        }
        std::string key;
        if (k > 0) {
            const std::string& last = (*lists[k - 1])[at[k - 1]];
            key.reserve(prefix.size() + last.size());
            key = prefix;
            key += last;
        }

        if (!(skipEmpty && key.empty())) {
            const std::size_t price = places ? knownAt[static_cast<std::size_t>(n)] : byKey.take(key);
            Record& made = block->emplace_back();
            if (price != kNone) {
                made.idStr = known[price]->idStr;
                made.price = known[price]->price;
            } else {
                made.price = startingPrice;
            }
            made.options = std::move(key);
            out.records.emplace_back(block, &made);
        }

        // Next combination: the last group's option changes fastest.
        std::size_t pos = k;
        while (pos-- > 0) {
            if (++at[pos] < lists[pos]->size()) break;
            at[pos] = 0;
        }
        if (pos + 1 < k) prefixChanged = true;
        if (k == 0) break;
    }

    if (rules.keepUntaken) {
        // Every place of the walk was made, so the key of every place was
        // taken; what is left are the keys of no place, or never looked up.
        // The entries stand in the order their keys first came.
        for (const auto& entry : byKey.entries())
            if (!entry.taken) out.untaken.push_back(entry.winner);
    }
    return out;
}
