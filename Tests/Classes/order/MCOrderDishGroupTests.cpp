// Grouping dish items by kind with counts and exact totals in fen, the titled
// sections and their count callback, and the cart and set-meal totals.

#include "Classes/order/MCOrderManager.h"
#include "Tests/support/TestEnvironment.h"
#include "Classes/order/MCDishGroupedDataSource.h"
#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/order/MCOrderInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = MCOrderDetailDishListArray;

// Feeds hand-built dish lines to the shared MCOrderManager and checks what comes back as short
// strings. The helpers make order lines or menu dishes; formatedDishGroup turns them into numbered
// groups with a grand total, and dishTableGroupForFormated into titled sections, reporting a count
// for each section's group through a callback. groupsText and sectionsText flatten both results,
// so one string comparison covers membership, order and headings together. The later tests pass
// menu dishes straight to the cart and set-meal totals, which have counting rules of their own.
std::shared_ptr<MCOrderDetailDishList> groupLine(const std::string& name, NSInteger groupType, NSInteger num,
                                            std::optional<NSNumber> price, NSInteger cancellNum = 0) {
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishName = name;
    d->groupType = groupType;
    d->num = num;
    d->cancellNum = cancellNum;
    d->dishPriceByFen = price;
    return d;
}

// Changes the line it is given and returns the same object, so it can wrap groupLine inside an
// initializer list. msp is the price of one portion with its side dishes and is not derived here;
// a case has to keep it in step, as 150 + 30 = 180 in the worked example.
std::shared_ptr<MCOrderDetailDishList> withSides(std::shared_ptr<MCOrderDetailDishList> d, NSNumber msp, Lines sides) {
    d->mainAndCurrentSubPrice = msp;
    d->subDishList = std::move(sides);
    return d;
}

std::shared_ptr<MCMerchantMenuDish> menuDish(const std::string& name, NSInteger groupType, NSUInteger num,
                                             NSInteger price) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->setDishName(name);
    d->groupType = groupType;
    d->setNum(num);
    d->dishPrice = NSNumber(price);
    return d;
}

// Text keeps a fraction such as 33.3 exact, which a double would not. The result is dereferenced
// at once, so the text has to be a valid number.
NSNumber decimal(const char* text) { return NSNumber(*NSDecimalNumber::fromString(text)); }

// An absent name gives an empty string, while null or an object of another class gives "?". An
// item that should have been skipped would therefore show in the group text.
std::string nameOf(const MCDishItem& item) {
    if (auto l = std::dynamic_pointer_cast<MCOrderDetailDishList>(item)) return l->dishName.value_or("");
    if (auto m = std::dynamic_pointer_cast<MCMerchantMenuDish>(item)) return m->dishName().value_or("");
    return "?";
}

// The pointer form of any_cast returns null on a mismatch instead of throwing. It matches the
// exact stored type, so an item held as a pointer to a base class would come out as "?".
std::string nameOf(const std::any& item) {
    if (const auto* l = std::any_cast<std::shared_ptr<MCOrderDetailDishList>>(&item)) return (*l)->dishName.value_or("");
    if (const auto* m = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item)) return (*m)->dishName().value_or("");
    return "?";
}

// "0:a,b 2:c" for the groups of a grouping.
std::string groupsText(const MCFormatedDishGroup& g) {
    std::string out;
    // Groups appear in the container's own order, and the expected strings count on that being
    // ascending: kinds given as 4, 7, 0, 2, 1 have to read back as 0, 1, 2, 4, 7.
    for (const auto& [number, items] : g.allDishGroup) {
        if (!out.empty()) out += " ";
        out += std::to_string(number) + ":";
        for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + nameOf(items[i]);
    }
    return out;
}

// "餐位[c] 菜品[a,b]" for the sections of a data source.
std::string sectionsText(const MCDishGroupedDataSource& ds) {
    std::string out;
    for (const auto& s : ds.dataSource) {
        if (!out.empty()) out += " ";
        // The group number after "#" shows that heading and kind belong together, as in
        // "餐位#2[seat]". Sections keep the order of the data source, which is not numeric.
        out += s->header.value_or("") + "#" + std::to_string(s->groupType) + "[";
        for (size_t i = 0; i < s->items.size(); ++i) out += (i ? "," : "") + nameOf(s->items[i]);
        out += "]";
    }
    return out;
}

using Calls = std::vector<std::pair<int, NSInteger>>;

MCOrderManager& manager() { return *MCOrderManager::sharedInstance(); }

