// Menu dishes and groups as the menu reply fills them: the second price key,
// pinyin, unit, list names, combination prices, one portion with its side
// dishes or set-meal members, copies, and the group filter with its counts.

#include "Classes/kits/NSObject+KTKeyValueObserving.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Platform/Foundation/Json.h"

#include <gtest/gtest.h>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;
using GroupPtr = std::shared_ptr<MCMerchantMenuDishGroup>;

DishPtr merchantMenuDishDishFrom(const std::string& json) { return MCMerchantMenuDish::kt_instanceWithDictionary(Json::parse(json)); }

// A menu reply as the store sends it: groups and all dishes.
const char* kMenu = R"({
  "groupInfo": [
    {"id": "G1", "dishGroupName": "招牌菜", "dishIds": "D001,D003,D009"},
    {"id": "G2", "dishGroupName": "小吃", "dishIds": "D002,D001,D002"},
    {"id": "G3", "dishGroupName": "空组"},
    {"id": "G4", "dishGroupName": "餐位", "dishIds": "D010"}],
  "allDishJa": [
    {"dishId": "D001", "dishName": "沙茶面", "dishPrice": 1200, "dishUnit": "碗",
     "propsList": [{"name": "规格", "list": [{"optionName": "小份", "isAvailable": false},
                                             {"optionName": "大份", "isAvailable": false}]},
                   {"name": "辣度", "list": [{"optionName": "微辣", "isAvailable": false},
                                             {"optionName": "特辣", "isAvailable": true}]}],
     "priceProps": [{"id": "PP1", "options": "小份|微辣", "price": 1200},
                    {"id": "PP2", "options": "大份|微辣", "price": 1600},
                    {"id": "PP3", "options": "大份|特辣"}],
     "auxiliary": [{"dishId": "A01", "dishName": "加卤蛋", "dishPrice": 300},
                   {"dishId": "A02", "dishName": "加豆干", "dishPrice": 300}]},
    {"dishId": "D002", "dishName": "可乐Coke 330ml", "price": 500, "isSoldOut": "1"},
    {"dishId": "D003", "dishName": "宫保鸡丁", "price": 9999, "dishPrice": 3800, "dishUnit": ""},
    {"dishId": "D010", "dishName": "餐位费", "dishPrice": 200, "groupType": 2}]
})";

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const Json reply = Json::parse(kMenu);
        dishes = *MCMerchantMenuDish::kt_instanceArrayWithArray(reply["allDishJa"]);
        groups = *MCMerchantMenuDishGroup::kt_instanceArrayWithArray(reply["groupInfo"]);
        for (const auto& g : groups) g->filtAllDishsInGroup(dishes);
    }
    DishPtr dish(const std::string& id) const {
        for (const auto& d : dishes)
            if (d->dishId == id) return d;
        return nullptr;
    }
    MCMerchantMenuDishArray dishes;
    std::vector<GroupPtr> groups;
};

// ---- mapping, pinyin, unit -------------------------------------------------------

TEST_F(MenuFixture, TheReplyFillsPricesPinyinAndUnits) {
    struct Case {
        const char* id;
        std::int64_t price;
        const char* pinyinFull;
        const char* pinyinHead;
        const char* unit;
    };
    const Case cases[] = {
        {"D001", 1200, "sha cha mian", "SCM", "碗"},
        {"D002", 500, "ke le Coke 330ml", "KLC", "份"},  // only "price": it is the unit price
        {"D003", 3800, "gong bao ji ding", "GBJD", "份"}, // both keys: "dishPrice" wins; an empty unit
        {"D010", 200, "can wei fei", "CWF", "份"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto d = dish(c.id);
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->dishPrice);
        EXPECT_EQ(d->dishPrice->longLongValue(), c.price);
        EXPECT_EQ(d->price()->longLongValue(), c.price);
        EXPECT_EQ(d->pinyinFull(), c.pinyinFull);
        EXPECT_EQ(d->pinyinHead(), c.pinyinHead);
        EXPECT_EQ(d->dishUnit(), c.unit);
    }
    // Side dishes in the reply get their pinyin as they are made.
    EXPECT_EQ(dish("D001")->auxiliary->at(0)->pinyinHead(), "JLD");
    // A null "dishPrice" leaves "price" to set it; a text price is read as a number.
    EXPECT_EQ(merchantMenuDishDishFrom(R"({"price": 700, "dishPrice": null})")->dishPrice->longLongValue(), 700);
    EXPECT_EQ(merchantMenuDishDishFrom(R"({"price": "12.5"})")->dishPrice->decimalValue(), *NSDecimalNumber::fromString("12.5"));
    EXPECT_FALSE(merchantMenuDishDishFrom(R"({"price": "none"})")->dishPrice.has_value());
    EXPECT_FALSE(merchantMenuDishDishFrom(R"({"dishId": "X"})")->dishPrice.has_value());
}

