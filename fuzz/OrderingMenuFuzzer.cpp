// The table-side ordering menu from bytes to the cart: the menu reply's dishes
// (with attributes, combination prices and set-meal members) and groups
// mapped as the ordering menu maps them, the groups filled from the dishes,
// every dish put in the cart with a count taken from the input, and the cart
// and set-meal totals, the group badges and each dish's prices computed.

#include "fuzz/FuzzSupport.h"

#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Platform/Foundation/JsonValue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonParseResult parsed = parseJson(fuzz::text(data, size));
    if (!parsed.ok()) return 0;
    // Mapped as the ordering menu maps it: groups filled, side dishes linked.
    auto menu = MCOrderManager::merchantMenuOfReply(*parsed.value);
    auto& dishes = menu.dishes;
    auto& groups = menu.groups;
    if (!dishes) return 0;
    // Counts from the input's bytes: small ones, and the largest a count holds.
    std::size_t at = 0;
    for (const auto& dish : *dishes) {
        if (!dish) fuzz::fail("a dish that is no record");
        const std::uint8_t b = size ? data[at++ % size] : 0;
        dish->setNum(b == 0xff ? std::numeric_limits<NSUInteger>::max() : b % 8);
        (void)dish->attrComboPrice();
        (void)dish->currentTotalPrice();
        (void)dish->currentSetmeatDetailTotalPrice();
        (void)dish->subDishCount();
    }
    if (groups)
        for (const auto& group : *groups) {
            if (!group) continue;
            (void)group->countDish();
            (void)group->addedCount();
            group->removeDishKVO();
        }
    const auto manager = MCOrderManager::sharedInstance();
    auto cart = manager->totalPriceWithDish(*dishes);
    auto meal = manager->totalSetmealPriceWithDish(*dishes);
    if (!cart || !meal) fuzz::fail("no totals");
    return 0;
}
