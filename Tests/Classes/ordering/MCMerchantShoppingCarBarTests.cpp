// The cart bar over a host screen's cart: total and badge for carts of lines
// with and without side dishes, updates on the cart-change notification, the
// two layouts, and what each button opens or says.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCMerchantShoppingCarBar.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

// Stands in for the screen that owns the cart: it is both the view controller the bar is placed in
// and the delegate the bar asks for dishes. Tests change the cart by assigning to `cart`.
class CartHost : public MCBaseVC, public MCMerchantShoppingCarBarDelegate {
public:
    // Only type 0 gets a view. The placing test later expects that same `backdrop` object back
    // from the bar's listPopVCPopWrapperView().
    UIView::Ptr merchantShoppingCar(MCMerchantShoppingCarBar&, NSInteger type) override {
        return type == 0 ? backdrop : nullptr;
    }
    // Points at the member itself, so the pointer stays valid when a test assigns a new cart;
    // allDishes() hands out a copy instead.
    MCMerchantMenuDishArray* addedDishes() override { return &cart; }
    std::optional<MCMerchantMenuDishArray> allDishes() override { return cart; }
    MCMerchantMenuDishArray cart;
    UIView::Ptr backdrop = std::make_shared<UIView>();
};

// Builds a cart line priced in fen, with side dishes as pairs of price and count per portion. For
// example, line(1200, 3, {{300, 1}, {300, 2}}) is 3 × (1200 + 300 + 600) = 6300 fen, shown as
// ¥63.00.
DishPtr line(std::int64_t fen, NSUInteger num, std::vector<std::pair<std::int64_t, NSUInteger>> sides = {}) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    // Every line has the same id, so two lines in one cart count as the same dish.
    d->dishId = "D";
    d->dishPrice = NSNumber(fen);
    if (!sides.empty()) {
        d->auxiliary = MCMerchantMenuDishArray{};
        for (auto [price, count] : sides) {
            auto s = std::make_shared<MCMerchantMenuDish>();
            s->dishPrice = NSNumber(price);
            s->setNum(count);
            d->auxiliary->push_back(s);
        }
    }
    d->setNum(num);
    return d;
}

class MCMerchantShoppingCarBarTest : public ::testing::Test {
protected:
    // Leaves the bar with its delegate set but in no view, so a test can look at its state before
    // place().
    void SetUp() override {
        UIStoryboard::resetForTesting();
        host = std::make_shared<CartHost>();
        nav = std::make_shared<UINavigationController>(host);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        bar = std::make_shared<MCMerchantShoppingCarBar>(CGRectMake(0, 612, 375, 55));
        bar->setDelegate(host);
    }
    // Takes the screens off the window and then runs the queued work while the fixture's members
    // still exist.
    void TearDown() override {
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
    void place() {
        host->view()->addSubview(bar);
        bar->layoutIfNeeded();
    }
    // The screens asked for since the last UIStoryboard::resetForTesting(), in order, as
    // "storyboard/identifier".
    std::vector<std::string> requested() {
        std::vector<std::string> out;
        for (const auto& r : UIStoryboard::requests()) out.push_back(r.storyboard + "/" + r.identifier);
        return out;
    }

    std::shared_ptr<CartHost> host;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCMerchantShoppingCarBar> bar;
};

TEST_F(MCMerchantShoppingCarBarTest, TotalAndBadgeFollowTheCart) {
    struct Case {
        const char* what;
        MCMerchantMenuDishArray cart;
        std::string amount;
        std::optional<std::string> badge; // nullopt: hidden
    };
    // The badge counts portions, not lines: 2 + 1 + 1 gives "4" for three lines. The large total
    // is 99999999 × 120 = 11,999,999,880 fen, more than 32 bits hold.
    const std::vector<Case> cases = {
        {"empty", {}, "¥0.00", std::nullopt},
        {"two lines of one dish and another", {line(1200, 2), line(1200, 1), line(800, 1)}, "¥44.00", "4"},
        {"side dishes priced per portion, not counted", {line(1200, 3, {{300, 1}, {300, 2}})}, "¥63.00", "3"},
        {"a line at 0 portions", {line(1200, 0), line(250, 1)}, "¥2.50", "1"},
        {"large total", {line(99999999, 120)}, "¥119,999,998.80", "120"},
    };
    place();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host->cart = c.cart;
        // The bar is placed only once, so from here on this notification is what makes it read the
        // new cart. The labels are checked straight after the post, so the update has to happen
        // during it.
        NSNotificationCenter::defaultCenter().postNotificationName(kMCMerchantShoppingBarAddedDishesChange);
        EXPECT_EQ(bar->amountLabel()->textValue(), c.amount);
        EXPECT_EQ(bar->badgeLabel()->isHidden(), !c.badge.has_value());
        if (c.badge) {
            EXPECT_EQ(bar->badgeLabel()->textValue(), *c.badge);
        }
    }
}

