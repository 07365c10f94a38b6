// The special dishes screen against the simulator's demo menu (E1001: the
// group 特色菜推荐, G01, with M001, M002, M003 and M013): the order of the
// rows, the price text, never recommending, sorting, adding through the batch
// selection, the placeholders and opening a dish for editing with its whole
// record.

#include "Classes/menu/MCSelectDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Tests/Classes/menu/CategaryScreensFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/SendPermitForTesting.h"

#include <map>

namespace {

constexpr const char* kSpecialDishesVCListPath = "/helpdesk/dishManage/querySpecialDishes.action";
constexpr const char* kNeverPath = "/helpdesk/dishManage/neverRecommand.action";
constexpr const char* kSpecialDishesVCSortPath = "/dishManage/dishSort.action";
constexpr const char* kGroupsPath = "/groupManage/queryDishGroup.action";
constexpr const char* kDishPath = "/order/queryDishInfoById.action";
constexpr const char* kUpdatePath = "/order/updateDish.action";

using Names = std::vector<std::string>;

// Builds one dish of the list answer. The price is a text in fen, as the price test below reads it
// ("1250" is ￥12.50), and a dish listed without a fourth argument has an empty picture.
Json listed(const std::string& id, const std::string& name, const std::string& price, const std::string& pic = "") {
    return {{"dishId", id}, {"dishName", name}, {"dishPrice", price}, {"dishUnit", "份"}, {"dishPic", pic}};
}

} // namespace

// Holds the screen under test. Each open() puts a new screen in the member, so the helpers below
// speak of the one opened last, while the simulator, the navigation controller and the home screen
// come from the base fixture.
class MCSpecialDishesVCTest : public CategaryScreensTest {
protected:
    // Makes the screen from its storyboard and pushes it, so the load runs against whatever
    // overrides are set at that moment. An override meant for the first load has to be set before
    // this call.
    void open() {
        screen = std::dynamic_pointer_cast<MCSpecialDishesVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCSpecialDishesVC"));
        ASSERT_TRUE(screen);
        push(screen);
        // The screen's view is laid out before the list inside it, so the list makes its cells at
        // its final size. The tests look cells up right after this.
        screen->view()->layoutIfNeeded();
        screen->specialDishesList()->layoutIfNeeded();
    }
    // The order the screen holds, read from its data source and not from the visible cells. A dish
    // without an id comes out as "?", so it shows up in a failed comparison instead of being left
    // out.
    Names rows() const {
        Names out;
        for (const auto& d : screen->dataSource()) out.push_back(d->dishId.value_or("?"));
        return out;
    }
    // Looks the cell up anew at each call. Rows move up after a removal or change places in a
    // sort, so a cell kept from before may no longer stand for the same row.
    std::shared_ptr<MCSpecialDishesCell> cell(NSInteger row) {
        return cellAt<MCSpecialDishesCell>(*screen->specialDishesList(), row);
    }
    // The server's side of rows(): the ids stored in the group itself. A test that compares both
    // tells a change made only on the screen from one the server took.
    static Names specialGroup() { return ids(serverGroup("特色菜推荐")["dishIds"]); }

    std::shared_ptr<MCSpecialDishesVC> screen;
};