// The total is 2 x 250 + 3 x 100 + 1 x 180 = 980: the featured dish is charged at its price with
// the side dish, not at 150. The portions are 2 + 3 + 1 and one more for the side, so 7. Kind 3 is
// filed under group 0.
TEST(MCOrderDishGroupTest, WorkedExample) {
    const Lines items{groupLine("dish", 0, 2, NSNumber(250)), groupLine("seat", 2, 3, NSNumber(100)),
                      withSides(groupLine("featured", 3, 1, NSNumber(150)), NSNumber(180), {groupLine("side", 0, 1, NSNumber(30))})};
    const auto g = manager().formatedDishGroup(items, false);
    EXPECT_EQ(g->totalPrice, NSDecimalNumber(980));
    EXPECT_EQ(g->totalDishCount, 7u);
    EXPECT_EQ(groupsText(*g), "0:dish,featured 2:seat");
    ASSERT_TRUE(g->groupData(0));
    EXPECT_EQ(g->groupData(0)->size(), 2u);
    // A kind without lines has no group at all, rather than an empty one.
    EXPECT_FALSE(g->groupData(1));

    Calls calls;
    // The callback runs during the call and in ascending group number, although the sections put
    // the seats first. Group 0 reports 2 + 1 = 3, leaving out the side portion that totalDishCount
    // includes.
    const auto ds = manager().dishTableGroupForFormated(items, false, [&](int n, NSInteger type) {
        calls.emplace_back(n, type);
    });
    EXPECT_EQ(sectionsText(*ds), "餐位#2[seat] 菜品#0[dish,featured]");
    EXPECT_EQ(ds->totalPrice, NSDecimalNumber(980));
    EXPECT_EQ(calls, (Calls{{3, 0}, {3, 2}}));
    // The section hands the reduce screens the very lines (same objects).
    EXPECT_EQ(ds->dataSource[1]->dishLines().at(1), items[2]);
}

// One input with everything it should produce. items is a function so that a case can build its
// lines in several statements; calls holds (count, group number) pairs in callback order.
struct GroupCase {
    const char* name;
    std::function<MCDishItemArray()> items;
    bool isCancel;
    NSDecimalNumber total;
    NSUInteger count;
    std::string groups, sections;
    Calls calls;
};

