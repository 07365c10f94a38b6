/*
 * Runs the dish manager against the simulated store server and checks both directions: which
 * fields each request carries, and which objects each reply turns into. A test usually starts a
 * call whose callback stores the result in locals, waits until the code has arrived, then reads
 * the recorded requests or reloads the menu to see what the store kept. Changes are given a permit
 * and queries are not. The simulator keeps its state for the length of a test, so later steps
 * build on earlier changes, and a code that is used again must be reset before the next wait.
 */
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/menu/MCSortGroupParam.h"
#include "Platform/Foundation/Reachability.h"
#include "Tests/Classes/menu/MenuTestFixture.h"
#include "Classes/menu/MCAddDishGroupParam.h"
#include "Classes/menu/MCDishUnit.h"
#include "Classes/menu/MCInitDishesSoldOut.h"
#include "Classes/menu/MCQuerySetMeal.h"
#include "Classes/menu/MCRenameDishGroupParam.h"
#include "Classes/menu/MCShelveInCoureInfo.h"
#include "Classes/menu/MCSoldOutDishes.h"
#include "Classes/menu/MCSpecialDishesModel.h"
#include "Classes/menu/MCTransferDishGroupParam.h"
#include "Classes/setting/MCadQuery.h"
#include "Tests/support/SendPermitForTesting.h"

#include <functional>

