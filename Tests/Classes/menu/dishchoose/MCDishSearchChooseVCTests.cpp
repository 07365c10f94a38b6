// The dish search chooser: filtering by name, full pinyin and initials with
// the text taken literally, the editor a found dish opens and where it
// returns, and the tick row of the batch search.
#include "Classes/menu/MCDishChooseSearchCell.h"
#include "Classes/menu/MCDishSearchCell.h"
#include "Classes/menu/MCDishSearchChooseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/menu/dishchoose/DishChooseTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Tests how the search screen filters a fixed list of dishes, which editor a found dish opens, and
// how the batch search's cell shows its tick. The fixture builds the dishes from JSON and hands
// them to the screen directly, so the results don't depend on the simulator's menu. Tests type
// into the real search field and read the dish ids back from the table's cells, which covers the
// path from text to visible row. The cell test at the end stands alone, with a bare table and no
// simulator.
std::shared_ptr<MCMerchantMenuDish> dishFrom(const Json& json) { return MCMerchantMenuDish::kt_instanceWithDictionary(json); }

class MCDishSearchChooseVCTest : public DishChooseTest {
protected:
    void SetUp() override {
        DishChooseTest::SetUp();
        // Each dish serves certain searches: A1 and A3 both begin with gong bao, A2 holds both
        // kinds of quote and an asterisk, S1 is a set meal by its dishType of 1, and A4 has an
        // accented letter. Tests rely on this order, and dishes[0] must stay A1.
        dishes = {
            dishFrom({{"dishId", "A1"}, {"dishName", "宫保鸡丁"}}),
            dishFrom({{"dishId", "A2"}, {"dishName", "老王'家\"卤肉\"*"}}),
            dishFrom({{"dishId", "A3"}, {"dishName", "宫爆肉丁"}}),
            dishFrom({{"dishId", "S1"}, {"dishName", "双人套餐"}, {"dishType", 1}}),
            dishFrom({{"dishId", "A4"}, {"dishName", "Café Latte"}}),
        };
    }
    std::shared_ptr<MCDishSearchChooseVC> open() {
        auto vc = std::make_shared<MCDishSearchChooseVC>();
        // The list is set before the push, so the screen has it when it first appears and can show
        // it all before any typing.
        vc->allDishes = dishes;
        push(vc);
        return vc;
    }
    static std::vector<std::string> ids(MCDishSearchChooseVC& vc) {
        std::vector<std::string> out;
        auto table = vc.tableView();
        table->layoutIfNeeded();
        for (NSInteger i = 0; i < table->numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<MCDishChooseSearchCell>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
            // A missing cell or dish gives "<no row>" and a dish without an id gives "?", so the
            // result keeps one entry per row.
            out.push_back(cell && cell->dish() ? cell->dish()->dishId.value_or("?") : "<no row>");
        }
        return out;
    }
    static void type(MCDishSearchChooseVC& vc, const std::string& text) {
        // Clears the previous text, as typing only appends; 60 strokes exceed the longest text
        // used here. An empty text therefore means deleting and typing nothing.
        uitest::deleteBackward(*vc.searchField(), 60);
        if (!text.empty()) uitest::typeText(*vc.searchField(), text);
    }

    MCMerchantMenuDishArray dishes;
};

TEST_F(MCDishSearchChooseVCTest, FiltersByNameAndPinyinLiterally) {
    auto vc = open();
    EXPECT_EQ(vc->searchField()->placeholder(), std::optional<std::string>("输入菜名"));
    EXPECT_EQ(ids(*vc), (std::vector<std::string>{"A1", "A2", "A3", "S1", "A4"})) << "every dish before typing";
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"gbjd", {"A1"}},
        {"GBJD", {"A1"}},
        {"gb", {"A1", "A3"}},
        {"宫保", {"A1"}},
        {"bao ji", {"A1"}},          // full pinyin, spaces count
        {"baoji", {}},
        {"ROU DING", {"A3"}},
        {"\u2006\u2006", {"A1", "A2", "A3", "S1", "A4"}},
        {"g\u2006b", {"A1", "A3"}},
        {"'", {"A2"}},
        {"\"卤肉\"", {"A2"}},
        {"*", {"A2"}},
        {"%", {}},
        {"cafe", {"A4"}},
        {"zzz", {}},
        {"", {"A1", "A2", "A3", "S1", "A4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        type(*vc, c.text);
        EXPECT_EQ(ids(*vc), c.found);
    }
    // The row shows the list name.
    type(*vc, "gbjd");
    auto row = std::dynamic_pointer_cast<MCDishChooseSearchCell>(
        vc->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dishNameLabel()->text(), std::optional<std::string>("宫保鸡丁"));
}

