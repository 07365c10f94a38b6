// The menu-editing replies from bytes to what the menu screens build: the
// group reply joined into dishes and groups; each dish's attributes turned
// into the combination price rows the pricing screen lists and the editor's
// own list (a bounded number of combinations, as the screen asks before
// building more); the set meals, the sold-out and special lists and the
// units mapped as their screens map them, with the dish prices and counts
// they show.

#include "fuzz/FuzzSupport.h"

#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/menu/MCCombinationPrices.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCDishPricingRows.h"
#include "Classes/menu/MCDishUnit.h"
#include "Classes/menu/MCInitDishesSoldOut.h"
#include "Classes/menu/MCQuerySetMeal.h"
#include "Classes/menu/MCSoldOutDishes.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/Foundation/JsonValue.h"

namespace {

void pricing(const MCMerchantMenuDish& dish) {
    MCDishPricingRows::Snapshot snapshot;
    if (dish.propsList)
        for (const auto& group : *dish.propsList) {
            if (!group) continue;
            std::vector<std::string> names;
            if (group->list)
                for (const auto& item : *group->list)
                    if (item) names.push_back(item->optionName.value_or(""));
            snapshot.optionLists.push_back(std::move(names));
        }
    if (dish.priceProps)
        for (const auto& p : *dish.priceProps)
            if (p) snapshot.known.push_back(*p);
    snapshot.originalPrice = dish.dishPrice.value_or(NSNumber(0));
    // The screen asks before it builds a large table; the fuzzer stays small.
    if (MCDishPricingRows::combinationCount(snapshot.optionLists) > 512) return;
    const auto rows = MCDishPricingRows::build(snapshot);
    if (rows.cancelled()) fuzz::fail("a build nobody cancelled says it was");

    // The editor's own list of the same dish: the empty key skipped, the
    // known records no combination took named by their place.
    std::vector<const MCMerchantMenuDishPriceProperty*> known;
    for (const auto& record : snapshot.known) known.push_back(&record);
    MCCombinationPrices::Rules editor;
    editor.emptyKey = MCCombinationPrices::EmptyKey::Skipped;
    editor.keepUntaken = true;
    const auto prices = MCCombinationPrices::build(snapshot.optionLists, known, snapshot.originalPrice, editor);
    if (prices.records.size() > rows.records.size()) fuzz::fail("the editor's list is longer than the screen's");
    for (const std::size_t at : prices.untaken)
        if (at >= known.size()) fuzz::fail("an untaken record outside the known ones");
}

template <class R>
void mapped(const Json& reply, const char* key) {
    const Json& value = kt_valueForKey(&reply, key);
    if (value.is_array()) (void)R::kt_instanceArrayWithArray(value);
    else (void)R::kt_instanceWithDictionary(value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonParseResult parsed = parseJson(fuzz::text(data, size));
    if (!parsed.ok()) return 0;
    const Json& reply = *parsed.value;

    const auto joined = MCDishManager::joinDishGroups(reply);
    if (joined.dishes)
        for (const auto& dish : *joined.dishes) {
            if (!dish) fuzz::fail("a joined dish that is no record");
            pricing(*dish);
            (void)dish->attrComboPrice();
            (void)dish->currentTotalPrice();
            (void)dish->currentSetmeatDetailTotalPrice();
        }
    if (joined.groups)
        for (const auto& g : *joined.groups)
            if (!g) fuzz::fail("a joined group that is no record");

    (void)MCQuerySetMeal::kt_instanceWithDictionary(reply);
    mapped<MCQuerySetMeal>(reply, "data");
    mapped<MCSoldOutDishes>(reply, "data");
    mapped<MCInitDishesSoldOut>(reply, "data");
    mapped<MCDishUnit>(reply, "data");
    mapped<MCDishCategoryGroupInfo>(reply, "data");
    if (auto special = MCMerchantMenuDish::kt_instanceArrayWithArray(kt_valueForKey(&reply, "data")))
        for (const auto& dish : *special)
            if (dish) {
                pricing(*dish);
                (void)dish->currentTotalPrice();
            }
    return 0;
}
