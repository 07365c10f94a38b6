// The dish group list against the simulator's demo menu (E1001): loading,
// the three modes, sorting by dragging and moving to the top, renaming,
// deleting a group that still holds dishes through the transfer, and the
// placeholders.

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCDishCategoryCheckboxCell.h"
#include "Classes/menu/MCEditDishCategaryVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/UIColor.h"
#include "Tests/Classes/menu/CategaryScreensFixture.h"
#include "Tests/Classes/menu/GoneScreenAnswer.h"
#include "Tests/support/SendPermitForTesting.h"

#include <algorithm>

namespace {

// The simulator knows a request by its path, and these strings serve both to script replies with
// overridePath and to count requests with requestsTo. A path that differs from the one the screen
// calls would let the checks for "nothing sent" pass without testing anything.
constexpr const char* kCategaryManagerVCQueryPath = "/groupManage/queryDishGroup.action";
constexpr const char* kCategaryManagerVCSortPath = "/groupManage/sortDishGroup.action";
constexpr const char* kDeletePath = "/groupManage/deleteDishGroup.action";
constexpr const char* kTransferPath = "/groupManage/transferDishGroup.action";

using Names = std::vector<std::string>;

// The ids follow this order where the tests name them: 热菜 is G02, 凉菜 G03, 汤品饮品 G04 and 餐具 G08.
// Changing the order here also means changing the row numbers and ids written into the tests
// below.
const Names kServerOrder = {"特色菜推荐", "热菜", "凉菜", "汤品饮品", "精选套餐", "主食", "餐位", "餐具"};

// Takes the components as 0 to 255. Dividing by 255.0 keeps the arithmetic in doubles; with
// integers 21 / 255 would be 0. A null colour compares as false, so a view without a background
// fails the check instead of crashing it.
bool sameColour(const UIColorPtr& c, int r, int g, int b) {
    return c && c->isEqual(*UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1));
}

} // namespace

// A test calls open() first, since the other helpers here read through screen or the views it put
// on the window. rowOf and tapEditRowButton work on the rows of the edit mode, so they also need
// 编辑 tapped before them.
class MCCategaryManagerVCTest : public CategaryScreensTest {
protected:
    // Returns nothing because ASSERT_TRUE needs a void function; the screen is therefore handed
    // over in the member. The first load runs within this call, so any override of the query path
    // or of the network has to be in place before it.
    void open() {
        screen = std::dynamic_pointer_cast<MCCategaryManagerVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCCategaryManagerVC"));
        ASSERT_TRUE(screen);
        push(screen);
        screen->view()->layoutIfNeeded();
    }
    // Reads the model, not the cells: the edit mode (status 2) has its own shorter list, while the
    // plain and sort modes share dataSource. A group without a name gives "?", so it shows up in a
    // failed comparison instead of being dropped.
    Names shownGroups() const {
        Names out;
        if (screen->status() == 2) {
            for (const auto& g : screen->editeDataSource()) out.push_back(g->dishGroupName.value_or("?"));
        } else {
            for (const auto& f : screen->dataSource()) out.push_back(f->dishGroup()->dishGroupName.value_or("?"));
        }
        return out;
    }
    // The names the rows show now, read from the cells.
    Names rowTexts() {
        Names out;
        UITableView& table = *screen->tableView();
        for (NSInteger r = 0; r < table.numberOfRowsInSection(0); ++r) {
            // Each mode has its own cell class, and casting to the wrong one would find nothing.
            // Only the plain mode adds the number of dishes, as in "热菜（15）"; the other two show
            // the bare name. A row with no such cell gives "?".
            if (screen->status() == 0) {
                auto cell = cellAt<MCCategaryCell>(table, r);
                out.push_back(cell ? cell->titleLabel()->attributedText()->string() : "?");
            } else if (screen->status() == 1) {
                auto cell = cellAt<MCSortCategaryCell>(table, r);
                out.push_back(cell ? cell->groupName()->text().value_or("") : "?");
            } else {
                auto cell = cellAt<MCEditeCategaryCell>(table, r);
                out.push_back(cell ? cell->groupName()->text().value_or("") : "?");
            }
        }
        return out;
    }
    bool navigationBarHidden() const { return nav->isNavigationBarHidden(); }
    // The row in the edit list only, or -1 when no group has that name. The tests also use the -1
    // to tell that a deleted group's row has gone.
    NSInteger rowOf(const std::string& name) const {
        const auto& rows = screen->editeDataSource();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->dishGroupName == name) return static_cast<NSInteger>(i);
        return -1;
    }
    // rename picks the edit button, otherwise the delete button is tapped. It runs only what is
    // ready at once; waiting for the server's answer is left to the caller, so a test can act
    // while the request is still under way.
    void tapEditRowButton(const std::string& name, bool rename) {
        auto cell = cellAt<MCEditeCategaryCell>(*screen->tableView(), rowOf(name));
        ASSERT_TRUE(cell) << name;
        uitest::tap(rename ? *cell->editeBtn() : *cell->deleteBtn());
        testenv::runUntilIdle();
    }
    // Looks through the whole window and skips popups that are in the tree but not showing. The
    // pointer is not owned, so it is good only while the popup stays in the view tree; nullptr
    // means that no dialogue is up.
    KQPopupView* shownPopup() const {
        for (auto* p : uitest::findAll<KQPopupView>(*window))
            if (p->isShow()) return p;
        return nullptr;
    }
    // 删除 on the row of a group that holds dishes, then the dialogue's
    // 放入其他类别: the chooser of the groups to move its dishes into.
    std::shared_ptr<MCDishCategoryGroupInfoChooseVC> openMoveChooser(const std::string& name) {
        tapEditRowButton(name, false);
        // The dialogue is the screen's response to the server refusing the deletion, so the answer
        // has to arrive before there is anything to find; the extra second gives the popup time to
        // show.
        settle();
        testenv::advance(1);
        KQPopupView* popup = shownPopup();
        // EXPECT with an early return, because ASSERT cannot be used in a function that returns a
        // value. Callers get nullptr here, and also when the top screen is not the chooser, so
        // they assert on the result.
        EXPECT_TRUE(popup);
        if (!popup) return nullptr;
        uitest::tap(*dynamic_cast<MCAlertView*>(popup->contentView().get())->rightBtn());
        testenv::advance(1);
        settle();
        return std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
    }
    // Ticks the named groups on the chooser, in that order.
    static void tick(MCDishCategoryGroupInfoChooseVC& chooser, const std::vector<std::string>& names) {
        // Cells are found by looking through the views, so they must be laid out before the
        // search, and again after each tap in case the tap changed the rows.
        chooser.tableView()->layoutIfNeeded();
        for (const auto& name : names) {
            bool ticked = false;
            for (auto* cell : uitest::findAll<MCDishCategoryCheckboxCell>(*chooser.tableView()))
                if (uitest::findViewWithText(*cell, name)) {
                    uitest::tap(*cell);
                    ticked = true;
                    // One tap per name. Stopping here also means that no cell pointer from this
                    // search is used after the tap.
                    break;
                }
            EXPECT_TRUE(ticked) << name;
            chooser.tableView()->layoutIfNeeded();
        }
    }

    // A strong reference, so a popped screen lives on until this is reset or open() replaces it.
    // Tests that need the screen really gone have to let go of it as well as pop it.
    std::shared_ptr<MCCategaryManagerVC> screen;
};