TEST(MCMerchantMenuDish, NameSetterPinyinAndDictionary) {
    MCMerchantMenuDish d;
    EXPECT_FALSE(d.pinyinFull().has_value());
    d.setDishName(std::string("重庆小面"));
    EXPECT_EQ(d.pinyinFull(), "chong qing xiao mian");
    EXPECT_EQ(d.pinyinHead(), "CQXM");
    d.setDishName(std::string("宫保Pizza 2份"));
    EXPECT_EQ(d.pinyinFull(), "gong bao Pizza 2fen");
    EXPECT_EQ(d.pinyinHead(), "GBP"); // the Latin word's initial, never a digit
    d.setDishName(std::string(""));
    EXPECT_EQ(d.pinyinFull(), "");
    EXPECT_EQ(d.pinyinHead(), "");
    d.setDishName(std::nullopt);
    EXPECT_FALSE(d.pinyinFull().has_value());
    EXPECT_FALSE(d.pinyinHead().has_value());
    // Setting the name by key runs the setter as well.
    kt_setValueForKey(d, "dishName", Json("土笋冻"));
    EXPECT_EQ(d.pinyinHead(), "TSD");

    // Turned into a dictionary, the names the server does not take are left
    // out; the unit read once stays "份".
    auto full = merchantMenuDishDishFrom(R"({"dishId": "D1", "dishNo": "001", "dishName": "沙茶面", "dishPrice": 1200,
        "dishPic": "a.jpg", "dishInfo": "汤底", "isSale": "1", "sort": 3, "num": 2, "isSoldOut": "0"})");
    EXPECT_EQ(full->dishUnit(), "份");
    const Json out = kt_dictionary(*full);
    for (const char* gone : {"dishNo", "dishName", "price", "dishPic", "dishInfo", "isSale", "sort"})
        EXPECT_FALSE(out.contains(gone)) << gone;
    EXPECT_EQ(out["dishId"], "D1");
    EXPECT_EQ(out["dishPrice"], 1200);
    EXPECT_EQ(out["num"], 2);
    EXPECT_EQ(out["dishUnit"], "份");
    EXPECT_EQ(out["isSoldOut"], "0");
}

// ---- names shown in lists ----------------------------------------------------------

TEST(MCMerchantMenuDish, ListNames) {
    struct Case {
        std::optional<std::string> name;
        NSInteger groupType;
        std::optional<std::string> combo;
        const char* formatted;
        const char* withCombo;
    };
    const Case cases[] = {
        {"餐位费", 2, std::nullopt, "餐位费[餐位]", "餐位费"},
        {"沙茶面", 0, "大份|微辣", "沙茶面（大份 微辣）", "沙茶面（大份 微辣）"},
        {"米饭", 1, "大碗", "米饭（大碗）[主食]", "米饭（大碗）"},
        {"推荐菜", 3, "", "推荐菜", "推荐菜"}, // an empty combination adds nothing; kinds 3 and 4 no tag
        {"筷子", 4, std::nullopt, "筷子", "筷子"},
        {std::nullopt, 1, "小份", "（小份）[主食]", "（小份）"},
    };
    for (const auto& c : cases) {
        MCMerchantMenuDish d;
        d.setDishName(c.name);
        d.groupType = c.groupType;
        d.attrCombo = c.combo;
        EXPECT_EQ(d.formatDishName(), c.formatted);
        EXPECT_EQ(d.formatDishNameWithAttrComb(), c.withCombo);
        EXPECT_EQ(d.formatAttributeDishName()->string(), std::string(c.withCombo) +
                                                             (c.groupType == 1   ? "[主食]"
                                                              : c.groupType == 2 ? "[餐位]"
                                                                                 : ""));
    }

    // The list names are kept once read; the name with combination follows changes.
    MCMerchantMenuDish d;
    d.setDishName(std::string("米饭"));
    d.groupType = 1;
    d.attrCombo = "大碗";
    const std::string first = d.formatDishName();
    const auto styled = d.formatAttributeDishName();
    d.attrCombo = "小碗";
    EXPECT_EQ(d.formatDishName(), first);
    EXPECT_EQ(d.formatAttributeDishName(), styled);
    EXPECT_EQ(d.formatDishNameWithAttrComb(), "米饭（小碗）");

    // Styles: the name in 15 pt at 0.95, the tag in 13 pt at 0.56.
    const auto& runs = styled->runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].range, NSMakeRange(0, 6));
    EXPECT_EQ(runs[0].attributes.font->pointSize(), 15);
    EXPECT_TRUE(runs[0].attributes.foregroundColor->isEqual(*UIColor::colorWithWhite(0, 0.95)));
    EXPECT_EQ(runs[1].range, NSMakeRange(6, 4));
    EXPECT_EQ(runs[1].attributes.font->pointSize(), 13);
    EXPECT_TRUE(runs[1].attributes.foregroundColor->isEqual(*UIColor::colorWithWhite(0, 0.56)));
}

