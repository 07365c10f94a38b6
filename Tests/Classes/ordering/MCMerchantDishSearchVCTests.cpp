// The dish search screen opened from a menu: typing filters the rows,
// taps order through the handler into the opener's cart, and the badges of
// the search rows, the menu's tiles and the cart bar agree.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/ordering/MCMerchantDishSearchVC.h"
#include "Classes/ordering/MCMerchantMenuCell.h"
#include "Classes/ordering/MCMerchantMenuSeachCell.h"
#include "Classes/menu/MCDishSearchCell.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

// Parses the JSON as a menu reply, which also fills the pinyin and initials that the searches
// below rely on.
DishPtr merchantDishSearchVCDishFrom(const std::string& json) { return MCMerchantMenuDish::kt_instanceWithDictionary(Json::parse(json)); }

// Sets up a plain controller standing for the menu and pushes the search screen over it. The
// screen is handed the same dish records and the same cart object that the fixture holds, so a tap
// made in the search can be checked directly on menuDishes and cart.
class MCMerchantDishSearchVCTest : public ::testing::Test {
protected:
    void SetUp() override {
        menuDishes = {
            merchantDishSearchVCDishFrom(R"({"dishId": "D1", "dishName": "宫保鸡丁", "dishPrice": 2800})"),
            merchantDishSearchVCDishFrom(R"({"dishId": "D2", "dishName": "A*B套餐", "dishPrice": 3800})"),
            merchantDishSearchVCDishFrom(R"({"dishId": "D3", "dishName": "沙茶面", "dishPrice": 1500, "isSoldOut": "1"})"),
            merchantDishSearchVCDishFrom(R"({"dishId": "D4", "dishName": "鸡丁炒饭", "dishPrice": 1800})"),
        };
        cart = std::make_shared<MCMerchantMenuDishArray>();
        menu = std::make_shared<MCBaseVC>();
        nav = std::make_shared<UINavigationController>(menu);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        // The QtViewHost of the sheet test follows the key window, so this window has to be the
        // key one.
        window->makeKeyAndVisible();
    }
    // Takes the screens off the window first, then runs pending work to its end, so that nothing
    // is left over when SetUp replaces the members.
    void TearDown() override {
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
    // Everything the screen needs is set before the push that brings it up. A test that adds a
    // dish of its own to menuDishes does so before calling this.
    void open(std::optional<std::string> fromType = std::nullopt) {
        screen = std::make_shared<MCMerchantDishSearchVC>();
        screen->setAllDishes(menuDishes);
        screen->addedDishesArray = cart;
        screen->setFromType(fromType);
        nav->pushViewController(screen, false);
        testenv::runUntilIdle();
        // The outer view is laid out first, so that the table has its size when it makes its rows.
        screen->view()->layoutIfNeeded();
        screen->tableView()->layoutIfNeeded();
    }
    // Reads the data source, not the cells, so rows out of sight count too.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& d : screen->dataSource()) out.push_back(d->dishId.value_or("?"));
        return out;
    }
    // Gives null when the row is of another cell class, as the tick rows of batch mode are.
    std::shared_ptr<MCMerchantMenuSeachCell> row(NSInteger i) {
        return std::dynamic_pointer_cast<MCMerchantMenuSeachCell>(anyRow(i));
    }
    // Ask again after a tap or a new query instead of keeping the cell, since the table may have
    // put another one in its place. Only rows in sight have a cell.
    std::shared_ptr<UITableViewCell> anyRow(NSInteger i) {
        screen->tableView()->layoutIfNeeded();
        return screen->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0));
    }
    void type(const std::string& text) {
        uitest::typeText(*screen->searchField(), text);
        screen->tableView()->layoutIfNeeded();
    }
    // 40 is more than any query typed here, and the presses left over on an empty field do no
    // harm.
    void clear() {
        uitest::deleteBackward(*screen->searchField(), 40);
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void tapRow(NSInteger i) {
        auto cell = anyRow(i);
        ASSERT_TRUE(cell);
        uitest::tap(*cell);
    }

    // Tests pick dishes by position: 0 is D1, 2 is the sold-out D3, 3 is D4.
    MCMerchantMenuDishArray menuDishes;
    std::shared_ptr<MCMerchantMenuDishArray> cart;
    std::shared_ptr<MCBaseVC> menu;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    // Null until open() is called.
    std::shared_ptr<MCMerchantDishSearchVC> screen;
};

