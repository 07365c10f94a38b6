// The menu screen against the simulator's demo menu: titles by mode, the
// placeholder states, set-meal mode, pre-filled set meals, group changes by
// swipe and jump grid, and the dimmed wrapper.

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/ordering/MCMerchantDishSearchVC.h"
#include "Classes/ordering/MCMerchantMenuCell.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <map>
#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"

#include <gtest/gtest.h>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

DishPtr merchantMenuVCDishFrom(const Json& json) { return MCMerchantMenuDish::kt_instanceWithDictionary(json); }

// Builds a successful reply around the given groups and dishes. A group refers to its dishes by a
// comma-separated string of ids, so an id used there needs a record in the second argument. The
// separate sold-out list stays empty, which leaves a dish's own isSoldOut as the one mark in these
// replies.
Json menuReply(Json groups, Json dishes) {
    return {{"returnCode", "00"}, {"returnMsg", "成功"}, {"groupInfo", std::move(groups)}, {"allDishJa", std::move(dishes)},
            {"soldOutDishes", Json::array()}};
}

// Adds a single check to the shared ordering fixture, which supplies the simulator, the navigation
// stack and the opened menu.
class MCMerchantMenuVCTest : public OrderingScreensTest {
protected:
    // True when the group bar, the grid and the cart bar are all visible. Its negation would
    // already hold with one of them hidden, so the placeholder test checks the three separately.
    bool contentShown() const {
        return !menu->topScrollBar()->isHidden() && !menu->menuCollectionView()->isHidden() &&
               !menu->shoppingCarBar()->isHidden();
    }
};

