// The dish-group grid: tag widths from the names, the wrapping left-aligned
// placing at the grid's exact edge, and the drop-down in a host's wrapper.

#include "Classes/ordering/MCMerchantMenuDishGroupLayout.h"
#include "Classes/ordering/MCMerchantMenuGroupCell.h"
#include "Classes/ordering/MCMerchantMenuGroupChooseVC.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sets the name and nothing else, since the tests here read back only the dish group's name and
// its place in the list.
std::shared_ptr<MCMerchantMenuDishGroup> group(const std::string& name) {
    auto g = std::make_shared<MCMerchantMenuDishGroup>();
    g->dishGroupName = name;
    return g;
}

// Tags of given widths in a grid of a given width.
class FixedTags : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    std::vector<double> widths;
    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override { return 1; }
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger) override { return static_cast<NSInteger>(widths.size()); }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override {
        return std::make_shared<UICollectionViewCell>();
    }
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&, const NSIndexPath& p) override {
        // The height of 99 is there to be ignored: the expected frames are all 35 high, so the
        // layout may take only the width from its delegate.
        return CGSizeMake(widths[static_cast<std::size_t>(p.item())], 99);
    }
};

// Tags start 13 from the left with 13 between them, and lines are 48 apart, a 35-point tag plus a
// 13-point gap. A tag wraps when its right edge would pass the grid's width; no margin is demanded
// on the right. The content height is 48 per line, so three lines give 144 and no tags give 0.
TEST(MCMerchantMenuDishGroupLayoutTest, TagsWrapAtTheExactEdge) {
    struct Case {
        const char* what;
        double gridWidth;
        std::vector<double> widths;
        std::vector<CGRect> frames;
        double contentHeight;
    };
    const std::vector<Case> cases = {
        {"no tags", 375, {}, {}, 0},
        {"one line", 375, {109, 109}, {CGRectMake(13, 0, 109, 35), CGRectMake(135, 0, 109, 35)}, 48},
        // 13 + 109 + 13 + 109 + 13 + 105 = 362: exactly the edge stays on the line.
        {"exactly at the edge", 362, {109, 109, 105},
         {CGRectMake(13, 0, 109, 35), CGRectMake(135, 0, 109, 35), CGRectMake(257, 0, 105, 35)}, 48},
        {"one point over wraps", 362, {109, 109, 106},
         {CGRectMake(13, 0, 109, 35), CGRectMake(135, 0, 109, 35), CGRectMake(13, 48, 106, 35)}, 96},
        {"a wide tag alone, then the next line", 375, {109, 349, 109},
         {CGRectMake(13, 0, 109, 35), CGRectMake(13, 48, 349, 35), CGRectMake(13, 96, 109, 35)}, 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the layout and the grid, so it is destroyed after them; the grid is
        // given only its bare address.
        FixedTags tags;
        tags.widths = c.widths;
        auto layout = std::make_shared<MCMerchantMenuDishGroupLayout>();
        auto grid = std::make_shared<UICollectionView>(CGRectMake(0, 0, c.gridWidth, 100), layout);
        grid->setDataSource(&tags);
        grid->setDelegate(&tags);
        // Called by hand because no window drives a layout pass here; the frames are read from
        // items() straight afterwards.
        layout->prepareLayout();
        std::vector<CGRect> frames;
        for (const auto& a : layout->items()) frames.push_back(a->frame);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(layout->collectionViewContentSize(), CGSizeMake(c.gridWidth, c.contentHeight));
        if (!c.frames.empty()) {
            // The strip from y 40 to 45 lies in the gap between the first line's bottom at 35 and
            // the second line's top at 48, so a query there has to come back empty.
            EXPECT_EQ(layout->layoutAttributesForElementsInRect(CGRectMake(0, 40, c.gridWidth, 5)).size(), 0u);
            // A strip one point high at the top touches just the first line, so the answer must
            // equal the number of expected frames with y 0: three in the exact-edge case, two once
            // the third tag has wrapped.
            EXPECT_EQ(layout->layoutAttributesForElementsInRect(CGRectMake(0, 0, c.gridWidth, 1)).size(),
                      static_cast<std::size_t>(std::count_if(c.frames.begin(), c.frames.end(),
                                                             [](const CGRect& f) { return f.origin.y == 0; })));
        }
    }
}

// A tag is as wide as its name in the 16-point system font plus 2, held between 109 and 349. The
// upper bound is the screen's 375 less 26, a 13-point margin on either side. A missing name gets
// the minimum, just as a short one does.
TEST(MCMerchantMenuGroupChooseVCTest, TagWidthsAreBoundedByTheScreen) {
    const auto font = UIFont::systemFontOfSize(16);
    const std::string medium = "招牌特色海鲜大排档";
    const double mediumWidth = kt_sizeWithFont(medium, font).width + 2;
    // These two checks guard the case itself: if the font made this name narrower than 109 or
    // wider than 349, a bound would apply and the plain text-plus-2 rule would go untested.
    ASSERT_GT(mediumWidth, 109);
    ASSERT_LT(mediumWidth, 349);
    struct Case {
        std::optional<std::string> name;
        double width;
    };
    const std::vector<Case> cases = {
        {std::string("凉菜"), 109},
        {std::nullopt, 109},
        {medium, mediumWidth},
        {std::string("本店招牌特色海鲜大排档每日限量供应的时令生猛海鲜与地道闽南小吃合集"), 375 - 26},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(MCMerchantMenuGroupChooseVC::tagWidthForName(c.name), c.width);
}

// Hands out whatever wrapper the test has put in the field, so setting the field to null plays a
// host that has no place for the drop-down.
class WrapperHost : public MCMerchantMenuGroupChooseVCDelegate {
public:
    UIView::Ptr wrapperViewForMerchantMenuGroupChooseVC(MCMerchantMenuGroupChooseVC&) override { return wrapper; }
    UIView::Ptr wrapper;
};

// The wrapper is 200 high and starts out hidden, which makes both the height cap and the unhiding
// visible to the tests. Time moves only when a test advances the clock, so each stage of the drop
// can be checked on its own.
class MCMerchantMenuGroupChooseVCDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
        host = std::make_shared<WrapperHost>();
        host->wrapper = std::make_shared<UIView>(CGRectMake(0, 108, 375, 200));
        host->wrapper->setHidden(true);
        window->addSubview(host->wrapper);
        grid = std::make_shared<MCMerchantMenuGroupChooseVC>();
        grid->setDelegate(host);
    }
    // Runs before the fixture's members are destroyed, so work still queued finishes while the
    // window, host and grid exist.
    void TearDown() override { testenv::runUntilIdle(); }
    // Each name carries its index, so a test can tell from the text "组3" that it was handed item
    // 3.
    void groups(int count) {
        MCMerchantMenuGroupChooseVC::GroupArray all;
        for (int i = 0; i < count; ++i) all.push_back(group("组" + std::to_string(i)));
        grid->setDataSource(all);
        grid->collectionView()->reloadData(); // as hosts do after changing the groups
    }
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<WrapperHost> host;
    std::shared_ptr<MCMerchantMenuGroupChooseVC> grid;
};

