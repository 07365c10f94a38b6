// Grouping of dish items by kind with portion counts and totals in fen, the
// titled sections built from it, and the cart and set-meal totals of
// table-side ordering. Every amount is an exact decimal number of fen.

#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCDishGroupedDataSource.h"
#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// An absent price counts as zero fen, so a dish without one still adds its portions to the counts
// but nothing to the total.
NSDecimalNumber fenOf(const std::optional<NSNumber>& price) {
    return price ? price->decimalValue() : NSDecimalNumber::zero();
}

// Picks which quantity of a line is meant. A line with num 3 and cancellNum 1 gives 3 for an
// ordinary listing and 1 when isCancel is set; the group totals and the count callback both read
// it here, so they agree on the choice.
NSInteger countOf(const MCOrderDetailDishList& line, bool isCancel) { return isCancel ? line.cancellNum : line.num; }

// The group number of a kind: a featured dish is listed with the dishes.
NSInteger groupNumberOf(NSInteger groupType) {
    // Without this mapping a featured dish would be filed under a number that neither kSections
    // nor kCountOrder lists, so it would appear in no section and reach no count callback.
    return groupType == MCDishGroupType::Featured ? MCDishGroupType::Dish : groupType;
}

// The sections in the order they are listed, with their titles.
constexpr std::array<std::pair<NSInteger, const char*>, 4> kSections{{{MCDishGroupType::SeatFee, "餐位"},
                                                                      {MCDishGroupType::Staple, "主食"},
                                                                      {MCDishGroupType::Dish, "菜品"},
                                                                      {MCDishGroupType::Tableware, "餐具"}}};
// The order in which the count callback hears of the groups.
constexpr std::array<NSInteger, 4> kCountOrder{MCDishGroupType::Dish, MCDishGroupType::Staple, MCDishGroupType::SeatFee,
                                               MCDishGroupType::Tableware};

// std::any can only be read back by the exact type stored in it, so the pointer goes in as the
// concrete line or menu dish and not as the general item. The last return keeps anything else
// under the general type.
std::any itemForSection(const MCDishItem& item) {
    if (auto line = std::dynamic_pointer_cast<MCOrderDetailDishList>(item)) return line;
    if (auto dish = std::dynamic_pointer_cast<MCMerchantMenuDish>(item)) return dish;
    return item;
}

} // namespace

MCDishItemArray MCDishItemsFromLines(const MCOrderDetailDishListArray& lines) {
    return MCDishItemArray(lines.begin(), lines.end());
}

MCDishItemArray MCDishItemsFromMenuDishes(const MCMerchantMenuDishArray& dishes) {
    return MCDishItemArray(dishes.begin(), dishes.end());
}

// Walks the items once, filing each under its group number while adding up portions and fen. A
// line with num 2 and one side dish with num 1 gives a totalDishCount of 3, yet goes into its
// group as a single item.
std::shared_ptr<MCFormatedDishGroup> MCOrderManager::formatedDishGroup(const MCDishItemArray& items,
                                                                       bool isCancel) const {
    auto result = std::make_shared<MCFormatedDishGroup>();
    NSDecimalNumber total;
    NSInteger count = 0;
    for (const auto& item : items) {
        NSInteger groupType = MCDishGroupType::Dish;
        if (const auto* line = dynamic_cast<const MCOrderDetailDishList*>(item.get())) {
            const NSInteger quantity = countOf(*line, isCancel);
            total = total.adding(MCDishLineAmount(*line, quantity));
            count += quantity;
            // Side dishes add to the portions only. No amount is added for them here, because the
            // line's amount comes whole from MCDishLineAmount.
            if (line->subDishList)
                for (const auto& side : *line->subDishList)
                    if (side) count += countOf(*side, isCancel);
            groupType = line->groupType;
        } else if (const auto* dish = dynamic_cast<const MCMerchantMenuDish*>(item.get())) {
            const auto quantity = static_cast<NSInteger>(dish->num());
            total = total.adding(fenOf(dish->dishPrice).multiplying(NSDecimalNumber(quantity)));
            // A menu dish has nothing cancelled.
            if (!isCancel) count += quantity;
            groupType = dish->groupType;
        } else {
            // An item that is neither a line nor a menu dish, a null one included, is left out of
            // the groups as well as of both totals.
            continue;
        }
        result->allDishGroup[groupNumberOf(groupType)].push_back(item);
    }
    result->totalPrice = total;
    // Counts below zero only come from a faulty reply; they total no portions.
    result->totalDishCount = static_cast<NSUInteger>(std::max<NSInteger>(count, 0));
    return result;
}