TEST_F(MCCategaryManagerVCTest, LoadsEveryGroupInTheServersOrderAndOpensATappedOne) {
    open();
    EXPECT_EQ(screen->title(), std::optional<std::string>("菜品类别"));
    EXPECT_EQ(shownGroups(), kServerOrder);
    EXPECT_EQ(rowTexts(), (Names{"特色菜推荐（4）", "热菜（15）", "凉菜（5）", "汤品饮品（6）", "精选套餐（2）",
                                 "主食（6）", "餐位（1）", "餐具（2）"}));
    EXPECT_FALSE(screen->addNewView()->isHidden());
    // The 60 points at the bottom go with the visible add bar; when a mode hides the bar, this
    // goes to 0 and the table takes the space.
    EXPECT_EQ(screen->tableViewBottom(), 60);
    EXPECT_FALSE(navigationBarHidden());
    ASSERT_TRUE(screen->existingLoadHud());
    // The tests in this suite tell the load HUD's states apart by number: 1 after groups have
    // loaded, 3 for a refused or unreadable reply, 4 for no groups and 5 for no network.
    EXPECT_EQ(screen->existingLoadHud()->status(), 1);
    EXPECT_EQ(uitest::hudTexts(), Names{"正在加载，请稍候..."});

    // Row heights come from the layouts: 60 with an introduction line.
    UITableView& table = *screen->tableView();
    EXPECT_EQ(table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 60);
    EXPECT_EQ(table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)).size.height, 50);
    auto header = table.headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size.height, 50);
    EXPECT_TRUE(sameColour(header->backgroundColor(), 246, 246, 246));
    EXPECT_TRUE(uitest::findViewWithText(*header, "全部类别"));

    // Rows count from 0, so row 2 is the third group, 凉菜, and that is the name the detail screen
    // must carry.
    tapRow(table, 2);
    testenv::advance(1);
    auto detail = std::dynamic_pointer_cast<MCCategaryManagerDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->groupInfo);
    EXPECT_EQ(detail->groupInfo->dishGroupName, std::optional<std::string>("凉菜"));
}

