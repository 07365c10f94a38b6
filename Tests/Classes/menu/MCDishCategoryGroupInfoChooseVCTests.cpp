// The group chooser against the simulator's demo menu (E1001): which groups
// are listed, which start ticked, ticking order, the confirmation rules and
// a failed load.

#include "Classes/menu/MCDishCategoryCheckboxCell.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Tests/Classes/menu/DishGroupScreenFixture.h"
#include "Tests/Classes/menu/GoneScreenAnswer.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Builds a separate record with just an id and a name, so a test can hand in an object that shares
// an id with a loaded group without being that group's own object.
std::shared_ptr<MCDishCategoryGroupInfo> group(const std::string& id, const std::string& name) {
    auto g = std::make_shared<MCDishCategoryGroupInfo>();
    g->idStr = id;
    g->dishGroupName = name;
    return g;
}

// Keeps the list's order. A missing name becomes "?" and a null entry "null", so a bad entry shows
// up in the failed comparison instead of crashing the test.
std::vector<std::string> names(const MCDishCategoryGroupInfoList& list) {
    std::vector<std::string> out;
    for (const auto& g : list) out.push_back(g ? g->dishGroupName.value_or("?") : "null");
    return out;
}

} // namespace

// Works the chooser through what the user sees: rows are read from the cells and tapped by name,
// and ticks are read from the check boxes. Confirmed choices come back through the finishChoose
// block and collect in chosen.
class GroupChooserTest : public DishGroupScreenTest {
protected:
    // Opens the chooser as a caller would; the block records what it got.
    void open(std::optional<std::string> groupId, std::shared_ptr<MCDishCategoryGroupInfoList> ticked) {
        // The group left out, the ticked list and the block are all set before the push, so the
        // chooser has them by the time it comes on screen. Each call replaces vc, so the helpers
        // below read the chooser opened last.
        vc = std::make_shared<MCDishCategoryGroupInfoChooseVC>();
        vc->groupId = std::move(groupId);
        vc->setCheckedGroupInfos(std::move(ticked));
        vc->finishChoose = [this](const std::shared_ptr<MCDishCategoryGroupInfoChooseVC>& chooser,
                                  const MCDishCategoryGroupInfoList& groups) {
            EXPECT_EQ(chooser, vc);
            chosen.push_back(groups);
        };
        push(vc);
    }

    UITableView& table() const { return *vc->tableView(); }
    // Gives null when the table has no cell for the row or the cell is of another class, so
    // callers check the result before using it.
    MCDishCategoryCheckboxCell* cell(NSInteger row) const {
        return dynamic_cast<MCDishCategoryCheckboxCell*>(
            table().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).get());
    }
    // The names of the rows as the cells show them.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> out;
        for (NSInteger i = 0; i < table().numberOfRowsInSection(0); ++i) {
            auto* c = cell(i);
            // A row without a usable cell still adds an entry. That keeps position i in the result
            // equal to row i, which tapRow needs to turn a name into a row.
            out.push_back(c ? c->dishCategoryNameLabel()->text().value_or("") : "<no cell>");
        }
        return out;
    }
    // Returns the ticked names in table order, which may differ from the order they were ticked
    // in. Ticking order has to be read from the list itself.
    std::vector<std::string> tickedRows() const {
        std::vector<std::string> out;
        for (NSInteger i = 0; i < table().numberOfRowsInSection(0); ++i)
            if (cell(i) && uitest::present(cell(i), "cell(i)").checkBox()->isSelected())
                out.push_back(uitest::present(cell(i), "cell(i)").dishCategoryNameLabel()->text().value_or(""));
        return out;
    }
    // Taps the first row showing this name, then runs the loop so the tick has taken effect before
    // the next check. A failed ASSERT here leaves this helper but not the test that called it.
    void tapRow(const std::string& name) {
        const auto rows = rowNames();
        const auto it = std::find(rows.begin(), rows.end(), name);
        ASSERT_NE(it, rows.end()) << name;
        auto* c = cell(static_cast<NSInteger>(it - rows.begin()));
        ASSERT_TRUE(c);
        uitest::tap(*c);
        testenv::runUntilIdle();
    }

    std::shared_ptr<MCDishCategoryGroupInfoChooseVC> vc;
    // One entry for each time the block ran. It outlives a single open(), so tests that open the
    // chooser in a loop clear it between cases.
    std::vector<MCDishCategoryGroupInfoList> chosen;
};

