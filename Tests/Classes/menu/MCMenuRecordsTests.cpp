/*
 * Checks the menu's data records by themselves, with replies and ids written in the tests. On the
 * way in, a reply is joined into dishes and groups, and each group then picks its dishes by the
 * ids it names and leaves an entry for itself on the dishes it picked. On the way out, ids and
 * names become the dictionaries and order texts of a request. Filtering writes into shared dish
 * objects, so each table row builds its own dishes, and several expectations depend on the order
 * in which groups are processed.
 */
#include "Classes/menu/MCAddDishGroupParam.h"
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCRenameDishGroupParam.h"
#include "Classes/menu/MCSortDishParam.h"
#include "Classes/menu/MCSortGroupParam.h"
#include "Classes/menu/MCSortParam.h"
#include "Classes/menu/MCTransferDishGroupParam.h"
#include "Platform/Foundation/JsonValue.h"

#include <gtest/gtest.h>

namespace {

// Each id gets its own object, even when it repeats, which is what the row with two dishes of one
// id needs. Only the id is set.
MCMerchantMenuDishArray dishesWithIds(const std::vector<std::string>& ids) {
    MCMerchantMenuDishArray out;
    for (const auto& id : ids) {
        auto d = std::make_shared<MCMerchantMenuDish>();
        d->dishId = id;
        out.push_back(d);
    }
    return out;
}

// A missing list and an empty one both come out empty here, so a test that must tell them apart
// also compares has_value(). A dish without an id shows as "?".
std::vector<std::string> idsOf(const std::optional<MCMerchantMenuDishArray>& dishes) {
    std::vector<std::string> out;
    if (dishes)
        for (const auto& d : *dishes) out.push_back(d->dishId.value_or("?"));
    return out;
}

TEST(DishCategoryGroupInfoTest, FilteringFollowsDishIdsOrderAndCountsRepeatsAndTwins) {
    struct Row {
        const char* name;
        std::optional<std::string> dishIds;
        std::vector<std::string> list;
        std::vector<std::string> expected;
        std::size_t membershipsOfFirst; // entries for this group in the first dish's groups
    };
    // Two kinds of repeat differ in the last column. With "7,7" and one dish 7, that dish is
    // picked twice and gets two entries. With "7" and two dishes 7, both are picked but each gets
    // one entry, so the first dish has 1. With "99,12" the first dish is 7, which is not picked,
    // so it has 0.
    const std::vector<Row> rows = {
        {"dishIds order, not list order", "12,7", {"7", "12"}, {"12", "7"}, 1},
        {"an id listed twice", "7,7", {"7", "12"}, {"7", "7"}, 2},
        {"two dishes with one id", "7", {"7", "12", "7"}, {"7", "7"}, 1},
        {"unknown ids add nothing", "99,12", {"7", "12"}, {"12"}, 0},
        {"empty text: one empty id, no dish", "", {"7", "12"}, {}, 0},
        {"no dishIds", std::nullopt, {"7"}, {}, 0},
        {"ids are compared as they are", " 7,7 ", {"7"}, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for every row: filtering adds entries to the dishes, and reused ones would
        // carry the counts of earlier rows along.
        const auto list = dishesWithIds(row.list);
        MCDishCategoryGroupInfo group;
        group.idStr = "G1";
        group.dishGroupName = "热菜";
        group.dishIds = row.dishIds;
        // The list is const, but its elements are shared pointers, so the dishes behind it can
        // still be given entries. The result must be the very list passed in, hence the comparison
        // of addresses.
        const auto& back = group.filtAllDishsInGroup(list);
        EXPECT_EQ(&back, &list);
        EXPECT_EQ(idsOf(group.dishes()), row.expected);
        const auto& groups = list.front()->groups;
        EXPECT_EQ(groups ? groups->size() : 0u, row.membershipsOfFirst);
        if (groups && !groups->empty()) {
            EXPECT_EQ(groups->front()->idStr, "G1");
            EXPECT_EQ(groups->front()->name, "热菜");
        }
    }
}

TEST(DishCategoryGroupInfoTest, ADishInTwoGroupsGetsOneEntryPerGroupInProcessingOrder) {
    const auto list = dishesWithIds({"1", "2"});
    auto first = std::make_shared<MCCategaryIdAndNameInfo>();
    first->idStr = "G0";
    list[0]->groups = std::vector{first};
    const auto before = list[0]->groups;
    MCDishCategoryGroupInfo a, b;
    a.idStr = "GA";
    a.dishIds = "1";
    b.idStr = "GB";
    // Dish 1 comes second in this group's ids, yet its entries still read G0, GA, GB: the order of
    // the calls decides, and an entry already there stays in front.
    b.dishIds = "2,1";
    a.filtAllDishsInGroup(list);
    b.filtAllDishsInGroup(list);
    std::vector<std::string> names;
    for (const auto& g : *list[0]->groups) names.push_back(g->idStr.value_or(""));
    EXPECT_EQ(names, (std::vector<std::string>{"G0", "GA", "GB"}));
    EXPECT_EQ(before->size(), 1u); // a copy was extended, not the list the caller held
}

TEST(DishManagerJoinTest, TheGroupReplyJoinsOnSaleThenSoldOutAndTellsMissingFromEmptyGroups) {
    const Json onSale = Json::array({{{"dishId", "1"}}, {{"dishId", "2"}}});
    struct Row {
        const char* name;
        Json reply;
        std::vector<std::string> dishes;
        // nullopt when the reply holds no list of groups, 0 when it holds an empty one.
        std::optional<std::size_t> groups;
    };
    const std::vector<Row> rows = {
        {"sold out appended", {{"allDishJa", onSale}, {"soldOutDishes", {{{"dishId", "3"}}}}, {"groupInfo", Json::array()}},
         {"1", "2", "3"}, 0},
        {"empty sold-out list", {{"allDishJa", onSale}, {"soldOutDishes", Json::array()}, {"groupInfo", Json::array()}},
         {"1", "2"}, 0},
        {"no groupInfo", {{"allDishJa", onSale}}, {"1", "2"}, std::nullopt},
        {"groupInfo not a list", {{"allDishJa", onSale}, {"groupInfo", "x"}}, {"1", "2"}, std::nullopt},
        {"no dishes on sale", {{"soldOutDishes", {{{"dishId", "3"}}}}}, {"3"}, std::nullopt},
        {"elements that are no dishes", {{"allDishJa", {1, "x", {{"dishId", "1"}}}}}, {"1"}, std::nullopt},
        {"a group", {{"allDishJa", onSale}, {"groupInfo", {{{"id", "G"}, {"dishIds", "2"}}}}}, {"1", "2"}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto joined = MCDishManager::joinDishGroups(row.reply);
        EXPECT_EQ(idsOf(joined.dishes), row.dishes);
        EXPECT_EQ(joined.groups ? std::optional<std::size_t>(joined.groups->size()) : std::nullopt, row.groups);
        // The same reply read as the app reads it: dishes become records while it is read.
        MCDishManager::GroupReplyReader reader;
        // The sink belongs to the reader, so the reader that took the dishes during parsing must
        // also do the join. Each row has to give the same result as joinDishGroups on the whole
        // reply.
        const auto parsed = parseJsonHandingOver(row.reply.dump(), *reader.sink());
        ASSERT_TRUE(parsed.ok());
        const auto read = reader.join(*parsed.value);
        EXPECT_EQ(idsOf(read.dishes), row.dishes);
        // Needed beside the ids, since idsOf gives the same empty result for a missing list.
        EXPECT_EQ(read.dishes.has_value(), joined.dishes.has_value());
        EXPECT_EQ(read.groups ? std::optional<std::size_t>(read.groups->size()) : std::nullopt, row.groups);
    }
    // A reader whose request was answered again (a silent re-login) keeps
    // only the dishes of the reply it joins.
    MCDishManager::GroupReplyReader reader;
    // The first reply delivers dishes 1, 2 and 3 but is never joined. Joining the second must give
    // 9 alone, not 1, 2, 3, 9.
    ASSERT_TRUE(parseJsonHandingOver(rows[0].reply.dump(), *reader.sink()).ok());
    const auto again = parseJsonHandingOver(R"({"allDishJa":[{"dishId":"9"}]})", *reader.sink());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(idsOf(reader.join(*again.value).dishes), (std::vector<std::string>{"9"}));
    // Relies on the row with a group staying last. Its group names dish 2, so index 1 gets one
    // entry, while dish 1 has no entry list at all, not an empty one.
    const auto joined = MCDishManager::joinDishGroups(rows.back().reply);
    EXPECT_EQ(idsOf((*joined.groups)[0]->dishes()), (std::vector<std::string>{"2"}));
    EXPECT_TRUE((*joined.dishes)[1]->groups && (*joined.dishes)[1]->groups->size() == 1u);
    EXPECT_FALSE((*joined.dishes)[0]->groups);
}

TEST(MenuRequestRecordsTest, DictionariesCarryOnlyTheirKeysUnderTheServersNames) {
    MCAddDishGroupParam add;
    add.entId = "E1";
    add.groupName = "海鲜";
    EXPECT_EQ(kt_dictionary(add), (Json{{"entId", "E1"}, {"groupName", "海鲜"}}));
    MCRenameDishGroupParam rename;
    rename.entId = "E1";
    rename.groupId = "G1";
    rename.groupName = "冷盘";
    // The record's groupName travels as newName here, unlike in the add request. Whole objects are
    // compared, so an extra key fails too.
    EXPECT_EQ(kt_dictionary(rename), (Json{{"entId", "E1"}, {"groupId", "G1"}, {"newName", "冷盘"}}));
    MCTransferDishGroupParam transfer;
    transfer.entId = "E1";
    transfer.oldGroupId = "G1";
    // No ids join to an empty text, and the key is still sent.
    transfer.changeGroupIds = MCChangeDishGroupParam::joinedIds({});
    EXPECT_EQ(kt_dictionary(transfer), (Json{{"entId", "E1"}, {"oldGroupId", "G1"}, {"newGroupIds", ""}}));
    MCChangeDishGroupParam change;
    change.dishId = "D1";
    change.groupId = "";
    change.changeGroupId = MCChangeDishGroupParam::joinedIds({"G2", "G3"});
    EXPECT_EQ(Json::parse(MCChangeDishGroupParam::dishGroupInfoText({change})),
              Json::parse(R"([{"dishId":"D1","groupId":"","newGroupId":"G2,G3"}])"));
}

TEST(MenuRequestRecordsTest, OrderTextsAreJsonWithPositionsFromZeroAndTheirSortKinds) {
    struct Row {
        const char* name;
        std::string text;
        const char* expected;
    };
    const std::string quoted = "G\"1\\"; // a server id that a format string would break on
    const std::vector<Row> rows = {
        {"group order", MCSortGroupParam::groupOrderText({"G2", "G1"}), R"([{"id":"G2","sort":0},{"id":"G1","sort":1}])"},
        {"no groups", MCSortGroupParam::groupOrderText({}), "[]"},
        {"group dishes", MCSortDishParam::groupDishOrderText("G1", {"D2", "D1"}),
         R"({"groupId":"G1","dishes":[{"dishId":"D2","sort":0},{"dishId":"D1","sort":1}]})"},
        {"group without dishes", MCSortDishParam::groupDishOrderText("G1", {}), R"({"groupId":"G1","dishes":[]})"},
        {"set meals", MCSortGroupParam::setMealOrderText("G5", {"M2", "M1"}),
         R"({"groupId":"G5","dishes":[{"dishId":"M2","sort":0},{"dishId":"M1","sort":1}]})"},
        {"special dishes, sort as text", MCSortParam::specialOrderText("G01", {"D3", "D1"}),
         R"({"groupId":"G01","dishes":[{"dishId":"D3","sort":"0"},{"dishId":"D1","sort":"1"}]})"},
        {"an id with quotes stays one value", MCSortParam::specialOrderText(quoted, {}),
         R"({"groupId":"G\"1\\","dishes":[]})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Checked on the raw text, because parsing would hide added spaces. No id or key in the
        // rows contains one.
        EXPECT_EQ(row.text.find(' '), std::string::npos);
        // Comparing parsed values ignores key order but keeps 1 and "1" apart, which separates the
        // special dishes' sort from the others.
        EXPECT_EQ(Json::parse(row.text), Json::parse(row.expected));
    }
    EXPECT_EQ(MCSortGroupParam::groupOrderText({}), "[]");
}

} // namespace