// ---- prices -------------------------------------------------------------------------

TEST_F(MenuFixture, CombinationPrices) {
    struct Case {
        std::optional<std::string> combo;
        bool withGroups;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"大份|微辣", true, 1600},
        {"小份|微辣", true, 1200},
        {"大份|特辣", true, 1200},        // the record has no price
        {"大份 |微辣", true, 1200},       // texts compared exactly
        {"", true, 1200},                 // no record matches
        {std::nullopt, true, 1200},       // no combination chosen
        {"大份|微辣", false, 1200},       // no attribute groups: the base price whatever the records say
    };
    for (const auto& c : cases) {
        auto d = dish("D001")->createInstanceWithAttrCombo(c.combo);
        if (!c.withGroups) d->propsList = std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>{};
        ASSERT_TRUE(d->attrComboPrice());
        EXPECT_EQ(d->attrComboPrice()->longLongValue(), c.expected) << c.combo.value_or("nil");
    }
    MCMerchantMenuDish priceless;
    EXPECT_FALSE(priceless.attrComboPrice().has_value());
    EXPECT_EQ(priceless.currentTotalPrice(), NSDecimalNumber(0));
}

TEST_F(MenuFixture, OnePortionWithSideDishesAndTheCartTotal) {
    // 1200 + 300 x 1 + 300 x 2; the line's own count is not applied.
    auto line = dish("D001")->createInstanceWithAttrCombo(std::string("小份|微辣"));
    line->auxiliary->at(0)->setNum(1);
    line->auxiliary->at(1)->setNum(2);
    line->setNum(3);
    EXPECT_EQ(line->currentTotalPrice(), NSDecimalNumber(2100));
    EXPECT_EQ(line->subDishCount(), 3u);
    // The cart: each line's portion times its count, and a plain dish.
    auto plain = dish("D010");
    plain->setNum(2);
    const auto totals = MCOrderManager::sharedInstance()->totalPriceWithDish({line, plain});
    EXPECT_EQ(totals->totalPrice, NSDecimalNumber(6300 + 400));
    EXPECT_EQ(totals->totalCount, 5u);

    // Set-meal members are summed the same way over subDishList.
    auto set = merchantMenuDishDishFrom(R"({"dishName": "双人餐", "dishPrice": 8800,
        "subDishList": [{"dishName": "米饭", "dishPrice": 200, "num": 2}, {"dishName": "汤", "num": 1}]})");
    EXPECT_EQ(set->currentSetmeatDetailTotalPrice(), NSDecimalNumber(9200));
    EXPECT_EQ(set->currentTotalPrice(), NSDecimalNumber(8800));
    // A fractional fen price stays exact.
    set->dishPrice = NSNumber(*NSDecimalNumber::fromString("0.1"));
    set->subDishList = MCMerchantMenuDishArray{merchantMenuDishDishFrom(R"({"dishPrice": 0.2, "num": 1})")};
    EXPECT_EQ(set->currentSetmeatDetailTotalPrice(), *NSDecimalNumber::fromString("0.3"));
}