// Height is lines times 48, capped at the wrapper's 200. Six groups make two lines, so 96; thirty
// make ten lines, 480, and are cut to 200. With six groups the valid selections are 0 to 5, so 6
// must select nothing instead of failing.
TEST_F(MCMerchantMenuGroupChooseVCDropTest, DropsToItsContentOrTheWrapperAndSelectsTheCurrentGroup) {
    struct Case {
        int groups;
        NSUInteger selected;
        double height;
        std::optional<NSInteger> selectedTag;
    };
    // Three 109-point tags to a line of 375; lines 48 apart; 13 below the last.
    const std::vector<Case> cases = {
        {2, 1, 48, 1},
        {6, 4, 96, 4},
        {30, 0, 200, 0},   // ten lines: capped at the wrapper, the rest scrolls
        {6, 6, 96, std::nullopt}, // out of range: nothing selected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        groups(c.groups);
        grid->selectedItem = c.selected;
        int dropped = 0;
        grid->showAsPopup([&](MCMerchantMenuGroupChooseVC& g) {
            EXPECT_EQ(&g, grid.get());
            ++dropped;
        });
        // Checked before the clock moves: showing the wrapper and putting the grid into it happen
        // within the call, and only the drop itself takes time.
        EXPECT_FALSE(host->wrapper->isHidden());
        EXPECT_EQ(grid->view()->superview(), host->wrapper.get());
        // The block must still be waiting at 0.2 seconds and have run exactly once by 0.45. The
        // final size is read only after that.
        testenv::advance(0.2);
        EXPECT_EQ(dropped, 0);
        testenv::advance(0.25);
        EXPECT_EQ(dropped, 1);
        EXPECT_DOUBLE_EQ(grid->view()->frame().size.height, c.height);
        EXPECT_DOUBLE_EQ(grid->view()->frame().size.width, 375);
        auto selected = grid->collectionView()->indexPathsForSelectedItems();
        if (c.selectedTag) {
            ASSERT_EQ(selected.size(), 1u);
            EXPECT_EQ(selected[0].item(), *c.selectedTag);
        } else {
            EXPECT_TRUE(selected.empty());
        }
        int closed = 0;
        grid->hideAsPop(true, [&] { ++closed; });
        // Closing has two stages. By 0.25 seconds the grid has left the wrapper but the block has
        // not run; by 0.45 the block has run, the wrapper is off the window with its alpha back at
        // 1, and the grid has let go of it.
        testenv::advance(0.25);
        EXPECT_EQ(grid->view()->superview(), nullptr);
        EXPECT_EQ(closed, 0);
        testenv::advance(0.2);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(host->wrapper->superview(), nullptr);
        EXPECT_DOUBLE_EQ(host->wrapper->alpha(), 1);
        EXPECT_EQ(grid->wrapperView(), nullptr);
        // Closing took the wrapper out of the window, so it goes back in for the next case.
        window->addSubview(host->wrapper);
    }
}

