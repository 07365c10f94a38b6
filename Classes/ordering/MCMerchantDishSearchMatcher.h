#pragma once
// Finds menu dishes whose name, full pinyin or pinyin initials contain the
// typed text, without regard to case and diacritics. The typed text is
// literal: no character of it is a wildcard or syntax ("*" finds a "*"), and
// ordinary spaces count. U+2006 (the blank some input methods leave between
// syllables) is removed from it first.
//
// The comparison keys of every dish are worked out once, when the matcher is
// made; a search only folds the typed text and compares, so no pinyin is
// computed while typing. Make a new matcher when the dishes' names change.

#include "Classes/ordering/MCMerchantMenuDish.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MCMerchantDishSearchMatcher {
public:
    explicit MCMerchantDishSearchMatcher(MCMerchantMenuDishArray dishes);

    // The matching dishes in the order given; an empty text gives every dish
    // that has a name. A missing name or pinyin matches nothing.
    MCMerchantMenuDishArray search(std::string_view text) const;

    // The typed text as compared: U+2006 removed, case and diacritics folded.
    static std::string queryKey(std::string_view text);

    const MCMerchantMenuDishArray& dishes() const { return dishes_; }

private:
    struct Keys {
        std::optional<std::string> name, pinyinFull, pinyinHead;
    };
    MCMerchantMenuDishArray dishes_;
    std::vector<Keys> keys_;
};
