// The confirm list of a reduction and its rows, from dish lines built here:
// the row texts and layout (side dishes wrapping, the strip that introduces
// side-dish lines), the sections and their order, the count and total texts.

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCMinusDishSubVC.h"
#include "Classes/order/MCOrderMinusDishConfirmCell.h"
#include "Classes/order/MCOrderMinusDishConfirmCellFrame.h"
#include "Platform/UIKit/UIFont.h"
#include "Tests/support/Require.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// Builds an order line whose whole quantity is being cancelled: num and cancellNum get the same
// value. Both price fields start equal, so a test that needs the portion price to differ from the
// dish's own price must overwrite mainAndCurrentSubPrice itself. Prices are in fen, so 1200 reads
// as 12.00.
std::shared_ptr<MCOrderDetailDishList> dish(const std::string& id, const std::string& name, long long priceFen,
                                            NSInteger cancelled, NSInteger groupType = 0) {
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishListId = id;
    d->dishName = name;
    d->dishPriceByFen = NSNumber(priceFen);
    d->mainAndCurrentSubPrice = NSNumber(priceFen);
    d->num = cancelled;
    d->cancellNum = cancelled;
    d->groupType = groupType;
    return d;
}

// The content width goes in at creation and the line afterwards. Texts and rects are read straight
// after setDish, with no separate layout call.
std::shared_ptr<MCOrderMinusDishConfirmCellFrame> frameOf(const std::shared_ptr<MCOrderDetailDishList>& line,
                                                          double width = 375) {
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderMinusDishConfirmCellFrame>(width);
    f->setDish(line);
    return f;
}

// Measures the expected height with the 13-point system font instead of hard-coding it, since text
// metrics depend on the platform. The huge height limit leaves the width as the only constraint,
// so the text wraps freely.
double lineHeight13(const std::string& text, double width) {
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(13);
    return kt_sizeWithMaxSize(text, CGSize{width, 1e7}, a).height;
}

TEST(MCOrderMinusDishConfirmCellFrame, MainLineWithoutSideDishes) {
    auto f = frameOf(dish("A", "面线糊", 1200, 2));
    EXPECT_EQ(f->dishNameStr(), "面线糊");
    EXPECT_EQ(f->dishCountStr(), "x2");
    EXPECT_EQ(f->dishPriceStr()->string(), "￥-12.00/份");
    EXPECT_EQ(f->dishSubDishName(), "");
    // The right edge is 240 + 120 = 360, which leaves a 15-point margin in a width of 375. The
    // name ends at 15 + 205 = 220, 10 points before the count label at 230.
    EXPECT_EQ(f->dishPriceLabelFrame(), CGRectMake(240, 10, 120, 20));
    EXPECT_EQ(f->dishCountLabelFrame(), CGRectMake(230, 10, 40, 20));
    EXPECT_EQ(f->dishNameLabelFrame(), CGRectMake(15, 10, 205, 20));
    // The rule sits below 10 of padding, 20 of text and 10 more of padding; its own 0.5 makes the
    // row 40.5 high.
    EXPECT_EQ(f->underLineFrame(), CGRectMake(15, 40, 375, 0.5));
    EXPECT_DOUBLE_EQ(f->height(), 40.5);
    EXPECT_TRUE(f->showUnderLine);
    EXPECT_FALSE(f->showTopContent());
    EXPECT_EQ(f->topWrapperFrame(), CGRectMake(0, 0, 375, 0));
}

// Group types 1 and 2 add a bracketed suffix to the name, while type 4 adds none. The price is per
// portion and ignores the count: three portions at 200 fen still read 2.00.
TEST(MCOrderMinusDishConfirmCellFrame, NamesCountsAndPortionPrices) {
    struct Case {
        std::string what;
        std::shared_ptr<MCOrderDetailDishList> line;
        std::string name, count, price;
    };
    auto attrs = dish("A", "沙茶面", 1800, 1);
    attrs->attrCombo = "大份|微辣";
    auto staple = dish("B", "米饭", 200, 3, 1);
    auto seat = dish("C", "餐位费", 200, 2, 2);
    auto tableware = dish("D", "餐具", 100, 1, 4);
    auto noPrice = dish("E", "赠菜", 0, 1);
    // Clears only the dish's own price; mainAndCurrentSubPrice stays at 0. The row must still show
    // a zero price rather than an empty text.
    noPrice->dishPriceByFen.reset();
    for (const Case& c : {Case{"attributes", attrs, "沙茶面（大份 微辣）", "x1", "￥-18.00/份"},
                          Case{"staple", staple, "米饭[主食]", "x3", "￥-2.00/份"},
                          Case{"seat fee", seat, "餐位费[餐位]", "x2", "￥-2.00/份"},
                          Case{"tableware", tableware, "餐具", "x1", "￥-1.00/份"},
                          Case{"no price", noPrice, "赠菜", "x1", "￥-0.00/份"}}) {
        auto f = frameOf(c.line);
        EXPECT_EQ(f->dishNameStr(), c.name) << c.what;
        EXPECT_EQ(f->dishCountStr(), c.count) << c.what;
        EXPECT_EQ(f->dishPriceStr()->string(), c.price) << c.what;
    }
}