TEST_F(MCMerchantMenuVCTest, TitleFollowsTheMode) {
    // An absent desk number means no desk record is set at all, while an empty string sets a
    // record without a usable number; the two take different paths to the same title.
    struct Case {
        const char* name;
        std::optional<std::string> type;
        std::optional<std::string> deskNumber; // nullopt: no desk record
        bool order;
        const char* title;
    };
    // The cases fix the precedence: set-meal mode wins over a desk, and a desk record with an
    // empty number gives way to the running order and reads as adding dishes.
    const std::vector<Case> cases = {
        {"desk 12", std::nullopt, "12", false, "12 点菜"},
        {"added dishes without desk", std::nullopt, std::nullopt, true, "加菜"},
        {"desk record without a number", std::nullopt, "", true, "加菜"},
        {"set meal, even with a desk", "setmeal", "12", false, "请选择菜品"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openMenu([&](MCMerchantMenuVC& m) {
            m.setType(c.type);
            if (c.deskNumber) {
                auto desk = std::make_shared<MCSimpleMerchantInfo>();
                desk->deskNumber = c.deskNumber;
                m.setMerhantInfo(desk);
            }
            if (c.order) m.setOrderInfo(std::make_shared<MCOrderInfo>());
        });
        EXPECT_EQ(menu->title(), std::optional<std::string>(c.title));
        // The cart bar receives the mode as well, including its absence.
        EXPECT_EQ(menu->shoppingCarBar()->type, c.type);
        // Returns to the root and drains pending work, so the next case opens a new menu and does
        // not stack on this one.
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

// Passes the order through the interface instead of the menu's own setter, and expects the same
// title and the same order object on the cart bar.
TEST_F(MCMerchantMenuVCTest, OrderScreensHandTheRunningOrderOver) {
    auto order = std::make_shared<MCOrderInfo>();
    order->orderId = "201612140002";
    openMenu([&](MCMerchantMenuVC& m) {
        auto* input = dynamic_cast<MCOrderScreenInput*>(&m);
        // A failure here leaves the setup lambda, not the test; the menu would then open without
        // an order and the checks below would fail as well.
        ASSERT_TRUE(input) << "the order list and detail reach the menu through MCOrderScreenInput";
        input->setOrderInfo(order);
    });
    EXPECT_EQ(menu->title(), std::optional<std::string>("加菜"));
    EXPECT_EQ(menu->shoppingCarBar()->orderInfo, order);
}

// Opens the menu against the unmodified demo data and checks the groups, the initial selection and
// the dish marks together.
TEST_F(MCMerchantMenuVCTest, LoadsTheDemoMenuAndShowsTheFirstGroup) {
    openMenu();
    EXPECT_TRUE(contentShown());
    // Status 1 goes with visible content; the placeholder test below meets 4 and 5 instead.
    EXPECT_EQ(menu->loadHud()->status(), 1);
    // The store's one menu, as its back office keeps it.
    EXPECT_EQ(groupNames(),
              (std::vector<std::string>{"特色菜推荐", "热菜", "凉菜", "汤品饮品", "精选套餐", "主食", "餐位", "餐具"}));
    // Stops the test when no group is selected, since the next lines read through the pointer.
    ASSERT_TRUE(menu->selectedDishGroup());
    EXPECT_EQ(menu->selectedDishGroup()->dishGroupName, std::optional<std::string>("特色菜推荐"));
    // The grid counts in a signed type and the list in an unsigned one, hence the cast. The grid
    // shows the selected group alone, not the whole menu.
    EXPECT_EQ(menu->menuCollectionView()->numberOfItemsInSection(0),
              static_cast<NSInteger>(menu->selectedDishGroup()->dishes()->size()));
    EXPECT_EQ(menu->groupChooseVC()->dataSource().size(), 8u);
    EXPECT_TRUE(hudShown("加载中，请稍候..."));
    // Sold-out dishes come from the server with their mark.
    ASSERT_TRUE(menuDish("M009"));
    // The mark is an optional string, not a flag, so it is compared with "1".
    EXPECT_EQ(menuDish("M009")->isSoldOut, std::optional<std::string>("1"));
    // Dishes off sale are not on the menu.
    EXPECT_FALSE(menuDish("M011"));
}

TEST_F(MCMerchantMenuVCTest, FailedOrEmptyMenuShowsThePlaceholderAndRetryLoadsAgain) {
    // Status 5 stands for a load that failed and 4 for one that succeeded but left nothing to
    // show.
    struct Case {
        const char* name;
        Json override;
        std::optional<std::string> type;
        int status;
    };
    // The last case does hold a dish, but set-meal mode drops its one group, so the screen ends up
    // as empty as with no groups at all.
    const std::vector<Case> cases = {
        {"server failure", {{"returnCode", "99"}}, std::nullopt, 5},
        {"cut connection", {{"status", 500}, {"body", "x"}}, std::nullopt, 5},
        {"no groups", {{"json", menuReply(Json::array(), Json::array())}}, std::nullopt, 4},
        {"set meals only, in set-meal mode",
         {{"json", menuReply(Json::array({{{"id", "G9"}, {"dishGroupName", "精选套餐"}, {"dishIds", "D016"}}}),
                             Json::array({{{"dishId", "D016"}, {"dishName", "双人套餐"}, {"dishPrice", 12800}, {"dishType", 1}}}))}},
         "setmeal", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The override has to be in place before the menu opens, because opening it sends the
        // request.
        sim->overridePath(kMenuPath, c.override);
        openMenu([&](MCMerchantMenuVC& m) { m.setType(c.type); });
        EXPECT_TRUE(menu->topScrollBar()->isHidden());
        EXPECT_TRUE(menu->menuCollectionView()->isHidden());
        EXPECT_TRUE(menu->shoppingCarBar()->isHidden());
        EXPECT_EQ(menu->loadHud()->status(), c.status);
        if (c.status == 4) {
            EXPECT_EQ(menu->loadHud()->textLabel()->text(), std::optional<std::string>("商家好像忘记上菜了呢"));
        }
        // The retry button loads again; now the demo menu answers.
        sim->clearOverride(kMenuPath);
        // The failed load has already sent a request to this path. Taking the count before the
        // press lets the wait look for a new one and not be satisfied by the old.
        const auto before = sim->requestsTo(kMenuPath).size();
        menu->loadHud()->reloadBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        ASSERT_TRUE(waitForMenu(before));
        EXPECT_TRUE(contentShown());
        EXPECT_EQ(menu->loadHud()->status(), 1);
        // Pops the menu before the next case installs its own override and opens another one.
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

// The demo store's own menu holds its set meals in "精选套餐", as a real
// store's does: choosing the members of a set meal never offers a set meal.
TEST_F(MCMerchantMenuVCTest, SetMealModeOnTheStoresMenuOffersNoSetMeal) {
    openMenu([](MCMerchantMenuVC& m) { m.setType(std::string("setmeal")); });
    // The demo groups without 精选套餐; the other seven keep their order.
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"特色菜推荐", "热菜", "凉菜", "汤品饮品", "主食", "餐位", "餐具"}));
    // A missing list becomes an empty one, and the check for emptiness is needed because the loop
    // after it would pass without looking at a single dish.
    const auto all = menu->allDishes().value_or(MCMerchantMenuDishArray{});
    EXPECT_FALSE(all.empty());
    // Set meals carry type 1 in the records used here and ordinary dishes 0. A failure names the
    // dish, or "?" when it has no id.
    for (const auto& d : all) EXPECT_EQ(d->dishType, 0) << d->dishId.value_or("?");
    EXPECT_FALSE(menuDish("M036"));
    EXPECT_FALSE(menuDish("M037"));
}

TEST_F(MCMerchantMenuVCTest, SetMealModeLeavesOutTheFeaturedSetMealsAndShowsSoldOutDishesAsAny) {
    // D002 is listed in both groups on purpose: it shows what happens to an ordinary dish that the
    // dropped group shares with a remaining one.
    const Json groups = Json::array({
        {{"id", "G1"}, {"dishGroupName", "精选套餐"}, {"dishIds", "D016,D002"}},
        {{"id", "G2"}, {"dishGroupName", "闽南小吃"}, {"dishIds", "D002,D017"}},
    });
    const Json dishes = Json::array({
        {{"dishId", "D016"}, {"dishName", "双人套餐"}, {"dishPrice", 12800}, {"dishType", 1}},
        {{"dishId", "D002"}, {"dishName", "海蛎煎"}, {"dishPrice", 2800}},
        {{"dishId", "D017"}, {"dishName", "酸辣土豆丝"}, {"dishPrice", 1400}, {"isSoldOut", "1"}},
    });
    sim->overridePath(kMenuPath, {{"json", menuReply(groups, dishes)}});
    openMenu([](MCMerchantMenuVC& m) { m.setType(std::string("setmeal")); });
    EXPECT_EQ(groupNames(), std::vector<std::string>{"闽南小吃"});
    // The jump grid has to leave out the same group as the bar, or its positions would no longer
    // match the menu's groups.
    EXPECT_EQ(menu->groupChooseVC()->dataSource().size(), 1u);
    // Every dish the featured group lists is gone from the dishes the search gets.
    std::vector<std::string> ids;
    const auto all = menu->allDishes().value_or(MCMerchantMenuDishArray{});
    for (const auto& d : all) ids.push_back(d->dishId.value_or("?"));
    // D016 and D002 both go because 精选套餐 lists them, even though D002 is no set meal and 闽南小吃
    // lists it too.
    EXPECT_EQ(ids, std::vector<std::string>{"D017"});
    // The sold-out dish of the remaining group has no sold-out look and can be picked.
    menu->menuCollectionView()->layoutIfNeeded();
    // Item 1, not 0: D002 is gone from the list for the search but keeps its place in its
    // remaining group, so D017 is still second there.
    auto cell = std::dynamic_pointer_cast<MCMerchantMenuCell>(
        menu->menuCollectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->dish()->dishId, std::optional<std::string>("D017"));
    EXPECT_TRUE(cell->notShowSoldOut);
    EXPECT_FALSE(uitest::isShown(*cell->soldOutFlagLabel()));
    // The pick goes through a real tap, so it also shows that the sold-out mark in the record does
    // not block the cart in this mode.
    uitest::tap(*cell);
    testenv::advance(0.5);
    ASSERT_EQ(menu->addedDishes()->size(), 1u);
    EXPECT_EQ(menu->addedDishes()->front()->dishId, std::optional<std::string>("D017"));
}

// Each member of an edited set meal is a cart line of its own, in the set
// meal's order, with its own count, combination and side dishes; the menu's
// record counts the portions of its lines.
TEST_F(MCMerchantMenuVCTest, EditedSetMealPrefillsOneLinePerMemberWithItsOwnCountsSideDishesAndCombination) {
    // Builds one member as an edited set meal holds it. The chosen side dish goes into
    // subDishList, with its own count and the id of its parent, whereas the menu's records and the
    // cart lines keep theirs in auxiliary.
    auto member = [](const char* id, int num, const char* combo, std::optional<std::pair<const char*, int>> side) {
        auto d = merchantMenuVCDishFrom({{"dishId", id}, {"dishName", "x"}});
        d->setNum(static_cast<NSUInteger>(num));
        d->attrCombo = combo;
        if (side) {
            auto s = merchantMenuVCDishFrom({{"dishId", side->first}, {"parentDishId", id}});
            s->setNum(static_cast<NSUInteger>(side->second));
            d->subDishList = MCMerchantMenuDishArray{s};
        }
        return d;
    };
    // M019 is listed twice; M002 carries a combination.
    const MCMerchantMenuDishArray members = {member("M019", 1, "", std::make_pair("A005", 3)),
                                             member("M019", 2, "", std::make_pair("A004", 1)),
                                             member("M002", 1, "整只", std::nullopt)};
    int changes = 0;
    // Registered before the menu opens, so changes made while prefilling are counted too. The
    // handler refers to a local variable and is therefore removed again before the test goes on.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        kMCMerchantShoppingBarAddedDishesChange, nullptr, [&](const NSNotification&) { ++changes; });
    openMenu([&](MCMerchantMenuVC& m) {
        m.setType(std::string("setmeal"));
        m.setModifyDishes(members);
    });
    NSNotificationCenter::defaultCenter().removeObserver(token);
    // Three lines are filled in, but listeners hear of it once, not once per line.
    EXPECT_EQ(changes, 1);
    auto m019 = menuDish("M019");
    auto m002 = menuDish("M002");
    // Both records are read through below, so a missing one has to end the test here.
    ASSERT_TRUE(m019 && m002);
    const auto& cart = *menu->addedDishes();
    ASSERT_EQ(cart.size(), 3u) << "one cart line per entry";
    // Turns a line's side dishes into id and count, which makes the comparison independent of
    // their order. Those with a count of 0 stay in, so the map also shows that the line carries
    // the full offer.
    const auto sides = [](const MCMerchantMenuDish& line) {
        std::map<std::string, NSUInteger> out;
        for (const auto& s : line.auxiliary.value_or(MCMerchantMenuDishArray{})) out[*s->dishId] = s->num();
        return out;
    };
    EXPECT_EQ(cart[0]->dishId, std::optional<std::string>("M019"));
    EXPECT_EQ(cart[0]->num(), 1u);
    // The member named A005 alone; A004 comes from the menu's record with a count of 0.
    EXPECT_EQ(sides(*cart[0]), (std::map<std::string, NSUInteger>{{"A004", 0}, {"A005", 3}}));
    EXPECT_EQ(cart[1]->dishId, std::optional<std::string>("M019"));
    EXPECT_EQ(cart[1]->num(), 2u);
    // The second M019 line has the opposite counts, which would not be possible if both lines
    // shared their side dish records.
    EXPECT_EQ(sides(*cart[1]), (std::map<std::string, NSUInteger>{{"A004", 1}, {"A005", 0}}));
    EXPECT_EQ(cart[2]->dishId, std::optional<std::string>("M002"));
    EXPECT_EQ(cart[2]->attrCombo, std::optional<std::string>("整只"));
    // Changing a line must not alter the record the menu shows, so neither record may itself be in
    // the cart.
    for (const auto& line : cart) EXPECT_TRUE(line != m019 && line != m002) << "lines are the menu records' copies";
    // The two M019 lines add up to 1 + 2.
    EXPECT_EQ(m019->num(), 3u) << "the menu counts the portions of both lines";
    EXPECT_EQ(sides(*m019), (std::map<std::string, NSUInteger>{{"A004", 0}, {"A005", 0}})) << "the menu's offer untouched";
    EXPECT_EQ(m002->num(), 1u);
    // The badge counts portions over all lines, 1 + 2 + 1; the four side dish portions are left
    // out.
    EXPECT_EQ(menu->shoppingCarBar()->badgeLabel()->text(), std::optional<std::string>("4"));
}

TEST_F(MCMerchantMenuVCTest, SwipesChangeGroupsButNotPastTheEnds) {
    openMenu();
    // An index, not a count. The last two steps need at least two groups, which the demo menu has.
    const auto last = menu->dishGroups().size() - 1;
    struct Step {
        std::uint64_t from;
        bool leftward;
        std::uint64_t to;
    };
    // A swipe to the left goes on to the next group and one to the right goes back. At either end
    // the index stays put instead of wrapping round or running out of range.
    const std::vector<Step> steps = {{0, false, 0}, {0, true, 1}, {1, false, 0}, {last, true, last}, {last, false, last - 1}};
    auto* grid = menu->menuCollectionView();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + (s.leftward ? " left" : " right"));
        // Each step sets its own starting group, so a step that fails does not shift the ones
        // after it.
        menu->topScrollBar()->setSelectedIndex(s.from);
        // A scroll view's bounds move with its content offset, so the vertical origin is added to
        // hit the middle of the visible part.
        const CGRect b = grid->bounds();
        const double y = b.origin.y + b.size.height / 2;
        const CGPoint a = CGPointMake(b.size.width * 0.8, y), z = CGPointMake(b.size.width * 0.2, y);
        // Runs between 80 and 20 percent of the width, starting from the right for a leftward
        // swipe and from the left otherwise.
        uitest::pan(*grid, s.leftward ? a : z, s.leftward ? z : a, 0.15, 6);
        testenv::advance(0.3);
        EXPECT_EQ(menu->topScrollBar()->selectedIndex(), s.to);
        // The bar and the menu each hold a selection of their own; both have to follow the swipe.
        EXPECT_EQ(menu->selectedDishGroup(), menu->dishGroups()[s.to].get());
    }
}

// Opens the jump grid by its arrow and picks a tag, then checks that the popup is gone and the
// menu has moved to that group.
TEST_F(MCMerchantMenuVCTest, JumpGridChoiceClosesItAndShowsTheGroup) {
    openMenu();
    auto extend = menu->topScrollBar()->extendBtn();
    uitest::tap(*extend);
    testenv::advance(0.6);
    auto grid = menu->groupChooseVC();
    ASSERT_TRUE(grid->isViewLoaded());
    // The popup counts as open when its view sits inside the wrapper, and as closed when it no
    // longer does; the checks after the choice rely on this.
    EXPECT_EQ(grid->view()->superview(), menu->wrapperView().get());
    EXPECT_FALSE(menu->wrapperView()->isHidden());
    // The wrapper starts under the group bar.
    EXPECT_EQ(menu->wrapperView()->frame().origin.y, CGRectGetMaxY(menu->topScrollBar()->frame()));
    // Forces the layout so that the tag asked for next has a cell.
    grid->collectionView()->layoutIfNeeded();
    auto tag = grid->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 0));
    ASSERT_TRUE(tag);
    uitest::tap(*tag);
    testenv::advance(0.6);
    EXPECT_FALSE(extend->isSelected()) << "the arrow turns back";
    EXPECT_NE(grid->view()->superview(), menu->wrapperView().get());
    // Tags and groups share their positions, so tag 2 leads to the third group, 凉菜.
    EXPECT_EQ(menu->selectedDishGroup(), menu->dishGroups()[2].get());
}