TEST_F(GroupChooserTest, ListsEveryGroupButSetMealsAndTheGroupLeftOut) {
    struct Case {
        std::optional<std::string> groupId;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> all{"特色菜推荐", "热菜", "凉菜", "汤品饮品", "主食", "餐位", "餐具"};
    // An unset and an empty groupId both leave nothing out, and G99 matches no group, so all seven
    // rows stay. G03 drops 凉菜 and G01 drops 特色菜推荐, which leaves six rows in unchanged order.
    const std::vector<Case> cases{
        {std::nullopt, all},
        {std::string(), all},
        {std::string("G03"), {"特色菜推荐", "热菜", "汤品饮品", "主食", "餐位", "餐具"}},
        {std::string("G01"), {"热菜", "凉菜", "汤品饮品", "主食", "餐位", "餐具"}},
        {std::string("G99"), all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupId.value_or("(unset)"));
        // The HUD log is reset here and the requests are cleared at the end of the round, so the
        // checks below see this case's HUD and its single group query.
        ProgressHud::resetLogForTesting();
        open(c.groupId, std::make_shared<MCDishCategoryGroupInfoList>());
        EXPECT_EQ(top(), vc.get());
        EXPECT_EQ(vc->title(), "选择类别");
        EXPECT_EQ(rowNames(), c.rows);
        EXPECT_TRUE(tickedRows().empty());
        auto hud = hudWith("加载数据中...");
        ASSERT_TRUE(hud);
        // The loading HUD is looked up after it has ended, so the test asks for its hiding time
        // rather than for a visible HUD.
        EXPECT_TRUE(hud->hiddenAt.has_value());
        EXPECT_EQ(sim->requestsTo("/groupManage/queryDishGroup.action").size(), 1u);
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
        sim->clearRequests();
    }
}

TEST_F(GroupChooserTest, TicksFollowIdsAndTheListKeepsTickingOrder) {
    // A dish's groups as the edit screen hands them in: other records of the
    // same groups, and one the server no longer has.
    auto handedIn = std::make_shared<MCDishCategoryGroupInfoList>(MCDishCategoryGroupInfoList{
        group("G04", "汤品饮品"), group("G99", "已删除"), group("G02", "热菜（旧名）")});
    open(std::nullopt, handedIn);
    // G02 came in under another name and its row is still ticked, because the match is by id. G99
    // has no row and so shows no tick. The result follows the table, so 热菜 comes first although
    // G04 was handed in before it.
    EXPECT_EQ(tickedRows(), (std::vector<std::string>{"热菜", "汤品饮品"}));

    // Unticking 热菜 removes the handed-in record of G02, found by its id.
    tapRow("热菜");
    EXPECT_EQ(tickedRows(), (std::vector<std::string>{"汤品饮品"}));
    // The chooser edits the caller's own list, so handedIn changes at the tap and not at the
    // confirmation. A caller that must be able to drop the changes needs to hand in a copy.
    EXPECT_EQ(names(*handedIn), (std::vector<std::string>{"汤品饮品", "已删除"}));

    tapRow("主食");
    tapRow("凉菜");
    // 热菜 is ticked again after 主食 and 凉菜, so it joins the end of the list instead of going back to
    // its earlier place.
    tapRow("热菜");
    EXPECT_EQ(tickedRows(), (std::vector<std::string>{"热菜", "凉菜", "汤品饮品", "主食"}));

    tapRightButton();
    ASSERT_EQ(chosen.size(), 1u);
    // The group gone from the server stays; the others in ticking order.
    EXPECT_EQ(names(chosen[0]), (std::vector<std::string>{"汤品饮品", "已删除", "主食", "凉菜", "热菜"}));
    // The chooser never closes itself, and the list handed back is a copy.
    EXPECT_EQ(top(), vc.get());
    // This takes the shared list from five entries to four, while the choice recorded at the
    // confirmation keeps its five.
    tapRow("凉菜");
    EXPECT_EQ(chosen[0].size(), 5u);
    EXPECT_EQ(handedIn->size(), 4u);
}

TEST_F(GroupChooserTest, FeaturedGroupAloneIsRefusedAndAnEmptyChoiceIsAccepted) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        std::optional<std::vector<std::string>> handedBack; // nullopt: refused
    };
    // What counts is the state at confirmation, not the path to it. Ticking 热菜, then 特色菜推荐, then
    // 热菜 again leaves the featured group alone and is refused. Tapping 主食 twice leaves nothing
    // ticked, which is accepted as an empty list.
    const std::vector<Case> cases{
        {"featured alone", {"特色菜推荐"}, std::nullopt},
        {"featured after another was unticked", {"热菜", "特色菜推荐", "热菜"}, std::nullopt},
        {"featured with another", {"凉菜", "特色菜推荐"}, std::vector<std::string>{"凉菜", "特色菜推荐"}},
        {"featured first, then another", {"特色菜推荐", "餐具"}, std::vector<std::string>{"特色菜推荐", "餐具"}},
        {"nothing ticked", {}, std::vector<std::string>{}},
        {"ticked and unticked again", {"主食", "主食"}, std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        chosen.clear();
        // Each case gets a new list because the chooser changes the one it is given. A shared list
        // would carry ticks into the next case.
        open(std::nullopt, std::make_shared<MCDishCategoryGroupInfoList>());
        for (const auto& t : c.taps) tapRow(t);
        tapRightButton();
        if (c.handedBack) {
            ASSERT_EQ(chosen.size(), 1u);
            EXPECT_EQ(names(chosen[0]), *c.handedBack);
            EXPECT_FALSE(hudWith("请再选择一个类别"));
        } else {
            EXPECT_TRUE(chosen.empty());
            auto hud = hudWith("请再选择一个类别");
            ASSERT_TRUE(hud);
            EXPECT_EQ(hud->mode, ProgressHudMode::Text);
            // The clock is moved on first so that the message has ended and has a duration to
            // read. The tolerance accepts values from 1.0 to 2.0.
            testenv::advance(3);
            ASSERT_TRUE(hud->duration().has_value());
            EXPECT_NEAR(*hud->duration(), 1.5, 0.5);
            EXPECT_EQ(top(), vc.get());
        }
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

TEST_F(GroupChooserTest, AFailedLoadSaysSoAndListsNothing) {
    struct Case {
        const char* name;
        Json override;
    };
    // Three different failures lead to the same message: a reply with an error code, a reply with
    // no code, and an HTTP 500 whose body is not JSON.
    const std::vector<Case> cases{
        {"refused", Json{{"returnCode", "99"}, {"returnMsg", "系统繁忙"}}},
        {"no returnCode", Json{{"json", Json{{"returnMsg", "?"}}}}},
        {"server error", Json{{"status", 500}, {"body", "oops"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        sim->overridePath("/groupManage/queryDishGroup.action", c.override);
        open(std::nullopt, std::make_shared<MCDishCategoryGroupInfoList>());
        EXPECT_EQ(table().numberOfRowsInSection(0), 0);
        auto hud = hudWith("数据获取失败，请稍候再试");
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->mode, ProgressHudMode::Text);
        testenv::advance(3);
        ASSERT_TRUE(hud->duration().has_value());
        // Confirming an empty list is still allowed.
        tapRightButton();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_TRUE(chosen[0].empty());
        // Both the recorded choice and the override live beyond this round, so they are cleared
        // before the next case sets its own reply.
        chosen.clear();
        sim->clearOverride("/groupManage/queryDishGroup.action");
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

// A store with no group to choose (E2002 of the demo has none; E1001 with
// all but the group left out) sees a page that says where groups are made,
// not a blank one; a list with rows shows no such page.
TEST_F(GroupChooserTest, NoGroupToChooseSaysWhereGroupsAreMade) {
    struct Case {
        const char* name;
        bool otherStore;
        std::optional<std::string> groupId;
        bool empty;
    };
    // The E2002 case comes last because it signs in to another store and nothing signs back in to
    // E1001 within the loop.
    const std::vector<Case> cases{
        {"E1001, every group listed", false, std::nullopt, false},
        {"E2002, no group yet", true, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherStore) {
            ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2002"));
        }
        open(c.groupId, std::make_shared<MCDishCategoryGroupInfoList>());
        testenv::runUntilIdle();
        EXPECT_EQ(table().numberOfRowsInSection(0) == 0, c.empty);
        auto* page = vc->emptyHud();
        if (!c.empty) {
            // The page may be missing, hidden or marked Done. Each of these means that the user
            // does not see the empty page over the rows.
            EXPECT_TRUE(!page || page->isHidden() || page->status() == KQHudStatus::Done);
        } else {
            ASSERT_TRUE(page);
            EXPECT_EQ(page->status(), KQHudStatus::Empty);
            EXPECT_FALSE(page->isHidden());
            EXPECT_TRUE(uitest::findViewWithText(*vc->view(), MCDishCategoryGroupInfoChooseVC::kEmptyText));
        }
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

// The chooser left while its groups load: the answer still ends the HUD
// (with the failure's message) and builds no rows for a list that has gone.
TEST_F(GroupChooserTest, ALoadAnsweredAfterTheChooserHasGoneEndsItsHud) {
    constexpr const char* kPath = "/groupManage/queryDishGroup.action";
    struct Case {
        const char* name;
        Json reply;
        std::optional<std::string> outcome; // nullopt: the HUD goes without a message
    };
    const std::vector<Case> cases{
        {"loaded", Json::object(), std::nullopt},
        {"refused", {{"returnCode", "99"}}, "数据获取失败，请稍候再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        // The reply is held back until release(), which keeps the load pending while the chooser
        // is left.
        sim->overridePath(kPath, gone_screen::held(c.reply));
        vc = std::make_shared<MCDishCategoryGroupInfoChooseVC>();
        nav->pushViewController(vc, false);
        testenv::runUntilIdle();
        // Waits until the request has reached the simulator, so that leaving happens during the
        // load and not before it was sent.
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kPath).size() == 1; }));

        // A weak pointer lets the test see the adapter's end. A strong one would keep it alive and
        // make the expired() check fail.
        const std::weak_ptr<MCDishCategoryInfoChooseAdapater> adapter = vc->adapter();
        ASSERT_TRUE(gone_screen::leave(*nav, vc)) << "the chooser has gone";
        ASSERT_TRUE(adapter.expired()) << "and its list with it";

        // The answer is let go after both the chooser and its adapter are gone, so the completion
        // has to cope without either of them.
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        gone_screen::expectLoadHudEnded("加载数据中...", c.outcome);
        sim->clearOverride(kPath);
        sim->clearRequests();
    }
}

TEST_F(GroupChooserTest, WithoutAListHandedInTheTicksAreStillHandedBackButNotOnBack) {
    // With a null list the chooser has nothing of the caller's to edit, yet it must still track
    // the ticks and hand them back in ticking order.
    open(std::nullopt, nullptr);
    tapRow("凉菜");
    tapRow("热菜");
    tapRightButton();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(names(chosen[0]), (std::vector<std::string>{"凉菜", "热菜"}));

    tapRow("主食");
    const auto& left = vc->navigationItem()->leftBarButtonItems();
    // The second item on the left carries the custom view that goes back when tapped, so the test
    // needs both items to be there.
    ASSERT_EQ(left.size(), 2u);
    ASSERT_TRUE(left[1]->customView());
    uitest::tap(*left[1]->customView());
    testenv::advance(1);
    testenv::runUntilIdle();
    EXPECT_EQ(top(), home.get());
    // 主食 was ticked after the confirmation. Going back does not run the block again, so the count
    // stays at the one confirmed choice.
    EXPECT_EQ(chosen.size(), 1u);
}