// The group's id text decides which dishes show and in what order; the dish list only supplies
// their records. With dishes A, B, C and the group "C,A" the rows are C then A, and B does not
// show.
TEST_F(MCSpecialDishesVCTest, RowsFollowTheGroupsOrderNotTheDishList) {
    struct Case {
        const char* what;
        Json groupInfo;
        Names rows;
        std::optional<std::string> groupId;
    };
    // The same three dishes answer every case, so the differences in the rows come from the group
    // records alone.
    const Json dishes = {listed("A", "甲", "100"), listed("B", "乙", "200"), listed("C", "丙", "300")};
    const std::vector<Case> cases = {
        {"the group's order", {{{"id", "S1"}, {"dishGroupName", "特色菜推荐"}, {"dishIds", "C,A"}, {"groupType", 3}}},
         {"C", "A"}, "S1"},
        {"an id twice, an unknown id", {{{"id", "S2"}, {"dishGroupName", "特色菜推荐"}, {"dishIds", "B,X,B"}}},
         {"B", "B"}, "S2"},
        {"only the first group counts",
         {{{"id", "S3"}, {"dishIds", "A"}}, {{"id", "S4"}, {"dishIds", "B,C"}}}, {"A"}, "S3"},
        {"no group record", Json::array(), {}, std::nullopt},
    };
    // Every pass opens a new screen on its own answer. In the second case "B,X,B" gives B twice,
    // as repeated ids are kept, and X vanishes because no dish carries it. In the third, S3 comes
    // first, so its single dish A shows and S4 adds nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->overridePath(kSpecialDishesVCListPath, {{"json", {{"returnCode", "00"}, {"allDishJa", dishes}, {"groupInfo", c.groupInfo}}}});
        open();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(screen->groupId(), c.groupId);
        ASSERT_TRUE(screen->existingLoadHud());
        // The status is 1 in the last case too, where no row shows: it follows the dishes in the
        // answer, not the rows. An answer without dishes gives 4, as the placeholder test below
        // checks.
        EXPECT_EQ(screen->existingLoadHud()->status(), 1);
        EXPECT_FALSE(screen->addNewView()->isHidden()) << "dishes came: adding is offered";
        // The stack goes back to its root, so the next pass does not push its screen on top of
        // this one.
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
    }
}

// The price is computed from fen without losing a digit, and what can't be read as a number
// becomes "--" while the unit stays. The second half checks how a picture, or its absence, places
// the texts of a cell.
TEST_F(MCSpecialDishesVCTest, PriceReadsExactYuanInThreeSizesAndThePictureMovesTheTexts) {
    struct Case {
        std::optional<std::string> fen;
        const char* text;
    };
    // 16777217 is 2^24 + 1, the first whole number a 32-bit float can't hold: a price that went
    // through a float would end in .16 instead of .17. "5" checks that the fen are padded to two
    // digits, giving 0.05 and not 0.5.
    for (const Case& c : {Case{"1250", "￥12.50/份"}, Case{"16777217", "￥167772.17/份"}, Case{"5", "￥0.05/份"},
                          Case{"abc", "￥--/份"}, Case{std::nullopt, "￥--/份"}}) {
        auto text = MCSpecialDishesCell::priceText(c.fen, std::string("份"));
        EXPECT_EQ(text->string(), c.text) << c.fen.value_or("nil");
    }
    auto text = MCSpecialDishesCell::priceText(std::string("1250"), std::string("份"));
    const auto blue = UIColor::colorWithRed(0, 83 / 255.0, 175 / 255.0, 1);
    // Positions count characters, not bytes. In ￥12.50/份 the sign is at 0, the digits and the
    // point run from 1 to 5, and the slash starts the unit at 6. Checking 1 and 5 covers both ends
    // of the large part.
    for (const auto& [index, size] : std::vector<std::pair<std::size_t, double>>{{0, 11}, {1, 17}, {5, 17}, {6, 12}}) {
        const auto attrs = text->attributesAtIndex(index);
        ASSERT_TRUE(attrs.font) << index;
        EXPECT_EQ(attrs.font->pointSize(), size) << index;
        ASSERT_TRUE(attrs.foregroundColor);
        EXPECT_TRUE(attrs.foregroundColor->isEqual(*blue));
    }

    open();
    EXPECT_EQ(screen->title(), std::optional<std::string>("推荐特色菜"));
    EXPECT_EQ(rows(), (Names{"M001", "M002", "M003", "M013"}));
    auto first = cell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->disheName()->text(), std::optional<std::string>("沙茶面"));
    EXPECT_EQ(first->priceDesc()->attributedText()->string(), "￥18.00/份");
    // A dish with a picture starts its texts at 70; the cell without one, below, starts them at
    // 10.
    EXPECT_EQ(first->letfMargin(), 70);
    EXPECT_FALSE(first->disheIcon()->isHidden());
    EXPECT_EQ(first->frame().size.height, 80);
    // This cell stands in no table: setDish alone must hide the icon and move the margin. The
    // picture is an empty text here, not a missing value, and has to count as no picture.
    MCSpecialDishesCell bare;
    MCSpecialDishesModelAllDishJa noPicture;
    noPicture.dishPic = "";
    bare.setDish(noPicture);
    EXPECT_EQ(bare.letfMargin(), 10);
    EXPECT_TRUE(bare.disheIcon()->isHidden());
}

