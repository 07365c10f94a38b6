// The rows of the added-dishes confirmation as the cart bar opens it: a row
// is as high as its name with its combination needs, so a long one wraps
// and shows whole; short names keep the 56-pt row.

#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"
#include "Tests/support/WindowPicture.h"

#include <gtest/gtest.h>

namespace {

// A dish with a long name and an attribute group whose combinations cost
// other than the dish, a short one with its own unit, and a line whose side
// dish has a long name.
Json longNamesMenu() {
    const Json groups = Json::array({{{"id", "G1"}, {"dishGroupName", "招牌菜"}, {"dishIds", "D101,D102,D103"}}});
    const Json dishes = Json::array({
        {{"dishId", "D101"}, {"dishName", "古法秘制红烧东山野生大黄鱼"}, {"dishPrice", 16800},
         {"propsList", Json::array({{{"name", "做法"}, {"list", Json::array({{{"optionName", "半条"}, {"isAvailable", false}},
                                                                         {{"optionName", "整条加辣"}, {"isAvailable", false}}})}}})},
         {"priceProps", Json::array({{{"id", "P1"}, {"options", "半条"}, {"price", 8800}},
                                     {{"id", "P2"}, {"options", "整条加辣"}, {"price", 18800}}})}},
        {{"dishId", "D102"}, {"dishName", "海蛎煎"}, {"dishPrice", 2800}, {"dishUnit", "盘"}},
        {{"dishId", "D103"}, {"dishName", "面线糊"}, {"dishPrice", 1800},
         {"auxiliary", Json::array({{{"dishId", "A11"}, {"dishName", "加一份手工现炸老油条配卤大肠"}, {"dishPrice", 600}}})}},
    });
    return {{"returnCode", "00"}, {"returnMsg", "成功"}, {"groupInfo", groups}, {"allDishJa", dishes}};
}

class MCDishAddedRowsTest : public OrderingScreensTest {
protected:
    void SetUp() override {
        OrderingScreensTest::SetUp();
        sim->overridePath(kMenuPath, {{"json", longNamesMenu()}});
    }

    void openConfirmation() {
        uitest::tap(*menu->shoppingCarBar()->confirmBtn());
        testenv::advance(0.6);
        confirm = top<MCDishAddedConfrimVC>();
        ASSERT_TRUE(confirm);
        confirm->view()->layoutIfNeeded();
        confirm->tableView()->layoutIfNeeded();
    }

    // The row on screen showing that name (with its combination), or nullptr.
    std::shared_ptr<MCDishAddedCell> rowNamed(const std::string& name, NSIndexPath* at = nullptr) {
        auto& table = *confirm->tableView();
        for (NSInteger s = 0; s < table.numberOfSections(); ++s)
            for (NSInteger r = 0; r < table.numberOfRowsInSection(s); ++r) {
                const auto path = NSIndexPath::indexPathForRow(r, s);
                auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(table.cellForRowAtIndexPath(path));
                if (cell && cell->dish() && cell->dish()->formatDishNameWithAttrComb() == name) {
                    if (at) *at = path;
                    return cell;
                }
            }
        return nullptr;
    }

