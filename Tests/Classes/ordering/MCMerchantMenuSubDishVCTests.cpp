// The side-dish chooser on a navigation stack, driven by taps: its layout,
// the confirm button's price and refusals, the counts and combination it hands
// back, a changed line's prefill, and the menu's records left untouched.

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/ordering/MCMerchantDishPropertyCell.h"
#include "Classes/ordering/MCMerchantMenuCell.h"
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

// Parses JSON text and builds the record through the class's own factory, so the tests use the
// same keys a server reply has. Malformed text has no handling here.
DishPtr merchantMenuSubDishVCDishFrom(const std::string& json) { return MCMerchantMenuDish::kt_instanceWithDictionary(Json::parse(json)); }

// A bare key and array, not a whole object: whoever appends it must have written the opening brace
// and a comma before it, and must add the closing brace after it. A01 and A03 cost the same, so a
// total alone cannot tell which of them was counted.
const char* kMerchantMenuSubDishVCSides = R"("auxiliary": [{"dishId": "A01", "dishName": "加卤蛋", "dishPrice": 300},
                                      {"dishId": "A02", "dishName": "加大肠", "dishPrice": 800, "isSoldOut": "1"},
                                      {"dishId": "A03", "dishName": "加豆干", "dishPrice": 300}])";

// Sizes 4 offered of 5, spice 2 offered; entries with and without price.
DishPtr noodles() {
    // The flag reads the other way round from its name: options marked false are offered and 加大,
    // marked true, is left out. The size chips are therefore 小份 0, 中份 1, 大份 2 and 特大 3. A price
    // entry is keyed by the option names joined with "|" in group order; 小份|特辣 has an entry but no
    // price, and pairs such as 中份|微辣 have no entry at all.
    return merchantMenuSubDishVCDishFrom(std::string(R"({"dishId": "D001", "dishName": "沙茶面", "dishPrice": 1200, "dishUnit": "碗",
        "propsList": [{"name": "规格", "list": [{"optionName": "小份", "isAvailable": false},
                                                {"optionName": "中份", "isAvailable": false},
                                                {"optionName": "加大", "isAvailable": true},
                                                {"optionName": "大份", "isAvailable": false},
                                                {"optionName": "特大", "isAvailable": false}]},
                      {"name": "辣度", "list": [{"optionName": "微辣", "isAvailable": false},
                                                {"optionName": "特辣", "isAvailable": false}]}],
        "priceProps": [{"options": "大份|微辣", "price": 1600}, {"options": "小份|微辣", "price": 1000},
                       {"options": "小份|特辣"}],)") +
                    kMerchantMenuSubDishVCSides + "}");
}

// Holds one navigation stack with the chooser on top. The members keep the controllers and the
// window alive for the whole test, and handed collects what the finish action delivers.
class MCMerchantMenuSubDishVCTest : public ::testing::Test {
protected:
    // Takes the screens off the window and lets queued work finish while the fixture still exists,
    // because the finish action captures this. The window is null if a test never called open.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }

    // Pushed on the menu's navigation stack as the ordering handler does.
    void open(const DishPtr& dish, std::optional<MCMerchantMenuDishArray> oldSubDish = std::nullopt) {
        // A second call in the same test replaces the whole stack, but handed keeps its earlier
        // entries, so a test that opens again has to clear it itself.
        menu = std::make_shared<MCBaseVC>();
        nav = std::make_shared<UINavigationController>(menu);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        screen = std::make_shared<MCMerchantMenuSubDishVC>();
        // The dish, the old side dishes and the action are all set before the push, so they are in
        // place when the view loads and builds its sections.
        screen->setDish(dish);
        // Without old side dishes the setter is not called at all, which keeps a fresh choice
        // distinct from a changed line with an empty list.
        if (oldSubDish) screen->setOldSubDish(oldSubDish);
        screen->setFinishChooseAction([this](MCMerchantMenuSubDishVC& s, const DishPtr& d) {
            // The screen has to pass itself; after a second open this also catches a call coming
            // from the earlier screen.
            EXPECT_EQ(&s, screen.get());
            handed.push_back(d);
        });
        nav->pushViewController(screen, false);
        testenv::advance(1);
        // The screen is laid out before the grid, since the grid takes its frame from that pass
        // and creates its cells in its own. Without both, cell() could find nothing to return.
        screen->view()->layoutIfNeeded();
        grid().layoutIfNeeded();
    }
    UICollectionView& grid() { return *screen->collectionView(); }
    // Takes the section first, while the index path factory takes the item first. The result is
    // null when no cell is on display at that place.
    std::shared_ptr<UICollectionViewCell> cell(NSInteger section, NSInteger item) {
        return grid().cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, section));
    }
    // A failed assertion here leaves this helper but not the test, which runs on with the tap
    // missing; later failures may just follow from the first one.
    void tap(NSInteger section, NSInteger item) {
        auto c = cell(section, item);
        ASSERT_TRUE(c) << section << "," << item;
        uitest::tap(*c);
    }
    std::string title() { return screen->confirmBtn()->currentTitleText(); }
    void confirm() { uitest::tap(*screen->confirmBtn()); }

    std::shared_ptr<MCBaseVC> menu;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCMerchantMenuSubDishVC> screen;
    // One entry per delivered choice, so an empty list after a tap on the button means the choice
    // was refused.
    std::vector<DishPtr> handed;
};

TEST_F(MCMerchantMenuSubDishVCTest, SectionsAndTheirPlaces) {
    open(noodles());
    EXPECT_EQ(screen->title(), "请选择");
    ASSERT_EQ(screen->dataSource().size(), 3u);
    EXPECT_EQ(screen->dataSource()[0]->header, "规格");
    EXPECT_EQ(screen->dataSource()[1]->header, "辣度");
    EXPECT_EQ(screen->dataSource()[2]->header, "配菜");
    // Group type 1 marks the side dishes, which come last under a heading of their own; the two
    // attribute groups have type 0, as the layout's menuGroupType shows further down.
    EXPECT_EQ(screen->dataSource()[2]->groupType, 1);

    // Headers 30 high, chips ((375 - 60) / 3) x 30 three to a row from 15,
    // the first row 10 under its header and rows 10 apart; side dishes half
    // the width by 70, two to a row, right under their header; sections 10 apart.
    auto* layout = dynamic_cast<MCMerchantMenuSubDishLayout*>(grid().collectionViewLayout().get());
    ASSERT_TRUE(layout);
    std::vector<CGRect> frames;
    // The attributes come in reading order, each header followed by its items, so one flat index
    // runs through all sections: 0 to 4 sizes, 5 to 7 spice, 8 to 11 side dishes.
    for (const auto& a : layout->layoutAttributes()) frames.push_back(a->frame);
    // Chips step by 120 across, 105 wide plus a gap of 15. Down the page, the size header ends at
    // 30, the rows start at 40 and 80, and the section ends at 110, so the next header sits at
    // 120. The spice row ends at 190, which puts the last header at 200 and its tiles at 230 and
    // 300.
    const std::vector<CGRect> expected = {
        CGRectMake(0, 0, 375, 30),      // 规格
        CGRectMake(15, 40, 105, 30),    CGRectMake(135, 40, 105, 30), CGRectMake(255, 40, 105, 30),
        CGRectMake(15, 80, 105, 30),
        CGRectMake(0, 120, 375, 30),    // 辣度
        CGRectMake(15, 160, 105, 30),   CGRectMake(135, 160, 105, 30),
        CGRectMake(0, 200, 375, 30),    // 配菜
        CGRectMake(0, 230, 187.5, 70),  CGRectMake(187.5, 230, 187.5, 70), CGRectMake(0, 300, 187.5, 70),
    };
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(layout->menuGroupType(), (std::vector<NSInteger>{0, 0, 1}));
    // The last tile row ends at 300 + 70, so no gap is added after the final section.
    EXPECT_EQ(layout->collectionViewContentSize(), CGSizeMake(375, 370));
    // Index 10 of the flat list is item 1 of section 2: header at 8, first tile at 9, second at
    // 10.
    EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 2))->frame, expected[10]);

    // The cells: chips of the offered options (in list order), dish tiles.
    EXPECT_EQ(std::dynamic_pointer_cast<MCMerchantDishPropertyCell>(cell(0, 2))->titleLabel()->text(), "大份");
    auto tile = std::dynamic_pointer_cast<MCMerchantMenuCell>(cell(2, 1));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->titleLabel()->text(), "加大肠");
    EXPECT_FALSE(tile->soldOutFlagLabel()->isHidden());
    // Headers: lines only over the side dishes.
    for (NSInteger s = 0; s < 3; ++s) {
        // Lines are hidden over the chips and shown over the tiles, hence the comparison with
        // section 2.
        auto header = std::dynamic_pointer_cast<MCCollectionReusableSimpleView>(
            grid().supplementaryViewForElementKind(UICollectionElementKindSectionHeader, NSIndexPath::indexPathForItem(0, s)));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->topLine()->isHidden(), s != 2);
        EXPECT_EQ(header->underLine()->isHidden(), s != 2);
    }

    // The bars, the button and the name with its base price and unit.
    const double H = screen->view()->bounds().size.height;
    EXPECT_EQ(screen->topWrapper()->frame(), CGRectMake(0, 0, 375, 60));
    EXPECT_EQ(screen->bottomWrapper()->frame(), CGRectMake(0, H - 55, 375, 55));
    EXPECT_EQ(screen->bottomWrapperSeparatorLine()->frame(), CGRectMake(0, 0, 375, 0.5));
    EXPECT_EQ(screen->confirmBtn()->frame(), CGRectMake(25, 10, 325, 35));
    EXPECT_EQ(grid().frame(), CGRectMake(0, 60, 375, H - 115));
    auto name = screen->dishNameLabel()->attributedText();
    ASSERT_TRUE(name);
    // Prices are stored in hundredths, so 1200 reads 12.00. The text has three styled runs, of
    // which the second carries the blue and the third the 13 point font.
    EXPECT_EQ(name->string(), "沙茶面 ¥12.00/碗 起");
    ASSERT_EQ(name->runs().size(), 3u);
    EXPECT_TRUE(name->runs()[1].attributes.foregroundColor->isEqual(
        *UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1)));
    EXPECT_EQ(name->runs()[2].attributes.font->pointSize(), 13);
}