// Runs through one whole sort: both ways of reordering, a refused save, then a save that succeeds.
// The steps build on each other, so the expected order after the drag already includes the move to
// the top.
TEST_F(MCCategaryManagerVCTest, SortModeDragsAndMovesToTopThenSavesTheOrderTheServerKeeps) {
    open();
    tapHeaderButton(*screen->tableView(), "排序");
    EXPECT_EQ(screen->status(), 1);
    EXPECT_TRUE(navigationBarHidden());
    EXPECT_TRUE(screen->addNewView()->isHidden());
    EXPECT_EQ(screen->tableViewBottom(), 0);
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size.height, 70);
    EXPECT_TRUE(sameColour(header->backgroundColor(), 21, 94, 181));
    EXPECT_TRUE(uitest::findViewWithText(*header, "按住类别后上下拖动可调整排序"));
    // The first group's row is 60 high in the plain mode because of its introduction line; the
    // sort cell does not show that line, so here the same row is 50.
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 50);

    // Only the first row has no move-to-top button.
    auto first = cellAt<MCSortCategaryCell>(*screen->tableView(), 0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->toTop()->isHidden());
    auto fourth = cellAt<MCSortCategaryCell>(*screen->tableView(), 3);
    ASSERT_TRUE(fourth);
    EXPECT_FALSE(fourth->toTop()->isHidden());
    // Moving to the top is no swap: 汤品饮品 goes from row 3 to row 0, and the three groups that stood
    // above it each move down by one.
    uitest::tap(*fourth->toTop());
    testenv::runUntilIdle();
    EXPECT_EQ(shownGroups(), (Names{"汤品饮品", "特色菜推荐", "热菜", "凉菜", "精选套餐", "主食", "餐位", "餐具"}));

    // 热菜 (row 2) dragged down onto row 4.
    dragRow(*screen->tableView(), 2, 4);
    // The dragged row is taken out and put in at its new place. 热菜 goes from 2 to 4, so 凉菜 and
    // 精选套餐 each move up one, to 2 and 3, and the rows from 5 on stay put.
    const Names dragged = {"汤品饮品", "特色菜推荐", "凉菜", "精选套餐", "热菜", "主食", "餐位", "餐具"};
    EXPECT_EQ(shownGroups(), dragged);
    // The cells are compared as well as the model: a drag that moved only one of them would leave
    // the user looking at a different order from the one that is saved.
    EXPECT_EQ(rowTexts(), dragged);
    EXPECT_TRUE(sim->requestsTo(kCategaryManagerVCSortPath).empty()) << "nothing is sent before 完成";

    // A refusal keeps the sort mode and the dragged order.
    sim->overridePath(kCategaryManagerVCSortPath, {{"returnCode", "02"}, {"times", 1}});
    // The refusal is set for one request, so this 完成 fails and the next one reaches the
    // simulator's normal handling.
    tapHeaderButton(*screen->tableView(), "完成");
    settle();
    EXPECT_EQ(uitest::lastHudText(), "排序失败");
    EXPECT_EQ(screen->status(), 1);
    EXPECT_EQ(shownGroups(), dragged);

    // Drops the refused request from the record, so that the count of one below is about the
    // second 完成 alone.
    sim->clearRequests();
    tapHeaderButton(*screen->tableView(), "完成");
    settle();
    const auto sent = sim->requestsTo(kCategaryManagerVCSortPath);
    ASSERT_EQ(sent.size(), 1u);
    // The order travels as JSON text inside one parameter, so it is parsed a second time. Each
    // entry pairs a group's id with its row counted from 0: 热菜, dragged to row 4, is sent as id
    // G02 with sort 4.
    const Json order = Json::parse(sent[0]["params"]["sortDishGroup"].get<std::string>());
    ASSERT_TRUE(order.is_array());
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(order[0], (Json{{"id", "G04"}, {"sort", 0}}));
    EXPECT_EQ(order[4], (Json{{"id", "G02"}, {"sort", 4}}));
    EXPECT_EQ(order[7], (Json{{"id", "G08"}, {"sort", 7}}));
    EXPECT_TRUE(hudWith("排序成功！"));
    EXPECT_EQ(screen->status(), 0);
    EXPECT_FALSE(navigationBarHidden());
    EXPECT_FALSE(screen->addNewView()->isHidden());
    EXPECT_EQ(screen->tableViewBottom(), 60);
    EXPECT_EQ(serverGroupNames(), dragged);

    // The order holds after a fresh load.
    screen->loadData();
    // The reload replaces what the screen held, so the order seen next comes from the server and
    // not from the drag.
    settle();
    EXPECT_EQ(shownGroups(), dragged);
}