TEST_F(MCDishSearchChooseVCTest, AFoundDishOpensItsEditorReturningToTheSingleChooseScreen) {
    struct Case {
        const char* name;
        bool underSingleChoose;
        const char* text;
        const char* editor;
    };
    // "tao can" is the end of the set meal's pinyin, shuang ren tao can, so S1 is its only match;
    // "gbjd" leaves only A1. Row 0 is thus the intended dish in each case.
    const std::vector<Case> cases = {
        {"set meal under the single-choose screen", true, "tao can", kMCAddSetMealIdentifier},
        {"dish under the single-choose screen", true, "gbjd", kMCEditDishIdentifier},
        {"dish without the single-choose screen", false, "gbjd", kMCEditDishIdentifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<MCDishSingleChooseVC> chooser;
        // The chooser has to be on the stack before the search opens above it. In the last case it
        // stays null, and the comparisons below then expect no return target.
        if (c.underSingleChoose) chooser = openSingleChoose();
        auto vc = open();
        EXPECT_EQ(vc->popTargetVC(), chooser);
        type(*vc, c.text);
        auto row = vc->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(row);
        uitest::tap(*row);
        testenv::advance(1);
        auto editor = top<FakeDishEditor>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->className(), c.editor);
        // Tells a null target that was handed over from one never set, since popTo reads as null
        // in both situations.
        EXPECT_TRUE(editor->popToSet);
        EXPECT_EQ(editor->popTo.lock(), chooser);
        // A set meal is handed over by its id, an ordinary dish as the very object from the list:
        // the other branch compares pointers, so an equal copy would fail.
        if (std::string(c.editor) == kMCAddSetMealIdentifier)
            EXPECT_EQ(editor->outdishId, std::optional<std::string>("S1"));
        else
            EXPECT_EQ(editor->dish, dishes[0]);
        // Removes the chooser, search and editor, so that the case without a chooser does not find
        // the one from the case before it.
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

TEST(MCDishSearchCellTest, TickFollowsTheDishSelection) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 300), UITableViewStyle::Plain);
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        auto dish = MCMerchantMenuDish::kt_instanceWithDictionary({{"dishId", "A1"}, {"dishName", "白米饭"}, {"groupType", 1}});
        // The flag is set before the cell receives the dish, so the tick is checked as setDish
        // applies it, both off and on.
        dish->isSelect = selected;
        auto cell = MCDishSearchCell::cellWithTableView(*table);
        EXPECT_EQ(cell->reuseIdentifier(), "MCDishSearchCell");
        cell->setDish(dish);
        EXPECT_EQ(cell->dishSelectBtn()->isSelected(), selected);
        EXPECT_EQ(cell->dishNameLabel()->text(), std::optional<std::string>(dish->formatDishName()));
        // Frames are only meaningful after layout, so the cell gets a fixed size and is laid out
        // before the tick is measured. At a height of 50 the 17-point tick is centred at y = (50 -
        // 17) / 2 = 16.5, and its right edge lies 25 points inside the content view.
        cell->setFrame(CGRectMake(0, 0, 375, 50));
        cell->layoutIfNeeded();
        const CGRect tick = cell->dishSelectBtn()->frame();
        EXPECT_EQ(tick.size.width, 17);
        EXPECT_EQ(CGRectGetMaxX(tick), cell->contentView()->bounds().size.width - 25);
        EXPECT_EQ(tick.origin.y, (50 - 17) / 2.0);
    }
}

} // namespace
