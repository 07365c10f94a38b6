// The dish single-choose screen against the simulator's back-office menu:
// loading, the empty and failure states, group changes by bar, drop-down and
// swipe, reloading after a save, and which editor a tapped dish opens.
#include "Classes/menu/MCDishSearchChooseVC.h"
#include "Classes/menu/MCDishChooseCollectionCell.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/menu/dishchoose/DishChooseTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/SendPermitForTesting.h"

#include <gtest/gtest.h>

namespace {

// Drives the single-choose screen through a simulated menu and compares what the user sees with
// what the screen's adapter holds. A test opens the screen with openSingleChoose() and keeps it in
// vc, which the helpers then read. Group changes meet in the top bar's selected index, and the
// grid is checked against the dishes of the group at that index. A replaced menu answer has to be
// in place before the screen opens or the save notification is posted, because those are the
// moments the menu is requested.
constexpr const char* kMenuPath = "/groupManage/queryDishGroup.action";

class MCDishSingleChooseVCTest : public DishChooseTest {
protected:
    // The cast result is dereferenced unchecked, so the bar's items must be group records. A group
    // without a name reads "?" and fails the comparison instead of throwing.
    std::vector<std::string> barNames() const {
        std::vector<std::string> out;
        for (const auto& item : vc->topScrollBar()->dataSource)
            out.push_back(std::dynamic_pointer_cast<MCDishCategoryGroupInfo>(item)->dishGroupName.value_or("?"));
        return out;
    }
    // The names the grid's tiles show, in order.
    std::vector<std::string> gridNames() const {
        // The names come from the laid-out cells, not from the adapter, so a grid that was not
        // redrawn after a group change is noticed.
        auto cv = vc->collectionView();
        cv->layoutIfNeeded();
        std::vector<std::string> out;
        const NSInteger n = cv->numberOfItemsInSection(0);
        for (NSInteger i = 0; i < n; ++i) {
            const auto path = NSIndexPath::indexPathForItem(i, 0);
            auto cell = std::dynamic_pointer_cast<MCDishChooseCollectionCell>(cv->cellForItemAtIndexPath(path));
            // A collection view returns no cell for an item out of sight. Scrolling there without
            // animation and laying out again creates it at once. The grid stays scrolled
            // afterwards, so a caller that needs a certain cell has to scroll back to it.
            if (!cell) {
                cv->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionTop, false);
                cv->layoutIfNeeded();
                cell = std::dynamic_pointer_cast<MCDishChooseCollectionCell>(cv->cellForItemAtIndexPath(path));
            }
            // The placeholder keeps the list as long as the item count, so a missing cell shows up
            // at its own position in the failure message.
            out.push_back(cell ? cell->dishNameLabel()->text().value_or("") : "<no cell>");
        }
        return out;
    }
    // The adapter's side of the comparison with gridNames(). An index past the last group throws
    // through at(), and a group without a dish list gives an empty result.
    std::vector<std::string> groupDishNames(std::size_t index) const {
        std::vector<std::string> out;
        const auto& group = vc->adapter()->groups().at(index);
        for (const auto& d : group->dishes().value_or(MCMerchantMenuDishArray{})) out.push_back(d->dishName().value_or(""));
        return out;
    }
    // True needs both views visible; one hidden view is enough for false.
    bool contentShown() const { return !vc->topScrollBar()->isHidden() && !vc->collectionView()->isHidden(); }
    void swipe(bool leftward) {
        auto& grid = *vc->collectionView();
        // The bounds origin of a scroll view moves with its content, so adding it keeps the touch
        // in the middle of the visible part even when the grid is scrolled.
        const CGRect b = grid.bounds();
        const double y = b.origin.y + b.size.height / 2;
        // The finger crosses from 80% to 20% of the width or back: on a grid 375 points wide,
        // between x = 300 and x = 75.
        const CGPoint a = CGPointMake(b.size.width * 0.8, y), z = CGPointMake(b.size.width * 0.2, y);
        uitest::pan(grid, leftward ? a : z, leftward ? z : a, 0.15, 6);
    }
    // Stands in for the editor's message after a save. Callers look at the screen right after this
    // returns, so settle() has to let the reload finish first.
    void saved() {
        NSNotificationCenter::defaultCenter().postNotificationName(kMCEditDishChangeDishSuccess, nullptr);
        settle();
    }