// One tap sends the removal at once, with no dialog between. A refusal leaves the list as it was;
// a success takes the row out of the list already loaded, without loading it again.
TEST_F(MCSpecialDishesVCTest, NeverRecommendRemovesTheRowWithoutAQuestion) {
    open();
    // The refusal holds for one request only, so the second tap below gets the simulator's real
    // answer and really changes the group.
    sim->overridePath(kNeverPath, {{"returnCode", "99"}, {"times", 1}});
    uitest::tap(*uitest::present(cell(1), "cell(1)").cancelButton());
    settle();
    EXPECT_EQ(rows(), (Names{"M001", "M002", "M003", "M013"}));

    // Cleared after the first load and the refused try, so the counts below cover the second tap
    // alone, including the check that the list is not loaded again.
    sim->clearRequests();
    uitest::tap(*uitest::present(cell(1), "cell(1)").cancelButton());
    // Runs the network only, without settle(), so the rows are checked as soon as the answer is
    // in.
    EXPECT_TRUE(testenv::runNetworkUntilQuiet());
    const auto sent = sim->requestsTo(kNeverPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["dishId"], "M002");
    EXPECT_EQ(sent[0]["params"]["groupId"], "G01");
    EXPECT_EQ(rows(), (Names{"M001", "M003", "M013"}));
    // The table's own count has to follow the data source. If the two part, a later tap or drag
    // would work on the wrong row.
    EXPECT_EQ(screen->specialDishesList()->numberOfRowsInSection(0), 3);
    testenv::advance(1);
    EXPECT_EQ(specialGroup(), (Names{"M001", "M003", "M013"}));
    EXPECT_TRUE(sim->requestsTo(kSpecialDishesVCListPath).empty()) << "nothing else is loaded";
}

// 不再推荐 of 酱鸭 (M002) held by the server: after 10 s the busy HUD offers
// 不再等待, which frees the window; the list looks the removal up (not made
// yet: 未查到, the row stays). The server then removes it late:
// - the back arrow leaves at once, and the list opened again lacks the dish;
// - staying, the next 不再推荐 of the row checks first, finds the removal
//   made and takes the row away without sending it again (which the server
//   would refuse, the dish being no longer in the group).
TEST_F(MCSpecialDishesVCTest, AHeldRemovalOffersTheWayOutAndALateOneTakesTheRow) {
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "left by the back arrow" : "tapped again");
        // The pass before took M002 out of the group on the server, so each pass starts from the
        // demo menu again and signs in anew.
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        open();
        ASSERT_EQ(rows(), (Names{"M001", "M002", "M003", "M013"}));
        // Ten minutes of delay keep the request at the server until the test releases it. Only
        // this first removal is held; another one would be answered at once and would show in the
        // count at the end.
        sim->overridePath(kNeverPath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*uitest::present(cell(1), "cell(1)").cancelButton());
        // The wait is ended only once the server really holds the request. Stopping earlier could
        // mean that it was never sent, and there would be no late removal to test.
        ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
        unknownoutcome::settle();
        EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
        EXPECT_EQ(rows(), (Names{"M001", "M002", "M003", "M013"}));

        if (leave) {
            UIButton* arrow = uitest::barButton(*nav, true);
            ASSERT_TRUE(arrow);
            EXPECT_EQ(uitest::tap(*arrow), arrow) << "the window is free";
            settle();
            EXPECT_EQ(top(), home.get());
            // Drops the test's own hold on the screen that was left, so open() below starts from a
            // new one that knows nothing of the earlier tap.
            screen.reset();
        }
        // Lets the held request through and goes on until the group on the server lacks M002.
        // Without this condition the next step could run before the removal is made.
        unknownoutcome::releaseUntilActed(*sim, [] { return specialGroup() == Names{"M001", "M003", "M013"}; });
        if (leave) {
            open();
        } else {
            EXPECT_EQ(rows(), (Names{"M001", "M002", "M003", "M013"})) << "nothing said the removal yet";
            // The same button again, but this tap has to look the earlier removal up first. The
            // row goes because of what the check finds, as the count of one request below proves.
            uitest::tap(*uitest::present(cell(1), "cell(1)").cancelButton());
            settle();
        }
        EXPECT_EQ(rows(), (Names{"M001", "M003", "M013"}));
        EXPECT_EQ(screen->specialDishesList()->numberOfRowsInSection(0), 3);
        // Counts from the clearing at the start of the pass, so it covers the held request and
        // whatever the second tap sent.
        EXPECT_EQ(sim->requestsTo(kNeverPath).size(), 1u) << "sent once";
        EXPECT_EQ(specialGroup(), (Names{"M001", "M003", "M013"}));
        sim->clearOverride(kNeverPath);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The answer lost (the connection cut after the server answered): the list is