TEST_F(MCCategaryManagerVCTest, CancellingASortBringsBackTheServersOrder) {
    open();
    tapHeaderButton(*screen->tableView(), "排序");
    dragRow(*screen->tableView(), 0, 3);
    EXPECT_NE(shownGroups(), kServerOrder);
    tapHeaderButton(*screen->tableView(), "取消");
    EXPECT_EQ(screen->status(), 0);
    // The mode and the bar change back at once, before anything is answered; the old order returns
    // only with the reload, hence the settle before the rows are compared.
    EXPECT_FALSE(navigationBarHidden());
    settle();
    EXPECT_EQ(shownGroups(), kServerOrder);
    // Two queries: the load on opening and the one the cancel makes. The server's order is fetched
    // again, not restored from a copy.
    EXPECT_EQ(sim->requestsTo(kCategaryManagerVCQueryPath).size(), 2u);
    EXPECT_TRUE(sim->requestsTo(kCategaryManagerVCSortPath).empty());
    EXPECT_EQ(serverGroupNames(), kServerOrder);

    // A failing reload after a cancel leaves the rows as they were.
    tapHeaderButton(*screen->tableView(), "排序");
    dragRow(*screen->tableView(), 0, 2);
    // Taken from the screen after the drag: 特色菜推荐 now stands at row 2 below 热菜 and 凉菜. The failed
    // reload must leave exactly this, although the sort mode has ended.
    const Names dragged = shownGroups();
    sim->overridePath(kCategaryManagerVCQueryPath, {{"returnCode", "99"}, {"times", 1}});
    tapHeaderButton(*screen->tableView(), "取消");
    settle();
    EXPECT_EQ(shownGroups(), dragged);
    EXPECT_FALSE(screen->tableView()->isHidden());
}

TEST_F(MCCategaryManagerVCTest, EditModeListsOnlyTheStoresOwnGroupsAndRenamesOne) {
    open();
    tapHeaderButton(*screen->tableView(), "编辑");
    EXPECT_EQ(screen->status(), 2);
    EXPECT_TRUE(navigationBarHidden());
    EXPECT_TRUE(screen->addNewView()->isHidden());
    // Three of the eight groups can be edited; the others stay out of this list but come back with
    // the plain mode.
    EXPECT_EQ(shownGroups(), (Names{"热菜", "凉菜", "汤品饮品"}));
    EXPECT_EQ(rowTexts(), (Names{"热菜", "凉菜", "汤品饮品"}));
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(uitest::findViewWithText(*header, "编辑类别"));
    // Taps on rows do nothing in the edit mode.
    tapRow(*screen->tableView(), 0);
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), screen);

    tapEditRowButton("凉菜", true);
    testenv::advance(1);
    auto editor = std::dynamic_pointer_cast<MCEditDishCategaryVC>(nav->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(navigationBarHidden()) << "the editor has its bar";
    ASSERT_TRUE(editor->groupInfo);
    EXPECT_EQ(editor->groupInfo->idStr, std::optional<std::string>("G03"));
    UITextField& field = *editor->edit()->textField();
    // Five deletions for a name of two characters empty the field with some to spare, so the typed
    // name replaces the old one instead of being added to it.
    uitest::deleteBackward(field, 5);
    uitest::typeText(field, "冷盘");
    tapRightButton();
    settle();
    settle(); // the list loads again when it comes back
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->status(), 2);
    EXPECT_TRUE(navigationBarHidden()) << "back in the edit mode without the bar";
    EXPECT_EQ(shownGroups(), (Names{"热菜", "冷盘", "汤品饮品"}));
    // The same id under the new name shows that the group was renamed, not replaced by a new one.
    EXPECT_EQ(serverGroup("冷盘").value("id", ""), "G03");

    tapHeaderButton(*screen->tableView(), "完成");
    EXPECT_EQ(screen->status(), 0);
    EXPECT_FALSE(navigationBarHidden());
    EXPECT_FALSE(screen->addNewView()->isHidden());
    // Row 2 of the full list is where 凉菜 stood, so the new name has reached the plain mode's list
    // too, and in the same place.
    EXPECT_EQ(shownGroups()[2], "冷盘");
}