    // Set by each test through openSingleChoose(). The helpers above dereference it without a
    // check, so they can't be used before that.
    std::shared_ptr<MCDishSingleChooseVC> vc;
};

TEST_F(MCDishSingleChooseVCTest, LoadsTheMenuAndShowsTheFirstGroup) {
    vc = openSingleChoose();
    EXPECT_EQ(vc->title(), std::optional<std::string>("请选择菜品"));
    EXPECT_EQ(uitest::hudTexts().front(), "加载数据中...");
    // Opening the screen asks for the menu exactly once.
    EXPECT_EQ(sim->requestsTo(kMenuPath).size(), 1u);
    EXPECT_TRUE(contentShown());
    EXPECT_TRUE(vc->emptyView()->isHidden());
    const std::vector<std::string> groups = {"特色菜推荐", "热菜", "凉菜", "汤品饮品", "精选套餐", "主食", "餐位", "餐具"};
    EXPECT_EQ(barNames(), groups);
    EXPECT_EQ(vc->topScrollBar()->selectedIndex(), 0u);
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"沙茶面", "姜母鸭", "土笋冻", "凉拌海蜇"}));
    EXPECT_EQ(vc->groupChooseVC()->dataSource().size(), groups.size());
    // Two columns of 72-point rows under the 44-point bar.
    EXPECT_EQ(vc->collectionView()->frame().origin.y, 44);
    auto first = vc->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0));
    auto second = vc->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->frame().size.height, 72);
    EXPECT_EQ(first->frame().size.width, vc->collectionView()->bounds().size.width / 2);
    EXPECT_EQ(second->frame().origin.y, first->frame().origin.y);
    // Sold-out dishes are kept for the search too.
    EXPECT_GT(vc->adapter()->allDishes().size(), 30u);
}