// A group number missing from the map gives a section with its title and no items, not null.
// dishTableGroupForFormated relies on this when it drops empty sections.
std::shared_ptr<MCOrderDishFormatGroupData> MCOrderManager::groupDataFromFormatedDishGroup(
    const MCFormatedDishGroup& group, const std::string& title, NSInteger groupType) const {
    auto section = std::make_shared<MCOrderDishFormatGroupData>();
    section->header = title;
    section->groupType = groupType;
    auto it = group.allDishGroup.find(groupType);
    if (it != group.allDishGroup.end())
        for (const auto& item : it->second) section->items.push_back(itemForSection(item));
    return section;
}

// Groups the items first, then goes through the groups in two orders: sections follow kSections,
// the count callback follows kCountOrder. The callback runs before this method returns, so the
// caller does not have the data source yet when it hears the counts.
std::shared_ptr<MCDishGroupedDataSource> MCOrderManager::dishTableGroupForFormated(
    const MCDishItemArray& items, bool isCancel, const DishCountCallback& countFormat) const {
    const auto group = formatedDishGroup(items, isCancel);
    auto result = std::make_shared<MCDishGroupedDataSource>();
    for (const auto& [number, title] : kSections) {
        auto section = groupDataFromFormatedDishGroup(*group, title, number);
        if (!section->items.empty()) result->dataSource.push_back(section);
    }
    result->totalPrice = group->totalPrice;
    if (countFormat) {
        for (NSInteger number : kCountOrder) {
            const auto it = group->allDishGroup.find(number);
            // A group without items is passed over in silence: the callback hears nothing about
            // it, not a count of 0.
            if (it == group->allDishGroup.end() || it->second.empty()) continue;
            NSInteger portions = 0;
            for (const auto& item : it->second) {
                // Only the items' own quantities are added. Side dishes below a line are not,
                // whereas formatedDishGroup includes them in totalDishCount, so the two figures
                // can differ.
                if (const auto* line = dynamic_cast<const MCOrderDetailDishList*>(item.get()))
                    portions += countOf(*line, isCancel);
                else if (const auto* dish = dynamic_cast<const MCMerchantMenuDish*>(item.get()); dish && !isCancel)
                    portions += static_cast<NSInteger>(dish->num());
            }
            countFormat(static_cast<int>(portions), number);
        }
    }
    return result;
}

namespace {

// Sums portions and fen over a cart, with the price of one portion supplied by the caller. Two
// portions at 1800 and one at 600 give 4200 fen and a count of 3.
template <class UnitPrice>
std::shared_ptr<MCDishTotalPriceAndCount> cartTotals(const MCMerchantMenuDishArray& dishes, UnitPrice unitPrice) {
    NSDecimalNumber total;
    NSUInteger count = 0;
    // One overflow spoils the whole sum: the flag is never set back to true, and the result then
    // keeps the values it was created with.
    bool held = true;
    for (const auto& dish : dishes) {
        if (!dish) continue;
        // A count past what the badge holds (a reply's number beyond any
        // integer) makes no total: no price, rather than a wrapped one.
        if (__builtin_add_overflow(count, dish->num(), &count)) held = false;
        // The count goes through its decimal text, with no cast to NSInteger, so a number too
        // large for a signed integer would not turn negative in the price.
        const auto portions = NSDecimalNumber::fromString(std::to_string(dish->num())).value_or(NSDecimalNumber());
        total = total.adding(unitPrice(*dish).multiplying(portions));
    }
    auto result = std::make_shared<MCDishTotalPriceAndCount>();
    if (held) {
        result->totalPrice = total;
        result->totalCount = count;
    }
    return result;
}

} // namespace

std::shared_ptr<MCDishTotalPriceAndCount> MCOrderManager::totalPriceWithDish(
    const MCMerchantMenuDishArray& dishes) const {
    return cartTotals(dishes, [](const MCMerchantMenuDish& d) { return d.currentTotalPrice(); });
}

// Differs from totalPriceWithDish only in the unit price it asks each dish for; the skipping of
// null dishes and the overflow rule are the same.
std::shared_ptr<MCDishTotalPriceAndCount> MCOrderManager::totalSetmealPriceWithDish(
    const MCMerchantMenuDishArray& dishes) const {
    return cartTotals(dishes, [](const MCMerchantMenuDish& d) { return d.currentSetmeatDetailTotalPrice(); });
}