TEST_F(MCCategaryManagerVCTest, AGroupWithDishesIsDeletedAfterItsDishesMoveToAChosenGroup) {
    open();
    // Noted before the move, because the transfer empties 凉菜 and its dishes could no longer be
    // read from it afterwards.
    const auto coldDishes = ids(serverGroup("凉菜")["dishIds"]);
    tapHeaderButton(*screen->tableView(), "编辑");

    // Another failure keeps the group.
    sim->overridePath(kDeletePath, {{"returnCode", "99"}, {"times", 1}});
    tapEditRowButton("凉菜", false);
    settle();
    EXPECT_EQ(uitest::lastHudText(), "删除失败!");
    EXPECT_EQ(shownGroups(), (Names{"热菜", "凉菜", "汤品饮品"}));
    // Only the answer for a group that holds dishes brings up the dialogue; any other failure ends
    // with its message.
    EXPECT_FALSE(shownPopup());

    // "10": the dialogue; its left button only closes it.
    tapEditRowButton("凉菜", false);
    settle();
    testenv::advance(1);
    KQPopupView* popup = shownPopup();
    ASSERT_TRUE(popup);
    auto* alert = dynamic_cast<MCAlertView*>(popup->contentView().get());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->text(), std::optional<std::string>("删除类别"));
    EXPECT_EQ(alert->subTitle()->text(), std::optional<std::string>("需要将该类别下的菜品放入其他类别才能删除!"));
    EXPECT_EQ(alert->rightBtn()->currentTitle(), std::optional<std::string>("放入其他类别"));
    uitest::tap(*alert->leftBtn());
    testenv::advance(1);
    EXPECT_FALSE(shownPopup());
    EXPECT_EQ(nav->topViewController(), screen);

    // Closing the dialogue left nothing pending, so the helper starts over with another deletion,
    // which is turned down in the same way because 凉菜 still holds its dishes.
    auto chooser = openMoveChooser("凉菜");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->groupId, std::optional<std::string>("G03"));
    EXPECT_FALSE(navigationBarHidden());

    // Nothing ticked: nothing is sent, so no dish is left without a group.
    sim->clearRequests();
    tapRightButton();
    settle();
    EXPECT_TRUE(sim->requestsTo(kTransferPath).empty());
    EXPECT_EQ(uitest::lastHudText(), "请选择类别!");
    EXPECT_EQ(nav->topViewController(), chooser);

    // Tick 热菜 and 汤品饮品; a refusal keeps the chooser.
    tick(*chooser, {"汤品饮品", "热菜"});
    sim->overridePath(kTransferPath, {{"returnCode", "99"}, {"times", 1}});
    tapRightButton();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // Half a second rather than a settle, so that the failure message is still up when 确定 is
    // touched next.
    testenv::advance(0.5);
    EXPECT_EQ(uitest::lastHudText(), "保存失败!");
    // 确定 in the bar, touched while the failure shows: nothing more is sent.
    tapRightButton();
    settle();
    // The one request is the refused transfer, so the touch made under the message added none.
    EXPECT_EQ(sim->requestsTo(kTransferPath).size(), 1u);
    EXPECT_EQ(nav->topViewController(), chooser);

    // Two quick taps: the dishes move once.
    sim->clearRequests();
    tapRightButton();
    tapRightButton();
    settle();
    settle();
    const auto sent = sim->requestsTo(kTransferPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["entId"], "E1001");
    EXPECT_EQ(sent[0]["params"]["oldGroupId"], "G03");
    // 汤品饮品 (G04) was ticked before 热菜 (G02), so it comes first although it stands lower in the
    // list.
    EXPECT_EQ(sent[0]["params"]["newGroupIds"], "G04,G02") << "in ticking order";
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->status(), 2);
    EXPECT_TRUE(navigationBarHidden());
    EXPECT_EQ(shownGroups(), (Names{"热菜", "凉菜", "汤品饮品"})) << "the group stays until deleted again";
    EXPECT_TRUE(serverGroup("凉菜")["dishIds"].empty());
    const auto soups = ids(serverGroup("汤品饮品")["dishIds"]);
    for (const auto& id : coldDishes) EXPECT_NE(std::find(soups.begin(), soups.end(), id), soups.end()) << id;

    tapEditRowButton("凉菜", false);
    // 凉菜 is empty by now, so the same button that brought up the dialogue before deletes the group
    // straight away.
    settle();
    EXPECT_TRUE(hudWith("删除成功!"));
    EXPECT_EQ(shownGroups(), (Names{"热菜", "汤品饮品"}));
    EXPECT_TRUE(serverGroup("凉菜").is_null());
    tapHeaderButton(*screen->tableView(), "完成");
    // Seven groups are left. The row was removed in the edit mode, and the plain mode's list has
    // to lose it as well.
    EXPECT_EQ(shownGroups(), (Names{"特色菜推荐", "热菜", "汤品饮品", "精选套餐", "主食", "餐位", "餐具"}));
}

