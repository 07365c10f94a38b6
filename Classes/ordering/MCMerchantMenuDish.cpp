#include "Classes/ordering/MCMerchantMenuDish.h"

#include <limits>

namespace {

NSDecimalNumber decimalOf(const std::optional<NSNumber>& n) { return n ? n->decimalValue() : NSDecimalNumber(); }

NSDecimalNumber countOf(NSUInteger num) {
    const auto max = static_cast<NSUInteger>(std::numeric_limits<std::int64_t>::max());
    return NSDecimalNumber(static_cast<std::int64_t>(num > max ? max : num));
}

NSDecimalNumber withSides(const MCMerchantMenuDish& dish, const std::optional<MCMerchantMenuDishArray>& sides) {
    NSDecimalNumber total = decimalOf(dish.attrComboPrice());
    if (sides)
        for (const auto& side : *sides)
            if (side) total = total.adding(decimalOf(side->dishPrice).multiplying(countOf(side->num)));
    return total;
}

} // namespace

std::optional<NSNumber> MCMerchantMenuDish::attrComboPrice() const {
    if (!propsList || propsList->empty()) return dishPrice;
    if (!attrCombo || !priceProps) return dishPrice;
    for (const auto& p : *priceProps) {
        if (!p || !p->options || *p->options != *attrCombo) continue;
        return p->price ? p->price : dishPrice;
    }
    return dishPrice;
}

NSDecimalNumber MCMerchantMenuDish::currentTotalPrice() const { return withSides(*this, auxiliary); }

NSDecimalNumber MCMerchantMenuDish::currentSetmeatDetailTotalPrice() const { return withSides(*this, subDishList); }