TEST_F(MCMerchantShoppingCarBarTest, PlacingTheBarShowsTheCartAndTheConfirmationScreenUpdatesIt) {
    host->cart = {line(1200, 2)};
    // The text before placing has the full-width ￥ and no decimals, so it differs from an empty
    // cart's "¥0.00" and shows that the cart was not yet read.
    EXPECT_EQ(bar->amountLabel()->textValue(), "￥0");
    EXPECT_TRUE(bar->badgeLabel()->isHidden());
    place();
    EXPECT_EQ(bar->amountLabel()->textValue(), "¥24.00");
    EXPECT_EQ(bar->badgeLabel()->textValue(), "2");
    EXPECT_FALSE(bar->badgeLabel()->isHidden());

    // The host's cart still holds 2 × 1200 fen, so ¥5.00 can only come from the cart passed in
    // here.
    MCMerchantMenuDishArray confirmCart = {line(500, 1)};
    bar->dishAddedConfrimVCChangeDish(confirmCart);
    EXPECT_EQ(bar->amountLabel()->textValue(), "¥5.00");
    EXPECT_EQ(bar->badgeLabel()->textValue(), "1");

    bool ran = false;
    // With false the callback must not run, even after 5 seconds, and the list stays closed.
    bar->triggerShoppingCarVCView(false, [&] { ran = true; });
    testenv::advance(5);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(bar->shoppingCarListIsShow());
    EXPECT_EQ(bar->listPopVCPopWrapperView(), host->backdrop);
}

TEST_F(MCMerchantShoppingCarBarTest, LayoutPerMode) {
    place();
    // In a bar of 375 × 55 the button keeps 10 points to the right edge (375 − 102 − 10 = 263) and
    // is centred in height ((55 − 35) / 2 = 10).
    EXPECT_EQ(bar->confirmBtn()->frame(), CGRectMake(263, 10, 102, 35));
    EXPECT_EQ(bar->btnWrapperView()->frame(), CGRectMake(13, 3, 49, 49));
    EXPECT_EQ(bar->shoppingCarBtn()->frame(), CGRectMake(0, 0, 49, 49));
    EXPECT_EQ(bar->badgeLabel()->frame(), CGRectMake(40, 2, 15, 15));
    EXPECT_EQ(bar->amountLabel()->frame(), CGRectMake(72, 0, 253, 55));
    EXPECT_TRUE(uitest::isShown(*bar->shoppingCarBtn()));

    auto batch = std::make_shared<MCMerchantShoppingCarBar>(CGRectMake(0, 612, 375, 55));
    // The mode is set before the first layout, which places the views by it.
    batch->fromType = "2";
    batch->setDelegate(host);
    host->cart = {line(1200, 2)};
    host->view()->addSubview(batch);
    batch->layoutIfNeeded();
    // The button alone fills the bar: 10 + 355 + 10 = 375 across and 8 + 39 + 8 = 55 down. The
    // cart button's wrapper and the amount shrink to width 0.
    EXPECT_EQ(batch->confirmBtn()->frame(), CGRectMake(10, 8, 355, 39));
    EXPECT_EQ(batch->btnWrapperView()->frame().size.width, 0);
    EXPECT_EQ(batch->amountLabel()->frame().size.width, 0);
}

TEST_F(MCMerchantShoppingCarBarTest, ButtonsOpenTheirScreenOrWarnOfAnEmptyCart) {
    struct Case {
        const char* what;
        std::optional<std::string> fromType;
        bool emptyCart;
        bool confirm; // else the cart button
        std::vector<std::string> asked;
        bool warns;
    };
    // An empty cart stops 选好了 in both modes, but not the cart button, which opens the same screen
    // as 选好了 does with dishes. Both "9" and "1" stand for the batch mode here.
    const std::vector<Case> cases = {
        {"cart button, empty cart", std::nullopt, true, false, {"Order/MCDishAddedConfrimVC"}, false},
        {"选好了, empty cart", std::nullopt, true, true, {}, true},
        {"选好了 with dishes", std::nullopt, false, true, {"Order/MCDishAddedConfrimVC"}, false},
        {"batch 选好了, nothing chosen", std::string("9"), true, true, {}, true},
        {"batch 选好了", std::string("1"), false, true, {"dish/MCSelectDishDetailVC"}, false},
    };
    place();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the requests of the case before, so requested() holds this tap's alone. The
        // messages are not cleared, which is why they are compared by count.
        UIStoryboard::resetForTesting();
        const auto hudsBefore = uitest::hudTexts().size();
        bar->fromType = c.fromType;
        host->cart = c.emptyCart ? MCMerchantMenuDishArray{} : MCMerchantMenuDishArray{line(100, 1)};
        // One bar serves all the cases, and layoutIfNeeded() does nothing unless a layout is
        // pending, so the new mode needs this mark to take effect before the tap.
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        uitest::tap(c.confirm ? *bar->confirmBtn() : *bar->shoppingCarBtn());
        EXPECT_EQ(requested(), c.asked);
        EXPECT_EQ(uitest::hudTexts().size(), hudsBefore + (c.warns ? 1 : 0));
        if (c.warns) {
            EXPECT_EQ(uitest::lastHudText(), MCMerchantShoppingCarBar::kEmptyCartMessage);
            testenv::advance(1.5);
            EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 1.5);
        }
        // Lets timed work of this case run out before the next one taps.
        testenv::advance(2);
    }
}

} // namespace