TEST_F(MCMerchantDishSearchVCTest, TypingFiltersTheRows) {
    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
    EXPECT_EQ(screen->searchField()->placeholder(), std::optional<std::string>("输入菜名"));
    struct Case {
        const char* typed;
        std::vector<std::string> expected;
    };
    // The initials of D4 are JDCF, so "GBJD" finds D1 alone, while "鸡丁" is part of both names. "鸡
    // 丁" finds nothing because no name here has that blank.
    const std::vector<Case> cases = {
        {"鸡丁", {"D1", "D4"}},
        {"GBJD", {"D1"}},
        {"gbjd", {"D1"}},
        {"*", {"D2"}},
        {"sha cha", {"D3"}},
        {"鸡 丁", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        clear();
        type(c.typed);
        EXPECT_EQ(rows(), c.expected);
        // The table is asked as well, since the data could be filtered without the table being
        // reloaded.
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<NSInteger>(c.expected.size()));
    }
    clear();
    EXPECT_EQ(rows(), (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
}

TEST_F(MCMerchantDishSearchVCTest, BadgesAgreeWithTheMenuAfterOrderingFromTheSearch) {
    // This tile stands outside any grid; it follows the dish record alone, as a tile on the menu
    // behind the search would.
    auto tile = MCMerchantMenuCell::loadFromNib();
    tile->setDish(menuDishes[0]);
    menuDishes[0]->setNum(1); // chosen on the menu before searching
    // The cart line is the menu's own record, so the tap below has to raise its count instead of
    // adding a second line.
    cart->push_back(menuDishes[0]);
    open();
    type("gbjd");
    ASSERT_EQ(rows(), std::vector<std::string>{"D1"});
    EXPECT_FALSE(uitest::present(row(0), "row(0)").dishCountLabel()->isHidden());
    EXPECT_EQ(uitest::present(row(0), "row(0)").dishCountLabel()->textValue(), "1");

    tapRow(0);
    EXPECT_EQ(uitest::present(row(0), "row(0)").dishCountLabel()->textValue(), "2");
    EXPECT_EQ(tile->countLabel()->textValue(), "2");
    EXPECT_FALSE(tile->countLabel()->isHidden());
    ASSERT_EQ(cart->size(), 1u);
    EXPECT_EQ(screen->shoppingCarBar()->badgeLabel()->textValue(), "2");
    // Two portions at 2800 fen make 5600 fen, shown as 56.00.
    EXPECT_EQ(screen->shoppingCarBar()->amountLabel()->textValue(), "¥56.00");

    clear();
    // Matches inside the full pinyin "ji ding chao fan", so D4 is the only row.
    type("chao fan");
    tapRow(0);
    EXPECT_EQ(menuDishes[3]->num(), 1u);
    EXPECT_EQ(uitest::present(row(0), "row(0)").dishCountLabel()->textValue(), "1");
    EXPECT_EQ(cart->size(), 2u);
    // The badge counts portions, 2 + 1 = 3, while the cart holds two lines.
    EXPECT_EQ(screen->shoppingCarBar()->badgeLabel()->textValue(), "3");
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();
    EXPECT_EQ(nav->topViewController(), menu);
    EXPECT_EQ(cart->size(), 2u);
}

TEST_F(MCMerchantDishSearchVCTest, SoldOutDishesPerMode) {
    struct Case {
        std::optional<std::string> mode;
        bool soldOutShown; // ordering rows; batch rows show a tick instead
        NSUInteger numAfterTap;
        bool selected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, true, 0, false},
        {std::string("setmeal"), false, 1, false},
        {std::string("9"), false, 1, true}, // batch toggles even a sold-out dish
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.value_or("ordering"));
        // Each mode starts from fresh dishes and an empty cart. Tearing down before setting up
        // leaves one set standing at the end for the framework's own TearDown.
        TearDown();
        SetUp();
        open(c.mode);
        type("沙茶");
        ASSERT_EQ(rows(), std::vector<std::string>{"D3"});
        const bool batch = c.mode == std::optional<std::string>("9");
        if (batch) {
            auto tick = std::dynamic_pointer_cast<MCDishSearchCell>(anyRow(0));
            ASSERT_TRUE(tick) << "batch rows are tick rows";
            EXPECT_FALSE(tick->dishSelectBtn()->isSelected());
        } else {
            ASSERT_TRUE(row(0));
            EXPECT_EQ(!uitest::present(row(0), "row(0)").dishSoldOutLabel()->isHidden(), c.soldOutShown);
        }
        tapRow(0);
        if (batch) {
            auto tick = std::dynamic_pointer_cast<MCDishSearchCell>(anyRow(0));
            ASSERT_TRUE(tick);
            EXPECT_TRUE(tick->dishSelectBtn()->isSelected()) << "the row shows the tick after the tap";
        }
        EXPECT_EQ(menuDishes[2]->num(), c.numAfterTap);
        EXPECT_EQ(menuDishes[2]->isSelect, c.selected);
        // At most one line of one portion is made, so the number of lines equals the count.
        EXPECT_EQ(cart->size(), c.numAfterTap);
    }
}

} // namespace