TEST_F(MCCategaryManagerVCTest, PlaceholdersTellEmptyFailureAndNoNetworkApartAndTheListComesBack) {
    struct Case {
        const char* what;
        Json override;
        int status;
    };
    // "json" supplies a whole reply that is valid but lists no groups, and "body" sends raw text
    // that is not JSON. The unreadable reply must end like a refusal, with status 3, and not pass
    // for an empty store.
    const std::vector<Case> cases = {
        {"no group", {{"json", {{"returnCode", "00"}, {"groupInfo", Json::array()}, {"allDishJa", Json::array()}}}}, 4},
        {"refused", {{"returnCode", "99"}}, 3},
        {"broken reply", {{"body", "<html>"}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before open(), which makes the first load. It has no "times", so it stays in force
        // until it is cleared.
        sim->overridePath(kCategaryManagerVCQueryPath, c.override);
        open();
        ASSERT_TRUE(screen->existingLoadHud());
        EXPECT_EQ(screen->existingLoadHud()->status(), c.status);
        EXPECT_TRUE(screen->dataSource().empty());
        // With no group the add bar stays, so the first group can be made.
        EXPECT_EQ(uitest::isShown(*screen->addNewButton()), c.status == 4);
        if (c.status == 4) {
            EXPECT_EQ(screen->existingLoadHud()->textLabel()->text(), std::optional<std::string>("暂无数据"));
            EXPECT_FALSE(uitest::isShown(*screen->existingLoadHud()->reloadBtn())) << "no reload button";
        } else {
            ASSERT_TRUE(uitest::isShown(*screen->existingLoadHud()->reloadBtn()));
            // Cleared before the tap, or the reload would run into the same failure again.
            sim->clearOverride(kCategaryManagerVCQueryPath);
            uitest::tap(*screen->existingLoadHud()->reloadBtn());
            settle();
            EXPECT_EQ(shownGroups(), kServerOrder) << "the reload button loads again";
            EXPECT_FALSE(screen->addNewView()->isHidden());
        }
        sim->clearOverride(kCategaryManagerVCQueryPath);
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        // With the pop above, this drops the test's own reference, so the next case starts with a
        // new screen and an unused load HUD.
        screen.reset();
    }

    // No network: status 5, nothing sent.
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    open();
    // The network is back as soon as the screen has made its attempt, so the loadData() further
    // down can succeed; the placeholder from the first attempt stays until then.
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(screen->existingLoadHud());
    EXPECT_EQ(screen->existingLoadHud()->status(), 5);
    EXPECT_TRUE(screen->addNewView()->isHidden());
    EXPECT_TRUE(screen->dataSource().empty());

    // Leaving the edit mode with no rows hides the table; a load that finds
    // groups shows it again.
    tapHeaderButton(*screen->tableView(), "编辑");
    tapHeaderButton(*screen->tableView(), "完成");
    EXPECT_TRUE(screen->tableView()->isHidden());
    // The placeholder changes from 5 to 4 here without a load: leaving the edit mode looks only at
    // whether there are rows.
    EXPECT_EQ(screen->existingLoadHud()->status(), 4);
    screen->loadData();
    settle();
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->existingLoadHud()->status(), 1);
    EXPECT_EQ(shownGroups(), kServerOrder);
}

TEST_F(MCCategaryManagerVCTest, TheAddBarOpensTheGroupEditorAndTheNewGroupShowsOnReturn) {
    open();
    uitest::tap(*screen->addNewButton());
    testenv::advance(1);
    auto editor = std::dynamic_pointer_cast<MCEditDishCategaryVC>(nav->topViewController());
    ASSERT_TRUE(editor);
    // No group is handed to the editor, which makes it create one; when renaming, it gets the
    // group to change.
    EXPECT_FALSE(editor->groupInfo);
    uitest::typeText(*editor->edit()->textField(), "甜品");
    tapRightButton();
    settle();
    // The first settle covers the save and the way back, the second the reload that the list makes
    // when it shows again.
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    const Names shown = shownGroups();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "甜品");
}