TEST(MCMerchantMenuDish, OfferedOptions) {
    struct Case {
        const char* propsList;
        bool avaliable;
    };
    const Case cases[] = {
        {R"([])", false},
        {R"([{"name": "规格", "list": []}])", false},
        {R"([{"name": "规格", "list": [{"optionName": "大份", "isAvailable": true}]}])", false},
        {R"([{"name": "规格", "list": [{"optionName": "大份"}]}])", false}, // a new option is not offered
        {R"([{"name": "规格", "list": [{"optionName": "大份", "isAvailable": true}]},
             {"name": "辣度", "list": [{"optionName": "微辣", "isAvailable": false}]}])", true},
    };
    for (const auto& c : cases) {
        auto d = merchantMenuDishDishFrom(std::string(R"({"propsList": )") + c.propsList + "}");
        EXPECT_EQ(d->propsListAvaliable(), c.avaliable) << c.propsList;
    }
    EXPECT_FALSE(MCMerchantMenuDish().propsListAvaliable());
    auto d = merchantMenuDishDishFrom(R"({"propsList": [{"list": [{"optionName": "A", "isAvailable": false},
        {"optionName": "B", "isAvailable": true}, {"optionName": "C", "isAvailable": false}]}]})");
    const auto offered = d->propsList->front()->availableList();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0]->optionName, "A");
    EXPECT_EQ(offered[1]->optionName, "C");
}

// ---- copies -----------------------------------------------------------------------------

TEST_F(MenuFixture, CopiesStartWithoutCountsAndShareOnlyWhatTheyShould) {
    auto menu = dish("D001");
    menu->setNum(4);
    menu->auxiliary->at(0)->setNum(2);
    menu->isSelect = true;
    menu->sort = 7;
    menu->dishInfo = "汤底";
    menu->saveDishPic = "saved.jpg";
    menu->subDishList = MCMerchantMenuDishArray{merchantMenuDishDishFrom(R"({"dishName": "米饭", "num": 1})")};
    auto owner = merchantMenuDishDishFrom(R"({"dishName": "主菜"})");
    menu->parentDish = owner;
    menu->setDishUnit(std::nullopt);
    (void)menu->formatDishName();

    auto copy = menu->createInstanceWithAttrCombo(std::string("大份|微辣"));
    ASSERT_NE(copy, menu);
    EXPECT_EQ(copy->attrCombo, "大份|微辣");
    EXPECT_EQ(copy->num(), 0u);
    EXPECT_FALSE(copy->isSelect);
    EXPECT_EQ(copy->sort, 0);
    EXPECT_FALSE(copy->dishInfo.has_value());
    EXPECT_FALSE(copy->saveDishPic.has_value());
    EXPECT_FALSE(copy->parentDish.lock());
    EXPECT_EQ(copy->dishUnit(), "份");
    EXPECT_EQ(copy->dishName(), "沙茶面");
    EXPECT_EQ(copy->pinyinHead(), "SCM");
    EXPECT_EQ(copy->formatDishName(), "沙茶面（大份 微辣）"); // worked out again for the copy
    EXPECT_EQ(copy->dishId, "D001");
    EXPECT_EQ(copy->dishPrice->longLongValue(), 1200);

    // Side dishes: new records, counts 0, the menu's counts untouched.
    ASSERT_EQ(copy->auxiliary->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->auxiliary->at(i), menu->auxiliary->at(i));
        EXPECT_EQ(copy->auxiliary->at(i)->dishId, menu->auxiliary->at(i)->dishId);
        EXPECT_EQ(copy->auxiliary->at(i)->num(), 0u);
    }
    EXPECT_EQ(menu->auxiliary->at(0)->num(), 2u);
    EXPECT_EQ(menu->num(), 4u);
    // Carried side dishes, prices, attribute groups and groups: the same records.
    EXPECT_EQ(copy->subDishList->at(0), menu->subDishList->at(0));
    EXPECT_EQ(copy->priceProps->at(1), menu->priceProps->at(1));
    EXPECT_EQ(copy->propsList->at(0), menu->propsList->at(0));
    ASSERT_TRUE(copy->groups);
    EXPECT_EQ(copy->groups->at(0), menu->groups->at(0));
    EXPECT_EQ(copy->attrComboPrice()->longLongValue(), 1600);
}

// ---- the group filter and the counts ---------------------------------------------------

