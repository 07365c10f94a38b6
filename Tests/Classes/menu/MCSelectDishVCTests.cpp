// The batch selection screen: the mode's filter, ticks and their badges,
// sold-out dishes in the sold-out mode, ticks shared with the dish search,
// going on with nothing ticked, and loading again after a failure.

#include "Classes/menu/MCSelectDishCell.h"
#include "Classes/ordering/MCMerchantDishSearchVC.h"
#include "Tests/Classes/menu/SelectDishTestFixture.h"
#include "Tests/Classes/menu/GoneScreenAnswer.h"
#include "Tests/support/WindowPicture.h"

namespace {

using Names = std::vector<std::string>;

// Drives a batch selection screen on a navigation stack against a simulated server, then reads
// back its bars, cells, dish lists and HUD. A test first settles what the server will answer, then
// opens the selection with a type string, since opening is what loads the menu. The type decides
// which groups are offered and whether a sold-out dish can be ticked. The screen, the navigation
// controller and the server come from the fixture and are shared, so a test that opens several
// selections leaves one before opening the next.
class MCSelectDishVCTest : public SelectDishTest {};

// A menu whose set-meal group lists S1 and S2; "S10" and "XS1" only contain
// a set meal's id.
Json setMealMenu() {
    const auto dish = [](const char* id, const char* name) { return Json{{"dishId", id}, {"dishName", name}, {"dishPrice", 1000}}; };
    // S1 stands in both groups, so leaving out the set meals has to take it out of 热菜 as well, not
    // just drop the second group. S10 and XS1 catch a search for "S1" in the joined id text, which
    // would drop them too.
    return {{"returnCode", "00"},
            {"groupInfo",
             {{{"id", "G1"}, {"dishGroupName", "热菜"}, {"dishIds", "D1,S10,XS1,S1"}},
              {{"id", "G2"}, {"dishGroupName", "精选套餐"}, {"dishIds", "S1,S2"}}}},
            {"allDishJa", {dish("D1", "沙茶面"), dish("S1", "双人套餐"), dish("S10", "十号菜"), dish("XS1", "小份"), dish("S2", "单人套餐")}},
            {"soldOutDishes", Json::array()}};
}

TEST_F(MCSelectDishVCTest, MovingToAGroupLeavesOutTheSetMealGroupAndItsDishesOnly) {
    struct Case {
        const char* fromType;
        Names groups;
        Names dishes;
    };
    // The expected dishes follow the order of allDishJa, not of the groups: S1 comes second there
    // although 热菜 lists it last, and it appears once although two groups hold it. Type "1" loses
    // S1 and S2 and keeps the other three.
    const std::vector<Case> cases = {
        {"1", {"热菜"}, {"D1", "S10", "XS1"}},
        {"2", {"热菜", "精选套餐"}, {"D1", "S1", "S10", "XS1", "S2"}},
        {"9", {"热菜", "精选套餐"}, {"D1", "S1", "S10", "XS1", "S2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromType);
        serveMenu(setMealMenu());
        openSelection(c.fromType, "G9");
        EXPECT_EQ(groupNames(), c.groups);
        EXPECT_EQ(ids(*screen->allDishes()), c.dishes);
        EXPECT_EQ(screen->title(), std::optional<std::string>("请选择菜品"));
        EXPECT_FALSE(screen->topScrollBar()->isHidden());
        EXPECT_FALSE(screen->menuCollectionView()->isHidden());
        // The search offers the same dishes.
        screen->toDishSearch();
        testenv::advance(1);
        auto search = std::dynamic_pointer_cast<MCMerchantDishSearchVC>(nav->topViewController());
        ASSERT_TRUE(search);
        EXPECT_EQ(ids(search->dataSource()), c.dishes);
        // Pops the search and the selection together, so the next type starts again from the root
        // screen.
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
    }
}

TEST_F(MCSelectDishVCTest, AMenuWithOnlySetMealsIsEmptyWhenMovingToAGroup) {
    Json menu = setMealMenu();
    // Only the set-meal group is left, and type "1" filters that out too. The screen must count as
    // empty even though allDishJa still lists five dishes.
    menu["groupInfo"].erase(0);
    serveMenu(menu);
    openSelection("1", "G9");
    EXPECT_TRUE(screen->topScrollBar()->isHidden());
    EXPECT_TRUE(screen->menuCollectionView()->isHidden());
    EXPECT_TRUE(screen->shoppingCarBar()->isHidden());
    // An empty menu has its own status: a refused load gives 5 in the reload test below, and a
    // successful one gives 1.
    EXPECT_EQ(screen->loadHud()->status(), 4);
    EXPECT_TRUE(uitest::findViewWithText(*screen->view(), "商家好像忘记上菜了呢"));
}

TEST_F(MCSelectDishVCTest, TickingADishInTwoGroupsRaisesBothBadges) {
    serveBackOfficeMenu();
    openSelection("1", "G03");
    auto special = group("特色菜推荐"), hot = group("热菜");
    ASSERT_TRUE(special && hot);

    tapDish("热菜", "M002"); // in both groups
    tapDish("热菜", "M004");
    // M002 counts in both groups and M004 only in 热菜, which makes 1 and 2. The list of added
    // dishes still holds M002 once, so the badges don't add up to its length.
    EXPECT_EQ(special->addedCount(), 1);
    EXPECT_EQ(hot->addedCount(), 2);
    EXPECT_EQ(ids(*screen->addedDishesList()), (Names{"M002", "M004"}));
    showGroup("特色菜推荐");
    auto cell = cellOf("M002");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->selectBtn()->isSelected());
    EXPECT_FALSE(uitest::present(cellOf("M001"), "cellOf(\"M001\")").selectBtn()->isSelected());

    // The tick belongs to the dish and not to the group it was tapped in, so a second tap from
    // here takes one off both badges: 1 to 0 and 2 to 1.
    tapDish("特色菜推荐", "M002"); // untick from the other group
    EXPECT_EQ(special->addedCount(), 0);
    EXPECT_EQ(hot->addedCount(), 1);
    EXPECT_EQ(dish("M002")->num(), 0u);
    EXPECT_FALSE(uitest::present(cellOf("M002"), "cellOf(\"M002\")").selectBtn()->isSelected());
    EXPECT_EQ(ids(*screen->addedDishesList()), (Names{"M004"}));
}

TEST_F(MCSelectDishVCTest, SoldOutDishesCannotBeTickedWhenSellingOut) {
    serveBackOfficeMenu();
    openSelection("9", std::nullopt);
    showGroup("热菜");
    auto soldOut = cellOf("M009");
    ASSERT_TRUE(soldOut);
    EXPECT_FALSE(soldOut->soldOutLabel()->isHidden());
    EXPECT_EQ(soldOut->soldOutLabel()->textValue(), "已沽清");
    EXPECT_TRUE(soldOut->selectBtn()->isHidden());
    // The tap is made in spite of the hidden button, to show that the tick itself is refused and
    // not merely left undrawn.
    tapDish("热菜", "M009");
    EXPECT_FALSE(dish("M009")->isSelect);
    EXPECT_TRUE(screen->addedDishesList()->empty());

    auto onSale = cellOf("M001");
    EXPECT_TRUE(onSale->soldOutLabel()->isHidden());
    EXPECT_FALSE(onSale->selectBtn()->isHidden());

    // Other modes tick sold-out dishes like any other.
    nav->popToRootViewControllerAnimated(false);
    openSelection("2", std::nullopt);
    showGroup("热菜");
    // The menu and the dish are the same as before and only the type has changed, so the label
    // depends on the mode as well as on the dish being sold out.
    EXPECT_TRUE(uitest::present(cellOf("M009"), "cellOf(\"M009\")").soldOutLabel()->isHidden());
    tapDish("热菜", "M009");
    EXPECT_EQ(ids(*screen->addedDishesList()), Names{"M009"});
}

TEST_F(MCSelectDishVCTest, TicksMadeInTheSearchShowInTheGrid) {
    serveBackOfficeMenu();
    openSelection("2", std::nullopt);
    showGroup("凉菜");
    // Held across the search, so that the check after the tap looks at this very cell while the
    // search is still on top, before any return to the grid could refresh it.
    auto tile = cellOf("M014");
    ASSERT_TRUE(tile);
    screen->toDishSearch();
    testenv::advance(1);
    auto search = std::dynamic_pointer_cast<MCMerchantDishSearchVC>(nav->topViewController());
    ASSERT_TRUE(search);
    uitest::typeText(*search->searchField(), "黄瓜");
    search->tableView()->layoutIfNeeded();
    // The row is picked by position next, so the filter must have left M014 alone in the list.
    ASSERT_EQ(ids(search->dataSource()), Names{"M014"});
    auto row = search->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(row);
    uitest::tap(*row);
    EXPECT_TRUE(tile->selectBtn()->isSelected()); // the tile follows the count at once

    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    EXPECT_EQ(ids(*screen->addedDishesList()), Names{"M014"});
    EXPECT_EQ(group("凉菜")->addedCount(), 1);
    EXPECT_TRUE(uitest::present(cellOf("M014"), "cellOf(\"M014\")").selectBtn()->isSelected());
}

TEST_F(MCSelectDishVCTest, GoingOnWithNothingTickedStaysWithTheMessage) {
    serveBackOfficeMenu();
    openSelection("1", "G03");
    uitest::tap(*screen->shoppingCarBar()->confirmBtn());
    testenv::advance(0.5);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(uitest::lastHudText(), "您还没有选任何菜哦！");
    // The text was read at 0.5 s, within the message's 1.5 s. By now 3.5 s have passed, so the
    // message has run its course before its duration is read.
    testenv::advance(3);
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 1.5);

    // With a tick the review opens with the same list.
    tapDish("热菜", "M005");
    auto review = openReview();
    ASSERT_TRUE(review);
    // Compares the pointers: the review works on the selection's own list, not on a copy with
    // equal contents.
    EXPECT_EQ(review->addedDishes().get(), screen->addedDishesList().get());
}

// In every batch mode the bar shows only its wide "选好了": the cart's
// total, button and count, which have no room there, show nothing.
TEST_F(MCSelectDishVCTest, TheBatchBarShowsOnlyItsConfirmButton) {
    for (const char* fromType : {"1", "2", "9"}) {
        SCOPED_TRACE(fromType);
        serveBackOfficeMenu();
        openSelection(fromType, "G03");
        tapDish("热菜", "M005");
        MCMerchantShoppingCarBar& bar = *screen->shoppingCarBar();
        window->layoutIfNeeded();
        // The label must hold text, or drawing no pixels would prove nothing about its being kept
        // out of sight.
        ASSERT_FALSE(bar.amountLabel()->text().value_or("").empty());
        EXPECT_EQ(uitest::pixelsDrawnBy(window, *bar.amountLabel()), 0);
        EXPECT_EQ(uitest::pixelsDrawnBy(window, *bar.btnWrapperView()), 0);
        EXPECT_GT(uitest::pixelsDrawnBy(window, *bar.confirmBtn()), 0) << "the picture shows the bar's button";
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
    }
}

TEST_F(MCSelectDishVCTest, ALoadThatFailedLoadsAgainFromThePlaceholder) {
    // The refusal is good for one request only, so the reload below gets a menu without the
    // override being cleared.
    sim->overridePath(kMenuPath, {{"returnCode", "99"}, {"times", 1}});
    openSelection("2", std::nullopt);
    EXPECT_EQ(screen->loadHud()->status(), 5);
    EXPECT_TRUE(screen->topScrollBar()->isHidden());
    EXPECT_TRUE(screen->menuCollectionView()->isHidden());
    EXPECT_TRUE(screen->shoppingCarBar()->isHidden());

    ASSERT_TRUE(screen->loadHud()->reloadBtn());
    uitest::tap(*screen->loadHud()->reloadBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    // One request from opening the screen and one from the reload button.
    EXPECT_EQ(sim->requestsTo(kMenuPath).size(), 2u);
    EXPECT_EQ(screen->loadHud()->status(), 1);
    EXPECT_FALSE(screen->menuCollectionView()->isHidden());
    ASSERT_FALSE(screen->groups().empty());
    EXPECT_EQ(screen->selectedDishGroup(), screen->groups().front().get());
}

// The selection left while its menu loads: the answer still takes the HUD
// down and shows nothing on a screen that has gone.
TEST_F(MCSelectDishVCTest, ALoadAnsweredAfterTheSelectionHasGoneEndsItsHud) {
    struct Case {
        const char* what;
        Json held;
    };
    const std::vector<Case> cases = {
        {"loaded", gone_screen::held({{"json", backOfficeMenuReply()}})},
        {"refused", gone_screen::held({{"returnCode", "99"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The HUD log outlives a round, so it is emptied to let the check at the end see this
        // round's HUD alone.
        ProgressHud::resetLogForTesting();
        sim->overridePath(kMenuPath, c.held);
        // Pushed by hand because the screen must be left while its request is still waiting,
        // whereas the other tests find the load finished once openSelection returns.
        screen = std::make_shared<MCSelectDishVC>();
        screen->setFromType("2");
        nav->pushViewController(screen, false);
        testenv::runUntilIdle();
        // The request has to reach the server before the screen is left, otherwise there would be
        // no held answer to release afterwards.
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kMenuPath).size() == 1; }));
        ASSERT_TRUE(gone_screen::leave(*nav, screen)) << "the selection has gone";

        sim->release();
        settle();
        gone_screen::expectLoadHudEnded("加载中，请稍候...", std::nullopt);
        sim->clearOverride(kMenuPath);
        // The wait above looks for exactly one request, so those of this round must not be counted
        // in the next.
        sim->clearRequests();
    }
}

TEST_F(MCSelectDishVCTest, SwipesStepThroughTheGroupsAndStopAtTheEnds) {
    serveBackOfficeMenu();
    openSelection("2", std::nullopt);
    const auto n = screen->groups().size();
    // Index 1 is read below, and n - 2 is unsigned and would wrap round with fewer than two
    // groups.
    ASSERT_GE(n, 2u);
    auto shown = [&] { return screen->topScrollBar()->selectedIndex(); };
    screen->doSwipe(*screen->rightSwipe());
    EXPECT_EQ(shown(), 0u);
    screen->doSwipe(*screen->leftSwipe());
    EXPECT_EQ(shown(), 1u);
    EXPECT_EQ(screen->selectedDishGroup(), screen->groups()[1].get());
    // Jumps to the last group, where a left swipe must stay at n - 1 and a right swipe goes back
    // to n - 2.
    screen->topScrollBar()->setSelectedIndex(n - 1);
    screen->doSwipe(*screen->leftSwipe());
    EXPECT_EQ(shown(), n - 1);
    screen->doSwipe(*screen->rightSwipe());
    EXPECT_EQ(shown(), n - 2);
}

TEST_F(MCSelectDishVCTest, TheGroupDropDownPicksAGroupAndTheDimmedAreaClosesIt) {
    serveBackOfficeMenu();
    openSelection("2", std::nullopt);
    auto extend = screen->topScrollBar()->extendBtn();
    ASSERT_TRUE(extend);
    auto chooserView = screen->groupChooser()->view();

    uitest::tap(*extend);
    testenv::advance(1);
    EXPECT_EQ(chooserView->superview(), screen->wrapperView().get());
    EXPECT_TRUE(uitest::isShown(*screen->wrapperView()));
    EXPECT_EQ(screen->wrapperView()->frame().origin.y, CGRectGetMaxY(screen->topScrollBar()->frame()));
    auto* grid = screen->groupChooser()->collectionView();
    // Laid out first so that the grid has a cell to return for item 2.
    grid->layoutIfNeeded();
    auto tag = grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 0));
    ASSERT_TRUE(tag);
    uitest::tap(*tag);
    testenv::advance(1);
    EXPECT_EQ(screen->selectedDishGroup(), screen->groups()[2].get());
    EXPECT_EQ(screen->topScrollBar()->selectedIndex(), 2u);
    // Being closed shows in the chooser's view no longer sitting in the wrapper, the reverse of
    // the check made after opening.
    EXPECT_NE(chooserView->superview(), screen->wrapperView().get());
    EXPECT_FALSE(extend->isSelected());

    // Opened again, it marks the group shown; a tap on the dimmed area closes it.
    uitest::tap(*extend);
    testenv::advance(1);
    EXPECT_EQ(screen->groupChooser()->selectedItem, 2u);
    const CGRect area = screen->wrapperView()->bounds();
    // Centred and 5 points above the bottom edge, to land on the dimmed part and not on a tag.
    // Closing this way must leave the third group selected.
    uitest::tapAt(*screen->wrapperView(), CGPointMake(area.size.width / 2, area.size.height - 5));
    testenv::advance(1);
    EXPECT_NE(chooserView->superview(), screen->wrapperView().get());
    EXPECT_FALSE(extend->isSelected());
    EXPECT_EQ(screen->selectedDishGroup(), screen->groups()[2].get());
}

} // namespace
