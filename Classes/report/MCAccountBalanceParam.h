#pragma once
// The account journal and settlement history request: store id and page.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <climits>
#include <cstdlib>

class MCAccountBalanceParam : public KTObject {
public:
    std::optional<std::string> entId;
    std::optional<std::string> page = std::string("1");

    void resetPage() { page = "1"; }
    void nextPage() { page = std::to_string(static_cast<int>(pageNumber() + 1)); }
    void previousPage() {
        const long n = pageNumber();
        if (n >= 2) page = std::to_string(static_cast<int>(n - 1));
    }

    KT_RECORD(MCAccountBalanceParam, KTObject, entId, page)

private:
    // The leading integer of the text (0 without one), held within 32 bits.
    long pageNumber() const {
        if (!page) return 0;
        const long n = std::strtol(page->c_str(), nullptr, 10);
        return n > INT_MAX - 1 ? INT_MAX - 1 : (n < INT_MIN ? INT_MIN : n);
    }
};