TEST(MCOrderDishGroupTest, EdgeCases) {
    // Menu dishes with isCancel are the odd case in this table: three teas still cost 3 x 500 =
    // 1500 but count 0 portions, and the callback still runs, with 0.
    const std::vector<GroupCase> cases = {
        {"empty input", [] { return MCDishItemArray{}; }, false, NSDecimalNumber(0), 0, "", "", {}},
        {"featured dish listed and counted with the dishes",
         [] { return MCDishItemsFromLines({groupLine("a", 3, 2, NSNumber(100)), groupLine("b", 0, 1, NSNumber(50))}); }, false,
         NSDecimalNumber(250), 3, "0:a,b", "菜品#0[a,b]", {{3, 0}}},
        {"cancelled counts: a line with none cancelled stays, adding nothing",
         [] {
             // Cancelled portions replace the ordered ones: 2 x 100 + 0 x 70 + 1 x 20 = 220, and 2
             // + 0 + 1 = 3 portions.
             return MCDishItemsFromLines({groupLine("a", 0, 5, NSNumber(100), 2), groupLine("b", 0, 3, NSNumber(70), 0),
                                          groupLine("c", 1, 2, NSNumber(20), 1)});
         },
         true, NSDecimalNumber(220), 3, "0:a,b 1:c", "主食#1[c] 菜品#0[a,b]", {{2, 0}, {1, 1}}},
        {"side dishes join the portion count, not the group's count; price with the current side dishes",
         [] {
             // 2900 already holds 1800 + 300 + 800, so the total is 2 x 2900 + 2 x 200 = 6200.
             // Side portions are added as they stand, not multiplied by the two noodles: 2 + 1 + 1
             // + 2 = 6.
             return MCDishItemsFromLines({withSides(groupLine("noodles", 0, 2, NSNumber(1800)), NSNumber(2900),
                                                    {groupLine("egg", 0, 1, NSNumber(300)), groupLine("gut", 0, 1, NSNumber(800))}),
                                          groupLine("rice", 1, 2, NSNumber(200))});
         },
         false, NSDecimalNumber(6200), 6, "0:noodles 1:rice", "主食#1[rice] 菜品#0[noodles]", {{2, 0}, {2, 1}}},
        {"cancelled side dishes count their cancelled portions",
         [] {
             // One cancelled portion at 2900, with one cancelled egg and no cancelled gut, makes 2
             // portions; the callback reports only the noodles' 1.
             return MCDishItemsFromLines({withSides(groupLine("noodles", 0, 2, NSNumber(1800), 1), NSNumber(2900),
                                                    {groupLine("egg", 0, 1, NSNumber(300), 1), groupLine("gut", 0, 2, NSNumber(800), 0)})});
         },
         true, NSDecimalNumber(2900), 2, "0:noodles", "菜品#0[noodles]", {{1, 0}}},
        {"a set meal is priced by its own price; its members are not counted",
         [] {
             auto meal = groupLine("set", 0, 2, NSNumber(12800));
             // dishType 1 turns the choice of price round: 2 x 12800 = 25600, with
             // mainAndCurrentSubPrice ignored, where an ordinary dish with side dishes would use
             // it.
             meal->dishType = 1;
             meal->mainAndCurrentSubPrice = NSNumber(13700);
             meal->setMealDishList = Lines{groupLine("m1", 0, 1, NSNumber(0)), groupLine("m2", 0, 2, NSNumber(0))};
             return MCDishItemsFromLines({meal});
         },
         false, NSDecimalNumber(25600), 2, "0:set", "菜品#0[set]", {{2, 0}}},
        {"every kind in its section order; tableware; an unknown kind has no section",
         [] {
             // 300 + 5 + 1000 + 400 + 200 = 1905 over 3 + 1 + 1 + 2 + 1 = 8 portions. Kind 7
             // counts in both totals and keeps its group, but gets neither a section nor a
             // callback.
             return MCDishItemsFromLines({groupLine("ware", 4, 3, NSNumber(100)), groupLine("odd", 7, 1, NSNumber(5)),
                                          groupLine("dish", 0, 1, NSNumber(1000)), groupLine("seat", 2, 2, NSNumber(200)),
                                          groupLine("rice", 1, 1, NSNumber(200))});
         },
         false, NSDecimalNumber(1905), 8, "0:dish 1:rice 2:seat 4:ware 7:odd",
         "餐位#2[seat] 主食#1[rice] 菜品#0[dish] 餐具#4[ware]", {{1, 0}, {1, 1}, {2, 2}, {3, 4}}},
        {"absent prices count 0; other objects are skipped",
         [] {
             MCDishItemArray items = MCDishItemsFromLines({groupLine("free", 0, 2, std::nullopt)});
             // Neither an object that is no dish nor a null pointer may reach a group or add to
             // the count, which stays at the 2 of "free".
             items.push_back(std::make_shared<MCOrderInfo>());
             items.push_back(nullptr);
             return items;
         },
         false, NSDecimalNumber(0), 2, "0:free", "菜品#0[free]", {{2, 0}}},
        {"menu dishes: num at dishPrice; nothing cancelled",
         [] {
             return MCDishItemsFromMenuDishes({menuDish("tea", 0, 3, 500), menuDish("seat", 2, 2, 100)});
         },
         false, NSDecimalNumber(1700), 5, "0:tea 2:seat", "餐位#2[seat] 菜品#0[tea]", {{3, 0}, {2, 2}}},
        {"menu dishes with isCancel: priced by num, counting nothing",
         [] { return MCDishItemsFromMenuDishes({menuDish("tea", 0, 3, 500)}); }, true, NSDecimalNumber(1500), 0,
         "0:tea", "菜品#0[tea]", {{0, 0}}},
        {"no binary floating point: fractions of fen and amounts past 2^53 stay exact",
         [] {
             // 2^53 + 1 is the first whole number a double cannot hold, and 3 x 33.3 adds 99.9. A
             // sum kept in a double would miss 9007199254741092.9.
             return MCDishItemsFromLines({groupLine("a", 0, 3, decimal("33.3")),
                                          groupLine("b", 0, 1, NSNumber(std::int64_t{9007199254740993}))});
         },
         false, *NSDecimalNumber::fromString("9007199254741092.9"), 4, "0:a,b", "菜品#0[a,b]", {{4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same objects go through three groupings below, so the expected values hold only if a
        // grouping leaves its input lines as they were.
        const MCDishItemArray items = c.items();
        const auto g = manager().formatedDishGroup(items, c.isCancel);
        EXPECT_EQ(g->totalPrice, c.total) << g->totalPrice.stringValue();
        EXPECT_EQ(g->totalDishCount, c.count);
        EXPECT_EQ(groupsText(*g), c.groups);
        Calls calls;
        const auto ds = manager().dishTableGroupForFormated(items, c.isCancel, [&](int n, NSInteger type) {
            calls.emplace_back(n, type);
        });
        EXPECT_EQ(sectionsText(*ds), c.sections);
        EXPECT_EQ(ds->totalPrice, c.total);
        EXPECT_EQ(calls, c.calls);
        // Without a callback the sections are the same.
        EXPECT_EQ(sectionsText(*manager().dishTableGroupForFormated(items, c.isCancel, {})), c.sections);
    }
}

TEST(MCOrderDishGroupTest, SectionOfAGroupNumber) {
    const auto g = manager().formatedDishGroup(Lines{groupLine("rice", 1, 1, NSNumber(200))}, false);
    const auto staple = manager().groupDataFromFormatedDishGroup(*g, "主食", 1);
    EXPECT_EQ(staple->header, "主食");
    EXPECT_EQ(staple->groupType, 1);
    ASSERT_EQ(staple->dishLines().size(), 1u);
    // Group 4 does not exist here, yet the result is a section with the heading asked for and no
    // items. dishTableGroupForFormated, by contrast, leaves sections without lines out.
    const auto none = manager().groupDataFromFormatedDishGroup(*g, "餐具", 4);
    EXPECT_TRUE(none->items.empty());
    EXPECT_EQ(none->header, "餐具");
}

TEST(MCOrderDishGroupTest, CartAndSetMealTotals) {
    // An empty cart has a total, and it is 0. An absent total is kept for a count that overflows,
    // as tested further down.
    EXPECT_EQ(manager().totalPriceWithDish({})->totalPrice, NSDecimalNumber(0));
    EXPECT_EQ(manager().totalPriceWithDish({})->totalCount, 0u);
    EXPECT_EQ(manager().totalSetmealPriceWithDish({})->totalCount, 0u);

    // Two portions of noodles with one egg (300) each, three teas.
    auto noodles = menuDish("noodles", 0, 2, 1800);
    auto egg = menuDish("egg", 0, 1, 300);
    // Side dishes in auxiliary are charged with every portion: 2 x (1800 + 300) + 3 x 500 = 5700.
    // The count is 2 + 3 = 5 without the eggs, unlike the grouping, which adds side portions.
    noodles->auxiliary = MCMerchantMenuDishArray{egg};
    auto tea = menuDish("tea", 0, 3, 500);
    const auto cart = manager().totalPriceWithDish({noodles, tea});
    EXPECT_EQ(cart->totalPrice, NSDecimalNumber(2 * 2100 + 3 * 500));
    EXPECT_EQ(cart->totalCount, 5u);

    // A set meal of 9900 with a member adding 2 x 300.
    auto meal = menuDish("set", 0, 2, 9900);
    auto member = menuDish("m", 0, 2, 300);
    // A member is multiplied by its own num within one meal, 2 x 300 = 600, so two meals cost 2 x
    // (9900 + 600) = 21000. Only the meals are counted, and the null entry is skipped.
    meal->subDishList = MCMerchantMenuDishArray{member};
    const auto set = manager().totalSetmealPriceWithDish({meal, nullptr});
    EXPECT_EQ(set->totalPrice, NSDecimalNumber(2 * (9900 + 600)));
    EXPECT_EQ(set->totalCount, 2u);
}

// Portions from a reply past what a signed count holds are priced exactly,
// never as a negative count; portions past what the count holds give no total.
TEST(MCOrderDishGroupTest, TotalsOfCountsPastWhatAFigureHolds) {
    // One more than the largest signed 64-bit integer. Times 300 it no longer fits 64 bits at all,
    // so the expected total is given as text.
    const NSUInteger large = NSUInteger(1) << 63;
    auto member = menuDish("m", 0, 1, 300);
    member->setNum(large);
    const auto one = manager().totalSetmealPriceWithDish({member});
    ASSERT_TRUE(one->totalPrice);
    EXPECT_EQ(*one->totalPrice, NSDecimalNumber::fromString("2767011611056432742400").value());
    EXPECT_EQ(one->totalCount, large);

    auto other = menuDish("o", 0, 1, 300);
    other->setNum(large);
    // 2^63 + 2^63 = 2^64, one past the largest unsigned 64-bit count. A count of 0 alone would
    // look like an empty cart; the absent price tells the two apart.
    const auto both = manager().totalPriceWithDish({member, other});
    EXPECT_EQ(both->totalPrice, std::nullopt);
    EXPECT_EQ(both->totalCount, 0u);
}

} // namespace