// With no attribute groups there is nothing left to choose, so the combination counts as complete
// from the start and the button carries a price before the first tap.
TEST_F(MCMerchantMenuSubDishVCTest, WithoutAttributeGroupsThePriceShowsAtOnce) {
    auto menuDish = merchantMenuSubDishVCDishFrom(std::string(R"({"dishId": "D005", "dishName": "卤肉饭", "dishPrice": 1200, )") + kMerchantMenuSubDishVCSides + "}");
    // A count of 2 would turn the price into 24.00 if it were multiplied in.
    menuDish->setNum(2);
    open(menuDish);
    EXPECT_EQ(title(), "确定（¥12.00）") << "the dish's own count plays no part";
    ASSERT_EQ(screen->dataSource().size(), 1u);
    // The record names no unit, so the label falls back to 份.
    EXPECT_EQ(screen->dishNameLabel()->attributedText()->string(), "卤肉饭 ¥12.00/份 起");

    // Because the tile does not stay selected, a repeated tap on it counts up again instead of
    // switching it off.
    for (int i = 0; i < 3; ++i) tap(0, 0);
    tap(0, 1); // sold out does not stop a tap
    EXPECT_TRUE(grid().indexPathsForSelectedItems().empty()) << "a side dish is never left selected";
    EXPECT_EQ(std::dynamic_pointer_cast<MCMerchantMenuCell>(cell(0, 0))->countLabel()->text(), "3");
    EXPECT_EQ(title(), "确定（¥29.00）"); // 1200 + 3 x 300 + 800
    // The counts are kept on the chooser's own copy of the side dishes; were they shared, they
    // would show up in the menu and in the next choice of this dish.
    EXPECT_EQ(menuDish->auxiliary->at(0)->num(), 0u) << "the menu's side dish keeps its count";

    confirm();
    ASSERT_EQ(handed.size(), 1u);
    const auto& line = handed[0];
    // This compares pointers: the line handed back is a separate object. Its combination is an
    // empty string rather than absent, and its count is 0 although the menu's dish has 2, so
    // setting the count is left to the receiver.
    EXPECT_NE(line, menuDish);
    EXPECT_EQ(line->attrCombo, "");
    EXPECT_EQ(line->num(), 0u);
    EXPECT_EQ(line->auxiliary->at(0)->num(), 3u);
    EXPECT_EQ(line->auxiliary->at(1)->num(), 1u);
    EXPECT_EQ(line->currentTotalPrice(), NSDecimalNumber(2900));
    EXPECT_EQ(screen->tempPrice(), NSDecimalNumber(2900));
    EXPECT_TRUE(uitest::hudTexts().empty());
}