TEST_F(MenuFixture, GroupFilterTakesDishesInIdOrderAndMarksTheirGroups) {
    auto ids = [](const MCMerchantMenuDishGroup& g) {
        std::string out;
        for (const auto& d : *g.dishes()) out += d->dishId.value_or("?") + ",";
        return out;
    };
    EXPECT_EQ(ids(*groups[0]), "D001,D003,"); // an id naming no dish is skipped
    EXPECT_EQ(ids(*groups[1]), "D002,D001,D002,"); // an id listed twice takes its dish twice
    ASSERT_TRUE(groups[2]->dishes().has_value());  // no ids: no dishes
    EXPECT_TRUE(groups[2]->dishes()->empty());
    EXPECT_EQ(groups[0]->addedCount(), 0);

    // Every dish with the id is taken, not only the first.
    auto twins = *MCMerchantMenuDish::kt_instanceArrayWithArray(
        Json::parse(R"([{"dishId": "D1"}, {"dishId": "D2"}, {"dishId": "D1"}, {"dishName": "无编号"}])"));
    auto group = MCMerchantMenuDishGroup::kt_instanceWithDictionary(Json::parse(R"({"id": "G", "dishIds": "D1"})"));
    group->filtAllDishsInGroup(twins);
    ASSERT_EQ(group->dishes()->size(), 2u);
    EXPECT_EQ(group->dishes()->at(1), twins[2]);

    auto noodles = dish("D001");
    ASSERT_EQ(noodles->groups->size(), 2u);
    EXPECT_EQ(noodles->groups->at(0)->idStr, "G1");
    EXPECT_EQ(noodles->groups->at(1)->name, "小吃");
    EXPECT_EQ(dish("D002")->groups->size(), 2u); // twice in G2
}

TEST_F(MenuFixture, OneCountChangeUpdatesEveryGroupHoldingTheDish) {
    std::vector<std::pair<std::string, NSInteger>> told;
    std::vector<std::unique_ptr<KTKeyValueObservation>> watching;
    for (const auto& g : groups)
        watching.push_back(kt_addObserver(*g, "addedCount", [&told](const KTObject& o, const std::string&) {
            const auto& group = static_cast<const MCMerchantMenuDishGroup&>(o);
            told.emplace_back(group.dishGroupName.value_or(""), group.addedCount());
        }));

    dish("D001")->setNum(1); // in G1 and G2
    EXPECT_EQ(groups[0]->addedCount(), 1);
    EXPECT_EQ(groups[1]->addedCount(), 1);
    EXPECT_EQ(told, (std::vector<std::pair<std::string, NSInteger>>{{"招牌菜", 1}, {"小吃", 1}}));

    told.clear();
    dish("D002")->setNum(2); // twice in G2: counts twice
    EXPECT_EQ(groups[1]->addedCount(), 5);
    EXPECT_EQ(groups[0]->addedCount(), 1);
    EXPECT_EQ(groups[3]->addedCount(), 0);

    // Setting the count by key tells the groups as well.
    kt_setValueForKey(*dish("D003"), "num", Json(3));
    EXPECT_EQ(groups[0]->addedCount(), 4);

    // Filtered again from other dishes, a group forgets the old ones.
    auto fresh = *MCMerchantMenuDish::kt_instanceArrayWithArray(Json::parse(R"([{"dishId": "D001", "num": 6}])"));
    groups[0]->filtAllDishsInGroup(fresh);
    told.clear();
    dish("D001")->setNum(0);
    EXPECT_EQ(groups[0]->addedCount(), 4) << "no longer follows the old dish";
    EXPECT_EQ(groups[1]->addedCount(), 4);
    fresh[0]->setNum(7);
    EXPECT_EQ(groups[0]->addedCount(), 7);

    groups[1]->removeDishKVO();
    dish("D002")->setNum(0);
    EXPECT_EQ(groups[1]->addedCount(), 4);
}

TEST(MCMerchantMenuDishGroup, NoObservationOutlivesTheGroup) {
    const std::size_t before = KTKeyValueObservation::registeredCount();
    auto dishes = *MCMerchantMenuDish::kt_instanceArrayWithArray(
        Json::parse(R"([{"dishId": "D1"}, {"dishId": "D2"}])"));
    {
        auto group = MCMerchantMenuDishGroup::kt_instanceWithDictionary(Json::parse(R"({"dishIds": "D1,D2,D1"})"));
        group->filtAllDishsInGroup(dishes);
        EXPECT_EQ(group->observedDishCount(), 3u);
        EXPECT_EQ(KTKeyValueObservation::registeredCount(), before + 3);
        group->filtAllDishsInGroup(dishes);
        EXPECT_EQ(KTKeyValueObservation::registeredCount(), before + 3) << "filtering again replaces, never adds";
    }
    EXPECT_EQ(KTKeyValueObservation::registeredCount(), before);
    dishes[0]->setNum(1); // nobody left to tell: no crash, no stale group
    EXPECT_EQ(dishes[0]->num(), 1u);
}

} // namespace