// The list taken away while its change is held (only the end of the session
// does that: the HUD over the window takes every tap): the answer still ends
// the busy HUD with its message, and opens nothing of the list that has gone.
// A deletion whose answer is lost: the group list tells whether the group
// is gone. Gone, the row goes with 删除成功!; still listed, 未查到 and the row
// stays, and deleting again sends once more.
TEST_F(MCCategaryManagerVCTest, ALostDeletionIsLookedUpInTheGroupList) {
    struct Case {
        const char* what;
        Json override;
        // Whether the server carried out the deletion before the answer was lost. The screen
        // cannot see this itself; it can only find out from the group list.
        bool made;
    };
    const std::vector<Case> cases = {
        {"deleted, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, true},
        {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round has its own name, 空类别1 then 空类别2, so a group left from one round cannot be
        // taken for the other's.
        const std::string name = "空类别" + std::to_string(++round);
        addEmptyGroup(name);
        // An ASSERT that fails inside the helper ends only the helper, so the test has to ask for
        // it here and stop.
        ASSERT_FALSE(HasFatalFailure());
        // The messages are counted further down, so the log must hold those of this round alone.
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        open();
        tapHeaderButton(*screen->tableView(), "编辑");
        sim->overridePath(kDeletePath, c.override);
        tapEditRowButton(name, false);
        settle();
        if (!c.made) {
            EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
            EXPECT_NE(rowOf(name), -1) << "the row stays";
            testenv::advance(MCChangeOutcome::kMessageSeconds); // the message has gone
            tapEditRowButton(name, false);
            settle();
        }
        const auto texts = uitest::hudTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "删除成功!"), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "删除失败!"), 0);
        EXPECT_EQ(rowOf(name), -1);
        // The lookup itself never deletes again: one request when the deletion was made, and two
        // when it was not, the second coming from the user's own tap.
        EXPECT_EQ(sim->requestsTo(kDeletePath).size(), c.made ? 1u : 2u);
        EXPECT_FALSE(groupNamed(reloadMenu(), name));
        sim->clearOverride(kDeletePath);
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

// Moving 凉菜's dishes into 汤品饮品, the request dropped on arrival, after
// another device took those dishes out of 凉菜 into 热菜: 凉菜 is empty but
// 汤品饮品 holds none of them, so the move is not found (it was never made);
// the next 确定 sends it again. Made with the answer lost after the server,
// it is found: 凉菜 empty and 汤品饮品 holding its dishes.
TEST_F(MCCategaryManagerVCTest, ALostMoveIsFoundOnlyWhenTheChosenGroupHoldsTheDishes) {
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "lost after the server moved them" : "lost before the server, 凉菜 emptied elsewhere");
        // Both rounds need 凉菜 full at the start, and the first one empties it, so the simulator
        // starts afresh and the sign-in is done again.
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        open();
        const auto coldDishes = ids(serverGroup("凉菜")["dishIds"]);
        ASSERT_FALSE(coldDishes.empty());
        tapHeaderButton(*screen->tableView(), "编辑");
        auto chooser = openMoveChooser("凉菜");
        ASSERT_TRUE(chooser);
        tick(*chooser, {"汤品饮品"});
        // This comes after the chooser is open, because the chooser is reached only through a
        // deletion refused for the dishes in 凉菜. The other device is played by calling the manager
        // directly, moving each dish from G03 to G02.
        if (!made) {
            std::vector<MCChangeDishGroupParam> away;
            for (const auto& id : coldDishes) {
                MCChangeDishGroupParam change;
                change.dishId = id;
                change.groupId = std::string("G03");
                change.changeGroupId = std::string("G02");
                away.push_back(change);
            }
            std::optional<MCDishManager::Code> moved;
            manager()->changeDishGroup(MCSendPermitForTesting::permit(), MCChangeDishGroupParam::dishGroupInfoText(away),
                                       [&](const MCDishManager::Code& code) { moved = code; });
            ASSERT_TRUE(arrived(moved));
            // Checks the set-up: with 凉菜 still holding dishes, the round would not show that an
            // empty old group alone is no proof of the move.
            ASSERT_TRUE(serverGroup("凉菜")["dishIds"].empty());
        }
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        // "reset" loses the answer after the server has done the move, "drop" loses the request
        // before it. The screen gets no answer in either case and must tell them apart by the
        // lookup.
        sim->overridePath(kTransferPath, {{"loseReply", made ? "reset" : "drop"}, {"times", 1}});
        tapRightButton();
        settle();
        ASSERT_EQ(sim->requestsTo(kTransferPath).size(), 1u);
        EXPECT_EQ(sim->requestsTo(kCategaryManagerVCQueryPath).size(), 1u) << "looked up in the group list";
        const auto soups = ids(serverGroup("汤品饮品")["dishIds"]);
        // One check for both rounds: each dish is in 汤品饮品 exactly when the move was made.
        for (const auto& id : coldDishes)
            EXPECT_EQ(std::find(soups.begin(), soups.end(), id) != soups.end(), made) << id;
        if (made) {
            EXPECT_EQ(nav->topViewController(), screen) << "found moved: the chooser goes";
        } else {
            EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
            EXPECT_EQ(nav->topViewController(), chooser);
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            tapRightButton(); // checked again, then sent
            settle();
            // The dropped request counts as the first; the second is the one sent after the
            // message had gone.
            EXPECT_EQ(sim->requestsTo(kTransferPath).size(), 2u);
        }
        sim->clearOverride(kTransferPath);
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

TEST_F(MCCategaryManagerVCTest, AChangeAnsweredAfterTheListHasGoneStillEndsItsHud) {
    struct Case {
        const char* what;
        bool sort; // else a deletion of 凉菜 (which holds dishes) from the edit mode
        // An empty object leaves the answer to the simulator itself. For a deletion of 凉菜 that is
        // the refusal for its dishes, which would bring up the dialogue if the list were still
        // there, so that case expects no message at all.
        Json reply;
        const char* working;
        std::optional<std::string> outcome; // nullopt: the HUD goes without a message
    };
    const std::vector<Case> cases = {
        {"sorted", true, Json::object(), "正在排序，请稍候...", "排序成功！"},
        {"sort refused", true, {{"returnCode", "99"}}, "正在排序，请稍候...", "排序失败"},
        {"deleted", false, {{"returnCode", "00"}}, "正在删除，请稍候...", "删除成功!"},
        {"the group holds dishes", false, Json::object(), "正在删除，请稍候...", std::nullopt},
        {"delete refused", false, {{"returnCode", "99"}}, "正在删除，请稍候...", "删除失败!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressHud::resetLogForTesting();
        const char* path = c.sort ? kCategaryManagerVCSortPath : kDeletePath;
        open();
        tapHeaderButton(*screen->tableView(), c.sort ? "排序" : "编辑");
        // The request gets through but its answer waits for release(), which leaves time to take
        // the list away in between. It must be set before the tap that sends the request.
        sim->overridePath(path, gone_screen::held(c.reply));
        if (c.sort)
            tapHeaderButton(*screen->tableView(), "完成");
        else
            tapEditRowButton("凉菜", false);
        // Leaving before the request has arrived would test a change that was never sent, so the
        // test waits for it first.
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(path).size() == 1; }));
        ASSERT_TRUE(gone_screen::leave(*nav, screen)) << "the list has gone";

        sim->release();
        settle();
        gone_screen::expectChangeHudEnded(c.working, c.outcome);
        EXPECT_FALSE(shownPopup()) << "no question for a list that has gone";
        // Only the root is left, so the late answer has pushed no screen.
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        sim->clearOverride(path);
        sim->clearRequests();
    }
}