// read again under the busy HUD. Made: the row goes, as after the answer. Not
// made: 未查到, and the row stays.
TEST_F(MCSpecialDishesVCTest, ALostAnswerIsLookedUpInTheList) {
    struct Case {
        const char* what;
        Json override;
        Names rows;
    };
    // Both answers are lost the same way, so the screen can't tell them apart by the error. Only
    // the list read afterwards shows whether M002 is still in the group.
    const std::vector<Case> cases = {
        {"made, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, {"M001", "M003", "M013"}},
        {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}},
         {"M001", "M002", "M003", "M013"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        open();
        // Cleared after open(), so the one list request counted below is the check and not the
        // first load.
        sim->clearRequests();
        sim->overridePath(kNeverPath, c.override);
        uitest::tap(*uitest::present(cell(1), "cell(1)").cancelButton());
        unknownoutcome::settle();
        EXPECT_EQ(sim->requestsTo(kNeverPath).size(), 1u);
        EXPECT_EQ(sim->requestsTo(kSpecialDishesVCListPath).size(), 1u) << "the check read the list";
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(specialGroup(), c.rows);
        // Four rows mean that the removal was not made, and only then may the not-found message
        // show. With three rows the check found it made, and no such message is allowed.
        EXPECT_EQ(hudWith(MCChangeOutcome::kNotFound) != nullptr, c.rows.size() == 4);
        sim->clearOverride(kNeverPath);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Covers one sort from start to end: moving to the top, dragging, a refused save, a saved one and
// a cancelled one. The order changes on the screen at once but reaches the server only with 完成.
TEST_F(MCSpecialDishesVCTest, SortingSendsPositionsAsTextsAndTheServerKeepsTheOrder) {
    open();
    tapHeaderButton(*screen->specialDishesList(), "排序");
    // Status 1 is the sort mode and 0 the plain list, checked again after the save. While sorting,
    // the navigation bar and the add view give way to the list.
    EXPECT_EQ(screen->status(), 1);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(screen->addNewView()->isHidden());
    EXPECT_EQ(screen->tableViewBottom(), 0);
    // In the sort mode the same table shows another type of cell, so looking rows up with cell()
    // would not fit here.
    auto sortCell = cellAt<MCSortCategaryCell>(*screen->specialDishesList(), 0);
    ASSERT_TRUE(sortCell);
    EXPECT_EQ(sortCell->groupName()->text(), std::optional<std::string>("沙茶面"));
    // The first row has no place to move up to, so its button is hidden.
    EXPECT_TRUE(sortCell->toTop()->isHidden());
    auto third = cellAt<MCSortCategaryCell>(*screen->specialDishesList(), 2);
    ASSERT_TRUE(third);
    // M003, third in the list, moves to the front and the others keep their order: M003, M001,
    // M002, M013.
    uitest::tap(*third->toTop());
    EXPECT_EQ(rows(), (Names{"M003", "M001", "M002", "M013"}));
    // Row 1 is M001 by now. Dragged to position 3 it becomes the last, and M002 and M013 each move
    // up by one.
    dragRow(*screen->specialDishesList(), 1, 3);
    const Names dragged = {"M003", "M002", "M013", "M001"};
    EXPECT_EQ(rows(), dragged);

    // A refused save keeps the sort mode and the dragged order, so the person can press 完成 again
    // without sorting anew. The second try below does just that.
    sim->overridePath(kSpecialDishesVCSortPath, {{"returnCode", "99"}, {"times", 1}});
    tapHeaderButton(*screen->specialDishesList(), "完成");
    settle();
    EXPECT_EQ(uitest::lastHudText(), "排序失败");
    EXPECT_EQ(screen->status(), 1);
    EXPECT_EQ(rows(), dragged);

    sim->clearRequests();
    tapHeaderButton(*screen->specialDishesList(), "完成");
    settle();
    const auto sent = sim->requestsTo(kSpecialDishesVCSortPath);
    ASSERT_EQ(sent.size(), 1u);
    // The order travels as a JSON text inside one parameter. It is parsed before comparing, so the
    // order of the keys and the spacing don't matter, but the positions must be texts, "0" to "3",
    // and not numbers.
    EXPECT_EQ(Json::parse(sent[0]["params"]["dishInfo"].get<std::string>()),
              Json::parse(R"({"groupId": "G01", "dishes": [{"dishId": "M003", "sort": "0"}, {"dishId": "M002", "sort": "1"},
                                                            {"dishId": "M013", "sort": "2"}, {"dishId": "M001", "sort": "3"}]})"));
    EXPECT_TRUE(hudWith("排序成功"));
    EXPECT_EQ(screen->status(), 0);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(specialGroup(), dragged);

    // A cancelled sort shows the stored order again.
    tapHeaderButton(*screen->specialDishesList(), "排序");
    dragRow(*screen->specialDishesList(), 0, 3);
    // Makes sure the drag really changed the rows; otherwise the check after 取消 would pass even if
    // cancelling did nothing.
    EXPECT_NE(rows(), dragged);
    tapHeaderButton(*screen->specialDishesList(), "取消");
    settle();
    EXPECT_EQ(rows(), dragged);
}

// The button asks for the store's groups first and opens the selection only when that works. When
// it doesn't, the screen stays and shows a placeholder in place of the list: 4 without a group, 3
// when refused, 5 without a network.
TEST_F(MCSpecialDishesVCTest, AddingGoesThroughTheBatchSelectionWithTheGroupsId) {
    struct Case {
        const char* what;
        Json override;
        int status;
    };
    const std::vector<Case> cases = {
        {"no group", {{"json", {{"returnCode", "00"}, {"groupInfo", Json::array()}, {"allDishJa", Json::array()}}}}, 4},
        {"refused", {{"returnCode", "99"}}, 3},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim->overridePath(kGroupsPath, c.override);
        uitest::tap(*screen->addNewButton());
        settle();
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(screen->existingLoadHud()->status(), c.status);
        EXPECT_TRUE(screen->specialDishesList()->isHidden());
        sim->clearOverride(kGroupsPath);
        // The placeholder has hidden the list, so the screen is loaded again before the next case,
        // now with the group query answering as usual.
        screen->loadDatas();
        settle();
    }
    // The network is away only during the tap itself and is back before settle(). Status 5
    // therefore has to come from a check made at the tap, not from a request that failed later.
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    uitest::tap(*screen->addNewButton());
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    settle();
    EXPECT_EQ(screen->existingLoadHud()->status(), 5);
    screen->loadDatas();
    settle();

    uitest::tap(*screen->addNewButton());
    settle();
    auto select = std::dynamic_pointer_cast<MCSelectDishVC>(nav->topViewController());
    ASSERT_TRUE(select);
    EXPECT_EQ(select->groupId, std::optional<std::string>("G01"));
    EXPECT_EQ(select->fromType(), std::optional<std::string>("1"));
    // Cleared while the selection is on top, so the one list request counted below is the load
    // made on coming back.
    sim->clearRequests();
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(sim->requestsTo(kSpecialDishesVCListPath).size(), 1u) << "coming back loads again";
}

// An empty menu and a failed load look different: the first names the lack and offers no reload,
// the second shows the placeholder for no network with a button that loads again.
TEST_F(MCSpecialDishesVCTest, PlaceholdersEmptyAndAnyFailureAsNoNetwork) {
    sim->overridePath(kSpecialDishesVCListPath, {{"json", {{"returnCode", "00"}, {"allDishJa", Json::array()}, {"groupInfo", Json::array()}}}});
    open();
    ASSERT_TRUE(screen->existingLoadHud());
    EXPECT_EQ(screen->existingLoadHud()->status(), 4);
    EXPECT_EQ(screen->existingLoadHud()->textLabel()->text(), std::optional<std::string>("暂无特色菜"));
    EXPECT_FALSE(uitest::isShown(*screen->existingLoadHud()->reloadBtn()));
    EXPECT_TRUE(screen->addNewView()->isHidden());
    EXPECT_TRUE(screen->specialDishesList()->isHidden());
    nav->popToRootViewControllerAnimated(false);
    testenv::advance(1);

    sim->overridePath(kSpecialDishesVCListPath, {{"returnCode", "99"}, {"times", 1}});
    open();
    // The server did answer here, with a refusal, yet the status is the same 5 that the adding
    // test gets with the network away.
    EXPECT_EQ(screen->existingLoadHud()->status(), 5);
    EXPECT_TRUE(screen->addNewView()->isHidden());
    ASSERT_TRUE(uitest::isShown(*screen->existingLoadHud()->reloadBtn()));
    // The path answers with the demo menu again before the button is tapped, so the reload can
    // bring the four dishes back.
    sim->clearOverride(kSpecialDishesVCListPath);
    uitest::tap(*screen->existingLoadHud()->reloadBtn());
    settle();
    EXPECT_EQ(rows(), (Names{"M001", "M002", "M003", "M013"}));
    EXPECT_FALSE(screen->specialDishesList()->isHidden());

    // Leaving the sort after the last dish went hides the list.
    for (int i = 0; i < 4; ++i) {
        // Row 0 every time: after each removal the next dish moves up, so four taps at the same
        // place empty the list.
        uitest::tap(*uitest::present(cell(0), "cell(0)").cancelButton());
        settle();
    }
    // With no dish left, ending the sort must not bring the empty table back; the placeholder for
    // no dishes has to stay instead.
    tapHeaderButton(*screen->specialDishesList(), "排序");
    tapHeaderButton(*screen->specialDishesList(), "完成");
    settle();
    EXPECT_TRUE(screen->specialDishesList()->isHidden());
    EXPECT_EQ(screen->existingLoadHud()->status(), 4);
}

// A tap on a row asks the server for the dish and hands the editor that full record. The test then
// saves it unchanged and compares the server's copy before and after, since a field lost on the
// way would be wiped from the menu by the save.
TEST_F(MCSpecialDishesVCTest, ADishOpensWithItsWholeRecordAndAnUnchangedSaveKeepsItWhole) {
    open();
    // The server's own record of M001, taken before anything is saved. It is the measure for both
    // passes and, without its groups, the answer of the second one.
    const Json before = [] {
        const Json menu = menuState();
        for (const auto& d : menu["dishes"])
            if (d["dishId"] == "M001") return d;
        return Json();
    }();
    const Names groupsBefore = {"G01", "G02"};

    // When the dish can't be loaded, no editor opens. Editing what the list holds instead would
    // save a dish with parts missing.
    sim->overridePath(kDishPath, {{"returnCode", "99"}, {"times", 1}});
    tapRow(*screen->specialDishesList(), 0);
    settle();
    EXPECT_EQ(uitest::lastHudText(), "加载失败");
    EXPECT_EQ(nav->topViewController(), screen) << "never the list's excerpt";

    // Also when the answer names no groups, they come from the store's groups.
    for (bool withGroups : {true, false}) {
        SCOPED_TRACE(withGroups ? "groups in the answer" : "groups from the group query");
        // The second pass answers with the same dish minus its groups, so the ids checked below
        // can't come from this answer.
        if (!withGroups) {
            Json desc = before;
            desc.erase("groups");
            sim->overridePath(kDishPath, {{"json", {{"returnCode", "00"}, {"dishDesc", desc}}}, {"times", 1}});
        }
        // The row is searched by id, so the test doesn't rely on M001 still being first after the
        // save of the first pass. If the dish is gone, row stays -1 and the assertion stops the
        // test before the tap.
        NSInteger row = -1;
        for (std::size_t i = 0; i < screen->dataSource().size(); ++i)
            if (screen->dataSource()[i]->dishId == std::optional<std::string>("M001")) row = static_cast<NSInteger>(i);
        ASSERT_GE(row, 0);
        tapRow(*screen->specialDishesList(), row);
        settle();
        auto editor = std::dynamic_pointer_cast<StandInEditor>(nav->topViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->className(), "MCEditDishVC");
        auto dish = editor->editDish;
        ASSERT_TRUE(dish);
        EXPECT_EQ(dish->dishId, std::optional<std::string>("M001"));
        ASSERT_TRUE(dish->propsList);
        EXPECT_EQ(dish->propsList->size(), 2u);
        ASSERT_TRUE(dish->priceProps);
        EXPECT_EQ(dish->priceProps->size(), 4u);
        ASSERT_TRUE(dish->auxiliary);
        EXPECT_EQ(dish->auxiliary->size(), 2u);
        ASSERT_TRUE(dish->groups);
        Names groups;
        for (const auto& g : *dish->groups) groups.push_back(g->idStr.value_or("?"));
        EXPECT_EQ(groups, groupsBefore);

        // What an unchanged save sends keeps the record whole.
        std::optional<std::string> code;
        // The code stays empty until the callback runs, which is how the wait below knows that the
        // answer came. An answer without a code is stored as "nil", so it isn't taken for no
        // answer.
        manager()->updateDish(MCSendPermitForTesting::permit(), dish, [&](const MCDishManager::Code& c) { code = c.value_or("nil"); });
        ASSERT_TRUE(arrived(code));
        EXPECT_EQ(code, "00");
        const Json menu = menuState();
        Json after;
        for (const auto& d : menu["dishes"])
            if (d["dishId"] == "M001") after = d;
        // These fields must come back exactly as they were, the nested propsList included.
        for (const char* key : {"propsList", "dishUnit", "dishPrice", "dishName"}) EXPECT_EQ(after[key], before[key]) << key;
        // Prices by combination and side dishes by name and price (the
        // back office gives them new ids on every save).
        auto prices = [](const Json& d) {
            std::map<std::string, Json> out;
            for (const auto& p : d["priceProps"]) out[p.value("options", "")] = p["price"];
            return out;
        };
        auto sides = [](const Json& d) {
            std::map<std::string, Json> out;
            for (const auto& a : d["auxiliary"]) out[a.value("dishName", "")] = a["dishPrice"];
            return out;
        };
        EXPECT_EQ(prices(after), prices(before));
        // The count guards the comparison above: two empty maps would be equal too, and
        // combinations with the same name would fall together into one entry.
        EXPECT_EQ(prices(after).size(), 4u);
        EXPECT_EQ(sides(after), sides(before));
        EXPECT_EQ(sides(after).size(), 2u);
        // The save carries the dish's groups as well, so one that sent them incomplete would drop
        // the dish from a group. This matters most in the second pass, where the answer named
        // none.
        for (const char* group : {"特色菜推荐", "热菜"}) {
            const Names members = ids(serverGroup(group)["dishIds"]);
            EXPECT_NE(std::find(members.begin(), members.end(), "M001"), members.end()) << "still in " << group;
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// Runs the whole way of adding a dish: from the button through the selection to the change of
// group, then back to a list that shows the new dish. Both the screen and the server must have it.
TEST_F(MCSpecialDishesVCTest, ADishChosenInTheBatchSelectionJoinsTheSpecialDishes) {
    open();
    // Set before the button is tapped, because the selection reads its menu when it opens.
    serveBackOfficeMenuForSelection();
    uitest::tap(*screen->addNewButton());
    settle();
    tickAndConfirmInSelection("凉菜", "M014");
    settle();
    settle(); // back on the list, which loads again
    EXPECT_EQ(nav->topViewController(), screen);
    const auto sent = sim->requestsTo("/dishManage/changeDishGroup.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Json::parse(sent[0]["params"]["dishGroupInfo"].get<std::string>()),
              Json::parse(R"([{"dishId": "M014", "groupId": "", "newGroupId": "G01"}])"));
    // M014 joins at the end and the four dishes before it keep their places, on the screen as on
    // the server.
    EXPECT_EQ(rows(), (Names{"M001", "M002", "M003", "M013", "M014"}));
    EXPECT_EQ(specialGroup(), (Names{"M001", "M002", "M003", "M013", "M014"}));
}
