// Dish lines: kind tags, side-dish and set-meal texts, the print name, the
// line equality the grouping and reduce screens rely on, and the deep copy.

#include "Classes/order/MCOrderDetailDishList.h"
#include "Platform/Foundation/Json.h"

#include <gtest/gtest.h>

namespace {

using Line = std::shared_ptr<MCOrderDetailDishList>;

// Checks the texts an order line builds for display and print, its equality rule and its copy,
// using small hand-written records. Most tests parse JSON into a line through the helper below,
// call one formatting or comparison method and compare the result with a literal; a few build a
// default line directly to cover unset fields. The tests share no state, so they can run in any
// order.
Line lineFrom(const char* json) { return MCOrderDetailDishList::kt_instanceWithDictionary(Json::parse(json)); }

// The tag is worked out on the first read and then held, so a later change of groupType does not
// alter it. An empty tag is held as well: group 0 reads "", and still reads "" after the group
// becomes 1, which would otherwise give "主食". Hence a new line for each case.
TEST(MCOrderDetailDishList, GroupTypeTagIsKeptFromTheFirstRead) {
    const std::pair<NSInteger, const char*> cases[] = {{0, ""}, {1, "主食"}, {2, "餐位"}, {3, ""}, {4, ""}, {7, ""}};
    for (const auto& [group, tag] : cases) {
        MCOrderDetailDishList l;
        l.groupType = group;
        EXPECT_EQ(l.groupTypeFormatStr(), tag);
        l.groupType = 1;
        EXPECT_EQ(l.groupTypeFormatStr(), tag);
    }
}

TEST(MCOrderDetailDishList, SideDishTextIsSortedByName) {
    auto l = lineFrom(R"({"dishName": "沙茶面", "subDishList": [
        {"dishName": "b加豆干", "num": 1, "cancellNum": 0},
        {"dishName": "a加卤蛋", "num": 3, "cancellNum": 3},
        {"dishName": "c加大肠", "num": 2, "cancellNum": 1}]})");
    // With false the count is num, whatever was cancelled: the first entry shows x3 although all 3
    // are cancelled. A count of 1 gets no suffix.
    EXPECT_EQ(l->subDishNameWithJoinString("、", false), "a加卤蛋x3、b加豆干、c加大肠x2");
    // With true the count is cancellNum and entries with none cancelled drop out. The third entry
    // goes from x2 to no suffix, since 1 of its 2 is cancelled.
    EXPECT_EQ(l->subDishNameWithJoinString(",", true), "a加卤蛋x3,c加大肠");
    // The record's own list keeps its order.
    EXPECT_EQ(l->subDishList->front()->dishName, "b加豆干");

    MCOrderDetailDishList none;
    EXPECT_EQ(none.subDishNameWithJoinString(",", false), "");
    EXPECT_TRUE(none.subDishes().empty());
    EXPECT_TRUE(none.subDishList.has_value()); // an empty list, kept
}

TEST(MCOrderDetailDishList, SetMealTextKeepsListOrder) {
    auto meal = lineFrom(R"({"dishName": "双人套餐", "dishType": 1, "setMealDishList": [
        {"dishName": "沙茶面", "attrCombo": "小份|不辣", "num": 1, "cancellNum": 1,
         "subDishList": [{"dishName": "加豆干", "num": 1}, {"dishName": "加卤蛋", "num": 2}]},
        {"dishName": "海蛎煎", "num": 1, "cancellNum": 0},
        {"dishName": "米饭", "num": 2, "cancellNum": 2},
        {"dishName": "姜母鸭", "attrCombo": "半只", "num": 1, "cancellNum": 0},
        {"dishName": "面线糊", "num": 3, "cancellNum": 0, "subDishList": [{"dishName": "加油条", "num": 1}]}]})");
    // Attributes and side dishes share one pair of brackets, with a space between them only when
    // both are present; the dish's own count follows the bracket.
    EXPECT_EQ(meal->subMealNameWithJoinString("；", false),
              "沙茶面(小份|不辣 配菜:加豆干 加卤蛋x2)；海蛎煎；米饭x2；姜母鸭(半只)；面线糊(配菜:加油条)x3");
    // The flag filters and counts the meal's dishes but not their nested side dishes: 加卤蛋 still
    // shows x2 from num, though its record has no cancellNum.
    EXPECT_EQ(meal->subMealNameWithJoinString("；", true), "沙茶面(小份|不辣 配菜:加豆干 加卤蛋x2)；米饭x2");
}

TEST(MCOrderDetailDishList, PrintNameAndAttributes) {
    auto plain = lineFrom(R"({"dishName": "海蛎煎"})");
    EXPECT_EQ(plain->formatDishNameWithAttrComboForPrint(), "海蛎煎");
    EXPECT_EQ(plain->formatAttrComboWithSeparator("/"), "");
    auto attr = lineFrom(R"({"dishName": "沙茶面", "attrCombo": "大份|微辣|加汤"})");
    // The print form uses full-width brackets and turns each "|" into a space.
    EXPECT_EQ(attr->formatDishNameWithAttrComboForPrint(), "沙茶面（大份 微辣 加汤）");
    EXPECT_EQ(attr->formatAttrComboWithSeparator(" / "), "大份 / 微辣 / 加汤");
    auto nameless = lineFrom(R"({"attrCombo": "半只"})");
    // A missing name adds nothing, so the bracketed attributes stand alone.
    EXPECT_EQ(nameless->formatDishNameWithAttrComboForPrint(), "（半只）");
}