    std::shared_ptr<MCDishAddedConfrimVC> confirm;
};

TEST_F(MCDishAddedRowsTest, LongNamesWrapAndGrowTheirRowsShortOnesKeepTheirLook) {
    openMenu();
    tapDish("招牌菜", "D101"); // the attribute sheet
    ASSERT_TRUE(menu->actionHandler()->attrComboViewIsShow());
    auto sheet = menu->actionHandler()->dishAttrComboVC();
    sheet->view()->layoutIfNeeded();
    sheet->collectionView()->layoutIfNeeded();
    auto chip = sheet->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
    ASSERT_TRUE(chip);
    uitest::tap(*chip); // 整条加辣
    testenv::advance(0.8);
    tapDish("招牌菜", "D102");
    auto line = menuDish("D103")->copy();
    line->setNum(1);
    (*line->auxiliary)[0]->setNum(1);
    menu->addedDishes()->push_back(line);
    ASSERT_EQ(menu->addedDishes()->size(), 3u);
    openConfirmation();

    struct Case {
        const char* name;
        double margin;  // of the name: side dishes are indented
        bool wraps;
        const char* price; // a portion's, of the chosen combination, per unit
    };
    const std::vector<Case> cases = {
        {"古法秘制红烧东山野生大黄鱼（整条加辣）", 15, true, "￥188.00/份"},
        {"海蛎煎", 15, false, "￥28.00/盘"},
        {"面线糊", 15, false, "￥18.00/份"},
        {"加一份手工现炸老油条配卤大肠", 30, true, "￥6.00/份"},
    };
    auto& table = *confirm->tableView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NSIndexPath path;
        auto row = rowNamed(c.name, &path);
        ASSERT_TRUE(row) << "no row on screen";
        const double height = table.rectForRowAtIndexPath(path).size.height;
        EXPECT_DOUBLE_EQ(row->bounds().size.height, height);
        UILabel& name = *row->dishName();
        UILabel& price = *row->price();
        ASSERT_TRUE(price.attributedText());
        EXPECT_EQ(price.attributedText()->string(), c.price);
        const CGRect nameFrame = name.frame();
        const CGRect priceFrame = price.frame();
        const CGSize text = name.sizeThatFits(CGSizeMake(nameFrame.size.width, 0));
        const double oneLine = price.sizeThatFits(CGSizeMake(1000, 0)).height;
        EXPECT_EQ(text.height > oneLine * 1.5, c.wraps) << "text " << text.height << " one line " << oneLine;
        if (!c.wraps) {
            // The look the rows always had.
            EXPECT_DOUBLE_EQ(height, 56);
            EXPECT_EQ(nameFrame, CGRectMake(c.margin, 4, 375 - 205 - c.margin + 15, 32));
            EXPECT_EQ(priceFrame, CGRectMake(c.margin, 30, 375 - 205 - c.margin + 15, 22));
        } else {
            EXPECT_GT(height, 56);
            EXPECT_EQ(nameFrame.origin, CGPointMake(c.margin, 4));
            EXPECT_DOUBLE_EQ(nameFrame.size.width, 375 - 205 - c.margin + 15);
        }
        // Every line of the name shows, and its text (centred in the label)
        // ends above the price's strip, which ends inside the row.
        EXPECT_GE(nameFrame.size.height, text.height);
        EXPECT_LE(nameFrame.origin.y + (nameFrame.size.height + text.height) / 2, priceFrame.origin.y);
        EXPECT_LE(CGRectGetMaxY(priceFrame), height);
        EXPECT_DOUBLE_EQ(priceFrame.size.height, 22);
        // The buttons stay in the middle of the row.
        EXPECT_DOUBLE_EQ(CGRectGetMidY(row->addBtn()->frame()), height / 2);
        EXPECT_DOUBLE_EQ(CGRectGetMidY(row->minusBtn()->frame()), height / 2);
    }

    // As drawn: a wrapped name's second line shows (dark text low in the
    // name's text, below where one centred line would end), not one line
    // cut with "…".
    const QImage picture = uitest::windowPicture(window);
    for (const auto& c : cases) {
        if (!c.wraps) continue;
        SCOPED_TRACE(c.name);
        auto row = rowNamed(c.name);
        ASSERT_TRUE(row);
        UILabel& name = *row->dishName();
        const double text = name.sizeThatFits(CGSizeMake(name.bounds().size.width, 0)).height;
        ASSERT_GT(text / 2, 12);
        const CGPoint low = uitest::rootPoint(name, CGPointMake(0, name.bounds().size.height / 2 + 11));
        const CGRect area = CGRectMake(low.x, low.y, name.bounds().size.width, text / 2 - 12);
        EXPECT_GT(uitest::pixelsOfColour(picture, area, QColor(0, 0, 0), 90), 20);
    }

    // The rows follow the cart: a second portion of the short dish leaves
    // the heights alone, and the rows below move down by the taller row.
    NSIndexPath longPath, shortPath;
    ASSERT_TRUE(rowNamed("古法秘制红烧东山野生大黄鱼（整条加辣）", &longPath));
    auto shortRow = rowNamed("海蛎煎", &shortPath);
    ASSERT_TRUE(shortRow);
    const CGRect longRect = table.rectForRowAtIndexPath(longPath);
    ASSERT_EQ(shortPath, NSIndexPath::indexPathForRow(longPath.row + 1, longPath.section)) << "the cart's order";
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(shortPath).origin.y, CGRectGetMaxY(longRect));
    uitest::tap(*shortRow->addBtn());
    table.layoutIfNeeded();
    ASSERT_TRUE(rowNamed("海蛎煎", &shortPath));
    EXPECT_EQ(rowNamed("海蛎煎")->count()->text(), std::optional<std::string>("2"));
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(shortPath).size.height, 56);
    ASSERT_TRUE(rowNamed("古法秘制红烧东山野生大黄鱼（整条加辣）", &longPath));
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(longPath).size.height, longRect.size.height);
}

} // namespace