// Tries both popups that share the wrapper, the attribute sheet and then the jump grid, since a
// tap has to be told apart by where it lands.
TEST_F(MCMerchantMenuVCTest, WrapperClosesOnATapOutsideThePopupOnly) {
    openMenu();
    tapDish("特色菜推荐", "M002"); // attribute groups, no side dishes: the sheet
    ASSERT_TRUE(menu->actionHandler()->attrComboViewIsShow());
    auto sheet = menu->actionHandler()->dishAttrComboVC();
    uitest::tap(*sheet->view());
    testenv::advance(0.6);
    EXPECT_TRUE(menu->actionHandler()->attrComboViewIsShow()) << "a tap on the sheet keeps it";
    // A point close to the wrapper's top left corner, clear of the sheet.
    uitest::tapAt(*menu->wrapperView(), CGPointMake(10, 10));
    testenv::advance(0.6);
    EXPECT_FALSE(menu->actionHandler()->attrComboViewIsShow());

    // The jump grid the same way: its tags' background keeps it, the dimmed rest closes it.
    uitest::tap(*menu->topScrollBar()->extendBtn());
    testenv::advance(0.6);
    auto grid = menu->groupChooseVC();
    const CGRect wrapper = menu->wrapperView()->bounds();
    // Five points above the wrapper's bottom edge, below the tags, so the tap meets the dimmed
    // area.
    uitest::tapAt(*menu->wrapperView(), CGPointMake(wrapper.size.width / 2, wrapper.size.height - 5));
    testenv::advance(0.6);
    EXPECT_FALSE(menu->topScrollBar()->extendBtn()->isSelected());
    EXPECT_NE(grid->view()->superview(), menu->wrapperView().get());
}

// Puts a dish in the cart first, so that the comparison is not between two empty carts, and sets
// an order to see it passed on.
TEST_F(MCMerchantMenuVCTest, SearchGetsTheSameCartAndDishes) {
    openMenu([](MCMerchantMenuVC& m) { m.setOrderInfo(std::make_shared<MCOrderInfo>()); });
    tapDish("热菜", "M004");
    menu->toDishSearch();
    testenv::advance(0.6);
    auto search = top<MCMerchantDishSearchVC>();
    // Guards the reads below in case another screen is on top.
    ASSERT_TRUE(search);
    EXPECT_EQ(search->addedDishes(), menu->addedDishes());
    // The dish lists are compared by length, the cart and the order directly.
    EXPECT_EQ(search->allDishes()->size(), menu->allDishes()->size());
    EXPECT_EQ(search->orderInfo, menu->orderInfo());
}

} // namespace
