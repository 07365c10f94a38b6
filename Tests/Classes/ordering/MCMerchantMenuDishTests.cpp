// Menu dishes and groups as the menu reply fills them: combination prices,
// one portion with its side dishes or set-meal members, and the group filter.

#include "Classes/ordering/MCDishTotalPriceAndCount.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<MCMerchantMenuDish> dishFrom(const std::string& json) {
    return MCMerchantMenuDish::kt_instanceWithDictionary(Json::parse(json));
}

const char* kNoodles = R"({"dishId": "D001", "dishName": "沙茶面", "dishPrice": 1800,
    "propsList": [{"name": "规格", "list": [{"optionName": "小份", "isAvailable": false},
                                            {"optionName": "大份", "isAvailable": false},
                                            {"optionName": "特大份", "isAvailable": true}]}],
    "priceProps": [{"id": "PP1", "options": "小份", "price": 1500}, {"id": "PP2", "options": "大份", "price": 2200},
                   {"id": "PP3", "options": "特大份"}, {"id": "PP4", "options": "大份", "price": 9999}]})";

TEST(MCMerchantMenuDish, MapsNestedRecords) {
    auto d = dishFrom(kNoodles);
    ASSERT_EQ(d->propsList->size(), 1u);
    EXPECT_EQ(d->propsList->front()->list->size(), 3u);
    const auto offered = d->propsList->front()->availableList();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1]->optionName, "大份");
    EXPECT_EQ(d->priceProps->front()->idStr, "PP1");
    MCMerchantMenuDishSubPropertyItem fresh;
    EXPECT_TRUE(fresh.isAvailable);
}

TEST(MCMerchantMenuDish, AttrComboPrice) {
    struct Case {
        std::optional<std::string> combo;
        bool withProps;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"大份", true, 2200},          // first matching record
        {"小份", true, 1500},
        {"特大份", true, 1800},        // the record has no price
        {"中份", true, 1800},          // no record matches
        {std::nullopt, true, 1800},    // no combination chosen
        {"大份", false, 1800},         // no attribute groups: base price whatever the records say
    };
    for (const auto& c : cases) {
        auto d = dishFrom(kNoodles);
        d->attrCombo = c.combo;
        if (!c.withProps) d->propsList = std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>{};
        ASSERT_TRUE(d->attrComboPrice());
        EXPECT_EQ(d->attrComboPrice()->longLongValue(), c.expected) << c.combo.value_or("nil");
    }
    MCMerchantMenuDish priceless;
    EXPECT_FALSE(priceless.attrComboPrice().has_value());
    EXPECT_EQ(priceless.currentTotalPrice(), NSDecimalNumber(0));
}

TEST(MCMerchantMenuDish, OnePortionWithSideDishesOrMembers) {
    auto d = dishFrom(R"({"dishName": "沙茶面", "dishPrice": 1200, "num": 3,
        "auxiliary": [{"dishName": "加卤蛋", "dishPrice": 300, "num": 1},
                      {"dishName": "加豆干", "dishPrice": 300, "num": 2},
                      {"dishName": "加青菜", "num": 4}],
        "subDishList": [{"dishName": "米饭", "dishPrice": 200, "num": 2}]})");
    EXPECT_EQ(d->currentTotalPrice(), NSDecimalNumber(2100)); // the line's own num is not applied
    EXPECT_EQ(d->currentSetmeatDetailTotalPrice(), NSDecimalNumber(1600));
    // A fractional fen price stays exact.
    d->dishPrice = NSNumber(*NSDecimalNumber::fromString("0.1"));
    d->auxiliary = MCMerchantMenuDishArray{};
    d->subDishList = MCMerchantMenuDishArray{dishFrom(R"({"dishPrice": 0.2, "num": 1})")};
    EXPECT_EQ(d->currentSetmeatDetailTotalPrice(), *NSDecimalNumber::fromString("0.3"));
}

TEST(MCMerchantMenuDishGroup, FilterTakesDishesInIdOrderAndMarksTheirGroups) {
    auto all = *MCMerchantMenuDish::kt_instanceArrayWithArray(Json::parse(R"([
        {"dishId": "D1", "dishName": "沙茶面", "num": 2}, {"dishId": "D2", "dishName": "海蛎煎", "num": 1},
        {"dishId": "D3", "dishName": "土笋冻"}, {"dishId": "D1", "dishName": "沙茶面（售罄）", "num": 1},
        {"dishName": "无编号"}])"));
    auto groups = *MCMerchantMenuDishGroup::kt_instanceArrayWithArray(Json::parse(R"([
        {"id": "G1", "dishGroupName": "招牌菜", "dishIds": "D2,D1,D9,D2"},
        {"id": "G2", "dishGroupName": "小吃", "dishIds": "D2"},
        {"id": "G3", "dishGroupName": "空组"}])"));
    for (const auto& g : groups) g->filtAllDishsInGroup(all);

    ASSERT_EQ(groups[0]->dishes->size(), 4u);
    EXPECT_EQ(groups[0]->dishes->at(0), all[1]);
    EXPECT_EQ(groups[0]->dishes->at(1), all[0]);
    EXPECT_EQ(groups[0]->dishes->at(2), all[3]); // every dish with the id, not only the first
    EXPECT_EQ(groups[0]->dishes->at(3), all[1]); // an id listed twice
    EXPECT_EQ(groups[0]->countDish(), 5u);
    ASSERT_TRUE(groups[2]->dishes.has_value());
    EXPECT_TRUE(groups[2]->dishes->empty());

    ASSERT_EQ(all[1]->groups->size(), 3u); // twice in G1, once in G2
    EXPECT_EQ(all[1]->groups->at(0)->idStr, "G1");
    EXPECT_EQ(all[1]->groups->at(0)->name, "招牌菜");
    EXPECT_EQ(all[1]->groups->at(2)->name, "小吃");
    EXPECT_FALSE(all[2]->groups.has_value());
}

} // namespace
