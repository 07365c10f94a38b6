// The dish tile (name, count badge that follows the dish, sold-out look) and
// the menu grid's layout (columns of 72-point rows), in a real grid.

#include "Classes/ordering/MCMerchantMenuCell.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuLayout.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

// Without soldOut the field stays unset, which is a different case from "0".
DishPtr dish(const std::string& name, NSUInteger num = 0, const char* soldOut = nullptr) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->setDishName(name);
    d->setNum(num);
    if (soldOut) d->isSoldOut = std::string(soldOut);
    return d;
}

// Stands in for the menu screen: one section of dishes (or none).
class DishGridSource : public UICollectionViewDataSource {
public:
    std::vector<DishPtr> dishes;
    NSInteger sections = 1;
    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override { return sections; }
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override {
        // Sections after the first claim three items, so a layout that took them in would show too
        // many attributes.
        return section == 0 ? static_cast<NSInteger>(dishes.size()) : 3;
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& cv, const NSIndexPath& p) override {
        auto cell = std::dynamic_pointer_cast<MCMerchantMenuCell>(
            cv.dequeueReusableCellWithReuseIdentifier(MCMerchantMenuCell::kReuseIdentifier, p));
        // Only section 0 has dishes behind it; the tiles of another section stay without one.
        if (cell && p.section == 0) cell->setDish(dishes[static_cast<std::size_t>(p.item())]);
        return cell;
    }
};

// Puts real tiles into a real grid. Calling show() again replaces the layout, grid and window but
// keeps the data source, which only gets new dishes.
class MenuGridTest : public ::testing::Test {
protected:
    void show(double width, double height, NSUInteger columns, std::vector<DishPtr> dishes) {
        source->dishes = std::move(dishes);
        layout = std::make_shared<MCMerchantMenuLayout>();
        // rowCount holds the number of columns, whatever its name says.
        layout->rowCount = columns;
        grid = std::make_shared<UICollectionView>(CGRectMake(0, 0, width, height), layout);
        // Has to be registered before the first layout, since the data source dequeues its tiles
        // under this identifier.
        grid->registerCellFactory(MCMerchantMenuCell::kReuseIdentifier, [] { return MCMerchantMenuCell::loadFromNib(); });
        grid->setDataSource(source.get());
        window = std::make_shared<UIWindow>();
        window->addSubview(grid);
        grid->layoutIfNeeded();
    }
    // Null for an item that is out of sight.
    std::shared_ptr<MCMerchantMenuCell> tile(NSInteger i) {
        return std::dynamic_pointer_cast<MCMerchantMenuCell>(grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(i, 0)));
    }

    // The grid is given a bare pointer to the source. Members are destroyed in reverse order, so
    // declaring the source before the grid keeps it alive longer.
    std::shared_ptr<DishGridSource> source = std::make_shared<DishGridSource>();
    std::shared_ptr<MCMerchantMenuLayout> layout;
    std::shared_ptr<UICollectionView> grid;
    std::shared_ptr<UIWindow> window;
};

std::vector<DishPtr> dishes(int n) {
    std::vector<DishPtr> out;
    for (int i = 0; i < n; ++i) out.push_back(dish("菜" + std::to_string(i)));
    return out;
}

// ---- the grid's layout ---------------------------------------------------------------

TEST_F(MenuGridTest, ColumnsOfSeventyTwoPointRows) {
    struct Case {
        int dishes;
        NSUInteger columns;
        double width;
        double contentHeight;
        NSUInteger columnsUsed;
    };
    // Height is the number of rows, rounded up, times 72: 5 dishes in 2 columns fill 3 rows, so
    // 216.
    const Case cases[] = {
        {5, 2, 375, 216, 2}, {0, 2, 375, 0, 2}, {4, 2, 375, 144, 2},
        {7, 3, 300, 216, 3}, {3, 0, 300, 144, 2}, // 0 columns means 2
        {1, 4, 320, 72, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dishes) + " dishes in " + std::to_string(c.columns));
        show(c.width, 600, c.columns, dishes(c.dishes));
        // The layout writes the replacement for 0 back into rowCount.
        EXPECT_EQ(layout->rowCount, c.columnsUsed);
        EXPECT_EQ(layout->collectionViewContentSize(), CGSizeMake(c.width, c.contentHeight));
        ASSERT_EQ(layout->layoutAttributes().size(), static_cast<std::size_t>(c.dishes));
        // Divides by the columns in use, not the columns asked for, which may be 0.
        const double w = c.width / static_cast<double>(c.columnsUsed);
        for (int i = 0; i < c.dishes; ++i) {
            const auto k = static_cast<NSUInteger>(i);
            // Tiles fill a row from left to right before the next begins: with 2 columns in 375
            // points, item 4 is in column 0 of row 2, at x 0 and y 144.
            EXPECT_EQ(layout->layoutAttributes()[k]->frame,
                      CGRectMake(w * static_cast<double>(k % c.columnsUsed), 72.0 * static_cast<double>(k / c.columnsUsed), w, 72))
                << i;
            // The grid is 600 high and the content at most 216, so every tile is in sight and must
            // exist.
            ASSERT_TRUE(tile(i));
            EXPECT_EQ(uitest::present(tile(i), "tile(i)").frame(), layout->layoutAttributes()[k]->frame);
        }
    }
    EXPECT_EQ(layout->minimumInteritemSpacing, 0);
    EXPECT_EQ(layout->minimumLineSpacing, 0);
    EXPECT_EQ(layout->scrollDirection, UICollectionViewScrollDirection::Vertical);
}