TEST(MCOrderMinusDishConfirmCellFrame, SideDishesShowTheirReduceCountsAndWrap) {
    auto main = dish("A", "沙茶面", 1800, 1);
    auto egg = dish("S1", "加卤蛋", 300, 1), gut = dish("S2", "加大肠", 800, 2), none = dish("S3", "加豆干", 300, 0);
    // Deliberately out of order, so the expected text proves that the side dishes are sorted and
    // not just joined as given.
    main->subDishList = MCOrderDetailDishListArray{gut, egg, none};
    // Differs from the dish's own 1800 so that the assertion shows which field feeds the price:
    // 29.00 comes from here, 18.00 would come from dishPriceByFen.
    main->mainAndCurrentSubPrice = NSNumber(2900);
    auto f = frameOf(main);
    // The portion with its side dishes; the sides by name, none-cancelled left out.
    EXPECT_EQ(f->dishPriceStr()->string(), "￥-29.00/份");
    // A count of 1 gets no suffix; only larger counts are written out, as in x2.
    EXPECT_EQ(f->dishSubDishName(), "加卤蛋,加大肠x2");
    const double h = lineHeight13(f->dishSubDishName(), 345);
    // A zero height would let the layout checks below pass without any side-dish text being laid
    // out, so the test stops here.
    ASSERT_GT(h, 0);
    EXPECT_EQ(f->subDishNameLabelFrame(), CGRectMake(15, 40, 345, h));
    // The side-dish label starts at 40, followed by its height h, 10 of padding and the 0.5 rule.
    EXPECT_DOUBLE_EQ(f->height(), 50.5 + h);

    // A long list wraps within W - 30 and the row grows by its height.
    MCOrderDetailDishListArray many;
    for (int i = 0; i < 12; ++i) many.push_back(dish("M" + std::to_string(i), "加一份特制沙茶酱" + std::to_string(i), 100, 1));
    main->subDishList = many;
    auto wrapped = frameOf(main);
    const double hw = wrapped->subDishNameLabelFrame().size.height;
    EXPECT_GT(hw, 2 * h);
    EXPECT_DOUBLE_EQ(hw, lineHeight13(wrapped->dishSubDishName(), 345));
    EXPECT_DOUBLE_EQ(wrapped->height(), 50.5 + hw);
}

// The strip names the main line with its attributes joined by a comma, whereas the row's own name
// joins them with a space.
TEST(MCOrderMinusDishConfirmCellFrame, SideDishLineUnderAStripNamingItsMainLine) {
    auto main = dish("A", "沙茶面", 1800, 0);
    main->attrCombo = "大份|微辣";
    auto side = dish("S9", "加大肠", 800, 1);
    side->orderDishListId = "A";
    side->parentDishList = main;
    auto f = frameOf(side);
    EXPECT_EQ(f->mainDishNameStr(), "沙茶面（大份,微辣）");
    // A side-dish line is indented to 30 instead of 15 and narrowed to 190, so its right edge
    // stays at 220.
    EXPECT_EQ(f->dishNameLabelFrame(), CGRectMake(30, 10, 190, 20));
    EXPECT_DOUBLE_EQ(f->height(), 40.5);
    // Toggling the strip lays the frame out again without another setDish. Everything below moves
    // down by the strip's 30 points: the name from 10 to 40, the rule from 40 to 70, the height
    // from 40.5 to 70.5.
    f->setShowTopContent(true);
    EXPECT_EQ(f->topWrapperFrame(), CGRectMake(0, 0, 375, 30));
    EXPECT_EQ(f->subDishFlagLabelFrame(), CGRectMake(15, 0, 40, 30));
    EXPECT_EQ(f->mainDishLabelFrame(), CGRectMake(160, 0, 200, 30));
    EXPECT_EQ(f->topWrapperUnderLineFrame(), CGRectMake(0, 29, 375, 0.5));
    EXPECT_EQ(f->dishNameLabelFrame(), CGRectMake(30, 40, 190, 20));
    EXPECT_EQ(f->underLineFrame(), CGRectMake(30, 70, 375, 0.5));
    EXPECT_DOUBLE_EQ(f->height(), 70.5);

    auto cell = std::make_shared<MCOrderMinusDishConfirmCell>(UITableViewCellStyle::Default,
                                                              MCOrderMinusDishConfirmCell::kReuseIdentifier);
    cell->setDataFrame(f);
    EXPECT_FALSE(cell->topWrapperView()->isHidden());
    EXPECT_EQ(cell->mainDishName()->textValue(), "沙茶面（大份,微辣）");
    EXPECT_EQ(cell->subDishFlagLabel()->textValue(), "配菜");
    f->setShowTopContent(false);
    // The same frame is handed over again after the toggle, so a reused cell must hide a strip it
    // showed before.
    cell->setDataFrame(f);
    EXPECT_TRUE(cell->topWrapperView()->isHidden());
}