namespace {

// A dish found by search whose tap opens the attribute sheet: each option
// of the sheet takes its tap, touched or clicked through the program's
// window, and makes the cart line of its combination; the dimmed backdrop
// around the sheet closes it.
TEST_F(MCMerchantDishSearchVCTest, TheSheetOfAFoundDishTakesTheTapOnItsOption) {
    // An option whose isAvailable is false is one that is offered, so both options can be chosen.
    menuDishes.push_back(merchantDishSearchVCDishFrom(R"({"dishId": "D5", "dishName": "姜母鸭", "dishPrice": 6800,
        "propsList": [{"name": "分量", "list": [{"optionName": "半只", "isAvailable": false},
                                                {"optionName": "整只", "isAvailable": false}]}],
        "priceProps": [{"id": "P1", "options": "半只", "price": 6800}, {"id": "P2", "options": "整只", "price": 12800}]})"));
    open();
    type("jiang mu");
    ASSERT_EQ(rows(), std::vector<std::string>{"D5"});
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "mouse clicks in the window" : "touches");
        // Both passes use the same open screen, so the line of the first pass has to go.
        cart->clear();
        // Stays null in the touch pass, which is how click picks its way, and closes its window at
        // the end of the other pass.
        std::unique_ptr<QtViewHost> host;
        if (window) {
            host = std::make_unique<QtViewHost>();
            host->setFollowsKeyWindow(true);
            host->show();
            host->syncNow();
            ASSERT_NE(host->windowHandle(), nullptr);
        }
        // Takes a point in the view's own coordinates. With a host the point is converted to the
        // root's coordinates and sent as a real mouse click, so Qt's event path is tested too.
        auto click = [&](const UIView& view, CGPoint at) {
            if (!host) {
                uitest::tapAt(view, at);
                return;
            }
            // Brings the Qt window up to date before the click, since the sheet may have opened or
            // closed since the last one.
            host->syncNow();
            const CGPoint p = uitest::rootPoint(view, at);
            QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(static_cast<int>(p.x), static_cast<int>(p.y)));
        };
        auto centre = [](const UIView& v) { return CGPointMake(v.bounds().size.width / 2, v.bounds().size.height / 2); };
        auto cell = anyRow(0);
        ASSERT_TRUE(cell);
        click(*cell, centre(*cell));
        // Gives the sheet time to open before its cells are looked for.
        testenv::advance(1);
        ASSERT_TRUE(screen->menuActionHandler()->attrComboViewIsShow());
        auto sheet = screen->menuActionHandler()->dishAttrComboVC();
        sheet->collectionView()->layoutIfNeeded();
        // Item 1 of section 0 is the second option of the only attribute group, "整只".
        auto whole = sheet->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
        ASSERT_TRUE(whole);
        click(*whole, centre(*whole));
        testenv::advance(1);
        // With a single group one tap completes the combination, so the sheet closes by itself.
        EXPECT_FALSE(screen->menuActionHandler()->attrComboViewIsShow());
        ASSERT_EQ(cart->size(), 1u);
        EXPECT_EQ(cart->front()->attrCombo, std::optional<std::string>("整只"));

        // Again, then a tap on the backdrop above the sheet: no line added.
        click(*cell, centre(*cell));
        testenv::advance(1);
        ASSERT_TRUE(screen->menuActionHandler()->attrComboViewIsShow());
        // The sheet's superview is the backdrop, and the point is given in its coordinates.
        click(*sheet->view()->superview(), CGPointMake(100, 200));
        testenv::advance(1);
        EXPECT_FALSE(screen->menuActionHandler()->attrComboViewIsShow());
        EXPECT_EQ(cart->size(), 1u);
        // The count is checked beside the number of lines, because choosing the same combination
        // again could raise the line without adding one.
        EXPECT_EQ(cart->front()->num(), 1u);
    }
}

} // namespace