TEST_F(MenuGridTest, OnlySectionZeroAndOnlyTheItemsInTheRect) {
    show(375, 600, 2, dishes(5));
    // Items for a rectangle: those it meets.
    auto inRow = [&](const CGRect& r) {
        std::vector<NSInteger> items;
        for (const auto& a : layout->layoutAttributesForElementsInRect(r)) items.push_back(a->indexPath.item());
        return items;
    };
    // Rows begin at 0, 72 and 144, so a strip from 80 to 90 lies wholly in the second one.
    EXPECT_EQ(inRow(CGRectMake(0, 80, 375, 10)), (std::vector<NSInteger>{2, 3}));
    EXPECT_EQ(inRow(CGRectMake(100, 150, 10, 100)), (std::vector<NSInteger>{4}));
    EXPECT_EQ(inRow(CGRectMake(200, 150, 10, 100)), (std::vector<NSInteger>{})); // the last row has one tile
    // The last row ends at 216, and touching its edge does not count as meeting it.
    EXPECT_EQ(inRow(CGRectMake(0, 216, 375, 50)), (std::vector<NSInteger>{}));
    EXPECT_EQ(inRow(CGRectMake(-10, -10, 1000, 1000)).size(), 5u);

    // A second section is never laid out; no section at all, no items.
    source->sections = 2;
    grid->reloadData();
    // Read straight after reloadData with no layout pass asked for, so the attributes must already
    // be up to date here.
    EXPECT_EQ(layout->layoutAttributes().size(), 5u);
    EXPECT_EQ(grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 1)), nullptr);
    source->sections = 0;
    grid->reloadData();
    EXPECT_TRUE(layout->layoutAttributes().empty());
    EXPECT_EQ(layout->collectionViewContentSize().height, 0);
}

// ---- the tile -------------------------------------------------------------------------

TEST_F(MenuGridTest, TheBadgeFollowsTheDishCount) {
    auto noodles = dish("沙茶面");
    show(375, 600, 2, {noodles, dish("海蛎煎", 3)});
    auto first = tile(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "沙茶面");
    EXPECT_TRUE(first->countLabel()->isHidden());
    EXPECT_EQ(uitest::present(tile(1), "tile(1)").countLabel()->text(), "3");
    EXPECT_FALSE(uitest::present(tile(1), "tile(1)").countLabel()->isHidden());
    // A round badge.
    EXPECT_TRUE(first->countLabel()->clipsToBounds());
    // Half of the 20-point side, which makes the square a circle.
    EXPECT_EQ(first->countLabel()->layer()->cornerRadius(), 10);
    EXPECT_EQ(first->countLabel()->frame().size, CGSizeMake(20, 20));

    noodles->setNum(1);
    // No reload or layout comes between the setter and this check: the tile changes through its
    // observation of the dish.
    EXPECT_FALSE(first->countLabel()->isHidden());
    EXPECT_EQ(first->countLabel()->text(), "1");
    EXPECT_TRUE(first->countLabel()->layer()->hasAnimations()) << "the badge bubbles";
    testenv::advance(0.5);
    EXPECT_FALSE(first->countLabel()->layer()->hasAnimations());
    noodles->setNum(12);
    EXPECT_EQ(first->countLabel()->text(), "12");
    noodles->setNum(0);
    EXPECT_TRUE(first->countLabel()->isHidden());
    // Lets earlier animations end, so that the one found below can only come from the change back
    // to 1.
    testenv::advance(0.5);
    noodles->setNum(1);
    EXPECT_FALSE(first->countLabel()->isHidden()) << "back at 1 it shows again";
    EXPECT_TRUE(first->countLabel()->layer()->hasAnimations());
}