class MCMinusDishSubVCTest : public ::testing::Test {
protected:
    std::shared_ptr<MCMinusDishSubVC> list = std::make_shared<MCMinusDishSubVC>();

    // Section titles in display order; a section without a header yields an empty string.
    Strings sections() {
        Strings out;
        for (NSInteger s = 0; s < list->numberOfSectionsInTableView(*list->tableView()); ++s)
            out.push_back(list->groupAt(s)->header.value_or(""));
        return out;
    }
    // Each row: "name" with "^" when it opens a strip.
    Strings rowsOf(NSInteger section) {
        Strings out;
        const auto group = MC_REQUIRE(list->groupAt(section));
        for (const auto& item : group->items) {
            // The cast needs the exact stored type: an item holding anything else throws
            // std::bad_any_cast and fails the test.
            const auto& f = std::any_cast<const std::shared_ptr<MCOrderMinusDishConfirmCellFrame>&>(item);
            out.push_back(f->dishNameStr() + (f->showTopContent() ? "^" : ""));
        }
        return out;
    }
};

TEST_F(MCMinusDishSubVCTest, SectionsInGroupOrderCountsInTheirOwnOrder) {
    // Given in mixed order, so the sections cannot simply follow the input. Types 0 and 3 share
    // the dish section, where they keep their input order.
    list->setCancelDishs({dish("T", "餐具", 100, 1, 4), dish("A", "面线糊", 1200, 2), dish("C", "餐位费", 200, 1, 2),
                          dish("B", "米饭", 200, 1, 1), dish("F", "荔枝肉", 3800, 1, 3)});
    EXPECT_EQ(sections(), (Strings{"餐位", "主食", "菜品", "餐具"}));
    EXPECT_EQ(rowsOf(2), (Strings{"面线糊", "荔枝肉"}));
    // Counts add up portions, not lines: 2 + 1 gives 3 dishes. Dishes come first here although
    // their section is third.
    EXPECT_EQ(list->minusDishCountLabel()->textValue(), "退菜3道，1份主食，1份餐位费，1份餐具");
    // 100 + 2 x 1200 + 200 + 200 + 3800
    EXPECT_EQ(list->nimusDishTotalPriceLabel()->textValue(), "合计：¥67.00");
    EXPECT_EQ(list->minusDishCountLabel()->tag(), 101);
    EXPECT_EQ(list->nimusDishTotalPriceLabel()->tag(), 102);
    // The lines are shown, not changed.
    EXPECT_EQ(list->cancelDishs()[1]->cancellNum, 2);
}

TEST_F(MCMinusDishSubVCTest, SideDishLinesGatherUnderTheFirstOfTheirMainLine) {
    // The main ids X and Y match no line in the list and parentDishList stays unset, so grouping
    // has to work from orderDishListId alone.
    auto side = [](const std::string& id, const std::string& name, const std::string& main) {
        auto s = dish(id, name, 300, 1);
        s->orderDishListId = main;
        return s;
    };
    list->setCancelDishs({dish("M", "海蛎煎", 2800, 1), side("s1", "加蛋", "X"), dish("N", "扁食", 1000, 1),
                          side("s2", "加葱", "X"), side("s3", "加辣", "Y")});
    // The second X line moves up past the plain dish to join the first, and only the first of each
    // main id opens a strip. Y starts a strip of its own.
    EXPECT_EQ(rowsOf(0), (Strings{"海蛎煎", "加蛋^", "加葱", "扁食", "加辣^"}));
    EXPECT_EQ(list->minusDishCountLabel()->textValue(), "退菜5道");
    EXPECT_EQ(list->nimusDishTotalPriceLabel()->textValue(), "合计：¥47.00");
    // Setting other lines rebuilds everything.
    list->setCancelDishs({dish("B", "米饭", 200, 2, 1)});
    EXPECT_EQ(sections(), Strings{"主食"});
    // With no ordinary dishes the dish part is dropped and the text opens with the staple count.
    // The total is 2 x 200 fen, with nothing carried over from the earlier lines.
    EXPECT_EQ(list->minusDishCountLabel()->textValue(), "退2份主食");
    EXPECT_EQ(list->nimusDishTotalPriceLabel()->textValue(), "合计：¥4.00");
}

} // namespace