TEST(MCOrderDetailDishList, Equality) {
    auto a = lineFrom(R"({"dishName": "沙茶面", "attrCombo": "大份"})");
    auto b = lineFrom(R"({"dishName": "沙茶面", "attrCombo": "大份"})");
    auto other = lineFrom(R"({"dishName": "沙茶面", "attrCombo": "小份"})");
    auto noAttr = lineFrom(R"({"dishName": "海蛎煎"})");
    auto emptyAttr = lineFrom(R"({"dishName": "海蛎煎", "attrCombo": ""})");
    auto withSides = lineFrom(R"({"dishName": "沙茶面", "attrCombo": "大份", "subDishList": [{"dishName": "加卤蛋"}]})");
    auto laterSide = lineFrom(R"({"dishName": "沙茶面", "attrCombo": "大份", "orderDishListId": ""})");
    auto nameless1 = lineFrom(R"({"num": 1})");
    auto nameless2 = lineFrom(R"({"num": 1})");
    auto notALine = std::make_shared<KTObject>();

    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(other));
    EXPECT_TRUE(noAttr->isEqual(emptyAttr)); // absent counts as empty
    EXPECT_FALSE(withSides->isEqual(a));     // the receiver has side dishes
    EXPECT_TRUE(a->isEqual(withSides));      // ...so the rule is not symmetric
    EXPECT_FALSE(a->isEqual(laterSide));     // the other carries orderDishListId, even empty
    // The same object equals itself even though it carries orderDishListId, which makes any other
    // receiver refuse it.
    EXPECT_TRUE(laterSide->isEqual(laterSide));
    // The receiver's own orderDishListId does not count; the check looks at the argument's.
    EXPECT_TRUE(laterSide->isEqual(a));
    // Two absent names do not match, unlike two absent attributes.
    EXPECT_FALSE(nameless1->isEqual(nameless2));
    EXPECT_FALSE(a->isEqual(notALine));
    EXPECT_FALSE(a->isEqual(nullptr));
}

TEST(MCOrderDetailDishList, CopyIsDeepAndDropsOrderUnitAndParent) {
    // Held in a local for the whole test because parentDishList is a weak reference. The expired()
    // check on the copy then shows that the link was not copied, not that the parent had died.
    auto parent = lineFrom(R"({"dishName": "主线"})");
    auto src = lineFrom(R"({"dishListId": "L7", "orderId": "201612140001", "groupType": 3, "dishName": "沙茶面",
        "num": 2, "originalNum": 3, "cancellNum": 1, "currentNum": 2, "dishPriceByFen": 1800, "sort": 5,
        "isCanDelete": true, "dishUnit": "碗", "mainAndCurrentSubPrice": 2900, "attrCombo": "大份|微辣",
        "orderDishListId": "L1", "dishType": 0,
        "subDishList": [{"dishName": "加卤蛋", "num": 1, "dishPriceByFen": 300}],
        "setMealDishList": [{"dishName": "米饭", "num": 2}]})");
    src->parentDishList = parent;
    auto c = src->copy();
    ASSERT_NE(c, src);
    EXPECT_EQ(c->dishListId, "L7");
    EXPECT_EQ(c->groupType, 3);
    EXPECT_EQ(c->num, 2);
    EXPECT_EQ(c->originalNum, 3);
    EXPECT_EQ(c->cancellNum, 1);
    EXPECT_EQ(c->currentNum, 2);
    EXPECT_EQ(c->dishPriceByFen->longLongValue(), 1800);
    EXPECT_EQ(c->sort, 5);
    EXPECT_TRUE(c->isCanDelete);
    EXPECT_EQ(c->mainAndCurrentSubPrice->longLongValue(), 2900);
    EXPECT_EQ(c->attrCombo, "大份|微辣");
    EXPECT_EQ(c->orderDishListId, "L1");
    EXPECT_FALSE(c->orderId.has_value());
    EXPECT_FALSE(c->dishUnit.has_value());
    EXPECT_TRUE(c->parentDishList.expired());
    ASSERT_EQ(c->subDishList->size(), 1u);
    // Different pointers show that the nested lines were cloned, not shared.
    EXPECT_NE(c->subDishList->front(), src->subDishList->front());
    // Changes one nested line and the length of the list in the copy; the source must still show
    // num 1 and one entry, so neither the elements nor the container are shared.
    c->subDishList->front()->num = 9;
    c->subDishes().push_back(std::make_shared<MCOrderDetailDishList>());
    EXPECT_EQ(src->subDishList->front()->num, 1);
    EXPECT_EQ(src->subDishList->size(), 1u);
    ASSERT_EQ(c->setMealDishList->size(), 1u);
    EXPECT_NE(c->setMealDishList->front(), src->setMealDishList->front());
    EXPECT_EQ(c->setMealDishList->front()->num, 2);
}

} // namespace