TEST_F(MCDishSingleChooseVCTest, MenusWithoutGroupsOrDishes) {
    // `content` stands for two opposite states: true means bar and grid visible with the empty
    // view hidden, false the reverse.
    struct Case {
        const char* name;
        Json groups;
        bool content;
        std::size_t tiles;
    };
    const Json dish = {{"dishId", "X1"}, {"dishName", "独一菜"}, {"dishPrice", 100}};
    // In the second case dish X1 belongs to G2 while G1 is empty. The screen stays on G1 with zero
    // tiles; it neither jumps to the group that has a dish nor shows the empty view.
    const std::vector<Case> cases = {
        {"no group at all", Json::array(), false, 0},
        {"first group without dishes", Json::array({Json{{"id", "G1"}, {"dishGroupName", "空组"}, {"dishIds", ""}},
                                                    Json{{"id", "G2"}, {"dishGroupName", "有菜"}, {"dishIds", "X1"}}}),
         true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->overridePath(kMenuPath, {{"json", Json{{"returnCode", "00"},
                                                    {"allDishJa", Json::array({dish})},
                                                    {"soldOutDishes", Json::array()},
                                                    {"groupInfo", c.groups}}}});
        vc = openSingleChoose();
        EXPECT_EQ(contentShown(), c.content);
        EXPECT_EQ(vc->emptyView()->isHidden(), c.content);
        if (!c.content) {
            EXPECT_EQ(vc->emptyView()->label()->text(), std::optional<std::string>("商家好像忘记上菜了呢"));
        }
        EXPECT_EQ(static_cast<std::size_t>(vc->collectionView()->numberOfItemsInSection(0)), c.tiles);
        // The screen is popped and pending work run before the override goes, so the next case
        // starts from the root with its own answer.
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
        sim->clearOverride(kMenuPath);
    }
}

TEST_F(MCDishSingleChooseVCTest, AFailedLoadSaysSoAndChangesNothing) {
    struct Case {
        const char* name;
        Json override;
    };
    // Three different layers fail here: the answer's return code, the HTTP status and the parsing
    // of the body. The user gets the same message for all of them.
    const std::vector<Case> cases = {
        {"refused", Json{{"returnCode", "99"}, {"returnMsg", "系统繁忙"}}},
        {"server error", Json{{"status", 500}, {"body", "oops"}}},
        {"not JSON", Json{{"body", "<html>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases expect the same text, so without this reset the message of the previous case
        // could satisfy the check.
        ProgressHud::resetLogForTesting();
        sim->overridePath(kMenuPath, c.override);
        vc = openSingleChoose();
        EXPECT_EQ(uitest::lastHudText(), "数据加载失败，请稍后再试");
        // A HUD without a hide delay counts as 0 here and fails, since it would stay on the
        // screen.
        EXPECT_DOUBLE_EQ(MC_REQUIRE(uitest::lastHud())->hideDelay.value_or(0), 1.5);
        EXPECT_FALSE(contentShown()) << "bar and grid stay hidden";
        EXPECT_TRUE(vc->emptyView()->isHidden()) << "a failure is no empty menu";
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
        sim->clearOverride(kMenuPath);
    }

    // After a save, a failed reload keeps the dishes shown.
    vc = openSingleChoose();
    // Group 2 rather than the first, so that a failed reload which fell back to group 0 would
    // change the names compared below.
    vc->topScrollBar()->setSelectedIndex(2);
    const auto before = gridNames();
    sim->overridePath(kMenuPath, {{"returnCode", "99"}});
    saved();
    EXPECT_EQ(uitest::lastHudText(), "数据加载失败，请稍后再试");
    EXPECT_TRUE(contentShown());
    EXPECT_EQ(gridNames(), before);
}

TEST_F(MCDishSingleChooseVCTest, SwipesChangeGroupsButNotPastTheEnds) {
    vc = openSingleChoose();
    // The count is unsigned, so this needs at least one group. With the eight groups of the
    // simulator's menu, last is 7.
    const std::uint64_t last = vc->topScrollBar()->totalCount() - 1;
    struct Step {
        std::uint64_t from;
        bool leftward;
        std::uint64_t to;
    };
    // A leftward swipe adds one to the index and a rightward one takes one away. The first and
    // fourth steps push against the ends, 0 and last, and must leave the index alone.
    const std::vector<Step> steps = {{0, false, 0}, {0, true, 1}, {1, false, 0}, {last, true, last}, {last, false, last - 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + (s.leftward ? " left" : " right"));
        vc->topScrollBar()->setSelectedIndex(s.from);
        // Setting the index may change the group and fade the grid by itself. That animation has
        // to be over and removed before the swipe, or it would be taken for the swipe's own.
        testenv::advance(1);
        vc->collectionView()->layer()->removeAllAnimations();
        swipe(s.leftward);
        // Read before the clock moves on, while a transition started by the swipe is still active.
        const auto fade = vc->collectionView()->layer()->activeTransition();
        const bool faded = fade && fade->type == "fade";
        EXPECT_EQ(faded, s.from != s.to) << "only a change of group fades the grid";
        testenv::advance(0.3);
        EXPECT_EQ(vc->topScrollBar()->selectedIndex(), s.to);
        // Bar, adapter and grid each hold or show the current group, so all three are checked for
        // the same index.
        EXPECT_EQ(vc->adapter()->selectedDishGroup(), vc->adapter()->groups()[s.to]);
        EXPECT_EQ(gridNames(), groupDishNames(s.to));
    }
}

TEST_F(MCDishSingleChooseVCTest, SelectingTheShownGroupKeepsTheGrid) {
    vc = openSingleChoose();
    // Loading has already reloaded the grid, so the count is compared with this starting value and
    // not with zero.
    const int reloads = vc->adapter()->gridReloads();
    vc->topScrollBar()->setSelectedIndex(0);
    EXPECT_EQ(vc->adapter()->gridReloads(), reloads);
    vc->topScrollBar()->setSelectedIndex(1);
    EXPECT_EQ(vc->adapter()->gridReloads(), reloads + 1);
    EXPECT_EQ(gridNames(), groupDishNames(1));
}

TEST_F(MCDishSingleChooseVCTest, DropDownPicksAGroupAndClosesOnTheDimmedArea) {
    vc = openSingleChoose();
    auto extend = vc->topScrollBar()->extendBtn();
    uitest::tap(*extend);
    testenv::advance(0.6);
    // A plain pointer to the controller that vc hands out; this test keeps vc alive while using
    // it.
    auto* grid = vc->groupChooseVC();
    ASSERT_TRUE(grid->isViewLoaded());
    const auto& wrapper = vc->wrapperView();
    EXPECT_EQ(grid->view()->superview(), wrapper.get());
    EXPECT_FALSE(wrapper->isHidden());
    EXPECT_EQ(wrapper->frame().origin.y, CGRectGetMaxY(vc->topScrollBar()->frame()));
    // The wrapper fills what the bar leaves free: with a bar ending at 44 in a view 600 points
    // high it would be 556 high.
    EXPECT_EQ(wrapper->frame().size.height, vc->view()->bounds().size.height - CGRectGetMaxY(vc->topScrollBar()->frame()));
    grid->collectionView()->layoutIfNeeded();
    auto tag = grid->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0));
    ASSERT_TRUE(tag);
    uitest::tap(*tag);
    testenv::advance(0.6);
    EXPECT_FALSE(extend->isSelected());
    // Closing takes the list out of the wrapper, so the superview tells open from closed.
    EXPECT_NE(grid->view()->superview(), wrapper.get());
    EXPECT_EQ(vc->topScrollBar()->selectedIndex(), 3u);
    EXPECT_EQ(gridNames(), groupDishNames(3));

    // Opened again, it marks the group shown; the dimmed rest closes it and keeps the group.
    uitest::tap(*extend);
    testenv::advance(0.6);
    EXPECT_EQ(grid->selectedItem, 3u);
    const CGRect area = wrapper->bounds();
    // Five points above the wrapper's bottom edge, below the group tags. The tap would pick a
    // group instead if the tags reached that far down.
    uitest::tapAt(*wrapper, CGPointMake(area.size.width / 2, area.size.height - 5));
    testenv::advance(0.6);
    EXPECT_FALSE(extend->isSelected());
    EXPECT_NE(grid->view()->superview(), wrapper.get());
    EXPECT_EQ(vc->topScrollBar()->selectedIndex(), 3u);
}

TEST_F(MCDishSingleChooseVCTest, ASavedDishReloadsAndKeepsTheGroup) {
    vc = openSingleChoose();
    // Index 3 is the group with 花生汤, so the renamed dish must appear in the grid that is already
    // open.
    vc->topScrollBar()->setSelectedIndex(3);
    sim->clearRequests();

    // Rename a dish of group 3 on the server, as the editor would.
    auto menu = reloadMenu();
    auto dish = dishNamed(menu, "花生汤");
    ASSERT_TRUE(dish);
    dish->setDishName(std::string("花生甜汤"));
    std::optional<std::string> code;
    // The callback writes to the local `code`, so the answer has to be awaited before this scope
    // is left.
    manager()->updateDish(MCSendPermitForTesting::permit(), dish, [&](const MCDishManager::Code& c) { code = c; });
    ASSERT_TRUE(arrived(code));
    ASSERT_EQ(*code, "00");
    // Drops the requests made while preparing the rename, so that the count below covers just the
    // screen's own reload.
    sim->clearRequests();

    saved();
    EXPECT_EQ(sim->requestsTo(kMenuPath).size(), 1u);
    EXPECT_EQ(vc->topScrollBar()->selectedIndex(), 3u);
    const auto names = gridNames();
    // The new name must be there and the old one gone: a grid that merely added the dish would
    // pass the first check alone.
    EXPECT_NE(std::find(names.begin(), names.end(), "花生甜汤"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "花生汤"), names.end());

    // Other notifications load nothing.
    NSNotificationCenter::defaultCenter().postNotificationName("dish_change", nullptr);
    // The count stays at the one request caused by saved() above.
    settle();
    EXPECT_EQ(sim->requestsTo(kMenuPath).size(), 1u);
}

TEST_F(MCDishSingleChooseVCTest, AReloadWithFewerGroupsFallsBackToTheFirst) {
    vc = openSingleChoose();
    vc->topScrollBar()->setSelectedIndex(5);
    // The answer leaves out the sold-out list and the dish has no price; the dish is still
    // expected in the grid. Index 5 does not exist among one group, so the selection becomes 0.
    sim->overridePath(kMenuPath,
                      {{"json", Json{{"returnCode", "00"},
                                     {"allDishJa", Json::array({Json{{"dishId", "X1"}, {"dishName", "独一菜"}}})},
                                     {"groupInfo", Json::array({Json{{"id", "G1"}, {"dishGroupName", "唯一"}, {"dishIds", "X1"}}})}}}});
    saved();
    EXPECT_EQ(vc->topScrollBar()->selectedIndex(), 0u);
    EXPECT_EQ(gridNames(), std::vector<std::string>{"独一菜"});

    // A reload that finds no group shows the empty view.
    sim->overridePath(kMenuPath, {{"json", Json{{"returnCode", "00"}, {"groupInfo", Json::array()}}}});
    saved();
    // An answer without groups takes away content that was shown, unlike a failed reload, which
    // keeps it.
    EXPECT_FALSE(contentShown());
    EXPECT_FALSE(vc->emptyView()->isHidden());
}

TEST_F(MCDishSingleChooseVCTest, ATappedDishOpensItsEditor) {
    vc = openSingleChoose();
    struct Case {
        const char* group;
        const char* dish;
        const char* editor;
    };
    // The set meal is the odd one out: its editor gets the dish's id, while the editor of an
    // ordinary dish gets the record.
    const std::vector<Case> cases = {
        {"热菜", "姜母鸭", kMCEditDishIdentifier},
        {"精选套餐", "双人闽南套餐", kMCAddSetMealIdentifier},
        {"特色菜推荐", "沙茶面", kMCEditDishIdentifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dish);
        const auto& groups = vc->adapter()->groups();
        std::size_t index = 0;
        while (index < groups.size() && groups[index]->dishGroupName != c.group) ++index;
        // The search above ends at groups.size() when no name matches, which this stops before the
        // index is used.
        ASSERT_LT(index, groups.size());
        vc->topScrollBar()->setSelectedIndex(index);
        const auto names = gridNames();
        // For a dish that isn't listed the distance equals names.size(), and the check below ends
        // the test there.
        const auto at = std::find(names.begin(), names.end(), c.dish) - names.begin();
        ASSERT_LT(static_cast<std::size_t>(at), names.size());
        // gridNames() may have left the grid scrolled to its end, so the wanted tile is brought
        // back into view; otherwise there might be no cell to tap.
        vc->collectionView()->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(at, 0),
                                                      UICollectionViewScrollPositionTop, false);
        vc->collectionView()->layoutIfNeeded();
        auto cell = vc->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(at, 0));
        ASSERT_TRUE(cell);
        uitest::tap(*cell);
        testenv::advance(1);
        auto editor = top<FakeDishEditor>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->className(), c.editor);
        const auto& shown = (*groups[index]->dishes())[static_cast<std::size_t>(at)];
        // Turning the name into a std::string compares characters instead of pointer addresses.
        if (std::string(c.editor) == kMCAddSetMealIdentifier) {
            EXPECT_EQ(editor->outdishId, shown->dishId);
            EXPECT_FALSE(editor->dish);
        } else {
            EXPECT_EQ(editor->dish, shown) << "the record itself";
        }
        EXPECT_FALSE(editor->popTo.lock()) << "no screen to return to";
        // Removes the editor so that the next case taps the choose screen again.
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

TEST_F(MCDishSingleChooseVCTest, SearchGetsEveryDish) {
    vc = openSingleChoose();
    tapRightBarButton();
    testenv::advance(1);
    auto search = top<MCDishSearchChooseVC>();
    ASSERT_TRUE(search);
    // The search is given the adapter's whole list, not the dishes of the group on show.
    EXPECT_EQ(search->allDishes, vc->adapter()->allDishes());
}

} // namespace
