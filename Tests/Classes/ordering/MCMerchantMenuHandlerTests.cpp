// The ordering handler over a host screen with a cart: what a tap does for
// every kind of dish and mode, how lines handed back by the choosers merge
// into the cart, and the attribute sheet's showing and hiding on the clock.

#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

DishPtr merchantMenuHandlerDishFrom(const std::string& json) { return MCMerchantMenuDish::kt_instanceWithDictionary(Json::parse(json)); }

// With neither side dishes nor attributes there is nothing to ask, so a tap can put this dish
// straight into the cart.
const char* kPlain = R"({"dishId": "D1", "dishName": "卤肉饭", "dishPrice": 1200})";
const char* kSoldOut = R"({"dishId": "D2", "dishName": "沙茶面", "dishPrice": 1500, "isSoldOut": "1"})";
// The auxiliary entry is what makes a tap open the side-dish chooser; tests set the portions of
// this single entry to tell lines apart.
const char* kSides = R"({"dishId": "D3", "dishName": "面线糊", "dishPrice": 800,
    "auxiliary": [{"dishId": "A1", "dishName": "加卤蛋", "dishPrice": 300}]})";
// The option names double as the combination strings that the tests pass to chooseCombo.
const char* kAttrs = R"({"dishId": "D4", "dishName": "烧仙草", "dishPrice": 900,
    "propsList": [{"name": "规格", "list": [{"optionName": "大份", "isAvailable": false},
                                            {"optionName": "小份", "isAvailable": false}]}],
    "priceProps": [{"options": "大份", "price": 1100}, {"options": "小份", "price": 900}]})";

// Plays the screen that the handler works for. The handler reaches cart, menu, mode and wrapper
// through the overrides, and tests change its surroundings by setting the fields, such as hasCart
// or offersWrapper.
class HostVC : public MCBaseVC, public MCMerchantMenuHandlerActionSupport {
public:
    // Hands out the address of the host's own cart, so the handler's changes show up in it
    // directly; null means there is no cart.
    MCMerchantMenuDishArray* addedDishes() override { return hasCart ? &cart : nullptr; }
    UIView::Ptr wrapperViewForAttrPop() override {
        if (!offersWrapper) return nullptr;
        if (!wrapper) {
            wrapper = std::make_shared<UIView>();
            wrapper->setHidden(true);
        }
        // Fitted and attached on every request, not just the first, because the wrapper is removed
        // from the host's view each time the sheet has finished closing.
        wrapper->setFrame(view()->bounds());
        if (!wrapper->superview()) view()->addSubview(wrapper);
        return wrapper;
    }
    // The array is a copy but its entries are shared pointers, so a count raised through it lands
    // on the same dish object the test holds.
    std::optional<MCMerchantMenuDishArray> allDishes() override { return menu; }
    bool hasShoppingCarBar() const override { return true; }
    std::optional<std::string> fromType() const override { return mode; }

    bool hasCart = true;
    bool offersWrapper = true;
    MCMerchantMenuDishArray cart;
    MCMerchantMenuDishArray menu;
    std::optional<std::string> mode;
    UIView::Ptr wrapper;
};

// The host sits in a navigation controller so that a pushed chooser can be seen as the top
// controller. Cart changes are judged by the lines, by the menu dish's count and by how many
// change notifications were posted.
class MCMerchantMenuHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_shared<HostVC>();
        nav = std::make_shared<UINavigationController>(host);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // Lays out the host's view before a sheet can open, since the wrapper takes its size from
        // that view's bounds.
        host->view()->layoutIfNeeded();
        handler = MCMerchantMenuHandler::initWithActionVC(host);
        // Reset here as well as in the declaration, because the decision table runs SetUp again on
        // the same fixture object for each further case.
        notifications = 0;
        token = NSNotificationCenter::defaultCenter().addObserverForName(
            kMCMerchantShoppingBarAddedDishesChange, nullptr, [this](const NSNotification& n) {
                EXPECT_EQ(n.object, nullptr);
                ++notifications;
            });
    }
    // The observer's block holds this fixture's address, so it is removed first; after that the
    // screen is taken down and the remaining queued work runs out.
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(token);
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
    // Also lists the dish in the host's menu. When a chooser hands back a separate line, this
    // dish's num() serves as the total over its lines.
    DishPtr menuDish(const char* json) {
        auto dish = merchantMenuHandlerDishFrom(json);
        host->menu.push_back(dish);
        return dish;
    }
    // What the attribute sheet hands back for a chosen combination.
    void chooseCombo(const DishPtr& dish, const std::string& combo) {
        auto& chooser = handler->dishAttrComboVC();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // carry on with its next statement.
        ASSERT_TRUE(chooser->finishChooseAction);
        chooser->finishChooseAction(*chooser, nullptr, dish->createInstanceWithAttrCombo(combo));
    }

    std::shared_ptr<HostVC> host;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCMerchantMenuHandler> handler;
    NSNotificationCenter::Token token;
    int notifications = 0;
};

