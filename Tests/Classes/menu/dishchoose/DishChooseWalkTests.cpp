// A walk through the dish screens against the simulator as the boss taps
// them: the main screen's edit entry, the group bar, the drop-down and a
// swipe, the search by initials, by name and by a text with quotes, and the
// editor a found dish opens.
#include "Classes/menu/MCDishChooseSearchCell.h"
#include "Classes/menu/MCDishMainVC.h"
#include "Classes/menu/MCDishSearchChooseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/menu/dishchoose/DishChooseTestFixture.h"
#include "Tests/support/SendPermitForTesting.h"

#include <gtest/gtest.h>

namespace {

class DishChooseWalkTest : public DishChooseTest {
protected:
    // Adds a dish to the store's menu in group "凉菜", made from a copy of "拍黄瓜".
    void addDish(const std::string& name, const std::string& number) {
        auto menu = reloadMenu();
        auto model = dishNamed(menu, "拍黄瓜");
        ASSERT_TRUE(model);
        // Copying the object leaves the loaded menu's dish untouched, and the copy keeps the
        // fields not reset below, its group among them. The id is cleared so that the new dish
        // does not carry that of "拍黄瓜".
        auto dish = std::make_shared<MCMerchantMenuDish>(*model);
        dish->dishId = std::nullopt;
        dish->dishNo = number;
        dish->setDishName(name);
        std::optional<std::string> code;
        // The completion writes into a local by reference, so the wait below must see it arrive
        // before this method returns.
        manager()->addNewDish(MCSendPermitForTesting::permit(), dish, [&](const MCDishManager::Code& c) { code = c; });
        ASSERT_TRUE(arrived(code));
        ASSERT_EQ(*code, "00");
    }
    std::vector<std::string> rowNames(MCDishSearchChooseVC& vc) {
        std::vector<std::string> out;
        auto table = vc.tableView();
        table->layoutIfNeeded();
        // A row without a cell of the expected class still adds an entry, so the result has as
        // many names as the table has rows and a mismatch shows at its position.
        for (NSInteger i = 0; i < table->numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<MCDishChooseSearchCell>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
            out.push_back(cell ? cell->dishNameLabel()->text().value_or("") : "<no row>");
        }
        return out;
    }
};

TEST_F(DishChooseWalkTest, FromTheMainScreenToAFoundDishsEditor) {
    addDish("宫保鸡丁", "9001");
    addDish("阿嬷\"秘制\"卤肉", "9002");
    MCDishMainVC::registerStoryboard();
    auto main = UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCDishMainVC");
    ASSERT_TRUE(main);
    push(main);
    uitest::tap(*std::static_pointer_cast<MCDishMainVC>(main)->editeDishBtn());
    settle();
    auto chooser = top<MCDishSingleChooseVC>();
    ASSERT_TRUE(chooser);
    auto* bar = chooser->topScrollBar();

    // The bar: a tap on "凉菜".
    bar->collectionView()->layoutIfNeeded();
    // Positions in the bar are fixed by the demo menu: item 2 is "凉菜", the swipe then moves to 3,
    // and item 5 of the drop-down is "主食". A change to the order of the demo groups breaks these
    // numbers.
    auto item = bar->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 0));
    ASSERT_TRUE(item);
    uitest::tap(*item);
    testenv::advance(1);
    ASSERT_EQ(bar->selectedIndex(), 2u);
    EXPECT_EQ(chooser->adapter()->selectedDishGroup()->dishGroupName, std::optional<std::string>("凉菜"));
    const auto& cold = *chooser->adapter()->selectedDishGroup()->dishes();
    // The dish added last is expected at the end of its group, so this depends on the order of the
    // two addDish calls above.
    EXPECT_EQ(cold.back()->dishName(), std::optional<std::string>("阿嬷\"秘制\"卤肉"));

    // A leftward swipe: the next group.
    auto& grid = *chooser->collectionView();
    const CGRect b = grid.bounds();
    // The finger travels from 80% to 20% of the grid's width at mid-height, that is 60% of the
    // width to the left, and the bar's selection must follow from 2 to 3.
    uitest::pan(grid, CGPointMake(b.size.width * 0.8, b.size.height / 2), CGPointMake(b.size.width * 0.2, b.size.height / 2),
                0.15, 6);
    testenv::advance(1);
    EXPECT_EQ(bar->selectedIndex(), 3u);

    // The drop-down: "主食".
    uitest::tap(*bar->extendBtn());
    testenv::advance(1);
    auto* dropDown = chooser->groupChooseVC();
    dropDown->collectionView()->layoutIfNeeded();
    auto tag = dropDown->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(5, 0));
    ASSERT_TRUE(tag);
    uitest::tap(*tag);
    testenv::advance(1);
    EXPECT_EQ(chooser->adapter()->selectedDishGroup()->dishGroupName, std::optional<std::string>("主食"));

    // The search.
    tapRightBarButton();
    testenv::advance(1);
    auto search = top<MCDishSearchChooseVC>();
    ASSERT_TRUE(search);
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // The order matters: the last text leaves the quoted dish as the only row, and that row is the
    // one tapped after the loop. "gbjd" stands for the initials of gong bao ji ding.
    const std::vector<Case> cases = {
        {"gbjd", {"宫保鸡丁"}},
        {"宫保", {"宫保鸡丁"}},
        {"\"秘制\"", {"阿嬷\"秘制\"卤肉"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Typing appends to what the field holds, so the previous text is deleted first; 40
        // strokes are more than the longest text here needs.
        uitest::deleteBackward(*search->searchField(), 40);
        uitest::typeText(*search->searchField(), c.text);
        EXPECT_EQ(rowNames(*search), c.names);
    }
    auto row = search->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(row);
    uitest::tap(*row);
    testenv::advance(1);
    auto editor = top<FakeDishEditor>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->className(), "MCEditDishVC");
    ASSERT_TRUE(editor->dish);
    EXPECT_EQ(editor->dish->dishName(), std::optional<std::string>("阿嬷\"秘制\"卤肉"));
    // The chooser lies below the search in the navigation stack, so returning to it skips the
    // search screen.
    EXPECT_EQ(editor->popTo.lock(), chooser) << "after a save the editor returns past the search";
}

} // namespace