TEST_F(MCMerchantMenuGroupChooseVCDropTest, TappingATagHandsItsGroup) {
    groups(5);
    std::vector<std::pair<NSUInteger, std::string>> chosen;
    grid->didSelectedAction = [&](MCMerchantMenuGroupChooseVC&, NSUInteger i, const std::shared_ptr<MCMerchantMenuDishGroup>& g) {
        chosen.emplace_back(i, g->dishGroupName.value_or(""));
    };
    grid->showAsPopup(nullptr);
    testenv::advance(0.45);
    // Cells exist only after a layout pass, and the lookup below gives null for an item without
    // one. Item 3 is the first tag of the second line, within the 96 points that five groups need.
    grid->collectionView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<MCMerchantMenuGroupCell>(
        grid->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->groupNameLabel()->textValue(), "组3");
    uitest::tap(*cell);
    EXPECT_EQ(chosen, (std::vector<std::pair<NSUInteger, std::string>>{{3, "组3"}}));
}

// The open call must do nothing at all, even after a full second, and its block must not run.
// Closing without animation still calls its block, and does so before returning: the clock is not
// advanced before the check.
TEST_F(MCMerchantMenuGroupChooseVCDropTest, WithoutAWrapperItCannotOpenAndClosingStillFinishes) {
    groups(3);
    host->wrapper = nullptr;
    bool dropped = false;
    grid->showAsPopup([&](MCMerchantMenuGroupChooseVC&) { dropped = true; });
    testenv::advance(1);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(grid->view()->superview(), nullptr);
    int closed = 0;
    grid->hideAsPop(false, [&] { ++closed; });
    EXPECT_EQ(closed, 1);
}

} // namespace