// With type "0" a tap orders: it adds one portion and notifies, opens a chooser, or is refused
// when sold out, except in the "setmeal" mode. With type "1" isSelect decides: true adds a
// portion, false clears the count and drops the line. That path ignores sold-out and side dishes
// and posts no notification. Selecting a line held at 1 gives 2 in the same line, and deselecting
// at 0 stays at 0.
TEST_F(MCMerchantMenuHandlerTest, TapDecisionTable) {
    enum class Opens { Nothing, SideDishChooser, AttrSheet };
    struct Case {
        const char* what;
        const char* dish;
        std::optional<std::string> mode;
        std::string type;
        bool isSelect;
        NSUInteger numBefore;
        bool inCartBefore;
        NSUInteger numAfter;
        std::size_t cartAfter;
        int notes;
        Opens opens;
    };
    const std::vector<Case> cases = {
        {"plain tap", kPlain, std::nullopt, "0", false, 0, false, 1, 1, 1, Opens::Nothing},
        {"plain tap, already a line", kPlain, std::nullopt, "0", false, 1, true, 2, 1, 1, Opens::Nothing},
        {"sold out on the menu", kSoldOut, std::nullopt, "0", false, 0, false, 0, 0, 0, Opens::Nothing},
        {"sold out, ordering mode", kSoldOut, std::string("2"), "0", false, 0, false, 0, 0, 0, Opens::Nothing},
        {"sold out, set-meal members", kSoldOut, std::string("setmeal"), "0", false, 0, false, 1, 1, 1, Opens::Nothing},
        {"side dishes", kSides, std::nullopt, "0", false, 0, false, 0, 0, 0, Opens::SideDishChooser},
        {"attributes", kAttrs, std::nullopt, "0", false, 0, false, 0, 0, 0, Opens::AttrSheet},
        {"batch select", kPlain, std::string("1"), "1", true, 0, false, 1, 1, 0, Opens::Nothing},
        {"batch select, sold out", kSoldOut, std::string("9"), "1", true, 0, false, 1, 1, 0, Opens::Nothing},
        {"batch select of a line held", kPlain, std::string("1"), "1", true, 1, true, 2, 1, 0, Opens::Nothing},
        {"batch select, side dishes", kSides, std::string("2"), "1", true, 0, false, 1, 1, 0, Opens::Nothing},
        {"batch deselect", kPlain, std::string("1"), "1", false, 1, true, 0, 0, 0, Opens::Nothing},
        {"batch deselect at 0", kPlain, std::string("1"), "1", false, 0, false, 0, 0, 0, Opens::Nothing},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            // The framework has already run SetUp for the first case and will run TearDown after
            // the last, so only the cases between need a pair of their own. Each then starts with
            // a new host, cart and handler.
            TearDown();
            SetUp();
        }
        first = false;
        host->mode = c.mode;
        auto dish = menuDish(c.dish);
        dish->isSelect = c.isSelect;
        dish->setNum(c.numBefore);
        // The same object goes into the cart, so a further tap has to raise this line and not add
        // a second one.
        if (c.inCartBefore) host->cart.push_back(dish);

        handler->dishDidChoose(dish, c.type);

        EXPECT_EQ(dish->num(), c.numAfter);
        ASSERT_EQ(host->cart.size(), c.cartAfter);
        if (c.cartAfter == 1) {
            // Identity, not equality: a directly added dish is the menu's own object, whereas the
            // choosers hand over separate lines.
            EXPECT_EQ(host->cart[0], dish);
        }
        EXPECT_EQ(notifications, c.notes);
        // Both outcomes are compared in every row, so a row that expects one chooser, or none,
        // also proves that the other stayed closed.
        EXPECT_EQ(nav->topViewController() != host, c.opens == Opens::SideDishChooser);
        EXPECT_EQ(handler->attrComboViewIsShow(), c.opens == Opens::AttrSheet);
    }
}

