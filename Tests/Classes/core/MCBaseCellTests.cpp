/*
 * Checks where a cell's single separator line lands inside its content view. Each cell is given a
 * frame and laid out first, then gets a separator, and the line's frame is compared with numbers
 * worked out from the content view's size, the insets and the thickness.
 */
#include "Classes/core/MCBaseCell.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(MCBaseCell, SeparatorSidesFollowTheContentView) {
    struct Case {
        int side;
        CGRect expected;  // content view 320 x 44, insets top 2, bottom 3, left 10, right 5, thickness 1.5
    };
    // The thickness counts inward from the inset edge: the bottom line starts at 44 - 3 - 1.5 =
    // 39.5, the right one at 320 - 5 - 1.5 = 313.5.
    const Case cases[] = {
        {MCSeparatorTop, CGRectMake(10, 2, 305, 1.5)},
        {MCSeparatorBottom, CGRectMake(10, 39.5, 305, 1.5)},
        {MCSeparatorLeft, CGRectMake(10, 2, 1.5, 39)},
        {MCSeparatorRight, CGRectMake(313.5, 2, 1.5, 39)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // A fresh cell for each side, since a cell that already has a line keeps it and ignores
        // the next.
        auto cell = std::make_shared<MCBaseCell>(UITableViewCellStyle::Default, "cell");
        cell->setFrame(CGRectMake(0, 0, 320, 44));
        cell->layoutIfNeeded();
        // The expected frames hold for this size only, so a mismatch stops the test here.
        ASSERT_EQ(cell->contentView()->bounds().size, CGSizeMake(320, 44));
        cell->addSeparator(c.side, *NSDirectionDistance::distanceWithTop(2, 3, 10, 5), 1.5, nullptr);
        ASSERT_TRUE(cell->separatorLine());
        EXPECT_EQ(cell->separatorLine()->superview(), cell->contentView().get());
        EXPECT_EQ(cell->separatorLine()->frame(), c.expected);
    }
}

TEST(MCBaseCell, BottomLineSpansTheCellAndAReusedCellKeepsItsFirstLine) {
    auto cell = std::make_shared<MCBaseCell>(UITableViewCellStyle::Default, "cell");
    cell->setFrame(CGRectMake(0, 0, 375, 50));
    cell->layoutIfNeeded();
    cell->addBottomSeparatorWithBottom(0, 10, 0, 1.5, nullptr);
    // A null colour gives the default light grey.
    EXPECT_TRUE(UIColorEqual(cell->separatorLine()->backgroundColor(),
                             UIColor::colorWithRed(230 / 255.0, 230 / 255.0, 230 / 255.0, 1)));
    EXPECT_EQ(cell->separatorLine()->frame(), CGRectMake(10, 48.5, 365, 1.5));

    cell->prepareForReuse();
    cell->addBottomSeparatorWithBottom(0, 0, 0, 1, UIColor::redColor());
    EXPECT_EQ(cell->separatorLine()->frame(), CGRectMake(10, 48.5, 365, 1.5)) << "the first line stays";
    // The second call must not stack another view either.
    EXPECT_EQ(cell->contentView()->subviews().size(), 1u);

    // It follows the content view's size.
    cell->setFrame(CGRectMake(0, 0, 320, 60));
    cell->layoutIfNeeded();
    // Bottom edge 60 - 1.5 = 58.5, width 320 - 10 = 310.
    EXPECT_EQ(cell->separatorLine()->frame(), CGRectMake(10, 58.5, 310, 1.5));

    auto full = std::make_shared<MCBaseCell>(UITableViewCellStyle::Default, "cell");
    full->setFrame(CGRectMake(0, 0, 375, 44));
    full->layoutIfNeeded();
    full->addBottomSeparatorWithBottom(0, 0, 0, 1, UIColor::blueColor());
    EXPECT_EQ(full->separatorLine()->frame(), CGRectMake(0, 43, 375, 1));
    EXPECT_TRUE(UIColorEqual(full->separatorLine()->backgroundColor(), UIColor::blueColor()));
}

} // namespace
