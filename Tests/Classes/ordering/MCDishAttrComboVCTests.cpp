// The attribute-combination chooser, driven by taps on its chips: one section
// per group that offers options, one pick per section, the combination in
// group order, handed back as soon as it has a price entry.

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/ordering/MCDishAttrComboVC.h"
#include "Classes/ordering/MCMerchantDishPropertyCell.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

// The chooser is later compared with the returned pointer itself, so a test keeps it in a variable
// when identity matters.
DishPtr comboDishFrom(const std::string& json) { return MCMerchantMenuDish::kt_instanceWithDictionary(Json::parse(json)); }

// Two groups of two offered options; a third group offers none. Entries:
// one priced, one without price.
const char* kNoodles = R"({"dishId": "D001", "dishName": "沙茶面", "dishPrice": 1200,
    "propsList": [{"name": "规格", "list": [{"optionName": "小份", "isAvailable": false},
                                            {"optionName": "中份", "isAvailable": true},
                                            {"optionName": "大份", "isAvailable": false}]},
                  {"name": "做法", "list": [{"optionName": "干拌", "isAvailable": true}]},
                  {"name": "辣度", "list": [{"optionName": "微辣", "isAvailable": false},
                                            {"optionName": "特辣", "isAvailable": false}]}],
    "priceProps": [{"id": "P1", "options": "小份|微辣", "price": 1200},
                   {"id": "P2", "options": "大份|特辣"},
                   {"id": "P3", "options": "大份|微辣", "price": 1600}]})";

// Puts one chooser in a key window and drives it by taps. Each hand-back lands in handed, so a
// test shows a dish, taps chips, then compares handed, the selected chips and tempAttrCombo.
class MCDishAttrComboVCTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
        chooser = std::make_shared<MCDishAttrComboVC>();
        // The size feeds the frames expected below: 375 wide gives the chip columns, 400 high
        // gives the grid its 315.
        chooser->view()->setFrame(CGRectMake(0, 267, 375, 400));
        window->addSubview(chooser->view());
        // The lambda is stored in the chooser, so it captures the fixture and not a shared_ptr
        // copy, which would make the chooser keep itself alive.
        chooser->finishChooseAction = [this](MCDishAttrComboVC& c, UIView* sender, const DishPtr& chosen) {
            EXPECT_EQ(&c, chooser.get());
            // A hand-back comes from picking a chip and carries no sender, unlike the close
            // action, which passes its button.
            EXPECT_EQ(sender, nullptr);
            handed.push_back(chosen);
        };
    }
    void TearDown() override { chooser->view()->removeFromSuperview(); }

    // A showing as the ordering handler makes it.
    void showDish(const DishPtr& dish) {
        // The order matters: the dish is set before the content is rebuilt from it, and the sheet
        // is laid out before the grid inside it. Chips are looked up as live cells, which exist
        // only after the grid's layout.
        chooser->setDish(dish);
        chooser->resetContent();
        chooser->view()->layoutIfNeeded();
        chooser->collectionView()->layoutIfNeeded();
    }
    // Takes section first, while indexPathForItem takes item first. The result is null when the
    // grid has no cell at that path or the cell is of another type, so callers check it before
    // use.
    std::shared_ptr<MCMerchantDishPropertyCell> chip(NSInteger section, NSInteger item) {
        return std::dynamic_pointer_cast<MCMerchantDishPropertyCell>(
            chooser->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, section)));
    }
    void tapChip(NSInteger section, NSInteger item) {
        auto cell = chip(section, item);
        // A fatal assertion leaves only this helper; the calling test runs on, and the trace names
        // the chip that was not found.
        ASSERT_TRUE(cell) << section << "," << item;
        uitest::tap(*cell);
    }
    // Returns the titles of the selected chips in the order the grid lists their paths. Nothing is
    // sorted here, yet the cases expect section order even when the second section was tapped
    // first.
    std::vector<std::string> picked() {
        std::vector<std::string> out;
        for (const auto& p : chooser->collectionView()->indexPathsForSelectedItems())
            out.push_back(uitest::present(chip(p.section, p.item()), "chip(p.section, p.item())").titleLabel()->textValue());
        return out;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCDishAttrComboVC> chooser;
    // Grows by one per hand-back and survives a new showing, so a test that shows several dishes
    // clears it or counts on from the earlier total.
    std::vector<DishPtr> handed;
};