TEST_F(MCMerchantMenuSubDishVCTest, IncompleteOrUnpricedPicksAreRefused) {
    open(noodles());
    EXPECT_EQ(title(), "确定");
    // Presses the button and checks that nothing is handed over and exactly one more message
    // appears. The messages add up over the test, so the count is compared with the one taken just
    // before the press.
    auto refused = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::size_t before = uitest::hudTexts().size();
        confirm();
        EXPECT_TRUE(handed.empty());
        ASSERT_EQ(uitest::hudTexts().size(), before + 1);
        EXPECT_EQ(uitest::lastHudText(), "请选择全部规格属性");
        // Waits longer than the two seconds the message lasts, so it has ended before its duration
        // is read and before the next refusal starts.
        testenv::advance(3);
        EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 2.0);
        EXPECT_FALSE(screen->tempPrice().has_value());
    };
    refused("nothing picked");
    tap(0, 0); // 小份
    EXPECT_EQ(title(), "确定");
    refused("one group of two");
    tap(1, 1); // 特辣: an entry without price
    // The combination is complete here, yet the button shows no price: a matching entry is not
    // enough, it needs a price too.
    EXPECT_EQ(screen->tempAttrCombo(), "小份|特辣");
    EXPECT_EQ(title(), "确定");
    refused("an entry without price");
    // Each group holds one pick, so the new one pushes out the old. 小份|微辣 costs 1000, and 加豆干 then
    // adds 300 to make 1300.
    tap(1, 0); // 微辣 replaces 特辣
    EXPECT_EQ(title(), "确定（¥10.00）");
    tap(2, 2);
    EXPECT_EQ(title(), "确定（¥13.00）");
    tap(0, 2); // 大份 replaces 小份
    EXPECT_EQ(screen->tempAttrCombo(), "大份|微辣");
    // The side dish chosen earlier survives the change of size: 1600 + 300.
    EXPECT_EQ(title(), "确定（¥19.00）");
    // A second tap on a chosen chip clears its group. The price goes with it, and the dish must
    // not be left holding a stale combination.
    tap(0, 2); // taken back: incomplete again
    EXPECT_EQ(title(), "确定");
    EXPECT_FALSE(screen->dish()->attrCombo.has_value());
    tap(0, 2);
    confirm();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]->attrCombo, "大份|微辣");
    EXPECT_EQ(handed[0]->auxiliary->at(2)->num(), 1u);
    EXPECT_EQ(handed[0]->currentTotalPrice(), NSDecimalNumber(1900));

    // Groups that exist but offer nothing: no section, yet never complete.
    auto closed = merchantMenuSubDishVCDishFrom(std::string(R"({"dishName": "鱼丸汤", "dishPrice": 900,
        "propsList": [{"name": "规格", "list": [{"optionName": "大份", "isAvailable": true}]}],
        "priceProps": [{"options": "", "price": 900}, {"options": "大份", "price": 900}],)") + kMerchantMenuSubDishVCSides + "}");
    // The refusal check expects an empty list, and the confirmed line from above would still be in
    // it.
    handed.clear();
    open(closed);
    ASSERT_EQ(screen->dataSource().size(), 1u);
    EXPECT_EQ(screen->dataSource()[0]->header, "配菜");
    // Without an offered option the combination stays the empty string, which matches the entry
    // keyed "" at 900. The price comes from that lookup, not from the groups being complete.
    EXPECT_EQ(title(), "确定（¥9.00）") << "the empty combination has a priced entry of its own";
    // Removes the entry keyed "", the first in the list. What remains is 大份, which is not offered
    // and so cannot be picked; the same record is then opened again.
    closed->priceProps->erase(closed->priceProps->begin());
    open(closed);
    EXPECT_EQ(title(), "确定");
    // A side dish alone does not bring up a price while the combination has none.
    tap(0, 0);
    EXPECT_EQ(title(), "确定");
    refused("groups offering nothing");
}