// Back from the editor, the editor's "保存成功" is the one HUD on screen
// while the list reloads under it; no loading HUD lies beneath it.
TEST_F(MCCategaryManagerVCTest, TheSavedMessageIsTheOneHudWhileTheListReloads) {
    open();
    uitest::tap(*screen->addNewButton());
    testenv::advance(1);
    auto editor = std::dynamic_pointer_cast<MCEditDishCategaryVC>(nav->topViewController());
    ASSERT_TRUE(editor);
    uitest::typeText(*editor->edit()->textField(), "面食");
    sim->clearRequests();
    // The list's reload is held, so whatever it shows stays while the message does.
    sim->overridePath("/groupManage/queryDishGroup.action", {{"delayMs", 60000}});
    tapRightButton();
    ASSERT_TRUE(testenv::runUntil([&] { return hudWith("保存成功") != nullptr; })) << "the group was saved";
    // Looks at the HUDs in the window at this moment. The log behind hudTexts would not do: it
    // tells what was shown, not whether two were up together.
    auto shownHuds = [&] {
        std::vector<std::string> texts;
        for (auto* hud : uitest::findAll<ProgressHud>(*window))
            if (hud->isShown() && !hud->isHidden()) texts.push_back(hud->labelText());
        return texts;
    };
    // Through the slide back and the message's 1.5 s.
    for (int step = 0; step < 20; ++step) {
        // 20 steps of 0.1 s make 2 s, enough to outlast the message. At most one HUD is allowed,
        // not exactly one, since none is left once the message has gone.
        testenv::runUntilIdle();
        const auto texts = shownHuds();
        EXPECT_LE(texts.size(), 1u) << "at step " << step << ": " << ::testing::PrintToString(texts);
        testenv::advance(0.1);
    }
    EXPECT_EQ(nav->topViewController(), screen);
    // Lets the held reload be answered; until then the new group could not be on the list.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    settle();
    ASSERT_FALSE(shownGroups().empty());
    EXPECT_EQ(shownGroups().back(), "面食");
}

// A store without any dish group (E2002 of the demo) makes its first one
// from the add bar.
TEST_F(MCCategaryManagerVCTest, AStoreWithoutGroupsMakesItsFirstFromTheAddBar) {
    ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2002"));
    open();
    EXPECT_TRUE(shownGroups().empty());
    ASSERT_TRUE(screen->existingLoadHud());
    EXPECT_EQ(screen->existingLoadHud()->status(), 4);
    ASSERT_TRUE(uitest::isShown(*screen->addNewButton()));
    // tap returns the view that took the touch. Were the placeholder for the empty list lying over
    // the bar, it would be returned here instead of the button.
    EXPECT_EQ(uitest::tap(*screen->addNewButton()), screen->addNewButton()) << "nothing lies over the bar";
    testenv::advance(1);
    auto editor = std::dynamic_pointer_cast<MCEditDishCategaryVC>(nav->topViewController());
    ASSERT_TRUE(editor);
    uitest::typeText(*editor->edit()->textField(), "面食");
    tapRightButton();
    settle();
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(shownGroups(), Names{"面食"});
    // A new group has no dishes, and the row still shows the count, as 0.
    EXPECT_EQ(rowTexts(), Names{"面食（0）"});
    EXPECT_EQ(screen->existingLoadHud()->status(), 1);
    EXPECT_TRUE(uitest::isShown(*screen->addNewButton()));
    // Read from the simulator's own data for E2002, so the group is known to have been made in
    // this store and not just shown on the screen.
    ASSERT_EQ(sim->state("/menuStores/E2002/groups").size(), 1u);
    EXPECT_EQ(sim->state("/menuStores/E2002/groups")[0]["dishGroupName"], "面食");
}