// The second tap finds the dish already in the cart and only raises its count; each tap still
// notifies.
TEST_F(MCMerchantMenuHandlerTest, TwoTapsOnAPlainDishMakeOneLineOfTwo) {
    auto dish = menuDish(kPlain);
    handler->dishDidChoose(dish);
    handler->dishDidChoose(dish);
    ASSERT_EQ(host->cart.size(), 1u);
    EXPECT_EQ(host->cart[0], dish);
    EXPECT_EQ(dish->num(), 2u);
    EXPECT_EQ(notifications, 2);
}

// Lines are told apart by combination: "大份" twice is one line of 2, then "小份" starts a second line
// of 1. The menu dish is not a line itself but counts them all, 2 + 1 = 3. The two taps that
// merely open the sheet post nothing, hence three notifications and not five.
TEST_F(MCMerchantMenuHandlerTest, CombinationsMergeOrMakeNewLines) {
    auto dish = menuDish(kAttrs);
    handler->dishDidChoose(dish);
    chooseCombo(dish, "大份");
    handler->dishDidChoose(dish);
    chooseCombo(dish, "大份");
    ASSERT_EQ(host->cart.size(), 1u);
    EXPECT_NE(host->cart[0], dish);
    EXPECT_EQ(host->cart[0]->num(), 2u);
    EXPECT_EQ(dish->num(), 2u);

    chooseCombo(dish, "小份");
    ASSERT_EQ(host->cart.size(), 2u);
    EXPECT_EQ(host->cart[1]->attrCombo, std::optional<std::string>("小份"));
    EXPECT_EQ(host->cart[1]->num(), 1u);
    EXPECT_EQ(dish->num(), 3u);
    EXPECT_EQ(notifications, 3);
}

TEST_F(MCMerchantMenuHandlerTest, ChosenLinesMergeOnlyWithEqualLinesWithoutSideDishes) {
    auto dish = menuDish(kSides);
    // Builds a line as a chooser would hand it over. Each copy must own its side dishes, or
    // setting the portions here would change lines already in the cart.
    auto line = [&](std::optional<std::string> combo, NSUInteger sides) {
        auto l = dish->copy();
        l->attrCombo = combo;
        (*l->auxiliary)[0]->setNum(sides);
        return l;
    };
    handler->finishChooseFixDish(line("", 0));
    handler->finishChooseFixDish(line("", 0)); // an empty combination merges with an empty one
    handler->finishChooseFixDish(line("", 1)); // side-dish portions: always a new line
    handler->finishChooseFixDish(line("", 1));
    handler->finishChooseFixDish(line(std::nullopt, 0)); // no combination matches nothing
    handler->finishChooseFixDish(line(std::nullopt, 0));
    std::vector<NSUInteger> nums;
    for (const auto& l : host->cart) nums.push_back(l->num());
    // Six choices end as five lines: only the first two, both with an empty combination and no
    // side dishes, merge into one of 2. The menu dish still counts all six portions.
    EXPECT_EQ(nums, (std::vector<NSUInteger>{2, 1, 1, 1, 1}));
    EXPECT_EQ(dish->num(), 6u);
    EXPECT_EQ(notifications, 6);

    // Without a cart the chosen line is dropped whole: its own count stays 0, the menu total stays
    // 6 and no notification goes out.
    host->hasCart = false;
    auto lost = line("", 0);
    handler->finishChooseFixDish(lost);
    EXPECT_EQ(lost->num(), 0u);
    EXPECT_EQ(dish->num(), 6u);
    EXPECT_EQ(notifications, 6);
}