// Reopens lines with a stored combination and old side dishes, and checks which chips come back
// selected and which counts are restored.
TEST_F(MCMerchantMenuSubDishVCTest, AChangedLineIsPrefilled) {
    struct Case {
        const char* name;
        const char* combo;
        std::vector<std::string> picked;
        const char* title;
    };
    // A combination is split at "|" and compared with the groups. One part for two groups restores
    // nothing at all, while 加大|特辣 has the right number of parts and restores the one still
    // offered, leaving the size open and the button without a price.
    const Case cases[] = {
        {"the stored combination", "大份|微辣", {"大份", "微辣"}, "确定（¥25.00）"},
        {"parts unlike the groups", "大份", {}, "确定"},
        {"an option no longer offered", "加大|特辣", {"特辣"}, "确定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = noodles()->createInstanceWithAttrCombo(std::string(c.combo));
        line->setNum(1);
        // A01 appears twice and ends at 2, not 4 or 6. A02 is missing and stays at 0, and Z9
        // matches no side dish of this dish and is passed over. The array is copied out, so it
        // outlives the temporary dish it was read from.
        MCMerchantMenuDishArray old = *merchantMenuSubDishVCDishFrom(R"({"auxiliary": [{"dishId": "A01", "num": 4},
            {"dishId": "A03", "num": 1}, {"dishId": "A01", "num": 2}, {"dishId": "Z9", "num": 7}]})")->auxiliary;
        open(line, old);
        std::vector<std::string> picked;
        // Side dishes do not stay selected, so the selected places are option chips and the cast
        // to the chip cell holds.
        for (const auto& p : grid().indexPathsForSelectedItems())
            picked.push_back(std::dynamic_pointer_cast<MCMerchantDishPropertyCell>(cell(p.section, p.item()))
                                 ->titleLabel()->textValue());
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(screen->dish()->auxiliary->at(0)->num(), 2u) << "the last entry of an id wins";
        EXPECT_EQ(screen->dish()->auxiliary->at(1)->num(), 0u);
        EXPECT_EQ(screen->dish()->auxiliary->at(2)->num(), 1u);
        EXPECT_EQ(title(), c.title); // 1600 + 2 x 300 + 300
        EXPECT_EQ(old[0]->num(), 4u) << "the old side dishes are read, not changed";
    }
}

// Makes a complete, priced choice and then leaves by the back button instead of confirming;
// nothing may be handed over or written to the menu's dish.
TEST_F(MCMerchantMenuSubDishVCTest, BackLeavesTheMenuRecordsUntouched) {
    auto menuDish = noodles();
    open(menuDish);
    tap(0, 2);
    tap(1, 0);
    tap(2, 0);
    tap(2, 0);
    // 大份|微辣 at 1600 plus two 加卤蛋 at 300 each.
    EXPECT_EQ(title(), "确定（¥22.00）");
    ASSERT_TRUE(nav->navigationBar()->backButton());
    uitest::tap(*nav->navigationBar()->backButton());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), menu);
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(menuDish->attrCombo.has_value());
    EXPECT_EQ(menuDish->num(), 0u);
    for (const auto& side : *menuDish->auxiliary) EXPECT_EQ(side->num(), 0u);
}

} // namespace