TEST_F(MCDishAttrComboVCTest, SectionsOfOfferedOptionsAndTheSheetsParts) {
    auto noodles = comboDishFrom(kNoodles);
    showDish(noodles);
    EXPECT_EQ(chooser->dish(), noodles) << "the menu's own record, not a copy";
    EXPECT_EQ(chooser->dishNameLabel()->text(), "沙茶面");
    // The group offering nothing has no section; within a section only the
    // offered options, in list order.
    ASSERT_EQ(chooser->dataSource().size(), 2u);
    // Options whose isAvailable is false are the ones shown; those with true are left out. So 做法,
    // whose only option has true, gets no section, and section 1 is the third group, 辣度.
    UICollectionView& grid = *chooser->collectionView();
    ASSERT_EQ(grid.numberOfSections(), 2);
    EXPECT_EQ(uitest::present(chip(0, 0), "chip(0, 0)").titleLabel()->text(), "小份");
    EXPECT_EQ(uitest::present(chip(0, 1), "chip(0, 1)").titleLabel()->text(), "大份");
    EXPECT_EQ(grid.numberOfItemsInSection(0), 2);
    EXPECT_EQ(uitest::present(chip(1, 1), "chip(1, 1)").titleLabel()->text(), "特辣");
    for (NSInteger s = 0; s < 2; ++s) {
        auto header = std::dynamic_pointer_cast<MCCollectionReusableSimpleView>(
            grid.supplementaryViewForElementKind(UICollectionElementKindSectionHeader, NSIndexPath::indexPathForItem(0, s)));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->titleLabel()->text(), s == 0 ? "规格" : "辣度");
        EXPECT_EQ(header->titleLabel()->font()->pointSize(), 13);
        EXPECT_TRUE(header->topLine()->isHidden());
        EXPECT_TRUE(header->underLine()->isHidden());
    }

    // The sheet: a 65-point top bar with the name and the close button, the
    // grid down to 20 above the bottom, chips of a third of the width less margins.
    EXPECT_EQ(chooser->topWrapper()->frame(), CGRectMake(0, 0, 375, 65));
    // The button's right edge is 335 + 25 = 360, 15 short of the sheet's 375. The name label below
    // ends at 15 + 305 = 320, 15 before the button.
    EXPECT_EQ(chooser->closeBtn()->frame(), CGRectMake(335, 15, 25, 25));
    EXPECT_TRUE(chooser->closeBtn()->imageForState(UIControlStateNormal));
    EXPECT_EQ(chooser->dishNameLabel()->frame(), CGRectMake(15, 0, 305, 65));
    // 400 less the 65 bar and the 20 at the bottom leaves 315.
    EXPECT_EQ(grid.frame(), CGRectMake(0, 65, 375, 315));
    // Three columns with four gaps of 15: (375 - 60) / 3 = 105. The top is a 30 header plus a 15
    // inset, 45.
    EXPECT_EQ(uitest::present(chip(0, 0), "chip(0, 0)").frame(), CGRectMake(15, 45, 105, 40));
    EXPECT_EQ(uitest::present(chip(0, 1), "chip(0, 1)").frame(), CGRectMake(135, 45, 105, 40));
    // First row top 45, chip 40, bottom inset 15, next header 30, top inset 15: 145.
    EXPECT_EQ(uitest::present(chip(1, 0), "chip(1, 0)").frame().origin.y, 45 + 40 + 15 + 30 + 15);

    // A chip's look, picked and not.
    auto c = chip(0, 0);
    EXPECT_EQ(c->layer()->borderWidth(), 0.4);
    EXPECT_TRUE(c->backgroundColor()->isEqual(*UIColor::colorWithRed(240 / 255.0, 240 / 255.0, 240 / 255.0, 1)));
    tapChip(0, 0);
    // c was fetched before the tap, so this also shows that the same cell is restyled in place.
    EXPECT_EQ(c->layer()->borderWidth(), 0);
    EXPECT_TRUE(c->backgroundColor()->isEqual(*UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1)));
    EXPECT_TRUE(c->titleLabel()->isHighlighted());
    // A picked chip still has its border colour; the zero width is what hides the border.
    EXPECT_TRUE(c->layer()->borderColor()->isEqual(*UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1)));
}