namespace {

using Code = MCDishManager::Code;
using Done = std::function<void()>;

// The permit a change's send closure would hand over.
MCSendPermit permit() { return MCSendPermitForTesting::permit(); }

constexpr const char* kNode = "/s1"; // E1001's store server
constexpr const char* kRoot = "";     // the service root

// Structured fields travel as JSON text inside the form, so they are parsed once more and compared
// by value, whatever their key order. A missing field is read as the text "null" and becomes JSON
// null, which fails the comparison without a parse error.
Json parsedParam(const Json& request, const char* key) {
    return Json::parse(request["params"].value(key, std::string("null")));
}

// The flag reads the other way round from its name: false marks an offered option and is sent as
// 0, true marks one that is not offered and is sent as 1.
std::shared_ptr<MCMerchantMenuDishSubPropertyItem> option(const std::string& name, bool isAvailable) {
    auto item = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
    item->optionName = name;
    item->isAvailable = isAvailable;
    return item;
}

// Sets the name and nothing else, so the other fields keep their defaults. The test of the seven
// fixed fields depends on that.
std::shared_ptr<MCMerchantMenuDish> plainDish(const std::string& name) {
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->setDishName(name);
    return dish;
}

class DishManagerTest : public MenuTest {};

// ---- every operation: base, path and the fields sent --------------------------------

TEST_F(DishManagerTest, EveryOperationPostsItsFieldsToItsBaseAndPathWithTheSession) {
    MCAddDishGroupParam add;
    add.entId = "E1001";
    add.groupName = "海鲜";
    MCRenameDishGroupParam rename;
    rename.entId = "E1001";
    rename.groupId = "G03";
    rename.groupName = "冷盘";
    MCTransferDishGroupParam transfer;
    transfer.entId = "E1001";
    transfer.oldGroupId = "G03";
    // Joining no ids gives an empty text, and the transfer row below expects newGroupIds to be
    // sent as "" and not left out.
    transfer.changeGroupIds = MCChangeDishGroupParam::joinedIds({});
    MCadQuery ad;
    ad.adsId = "AD1";
    ad.adsContent = "新广告";
    ad.adsStatus = "0";

    // The call takes a plain Done, so operations with different callback types fit in one table.
    // The base and the path are kept apart because some operations go to the store's own server
    // and others to the service root.
    struct Row {
        const char* name;
        std::function<void(Done)> call;
        const char* node;
        const char* path;
        Json params;
    };
    // Wraps Done for callbacks that receive just a code. Queries that also deliver data use a
    // lambda with open parameters instead.
    const auto code = [](Done done) { return [done](const Code&) { done(); }; };
    const std::vector<Row> rows = {
        {"queryDishUnit", [](Done d) { manager()->queryDishUnit([d](auto&&...) { d(); }); }, kNode,
         "/dishManage/queryDishUnit.action", {{"entId", "E1001"}}},
        {"addNewDishUnit", [&](Done d) { manager()->addNewDishUnit(permit(), "盘", code(d)); }, kNode, "/order/addUnitofDish.action",
         {{"entId", "E1001"}, {"unit", "盘"}}},
        {"deleteDishUnit", [&](Done d) { manager()->deleteDishUnit(permit(), std::nullopt, code(d)); }, kNode,
         "/dishManage/deleteDishUnit.action", {{"entId", "E1001"}, {"dishUnitId", ""}}},
        {"saleDish", [&](Done d) { manager()->saleDish(permit(), "M011,M016", code(d)); }, kNode, "/dishManage/dishOnSell.action",
         {{"dishId", "M011,M016"}, {"entId", "E1001"}}},
        {"shelveDish", [](Done d) { manager()->shelveDish(permit(), "M005", [d](auto&&...) { d(); }); }, kNode,
         "/dishManage/dishOffSell.action", {{"dishId", "M005"}, {"entId", "E1001"}}},
        {"deleteDish", [&](Done d) { manager()->deleteDish(permit(), "M035", code(d)); }, kNode, "/order/deleteDish.action",
         {{"dishId", "M035"}, {"entId", "E1001"}}},
        {"queryShelveDish", [](Done d) { manager()->queryShelveDish([d](auto&&...) { d(); }); }, kNode,
         "/dishManage/queryOffSellDishes.action", {{"entId", "E1001"}}},
        {"sortDish", [&](Done d) { manager()->sortDish(permit(), "{}", code(d)); }, kNode, "/dishManage/dishSort.action",
         {{"dishInfo", "{}"}, {"entId", "E1001"}}},
        {"queryDishGroups", [](Done d) { manager()->queryDishGroups([d](auto&&...) { d(); }); }, kNode,
         "/groupManage/queryDishGroup.action", {{"entId", "E1001"}}},
        {"addDishGroup", [&](Done d) { manager()->addDishGroup(permit(), add, code(d)); }, kNode,
         "/groupManage/addDishGroup.action", {{"entId", "E1001"}, {"groupName", "海鲜"}}},
        {"renameDishGroup", [&](Done d) { manager()->renameDishGroup(permit(), rename, code(d)); }, kNode,
         "/groupManage/renameDishGroup.action", {{"entId", "E1001"}, {"groupId", "G03"}, {"newName", "冷盘"}}},
        {"deleteDishGroup", [&](Done d) { manager()->deleteDishGroup(permit(), "G03", code(d)); }, kNode,
         "/groupManage/deleteDishGroup.action", {{"groupId", "G03"}, {"entId", "E1001"}}},
        {"transferDishGroup", [&](Done d) { manager()->transferDishGroup(permit(), transfer, code(d)); }, kNode,
         "/groupManage/transferDishGroup.action", {{"entId", "E1001"}, {"oldGroupId", "G03"}, {"newGroupIds", ""}}},
        {"sortDishGroup", [&](Done d) { manager()->sortDishGroup(permit(), std::nullopt, code(d)); }, kNode,
         "/groupManage/sortDishGroup.action", {{"sortDishGroup", ""}, {"entId", "E1001"}}},
        {"changeDishGroup", [&](Done d) { manager()->changeDishGroup(permit(), "[]", code(d)); }, kNode,
         "/dishManage/changeDishGroup.action", {{"dishGroupInfo", "[]"}, {"entId", "E1001"}}},
        {"loadSoldOutList", [](Done d) { MCDishManager::loadSoldOutList([d](auto&&...) { d(); }); }, kRoot,
         "/helpdesk/dishManage/querySoldOutDishes.action", Json::object()},
        {"postSoldOutListParam", [](Done d) {
             // The three parameters are written out because a lambda taking any number of
             // arguments would fit both callback types of postSoldOutListParam and leave the call
             // ambiguous. The "recover all" row passes the code-only callback and goes to another
             // path.
             MCDishManager::postSoldOutListParam(permit(), Json{{"dishId", "M005,M006"}, {"type", "1"}},
                                                 [d](const Code&, const auto&, const auto&) { d(); });
         }, kRoot, "/helpdesk/dishManage/initDishesSoldOut.action", {{"dishId", "M005,M006"}, {"type", "1"}}},
        {"recover all", [&](Done d) { MCDishManager::postSoldOutListParam(permit(), Json{{"type", "0"}}, code(d)); }, kRoot,
         "/helpdesk/dishManage/recoverSoldOutDishes.action", {{"type", "0"}}},
        {"updateAutoSetWithState", [&](Done d) { MCDishManager::updateAutoSetWithState(permit(), "1", code(d)); }, kRoot,
         "/helpdesk/dishManage/updateAutoSet.action", {{"entId", "E1001"}, {"status", "1"}}},
        {"queryAutoSetStatus", [](Done d) { MCDishManager::queryAutoSetStatusCompletionHandel([d](auto&&...) { d(); }); },
         kRoot, "/helpdesk/dishManage/queryAutoSetStatus.action", {{"entId", "E1001"}}},
        {"getSetQuery", [](Done d) { MCDishManager::getSetQuery([d](auto&&...) { d(); }); }, kRoot,
         "/helpdesk/order/querySetMealDishList.action", Json::object()},
        {"querSetMealDetail", [](Done d) { MCDishManager::querSetMealDetail("M036", [d](auto&&...) { d(); }); }, kNode,
         "/order/queryDishInfoById.action", {{"dishId", "M036"}, {"entId", "E1001"}}},
        {"SetMealUp", [&](Done d) { MCDishManager::SetMealUp(permit(), "M036", code(d)); }, kRoot,
         "/helpdesk/dishManage/dishOnSell.action", {{"dishId", "M036"}}},
        {"SetMealDown", [&](Done d) { MCDishManager::SetMealDown(permit(), "M036", code(d)); }, kRoot,
         "/helpdesk/dishManage/dishOffSell.action", {{"dishId", "M036"}}},
        {"SetMealdelete", [&](Done d) { MCDishManager::SetMealdelete(permit(), "M037", code(d)); }, kRoot,
         "/helpdesk/order/deleteDish.action", {{"dishId", "M037"}, {"entId", "E1001"}}},
        {"sortsetMeal", [&](Done d) { manager()->sortsetMeal(permit(), std::nullopt, code(d)); }, kRoot,
         "/helpdesk/dishManage/dishSort.action", {{"dishInfo", ""}}},
        {"completionHandle", [](Done d) { MCDishManager::completionHandle([d](auto&&...) { d(); }); }, kRoot,
         "/helpdesk/dishManage/querySpecialDishes.action", Json::object()},
        {"neverRecommandParam", [&](Done d) {
             MCDishManager::neverRecommandParam(permit(), Json{{"dishId", "M013"}, {"groupId", "G01"}}, code(d));
         }, kRoot, "/helpdesk/dishManage/neverRecommand.action", {{"dishId", "M013"}, {"groupId", "G01"}}},
        {"GetAdversiement", [](Done d) { MCDishManager::GetAdversiement([d](auto&&...) { d(); }); }, kRoot,
         "/helpdesk/order/queryRollingAds.action", Json::object()},
        {"UpdateAdAdversiement", [&](Done d) { MCDishManager::UpdateAdAdversiement(permit(), ad, code(d)); }, kRoot,
         "/helpdesk/order/updateRollingAds.action", {{"adsContent", "新广告"}, {"adsStatus", "0"}, {"adsId", "AD1"}}},
    };
    const std::string session = MCAccount::currentAccount()->sessionId.value_or("");
    // An empty session must stop the test here, since otherwise the comparison in the loop could
    // pass for requests sent without a session.
    ASSERT_FALSE(session.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        row.call([&] { ++calls; });
        ASSERT_TRUE(testenv::runUntil([&] { return calls > 0; }));
        // After the first completion the network is run until quiet, so that a second completion
        // would still be counted. It also means that no callback is left holding a reference to
        // calls when the round ends.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(calls, 1);
        const Json request = lastRequest(row.path);
        ASSERT_TRUE(request.is_object());
        EXPECT_EQ(request["node"], row.node);
        // The whole object is compared, so an extra field fails just as a missing one does. For
        // example, saleDish sends dishId and entId, while SetMealUp must send dishId alone.
        EXPECT_EQ(request["params"], row.params);
        EXPECT_EQ(request["sessionId"], session);
        EXPECT_EQ(request["method"], "POST");
    }
}

// ---- changes go under their permit ---------------------------------------------------------

// Each change the manager sends, sent again as it went but without a permit
// (a screen's call outside a change() send), is refused before it leaves:
// the store sees nothing and the caller is told nothing was sent.
TEST_F(DishManagerTest, EveryChangeItSendsIsRefusedWithoutAPermit) {
    MCAddDishGroupParam add;
    add.entId = "E1001";
    add.groupName = "海鲜";
    MCRenameDishGroupParam rename;
    rename.entId = "E1001";
    rename.groupId = "G03";
    rename.groupName = "冷盘";
    MCTransferDishGroupParam transfer;
    transfer.entId = "E1001";
    transfer.oldGroupId = "G03";
    MCadQuery ad;
    ad.adsId = "AD1";
    ad.adsContent = "新广告";
    // An empty callback is enough, because this test looks at what reaches the simulator and not
    // at the manager's completion.
    const MCDishManager::CodeCallback ignored;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"addNewDishUnit", [&] { manager()->addNewDishUnit(permit(), "盘", ignored); }},
        {"deleteDishUnit", [&] { manager()->deleteDishUnit(permit(), "U02", ignored); }},
        {"addNewDish", [&] { manager()->addNewDish(permit(), plainDish("葱油拌面"), ignored); }},
        {"updateDish", [&] { manager()->updateDish(permit(), plainDish("沙茶面"), ignored); }},
        {"saleDish", [&] { manager()->saleDish(permit(), "M011", ignored); }},
        {"shelveDish", [] { manager()->shelveDish(permit(), "M005", nullptr); }},
        {"deleteDish", [&] { manager()->deleteDish(permit(), "M035", ignored); }},
        {"sortDish", [&] { manager()->sortDish(permit(), "{}", ignored); }},
        {"addDishGroup", [&] { manager()->addDishGroup(permit(), add, ignored); }},
        {"renameDishGroup", [&] { manager()->renameDishGroup(permit(), rename, ignored); }},
        {"deleteDishGroup", [&] { manager()->deleteDishGroup(permit(), "G03", ignored); }},
        {"transferDishGroup", [&] { manager()->transferDishGroup(permit(), transfer, ignored); }},
        {"sortDishGroup", [&] { manager()->sortDishGroup(permit(), "", ignored); }},
        {"changeDishGroup", [&] { manager()->changeDishGroup(permit(), "[]", ignored); }},
        {"sold out",
         [] {
             // The typed empty callback selects the overload with three arguments. A bare nullptr
             // would fit either callback type and would not compile.
             MCDishManager::postSoldOutListParam(permit(), Json{{"dishId", "M005"}, {"type", "1"}},
                                                 MCDishManager::SoldOutCallback());
         }},
        {"recover", [&] { MCDishManager::postSoldOutListParam(permit(), Json{{"type", "0"}}, ignored); }},
        {"updateAutoSetWithState", [&] { MCDishManager::updateAutoSetWithState(permit(), "1", ignored); }},
        {"SetMealUp", [&] { MCDishManager::SetMealUp(permit(), "M036", ignored); }},
        {"SetMealDown", [&] { MCDishManager::SetMealDown(permit(), "M036", ignored); }},
        {"SetMealdelete", [&] { MCDishManager::SetMealdelete(permit(), "M037", ignored); }},
        {"sortsetMeal", [&] { manager()->sortsetMeal(permit(), "{}", ignored); }},
        {"neverRecommandParam",
         [&] { MCDishManager::neverRecommandParam(permit(), Json{{"dishId", "M013"}, {"groupId", "G01"}}, ignored); }},
        {"UpdateAdAdversiement", [&] { MCDishManager::UpdateAdAdversiement(permit(), ad, ignored); }},
    };
    for (const auto& [name, send] : changes) {
        SCOPED_TRACE(name);
        // Clearing before each send leaves exactly one recorded request, which is then the one to
        // repeat.
        sim->clearRequests();
        send();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        const Json sent = sim->requests();
        ASSERT_EQ(sent.size(), 1u);
        // The address is put together again from the recorded parts. The base part is "/s1" for
        // the store server and empty for the service root, so one expression covers both.
        const std::string url =
            sim->baseUrl() + sent[0]["node"].get<std::string>() + sent[0]["path"].get<std::string>();

        // The permitted request is removed from the record, so the empty record checked below
        // speaks for the second send alone.
        sim->clearRequests();
        std::optional<std::string> code;
        // The same address and fields go through the call that takes no permit. Both callbacks
        // write to code, so an answer is noticed whichever way it comes.
        MCHttpUtil::postRequestJsonNeedLogin(
            url, sent[0]["params"], [&](const Json& reply) { code = reply.value("returnCode", "none"); },
            [&](const std::shared_ptr<NSError>& error) { code = kq_codeStr(error); });
        ASSERT_TRUE(code.has_value()); // refused before the call returns
        EXPECT_EQ(*code, std::to_string(kMCHttpErrorNoPermit));
        // The refusal must map to NotSent, so that a caller can tell it apart from a change that
        // may have reached the store.
        EXPECT_EQ(MCHttpUtil::outcomeOfCode(*code), MCRequestOutcome::NotSent);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(sim->requests().empty());
        const auto refused = MCHttpUtil::takeRefusedForTesting();
        // One entry in every round also shows that taking the refusals empties their log.
        // Otherwise the count would grow with each change.
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find("without its permit"), std::string::npos) << refused[0];
    }
}