// A plain portion chosen after a line with side dishes is a line of its own:
// merged into the earlier line, it would charge the side dishes again for
// every portion. Which line comes first must not matter.
TEST_F(MCMerchantMenuHandlerTest, APlainPortionNeverJoinsAnEarlierLineWithSideDishes) {
    auto dish = menuDish(kSides);
    auto line = [&](NSUInteger sides) {
        auto l = dish->copy();
        l->attrCombo = "";
        (*l->auxiliary)[0]->setNum(sides);
        return l;
    };
    struct Case {
        const char* name;
        std::vector<NSUInteger> sidesPerChoice; // side-dish portions of each line chosen, in order
        std::vector<std::pair<NSUInteger, NSUInteger>> cart; // (portions, side-dish portions) per line
    };
    // Order matters in each case: lines stay where they were first made. For {1, 0, 0} the first
    // plain portion cannot join the side-dish line and starts a second one; the next plain portion
    // skips the first line and joins the second, giving (1, 1) and (2, 0).
    const std::vector<Case> cases = {
        {"side dishes first, then two plain portions", {1, 0, 0}, {{1, 1}, {2, 0}}},
        {"plain, side dishes, plain", {0, 1, 0}, {{2, 0}, {1, 1}}},
        {"two with side dishes, then plain", {2, 1, 0}, {{1, 2}, {1, 1}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the cart is emptied between cases; the menu dish keeps counting, so the checks read
        // the lines and not its total.
        host->cart.clear();
        for (NSUInteger sides : c.sidesPerChoice) handler->finishChooseFixDish(line(sides));
        std::vector<std::pair<NSUInteger, NSUInteger>> cart;
        for (const auto& l : host->cart) cart.emplace_back(l->num(), l->subDishCount());
        EXPECT_EQ(cart, c.cart);
    }
}

TEST_F(MCMerchantMenuHandlerTest, SideDishChooserHandsItsLineToTheCartAndCloses) {
    auto dish = menuDish(kSides);
    handler->dishDidChoose(dish);
    auto chooser = std::dynamic_pointer_cast<MCMerchantMenuSubDishVC>(nav->topViewController());
    ASSERT_TRUE(chooser);
    // Lets the push finish before the chooser is laid out and its button tapped; the second wait
    // below does the same for the way back.
    testenv::advance(1);
    chooser->view()->layoutIfNeeded();
    ASSERT_TRUE(chooser->confirmBtn());
    uitest::tap(*chooser->confirmBtn());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), host);
    ASSERT_EQ(host->cart.size(), 1u);
    EXPECT_NE(host->cart[0], dish);
    EXPECT_EQ(host->cart[0]->num(), 1u);
    // Confirming without attributes gives an empty combination, not a missing one. This matters
    // for merging: an empty one matches another empty one, while a missing one matches nothing.
    EXPECT_EQ(host->cart[0]->attrCombo, std::optional<std::string>(""));
    EXPECT_EQ(dish->num(), 1u);
    EXPECT_EQ(notifications, 1);
}

// Opening and closing both take about 0.45 seconds in two steps, and the handler reports the sheet
// as shown from the tap until the very end of closing.
TEST_F(MCMerchantMenuHandlerTest, AttrSheetSlidesInAndOutOnTheClock) {
    auto dish = menuDish(kAttrs);
    handler->dishDidChoose(dish);
    auto wrapper = host->wrapper;
    ASSERT_TRUE(wrapper);
    auto sheet = handler->dishAttrComboVC()->view();
    EXPECT_TRUE(handler->attrComboViewIsShow());
    // Right after the tap the sheet is already in the visible wrapper but still hidden itself, so
    // it cannot flash up before it has its size and starting place.
    EXPECT_EQ(sheet->superview(), wrapper.get());
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_FALSE(wrapper->isHidden());
    EXPECT_EQ(handler->dishAttrComboVC()->dish(), dish);

    testenv::advance(0.2);
    EXPECT_FALSE(sheet->isHidden());
    const double h = wrapper->bounds().size.height;
    const double sheetHeight = sheet->frame().size.height;
    // The sheet must be higher than the fixed extra alone, which proves its content was measured,
    // and no higher than the wrapper.
    EXPECT_GT(sheetHeight, MCMerchantMenuHandler::kSheetExtraHeight);
    EXPECT_LE(sheetHeight, h);
    EXPECT_DOUBLE_EQ(sheet->frame().size.width, 375);
    testenv::advance(0.25);
    // The resting place is checked only at 0.45 seconds, once the slide is over: the sheet's
    // bottom edge then meets the wrapper's.
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(sheet->frame()), h);

    chooseCombo(dish, "小份"); // hands the line back and hides the sheet
    ASSERT_EQ(host->cart.size(), 1u);
    EXPECT_TRUE(handler->attrComboViewIsShow());
    // Halfway through closing the sheet has left the wrapper, yet the wrapper is still on the
    // host's view and the shown state still holds. Both end with the second step, when the handler
    // also lets go of the wrapper.
    testenv::advance(0.25);
    EXPECT_EQ(sheet->superview(), nullptr);
    EXPECT_TRUE(handler->attrComboViewIsShow());
    EXPECT_EQ(wrapper->superview(), host->view().get());
    testenv::advance(0.2);
    EXPECT_FALSE(handler->attrComboViewIsShow());
    EXPECT_EQ(wrapper->superview(), nullptr);
    EXPECT_EQ(handler->attrPopupWrapper(), nullptr);
}

