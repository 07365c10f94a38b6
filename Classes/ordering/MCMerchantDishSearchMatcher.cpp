/*
 * Filters dishes by substring against keys prepared at construction. keys_ runs parallel to
 * dishes_, index for index, and search relies on that. Names, pinyin and typed text pass through
 * the same folding, so a plain find is enough.
 */
#include "Classes/ordering/MCMerchantDishSearchMatcher.h"

#include "Platform/Foundation/StringTransform.h"

namespace {

std::optional<std::string> keyOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return StringTransform::foldCaseAndDiacritics(*text);
}

// An empty query is found at position 0 of a present key; an absent key fails first.
bool contains(const std::optional<std::string>& key, std::string_view query) {
    return key && key->find(query) != std::string::npos;
}

} // namespace

MCMerchantDishSearchMatcher::MCMerchantDishSearchMatcher(MCMerchantMenuDishArray dishes) : dishes_(std::move(dishes)) {
    keys_.reserve(dishes_.size());
    for (const auto& dish : dishes_) {
        if (!dish) {
            // A null dish still takes a slot, which keeps later indexes aligned, and its absent
            // keys never match.
            keys_.push_back({});
            continue;
        }
        keys_.push_back({keyOf(dish->dishName()), keyOf(dish->pinyinFull()), keyOf(dish->pinyinHead())});
    }
}

std::string MCMerchantDishSearchMatcher::queryKey(std::string_view text) {
    static constexpr std::string_view kSixPerEmSpace = "\u2006";
    std::string stripped;
    stripped.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kSixPerEmSpace.size()) == kSixPerEmSpace) {
            i += kSixPerEmSpace.size();
            continue;
        }
        stripped.push_back(text[i++]);
    }
    return StringTransform::foldCaseAndDiacritics(stripped);
}

MCMerchantMenuDishArray MCMerchantDishSearchMatcher::search(std::string_view text) const {
    const std::string query = queryKey(text);
    MCMerchantMenuDishArray out;
    for (std::size_t i = 0; i < dishes_.size(); ++i) {
        const Keys& k = keys_[i];
        if (contains(k.name, query) || contains(k.pinyinFull, query) || contains(k.pinyinHead, query))
            out.push_back(dishes_[i]);
    }
    return out;
}