TEST_F(MCDishAttrComboVCTest, TapsHandBackOnlyCombinationsWithAnEntry) {
    struct Case {
        const char* name;
        std::vector<std::pair<NSInteger, NSInteger>> taps;
        std::vector<std::string> handedBack;
        std::vector<std::string> pickedAfter;
        const char* temp;
    };
    // In the last case 小份 and 特辣 are both picked but have no entry, so nothing is handed back.
    // Tapping 大份 then replaces 小份, and 大份|特辣 matches P2.
    const Case cases[] = {
        {"in group order whatever the tap order", {{1, 0}, {0, 0}}, {"小份|微辣"}, {"小份", "微辣"}, "小份|微辣"},
        {"an entry without price still counts", {{0, 1}, {1, 1}}, {"大份|特辣"}, {"大份", "特辣"}, "大份|特辣"},
        {"no entry: nothing, the picks stay", {{0, 0}, {1, 1}}, {}, {"小份", "特辣"}, "小份|特辣"},
        {"one pick per section", {{0, 0}, {0, 1}}, {}, {"大份"}, "大份"},
        {"a second tap removes the pick", {{0, 0}, {1, 1}, {1, 1}}, {}, {"小份"}, "小份"},
        {"changing a pick completes another", {{0, 0}, {1, 1}, {0, 1}}, {"大份|特辣"}, {"大份", "特辣"}, "大份|特辣"},
    };
    // All cases share one record, so each showing must clear the picks of the case before, and a
    // change made by any case would show up in the last check.
    auto noodles = comboDishFrom(kNoodles);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        showDish(noodles);
        EXPECT_TRUE(picked().empty()) << "each showing starts without picks";
        for (const auto& [s, i] : c.taps) tapChip(s, i);
        std::vector<std::string> combos;
        for (const auto& d : handed) {
            ASSERT_TRUE(d);
            EXPECT_NE(d, noodles) << "a copy goes back";
            EXPECT_EQ(d->num(), 0u);
            EXPECT_EQ(d->dishId, "D001");
            combos.push_back(d->attrCombo.value_or("nil"));
        }
        // Comparing whole lists also checks the count: a hand-back too early or one too many fails
        // here.
        EXPECT_EQ(combos, c.handedBack);
        EXPECT_EQ(picked(), c.pickedAfter);
        // The joined text follows the current picks, partial or without an entry, and stays after
        // a hand-back.
        EXPECT_EQ(chooser->tempAttrCombo(), c.temp);
        EXPECT_FALSE(noodles->attrCombo.has_value()) << "the menu's record is never changed";
    }
}

TEST_F(MCDishAttrComboVCTest, OneSectionExactNamesAndMissingBlocks) {
    // One shown section: one tap on an option whose name alone is an entry.
    auto tea = comboDishFrom(R"({"dishName": "奶茶", "dishPrice": 800,
        "propsList": [{"name": "温度", "list": [{"optionName": "冰", "isAvailable": false},
                                                {"optionName": "热", "isAvailable": false}]},
                      {"name": "甜度", "list": [{"optionName": "全糖", "isAvailable": true}]}],
        "priceProps": [{"options": "冰", "price": 900}, {"options": " 热", "price": 900}]})");
    showDish(tea);
    ASSERT_EQ(chooser->dataSource().size(), 1u);
    tapChip(0, 0);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]->attrCombo, "冰");
    // The price is that of the matched entry, 900, not the dish's own 800.
    EXPECT_EQ(handed[0]->attrComboPrice()->longLongValue(), 900);
    tapChip(0, 1); // "热" is no entry: " 热" is another text
    EXPECT_EQ(handed.size(), 1u);

    // Without a finish action a complete combination is dropped; without a
    // close action the close button does nothing.
    chooser->finishChooseAction = nullptr;
    showDish(tea);
    tapChip(0, 0);
    // Shows that the tap did register, so the missing hand-back is not just a missed chip.
    EXPECT_EQ(chooser->tempAttrCombo(), "冰");
    uitest::tap(*chooser->closeBtn());

    int closed = 0;
    chooser->closeBtnClickAction = [&](MCDishAttrComboVC& c, UIView* sender) {
        EXPECT_EQ(&c, chooser.get());
        EXPECT_EQ(sender, chooser->closeBtn());
        ++closed;
    };
    uitest::tap(*chooser->closeBtn());
    // One, not two: the tap made before the action was set is not delivered later.
    EXPECT_EQ(closed, 1);

    // The next showing of another dish starts afresh.
    showDish(comboDishFrom(kNoodles));
    // After a reset the combination has no value at all, as opposed to an empty text.
    EXPECT_FALSE(chooser->tempAttrCombo().has_value());
    EXPECT_TRUE(picked().empty());
    EXPECT_EQ(chooser->dishNameLabel()->text(), "沙茶面");
    EXPECT_EQ(chooser->dataSource().size(), 2u);
}

} // namespace