TEST_F(MCMerchantMenuHandlerTest, HidingRunsItsBlockOnlyWhenTheSheetWasShown) {
    int hidden = 0;
    // Nothing is open, so the block is dropped, not postponed: a full second later it still has
    // not run. Code that must go on in either case cannot rely on it.
    handler->hideAttrPop([&] { ++hidden; });
    testenv::advance(1);
    EXPECT_EQ(hidden, 0);

    auto dish = menuDish(kAttrs);
    handler->dishDidChoose(dish);
    testenv::advance(0.45);
    handler->hideAttrPop([&] { ++hidden; });
    // Brackets the moment closely: not yet at 0.44 seconds, done by 0.46.
    testenv::advance(0.44);
    EXPECT_EQ(hidden, 0);
    testenv::advance(0.02);
    EXPECT_EQ(hidden, 1);

    // Without a wrapper the sheet is never shown, though it counts as asked for.
    host->offersWrapper = false;
    handler->dishDidChoose(dish);
    EXPECT_TRUE(handler->attrComboViewIsShow());
    EXPECT_EQ(handler->dishAttrComboVC()->view()->superview(), nullptr);
}

// Updating uses the same sheet and the same finish action as ordering, but the result goes to the
// caller's block. The old line keeps its 3 portions, the cart and the menu count stay as they were
// and nothing is posted, so replacing the line is left to the caller.
TEST_F(MCMerchantMenuHandlerTest, UpdatingALineHandsANewLineOfOneWithoutTouchingTheCart) {
    auto dish = menuDish(kAttrs);
    auto line = dish->createInstanceWithAttrCombo("大份");
    line->setNum(3);
    host->cart.push_back(line);
    DishPtr chosen;
    handler->toUpdateDish(line, std::nullopt, [&](const DishPtr& l) { chosen = l; });
    EXPECT_TRUE(handler->attrComboViewIsShow());
    testenv::advance(0.45);
    chooseCombo(line, "小份");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->num(), 1u);
    EXPECT_EQ(chosen->attrCombo, std::optional<std::string>("小份"));
    ASSERT_EQ(host->cart.size(), 1u);
    EXPECT_EQ(host->cart[0], line);
    EXPECT_EQ(line->num(), 3u);
    EXPECT_EQ(dish->num(), 0u);
    EXPECT_EQ(notifications, 0);
}

TEST_F(MCMerchantMenuHandlerTest, HandlerDoesNotKeepItsHostAlive) {
    std::weak_ptr<HostVC> weakHost = host;
    // The window, the navigation controller and the fixture each hold the host. All three let go,
    // and queued work that might still hold it runs out, so a host that survives would be held by
    // the handler.
    window->setRootViewController(nullptr);
    nav.reset();
    host.reset();
    testenv::runUntilIdle();
    EXPECT_TRUE(weakHost.expired());
    // Built directly, because menuDish would reach into the host that is gone. The tapped dish
    // itself is still counted up to 1.
    auto dish = merchantMenuHandlerDishFrom(kPlain);
    handler->dishDidChoose(dish); // no host: no cart to add to, nothing crashes
    EXPECT_EQ(dish->num(), 1u);
    // TearDown calls into window, so the fixture is left with a valid one.
    window = std::make_shared<UIWindow>();
}

} // namespace