TEST_F(MenuGridTest, SoldOutLook) {
    struct Case {
        const char* soldOut;
        bool notShowSoldOut;
        NSUInteger num;
        bool looksSoldOut;
        bool badge;
    };
    const Case cases[] = {
        {"1", false, 0, true, false},
        {"1", false, 2, true, false}, // in the cart: the tag, no count under it
        {"0", false, 0, false, false},
        {nullptr, false, 2, false, true},
        {"1", true, 0, false, false}, // looks like any other dish
        {"1", true, 2, false, true},
        {"Y", false, 1, false, true}, // only "1" means sold out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.soldOut ? c.soldOut : "nil") + (c.notShowSoldOut ? " hidden look" : ""));
        auto cell = MCMerchantMenuCell::loadFromNib();
        cell->setFrame(CGRectMake(0, 0, 187.5, 72));
        // Set before the dish is given, so that the tile's first look already takes it into
        // account.
        cell->notShowSoldOut = c.notShowSoldOut;
        cell->setDish(dish("姜母鸭", c.num, c.soldOut));
        cell->layoutIfNeeded();
        EXPECT_EQ(!cell->soldOutFlagLabel()->isHidden(), c.looksSoldOut);
        EXPECT_EQ(cell->soldOutFlagLabel()->text(), "售罄");
        // Black at 0.56 opacity for the sold-out look, at 0.95 otherwise.
        EXPECT_TRUE(cell->titleLabel()->textColor()->isEqual(*UIColor::colorWithWhite(0, c.looksSoldOut ? 0.56 : 0.95)));
        EXPECT_EQ(!cell->countLabel()->isHidden(), c.badge);
        cell->dish()->setNum(c.num + 1); // a tap's count changes the badge, never over the tag
        // The count is at least 1 by now, so the sold-out look alone decides whether the badge
        // shows. The tile with "1" and a count of 2 goes to 3 and still shows none.
        EXPECT_EQ(!cell->countLabel()->isHidden(), !c.looksSoldOut);
    }
}

TEST_F(MenuGridTest, AReusedTileForgetsItsOldDish) {
    // Twenty rows, four in sight: scrolling down hands the first tiles to other dishes.
    auto list = dishes(40);
    show(375, 288, 2, list);
    auto firstTile = tile(0);
    ASSERT_TRUE(firstTile);
    EXPECT_EQ(firstTile->dish(), list[0]);
    // Moves down ten rows, so item 20 comes to the top and the first tiles are free for reuse.
    grid->setContentOffset(CGPointMake(0, 72 * 10));
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0)), nullptr);
    ASSERT_NE(firstTile->dish(), list[0]) << "the tile went back to the pool and was given another dish";
    // Which dish the tile gets depends on the order of reuse, so the test asks the tile instead of
    // assuming one.
    const auto shownDish = firstTile->dish();
    ASSERT_TRUE(shownDish);

    list[0]->setNum(5);
    EXPECT_TRUE(firstTile->countLabel()->isHidden()) << "no longer follows the first dish";
    EXPECT_EQ(firstTile->titleLabel()->text(), shownDish->dishName());
    shownDish->setNum(2);
    EXPECT_EQ(firstTile->countLabel()->text(), "2");
    EXPECT_FALSE(firstTile->countLabel()->isHidden());

    // A released tile follows nothing.
    const std::size_t before = KTKeyValueObservation::registeredCount();
    {
        auto loose = MCMerchantMenuCell::loadFromNib();
        loose->setDish(list[39]);
        EXPECT_TRUE(loose->isObservingDish());
        EXPECT_EQ(KTKeyValueObservation::registeredCount(), before + 1);
        loose->setDish(list[38]);
        // Giving a tile another dish replaces its observation, so the total stays the same.
        EXPECT_EQ(KTKeyValueObservation::registeredCount(), before + 1);
    }
    EXPECT_EQ(KTKeyValueObservation::registeredCount(), before);
    // The tile that followed this dish is gone; an observation left behind would now call into it.
    list[38]->setNum(1);
}

TEST_F(MenuGridTest, APressedTileTurnsGrey) {
    show(375, 600, 2, dishes(2));
    auto cell = tile(1);
    ASSERT_TRUE(cell);
    const UIColorPtr grey = UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1);
    EXPECT_TRUE(cell->contentView()->backgroundColor()->isEqual(*UIColor::whiteColor()));
    // The finger goes down as it is made and stays down until lift(), so the pressed look can be
    // checked in between.
    uitest::Finger finger(*cell, uitest::rootPoint(*cell));
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(cell->contentView()->backgroundColor()->isEqual(*grey));
    finger.lift();
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->contentView()->backgroundColor()->isEqual(*UIColor::whiteColor()));
}

} // namespace