// ---- the dish form -----------------------------------------------------------------------

TEST_F(DishManagerTest, APlainDishSendsExactlyTheSevenFixedFieldsWithDefaultsAndAppearsOnReload) {
    auto dish = plainDish("葱油拌面");
    // There are two levels of optional here. The outer one tells whether the callback has run, and
    // the inner one holds the reply's code, which can itself be missing.
    std::optional<Code> code;
    manager()->addNewDish(permit(), dish, [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");
    // Comparing the full object shows that unset parts such as the dish number, groups and options
    // are left out rather than sent empty. The unset price goes as "0" and the unset unit as "份".
    const Json sent = lastRequest("/order/addDish.action")["params"];
    EXPECT_EQ(sent, (Json{{"entId", "E1001"}, {"dishName", "葱油拌面"}, {"dishInfo", ""}, {"dishPic", ""},
                          {"price", "0"}, {"unit", "份"}, {"dishType", "0"}}));

    const auto menu = reloadMenu();
    const auto added = dishNamed(menu, "葱油拌面");
    ASSERT_TRUE(added);
    // The defaults are read back through a reload, so they are what the store saved and not what
    // the local object holds.
    EXPECT_EQ(added->dishUnit(), "份");
    EXPECT_EQ(added->dishPrice->longLongValue(), 0);
}

TEST_F(DishManagerTest, AFullDishSendsItsStructuresAsJsonWithOptionPricesInYuan) {
    auto dish = plainDish("沙茶拌面");
    dish->dishNo = "101";
    dish->intro = "现拌";
    dish->dishPic = "upload/a.jpg";
    // The dish's own price stays in fen and is sent as the text "1250". Option and side dish
    // prices are converted to yuan, so the two must not be mixed up.
    dish->setPrice(NSNumber(1250));
    dish->setDishUnit("碗");
    auto g1 = std::make_shared<MCCategaryIdAndNameInfo>();
    g1->idStr = "G02";
    auto g2 = std::make_shared<MCCategaryIdAndNameInfo>();
    g2->idStr = "G01";
    // The ids are sent in the order of this list, giving "G02,G01". They are not sorted.
    dish->groups = std::vector{g1, g2};
    auto size = std::make_shared<MCMerchantMenuDishSubProperty>();
    size->name = "规格";
    // offered: 小份, 大份 (NO); not offered: 特大 (YES); an option without a name
    size->list = std::vector{option("小份", false), option("", true), option("大份", false), option("特大", true)};
    dish->propsList = std::vector{size};
    const auto price = [](const std::string& options, std::int64_t fen) {
        auto p = std::make_shared<MCMerchantMenuDishPriceProperty>();
        p->options = options;
        p->price = NSNumber(fen);
        return p;
    };
    // 大份 appears twice, and the later price wins: 1805 fen is sent as 18.05 and the 1800 is
    // dropped. The 5 fen of 特大 checks that small amounts become 0.05.
    dish->priceProps = std::vector{price("小份", 1250), price("大份", 1800), price("大份", 1805), price("特大", 5)};
    auto egg = plainDish("加蛋");
    egg->setPrice(NSNumber(300));
    // This side dish has no price set and must still be sent, with the value 0.
    auto freeSoup = plainDish("例汤");
    dish->auxiliary = MCMerchantMenuDishArray{egg, freeSoup};

    std::optional<Code> code;
    manager()->addNewDish(permit(), dish, [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");
    const Json request = lastRequest("/order/addDish.action");
    const Json& p = request["params"];
    EXPECT_EQ(p["price"], "1250");
    EXPECT_EQ(p["unit"], "碗");
    EXPECT_EQ(p["dishNo"], "101");
    EXPECT_EQ(p["dishInfo"], "现拌");
    EXPECT_EQ(p["dishGroupIdList"], "G02,G01");
    // An ordinary dish must not carry the field for set meal members at all, not even an empty
    // one.
    EXPECT_FALSE(p.contains("comboDishlist"));
    EXPECT_EQ(p["dishAttrOption"].get<std::string>().find(' '), std::string::npos); // compact
    // The option without a name keeps its place in the option text as the empty part between two
    // commas, but it gets no key in option_available.
    EXPECT_EQ(parsedParam(request, "dishAttrOption"),
              Json::parse(R"([{"name":"规格","option_available":{"小份":0,"大份":0,"特大":1},"option":"小份,,大份,特大"}])"));
    EXPECT_EQ(parsedParam(request, "dishAttrOptionPrice"), Json::parse(R"({"小份":12.5,"大份":18.05,"特大":0.05})"));
    // The raw text is checked as well, because a parsed comparison treats 12.5 and 12.50 as the
    // same number.
    EXPECT_NE(p["dishAttrOptionPrice"].get<std::string>().find(R"("小份":12.5)"), std::string::npos);
    EXPECT_EQ(parsedParam(request, "childDishContent"), Json::parse(R"({"加蛋":3,"例汤":0})"));

    // What the back office stored: fen again, offered options as sent.
    const auto menu = reloadMenu();
    const auto stored = dishNamed(menu, "沙茶拌面");
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->priceProps);
    std::map<std::string, std::int64_t> prices;
    // Prices are collected by option name and are whole fen again, so 18.05 yuan must come back as
    // exactly 1805 with no rounding loss.
    for (const auto& pp : *stored->priceProps) prices[pp->options.value_or("")] = pp->price->longLongValue();
    EXPECT_EQ(prices, (std::map<std::string, std::int64_t>{{"小份", 1250}, {"大份", 1805}, {"特大", 5}}));
    ASSERT_TRUE(stored->groups);
    ASSERT_EQ(stored->groups->size(), 2u);
    ASSERT_TRUE(stored->propsList && stored->propsList->size() == 1);
    std::vector<std::string> offered;
    // 特大 was sent with flag 1 and so is missing from the available list, while the two options
    // sent with 0 keep their order.
    for (const auto& o : (*stored->propsList)[0]->availableList()) offered.push_back(o->optionName.value_or(""));
    EXPECT_EQ(offered, (std::vector<std::string>{"小份", "大份"}));
}

TEST_F(DishManagerTest, ASetMealUpdateSendsItsMembersInFenWithOnlyCountedSideDishes) {
    auto meal = plainDish("双人闽南套餐");
    meal->dishId = "M036";
    // Type 1 makes this dish a set meal: it is sent as "1", and the members go out in
    // comboDishlist.
    meal->dishType = 1;
    meal->setPrice(NSNumber(9900));
    // Builds a member with its price in fen, its count and its position. Side dishes use the same
    // helper, and for them the count decides whether they are sent.
    const auto member = [](const char* id, const char* name, std::int64_t fen, NSUInteger num, NSInteger sort) {
        auto m = plainDish(name);
        m->dishId = id;
        m->setPrice(NSNumber(fen));
        m->setNum(num);
        m->sort = sort;
        return m;
    };
    auto noodles = member("M001", "沙茶面", 1800, 2, 0);
    noodles->attrCombo = "小份|不辣";
    auto egg = member("A001", "加卤蛋", 300, 1, 0);
    // The count of zero means this side dish was not picked, so it must not appear in the request.
    // The same object also hangs under the soup below.
    auto gut = member("A002", "加大肠", 800, 0, 0);
    noodles->subDishList = MCMerchantMenuDishArray{egg, gut};
    auto soup = member("M018", "花生汤", 800, 2, 1);
    // The soup's one side dish has a count of zero, so its sideDish list goes out empty but is
    // still present.
    soup->subDishList = MCMerchantMenuDishArray{gut};
    meal->setMealDishList = MCMerchantMenuDishArray{noodles, soup};

    std::optional<Code> code;
    manager()->updateDish(permit(), meal, [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");
    const Json request = lastRequest("/order/updateDish.action");
    EXPECT_EQ(request["params"]["dishId"], "M036");
    EXPECT_EQ(request["params"]["dishType"], "1");
    // Member and side dish prices stay in fen here, 1800 and 300, unlike the yuan used for
    // childDishContent. The soup has no attribute choice, and its attrCombo is sent as an empty
    // text.
    EXPECT_EQ(parsedParam(request, "comboDishlist"), Json::parse(R"([
        {"dishId":"M001","dishName":"沙茶面","price":1800,"num":2,"attrCombo":"小份|不辣","sort":0,
         "sideDish":[{"dishId":"A001","dishName":"加卤蛋","price":300,"num":1}]},
        {"dishId":"M018","dishName":"花生汤","price":800,"num":2,"attrCombo":"","sort":1,"sideDish":[]}])"));

    // Reading the set meal again in a separate request shows that the store kept the new price and
    // both members.
    std::optional<Code> detailCode;
    std::shared_ptr<MCMerchantMenuDish> detail;
    MCDishManager::querSetMealDetail("M036", [&](const Code& c, const auto& d) {
        detail = d;
        detailCode = c;
    });
    ASSERT_TRUE(arrived(detailCode));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->dishPrice->longLongValue(), 9900);
    ASSERT_TRUE(detail->setMealDishList);
    EXPECT_EQ(detail->setMealDishList->size(), 2u);
}

TEST_F(DishManagerTest, TheBackOfficeRefusesClashesAndMalformedFieldsAndChangesNothing) {
    struct Row {
        const char* name;
        std::function<void(Json&)> change; // on a valid add form
        const char* code;
    };
    // Each row breaks one thing, so the code can be traced to it. The dish price is in fen, which
    // makes "12.5" invalid, while an option price is in yuan and 1.255 would be 125.5 fen.
    // Malformed fields give 01, an unknown group 02, a used number 10 and a used name 20.
    const std::vector<Row> rows = {
        {"number used", [](Json& f) { f["dishNo"] = "001"; }, "10"},
        {"name used", [](Json& f) { f["dishName"] = "沙茶面"; }, "20"},
        {"no name", [](Json& f) { f["dishName"] = ""; }, "01"},
        {"price not whole fen", [](Json& f) { f["price"] = "12.5"; }, "01"},
        {"no unit field", [](Json& f) { f.erase("unit"); }, "01"},
        {"options not JSON", [](Json& f) { f["dishAttrOption"] = "[{\"name\":"; }, "01"},
        {"option price of three decimals", [](Json& f) { f["dishAttrOptionPrice"] = R"({"小份":1.255})"; }, "01"},
        {"side dish price as text", [](Json& f) { f["childDishContent"] = R"({"加蛋":"3"})"; }, "01"},
        {"unknown group", [](Json& f) { f["dishGroupIdList"] = "G99"; }, "02"},
    };
    // Builds the fields of a correct form without sending them. The rows start from this form, so
    // a refusal comes from the one field they change.
    const Json valid = MCDishManager::dishParameters(*plainDish("新菜"), "E1001", false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row changes its own copy, which keeps an earlier row's fault out of the next form.
        Json form = valid;
        row.change(form);
        std::optional<std::string> code;
        // The form is posted directly because the manager's methods take a dish object, which
        // could not carry faults such as cut-off JSON. A failed transport is recorded as
        // "transport", so it cannot pass for a code from the store.
        MCHttpUtil::postChangeJsonNeedLogin(
            permit(), MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), "/order/addDish.action"),
            form,
            [&](const Json& reply) { code = reply.value("returnCode", "none"); },
            [&](const auto&) { code = "transport"; });
        ASSERT_TRUE(arrived(code));
        EXPECT_EQ(*code, row.code);
    }
    const auto menu = reloadMenu();
    // The name 新菜 is shared by most of the forms, so its absence shows that none of those was
    // stored after its refusal.
    EXPECT_FALSE(dishNamed(menu, "新菜"));
    EXPECT_EQ(menu.dishes->size(), 34u); // the 37 demo dishes less the 3 off sale
}

// ---- replies ---------------------------------------------------------------------------------

TEST_F(DishManagerTest, TheGroupQueryFillsGroupsInIdOrderAndDishesWithTheirGroupsSoldOutLast) {
    const auto menu = reloadMenu();
    ASSERT_TRUE(menu.dishes && menu.groups);
    ASSERT_EQ(menu.groups->size(), 8u);
    // on sale first, then the three sold-out dishes
    const auto& dishes = *menu.dishes;
    // The size is unsigned, so subtracting three from a shorter list would wrap round to a huge
    // index. The ASSERT ends the test before the loop can do that.
    ASSERT_GE(dishes.size(), 3u);
    std::vector<std::string> tail;
    for (size_t i = dishes.size() - 3; i < dishes.size(); ++i) tail.push_back(dishes[i]->dishName().value_or(""));
    EXPECT_EQ(tail, (std::vector<std::string>{"红烧肉", "清蒸石斑", "紫菜蛋汤"}));
    const auto special = groupNamed(menu, "特色菜推荐");
    ASSERT_TRUE(special && special->dishes());
    std::vector<std::string> ids;
    // Checks the link from group to dishes. The check on 土笋冻 below covers the other direction,
    // where one dish lists both groups it belongs to.
    for (const auto& d : *special->dishes()) ids.push_back(d->dishId.value_or(""));
    EXPECT_EQ(ids, (std::vector<std::string>{"M001", "M002", "M003", "M013"}));
    const auto jelly = dishNamed(menu, "土笋冻");
    ASSERT_TRUE(jelly && jelly->groups);
    std::vector<std::string> groupNames;
    for (const auto& g : *jelly->groups) groupNames.push_back(g->name.value_or(""));
    EXPECT_EQ(groupNames, (std::vector<std::string>{"特色菜推荐", "热菜"}));
    // off-sale dishes are not in the menu
    EXPECT_FALSE(dishNamed(menu, "白灼虾"));
}

// Follows one conflict to its end. The first attempts are answered "10" and change nothing, the
// repeat with forceUpdate goes through, and recovering everything undoes it.
TEST_F(DishManagerTest, OffSaleAndSoldOutOfADishInSetMealsAnswerTenWithTheSetMealsAndTheSentIds) {
    std::optional<Code> shelveCode;
    std::optional<std::vector<std::shared_ptr<MCShelveInCoureInfo>>> holders;
    // The set meals are stored before the code, because the wait below ends as soon as the code is
    // there.
    manager()->shelveDish(permit(), "M001", [&](const Code& c, const auto& meals) {
        holders = meals;
        shelveCode = c;
    });
    ASSERT_TRUE(arrived(shelveCode));
    EXPECT_EQ(*shelveCode, "10");
    ASSERT_TRUE(holders);
    ASSERT_EQ(holders->size(), 1u);
    // M001 belongs to this set meal, so taking it off sale is held up and the answer names the set
    // meal that stands in the way.
    EXPECT_EQ((*holders)[0]->dishName, "双人闽南套餐");

    std::optional<Code> code;
    std::optional<std::string> held;
    std::shared_ptr<MCInitDishesSoldOut> answer;
    MCDishManager::postSoldOutListParam(permit(), Json{{"dishId", "M001,M008"}, {"type", "1"}},
                                        [&](const Code& c, const std::optional<std::string>& ids, const auto& a) {
                                            held = ids;
                                            answer = a;
                                            code = c;
                                        });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "10");
    // On "10" the callback gets back the ids that were sent, so the caller can repeat the same
    // request with forceUpdate without having kept them.
    EXPECT_EQ(held, "M001,M008");
    ASSERT_TRUE(answer && answer->dishes);
    EXPECT_EQ(answer->dishes->size(), 2u);
    EXPECT_EQ(answer->returnCode, "10");
    EXPECT_NE(dishNamed(reloadMenu(), "沙茶面")->isSoldOut, "1"); // nothing changed on "10"

    // Without the reset the old "10" would satisfy the wait at once, and the checks would run
    // before the second reply.
    code.reset();
    MCDishManager::postSoldOutListParam(permit(), Json{{"dishId", "M001,M008"}, {"type", "1"}, {"forceUpdate", "1"}},
                                        [&](const Code& c, const std::optional<std::string>& ids, const auto&) {
                                            held = ids;
                                            code = c;
                                        });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");
    // Once the change has gone through there is nothing left to confirm, so the ids come back
    // unset. This also replaces the value left from the first attempt.
    EXPECT_FALSE(held);

    std::optional<Code> listCode;
    std::shared_ptr<MCSoldOutDishes> list;
    MCDishManager::loadSoldOutList([&](const Code& c, const auto& l) {
        list = l;
        listCode = c;
    });
    ASSERT_TRUE(arrived(listCode));
    ASSERT_TRUE(list && list->allDishJa);
    std::set<std::string> soldOut;
    for (const auto& d : *list->allDishJa) soldOut.insert(d->dishId.value_or(""));
    // Three of the seven were sold out from the start. The forced request adds M001 and M008, and
    // with them the set meals M036 and M037. A set is used because the order of the list does not
    // matter here.
    EXPECT_EQ(soldOut, (std::set<std::string>{"M001", "M008", "M009", "M010", "M022", "M036", "M037"}));
    EXPECT_EQ(list->returnCode, "00");
    ASSERT_TRUE(list->groupInfo && !list->groupInfo->empty());
    EXPECT_TRUE((*list->groupInfo)[0]->Id.has_value());

    // recovering all brings every dish back
    std::optional<Code> recovered;
    // Recovering needs no dish ids: type "0" alone covers every sold-out dish, including those
    // that were sold out before this test.
    MCDishManager::postSoldOutListParam(permit(), Json{{"type", "0"}}, [&](const Code& c) { recovered = c; });
    ASSERT_TRUE(arrived(recovered));
    EXPECT_EQ(*recovered, "00");
    const auto after = reloadMenu();
    // The name is printed on failure, so a dish that stayed sold out can be told from the rest.
    for (const auto& d : *after.dishes) EXPECT_NE(d->isSoldOut, "1") << d->dishName().value_or("");
}

TEST_F(DishManagerTest, ReplyFamiliesMapUnitsSetMealsSpecialDishesAdsAndTheRecoveryStatus) {
    // The queries below share this one code, so it is reset before each of them. Otherwise a wait
    // would end on the previous query's answer.
    std::optional<Code> code;
    std::optional<std::vector<std::shared_ptr<MCDishUnit>>> units;
    manager()->queryDishUnit([&](const Code& c, const auto& u) {
        units = u;
        code = c;
    });
    ASSERT_TRUE(arrived(code));
    ASSERT_TRUE(units && units->size() == 9u);
    EXPECT_EQ((*units)[0]->idStr, "U01");
    EXPECT_EQ((*units)[0]->dishUnitName, "份");
    EXPECT_EQ((*units)[2]->unitRank, 2u);

    code.reset();
    std::shared_ptr<MCQuerySetMeal> meals;
    MCDishManager::getSetQuery([&](const Code& c, const auto& m) {
        meals = m;
        code = c;
    });
    ASSERT_TRUE(arrived(code));
    ASSERT_TRUE(meals && meals->availableSetMealDishList);
    // The set meals come with the id of their group. G05 is not among the groups offered in the
    // group chooser.
    EXPECT_EQ(meals->groupId, "G05");
    ASSERT_EQ(meals->availableSetMealDishList->size(), 2u);
    EXPECT_EQ((*meals->availableSetMealDishList)[0]->price, "9800");
    EXPECT_EQ((*meals->availableSetMealDishList)[0]->originalPrice, "9000");
    ASSERT_TRUE(meals->unavailableSetMealDishList);
    // The list must be present and empty, which is different from being unset. A reader can then
    // go through it without treating "none" as missing data.
    EXPECT_TRUE(meals->unavailableSetMealDishList->empty());

    code.reset();
    std::shared_ptr<MCSpecialDishesModel> special;
    MCDishManager::completionHandle([&](const Code& c, const auto& s) {
        special = s;
        code = c;
    });
    ASSERT_TRUE(arrived(code));
    ASSERT_TRUE(special && special->allDishJa && special->groupInfo);
    ASSERT_EQ(special->allDishJa->size(), 4u);
    // This model keeps prices and flags as text, such as "1800" and "0", where the menu's dishes
    // hold numbers. The checks therefore compare strings, apart from groupType, which is a number.
    const auto& noodles = (*special->allDishJa)[0];
    EXPECT_EQ(noodles->dishPrice, "1800");
    ASSERT_TRUE(noodles->priceProps && noodles->propsList && noodles->auxiliary);
    EXPECT_EQ((*noodles->priceProps)[0]->Id, "P001");
    EXPECT_EQ((*noodles->priceProps)[0]->price, "1500");
    EXPECT_EQ((*noodles->auxiliary)[0]->Id, "A001");
    ASSERT_TRUE((*noodles->propsList)[0]->list);
    EXPECT_EQ((*(*noodles->propsList)[0]->list)[0]->isAvailable, "0");
    EXPECT_EQ((*special->groupInfo)[0]->Id, "G01");
    EXPECT_EQ((*special->groupInfo)[0]->groupType, 3);

    code.reset();
    std::shared_ptr<MCadQuery> ad;
    MCDishManager::GetAdversiement([&](const Code& c, const auto& a) {
        ad = a;
        code = c;
    });
    ASSERT_TRUE(arrived(code));
    ASSERT_TRUE(ad && ad->mouldAdsList);
    EXPECT_EQ(ad->adsId, "AD1");
    EXPECT_EQ(ad->adsStatus, "1");
    EXPECT_EQ((*ad->mouldAdsList)[1]->idStr, "T2");

    // the recovery switch, saved and read back
    std::optional<Code> saved;
    MCDishManager::updateAutoSetWithState(permit(), "1", [&](const Code& c) { saved = c; });
    ASSERT_TRUE(arrived(saved));
    EXPECT_EQ(*saved, "00");
    code.reset();
    std::optional<std::string> status;
    // The value comes from a new request made after the save was answered, so it shows what the
    // store holds and not what was passed in.
    MCDishManager::queryAutoSetStatusCompletionHandel([&](const Code& c, const auto& s) {
        status = s;
        code = c;
    });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(status, "1");
}

TEST_F(DishManagerTest, GroupChangesShowOnReload) {
    std::optional<Code> code;
    MCAddDishGroupParam add;
    add.entId = "E1001";
    add.groupName = "海鲜";
    manager()->addDishGroup(permit(), add, [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    ASSERT_EQ(*code, "00");
    // Adding a group returns just a code, so the new group's id has to be looked up by name in a
    // reloaded menu. The steps below need that id.
    auto menu = reloadMenu();
    const auto seafood = groupNamed(menu, "海鲜");
    ASSERT_TRUE(seafood);
    const std::string seafoodId = seafood->idStr.value_or("");

    // a group that holds dishes is kept ("10"); a system group cannot be renamed
    code.reset();
    manager()->deleteDishGroup(permit(), "G03", [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    // The "10" means that nothing was deleted, and the transfer below relies on G03 still being
    // there with its dishes.
    EXPECT_EQ(*code, "10");
    code.reset();
    MCRenameDishGroupParam rename;
    rename.entId = "E1001";
    rename.groupId = "G06";
    rename.groupName = "饭";
    manager()->renameDishGroup(permit(), rename, [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    // The test requires a refusal but does not fix which code the store uses for it.
    EXPECT_NE(*code, "00");

    // move the cold dishes, then the group can go
    code.reset();
    MCTransferDishGroupParam transfer;
    transfer.entId = "E1001";
    transfer.oldGroupId = "G03";
    // The target ids are passed as one joined text. Here there is a single target, the group just
    // created.
    transfer.changeGroupIds = MCChangeDishGroupParam::joinedIds({seafoodId});
    manager()->transferDishGroup(permit(), transfer, [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    ASSERT_EQ(*code, "00");
    code.reset();
    // The same call that gave "10" before now gives "00", because the transfer has emptied the
    // group. The order of the two steps matters.
    manager()->deleteDishGroup(permit(), "G03", [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");

    // order: the new group first
    code.reset();
    // The order text names just two groups, the new one and G01, and they must come out as the
    // first two after the reload.
    manager()->sortDishGroup(permit(), MCSortGroupParam::groupOrderText({seafoodId, "G01"}), [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");

    // one dish moves from 热菜 to 海鲜
    code.reset();
    MCChangeDishGroupParam move;
    move.dishId = "M010";
    // A move names the group the dish leaves as well as the one it joins, so a dish in several
    // groups loses the membership named here.
    move.groupId = "G02";
    move.changeGroupId = seafoodId;
    manager()->changeDishGroup(permit(), MCChangeDishGroupParam::dishGroupInfoText({move}), [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");

    menu = reloadMenu();
    EXPECT_FALSE(groupNamed(menu, "凉菜"));
    // One group was added and one deleted, so the count is eight again, as in the unchanged demo
    // menu.
    ASSERT_EQ(menu.groups->size(), 8u);
    EXPECT_EQ((*menu.groups)[0]->dishGroupName, "海鲜");
    EXPECT_EQ((*menu.groups)[1]->dishGroupName, "特色菜推荐");
    // The five cold dishes M013 to M017 arrived with the transfer and M010 with the later single
    // move, so M010 stands at the end.
    EXPECT_EQ((*menu.groups)[0]->dishIds, "M013,M014,M015,M016,M017,M010");
    EXPECT_EQ(groupNamed(menu, "热菜")->dishIds.value_or("").find("M010"), std::string::npos);
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(DishManagerTest, WithoutNetworkTheCompletionGetsMinus501BeforeTheCallReturns) {
    // From here on the manager sees no network. The setting is global to the process, so it is put
    // back before the test goes on to run the network.
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    std::optional<Code> code;
    // Starts with a value on purpose. Finding it unset afterwards proves that the callback wrote
    // it, since a variable that began unset would prove nothing. The "x" in held below serves the
    // same purpose.
    std::optional<MCMerchantMenuDishArray> dishes = MCMerchantMenuDishArray{};
    std::optional<std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>> groups;
    manager()->queryDishGroups([&](const Code& c, const auto& d, const auto& g) {
        code = c;
        dishes = d;
        groups = g;
    });
    // There is no wait before this check, because the callback must already have run when the call
    // returns.
    EXPECT_EQ(code, std::optional<Code>("-501"));
    EXPECT_FALSE(dishes);
    EXPECT_FALSE(groups);
    std::optional<Code> soldOut;
    std::optional<std::string> held = "x";
    MCDishManager::postSoldOutListParam(permit(), Json{{"dishId", "M001"}, {"type", "1"}},
                                        [&](const Code& c, const auto& ids, const auto& answer) {
                                            soldOut = c;
                                            held = ids;
                                            EXPECT_FALSE(answer);
                                        });
    // The offline code also reaches the callback with three arguments, and the sent ids are not
    // handed back as they are on "10".
    EXPECT_EQ(soldOut, std::optional<Code>("-501"));
    EXPECT_FALSE(held);
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    // With the network back, a request that had merely been put off would now go out. The empty
    // record shows that the query was dropped and not queued.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/groupManage/queryDishGroup.action").empty());
}

TEST_F(DishManagerTest, AnExpiredSessionSignsInOnceAndTheRepeatAnswers) {
    // The returned 1 confirms that a live session was really ended. With none ended, the query
    // would succeed at once and test nothing.
    ASSERT_EQ(sim->expireSession(), 1);
    std::optional<Code> code;
    MCDishManager::loadSoldOutList([&](const Code& c, const auto&) { code = c; });
    ASSERT_TRUE(arrived(code));
    EXPECT_EQ(*code, "00");
    const auto requests = sim->requestsTo("/helpdesk/dishManage/querySoldOutDishes.action");
    // The first request goes out with the expired session and the second with the new one. The
    // callback gets the answer of the second, so the caller does not notice the repeat.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0]["sessionId"], requests[1]["sessionId"]);
    // Signing in again happens quietly, and an expired session alone must not sign the user out.
    EXPECT_EQ(signouts, 0);

    // The group query, whose dishes become records while its reply is read:
    // the repeat's reply gives the menu once, as a query without expiry does.
    const auto expected = reloadMenu();
    ASSERT_TRUE(expected.dishes);
    ASSERT_EQ(sim->expireSession(), 1);
    const auto menu = reloadMenu();
    ASSERT_TRUE(menu.dishes && menu.groups);
    const auto ids = [](const MCMerchantMenuDishArray& dishes) {
        std::vector<std::string> out;
        for (const auto& d : dishes) out.push_back(d->dishId.value_or(""));
        return out;
    };
    // Compares ids in order. If records from the first, rejected reply had stayed, the list would
    // be longer or repeat ids.
    EXPECT_EQ(ids(*menu.dishes), ids(*expected.dishes));
    EXPECT_EQ(menu.groups->size(), expected.groups->size());
    // One query for the reference menu and two for the reload with the expired session, the
    // rejected one and its repeat, make three.
    EXPECT_EQ(sim->requestsTo("/groupManage/queryDishGroup.action").size(), 3u);
}

TEST_F(DishManagerTest, AReplyWithoutCodeGivesNilAndNoSessionSendsNothing) {
    // The reply is well-formed but has no returnCode, a case that differs from both a refusal and
    // a failed request.
    sim->overridePath("/groupManage/deleteDishGroup.action", Json{{"json", Json{{"returnMsg", "?"}}}});
    std::optional<Code> code;
    manager()->deleteDishGroup(permit(), "G03", [&](const Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    // The callback has run, and the code it received is missing. The outer optional is set while
    // the inner one is empty, so callers must handle a code that is not there.
    EXPECT_EQ(*code, std::nullopt);

    // signed out: no request, no completion
    auto account = MCAccount::currentAccount();
    account->loginType = MCLoginTypeNone;
    // The signed-out state is saved so that the manager finds it when it next looks up the current
    // account.
    account->save();
    bool called = false;
    // The null result is the caller's one sign that nothing was started, because the completion
    // does not run either. Anything that waits for the completion, such as a HUD, has to check for
    // it.
    EXPECT_EQ(manager()->deleteDishGroup(permit(), "G03", [&](const Code&) { called = true; }), nullptr);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(called);
    // The one request on record is from the first call, made before signing out.
    EXPECT_EQ(sim->requestsTo("/groupManage/deleteDishGroup.action").size(), 1u);
}

TEST_F(DishManagerTest, ANilCompletionStillSendsTheRequest) {
    // Passing no completion must neither stop the request nor crash when the reply comes in, so
    // the network is run until quiet before the count is checked.
    manager()->queryDishUnit(nullptr);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo("/dishManage/queryDishUnit.action").size(), 1u);
}

} // namespace
