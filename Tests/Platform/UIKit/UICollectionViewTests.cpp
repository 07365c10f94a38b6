/*
 * Lays out collection views with small fixed sizes and compares item frames, content size, cell
 * reuse and selection with values worked out by hand. Grid answers as both data source and
 * delegate, and Screen wires it to a view and a flow layout. Tests change the layout or Grid's
 * data first and then call reloadData, after which frames and cells can be read. ShiftedLayout
 * shows how a subclass can move the flow's results without touching the flow's own attributes.
 */
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UILabel.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class Grid : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // One entry for each section, holding its number of items. The default is a single section of
    // seven.
    std::vector<NSInteger> counts{7};
    std::vector<CGSize> sizes;  // per item of section 0, when set
    // Raised by the factory in Screen and not by the data source, so it counts cells really built
    // and leaves out reused ones.
    int cellsMade = 0;
    std::vector<NSIndexPath> selected;
    // When true, shouldSelectItemAtIndexPath turns down every selection by tap.
    bool refuse = false;

    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override {
        return static_cast<NSInteger>(counts.size());
    }
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger s) override {
        return counts[static_cast<std::size_t>(s)];
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& cv, const NSIndexPath& p) override {
        // The view hands out a cell waiting for reuse or has the registered factory build one, so
        // "cell" must be registered before cells are asked for.
        auto c = cv.dequeueReusableCellWithReuseIdentifier("cell", p);
        return c;
    }
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView& cv,
                                                                               const std::string& kind,
                                                                               const NSIndexPath& p) override {
        return cv.dequeueReusableSupplementaryViewOfKind(kind, "head", p);
    }
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                 const NSIndexPath& p) override {
        // Items without an entry in sizes, and items of other sections, return nothing, and the
        // layout's itemSize then applies.
        if (p.section == 0 && static_cast<std::size_t>(p.row) < sizes.size()) return sizes[static_cast<std::size_t>(p.row)];
        return std::nullopt;
    }
    bool shouldSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override { return !refuse; }
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& p) override { selected.push_back(p); }
};

// A ready collection view inside a parent view. The cell factory captures this, so a Screen must
// stay where it was built and must outlive the building of cells.
struct Screen {
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UICollectionViewFlowLayout> layout = std::make_shared<UICollectionViewFlowLayout>();
    // Built in the constructor body because it needs the frame argument, and after layout, which
    // it is given.
    std::shared_ptr<UICollectionView> cv;
    std::shared_ptr<Grid> grid = std::make_shared<Grid>();
    explicit Screen(CGRect frame = CGRectMake(0, 0, 375, 400)) {
        cv = std::make_shared<UICollectionView>(frame, layout);
        root->addSubview(cv);
        cv->registerCellFactory("cell", [this] {
            ++grid->cellsMade;
            return std::make_shared<UICollectionViewCell>();
        });
        cv->registerSupplementaryFactory(UICollectionElementKindSectionHeader, "head",
                                         [] { return std::make_shared<UICollectionReusableView>(); });
        cv->setDataSource(grid);
        cv->setDelegate(grid);
    }
};

TEST(UICollectionViewFlowLayout, ThreeColumnsWithInsetsSpacingAndAHeader) {
    // Columns start at 15, 15 + 105 + 15 = 135 and 255. The first line starts below the header and
    // the top inset at 30 + 15 = 45, and further lines follow every 40 + 15 = 55 points.
    Screen s;
    // The dish option grid: ((W - 60) / 3) x 40, spacing 15, insets 15, header W x 30.
    s.layout->itemSize = CGSize{(375 - 60) / 3.0, 40};
    s.layout->minimumInteritemSpacing = 15;
    s.layout->minimumLineSpacing = 15;
    s.layout->sectionInset = UIEdgeInsetsMake(15, 15, 15, 15);
    s.layout->headerReferenceSize = CGSize{375, 30};
    s.cv->reloadData();
    auto at = [&](NSInteger i) { return s.cv->layoutAttributesForItemAtIndexPath(NSIndexPath{0, i})->frame; };
    EXPECT_EQ(at(0), CGRectMake(15, 45, 105, 40));
    EXPECT_EQ(at(2), CGRectMake(255, 45, 105, 40));
    EXPECT_EQ(at(3), CGRectMake(15, 100, 105, 40));  // next line
    EXPECT_EQ(at(6), CGRectMake(15, 155, 105, 40));
    EXPECT_EQ(s.cv->contentSize(), (CGSize{375, 155 + 40 + 15}));
    auto header = s.cv->supplementaryViewForElementKind(UICollectionElementKindSectionHeader, NSIndexPath{0, 0});
    ASSERT_TRUE(header);
    // The section insets apply to the items only: the header begins at the left edge and spans the
    // full 375.
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, 375, 30));
    EXPECT_EQ(s.cv->visibleCells().size(), 7u);
}

TEST(UICollectionViewFlowLayout, DelegateSizesWrapLinesAndCentreItemsAcrossTheLine) {
    Screen s;
    // The last two share a line, since 200 + 10 + 100 = 310 fits in 375. That line begins at 40 +
    // 5 = 45 and is as thick as its tallest item, so the 20-high one moves down by (60 - 20) / 2 =
    // 20.
    s.grid->sizes = {{200, 40}, {200, 20}, {100, 60}};
    s.grid->counts = {3};
    s.layout->minimumInteritemSpacing = 10;
    s.layout->minimumLineSpacing = 5;
    s.cv->reloadData();
    auto at = [&](NSInteger i) { return s.cv->layoutAttributesForItemAtIndexPath(NSIndexPath{0, i})->frame; };
    EXPECT_EQ(at(0), CGRectMake(0, 0, 200, 40));  // 200 + 10 + 200 > 375: one item on the first line
    EXPECT_EQ(at(1), CGRectMake(0, 45 + 20, 200, 20));  // line 2 is 60 thick: the 20-high item sits centred
    EXPECT_EQ(at(2), CGRectMake(210, 45, 100, 60));
    EXPECT_DOUBLE_EQ(s.cv->contentSize().height, 105);
}

TEST(UICollectionView, HorizontalStripMakesCellsOnlyInSightAndCentresTheSelection) {
    Screen s(CGRectMake(0, 0, 375, 44));
    s.layout->scrollDirection = UICollectionViewScrollDirection::Horizontal;
    s.layout->itemSize = CGSize{80, 44};
    s.layout->minimumLineSpacing = 0;
    s.layout->minimumInteritemSpacing = 0;
    s.grid->counts = {30};
    s.cv->reloadData();
    EXPECT_DOUBLE_EQ(s.cv->contentSize().width, 2400);
    EXPECT_EQ(s.cv->visibleCells().size(), 5u);  // 375 / 80
    // Steps of 13 points are shorter than a cell, so cells leave and enter one at a time. At most
    // six 80-point cells touch a 375-point window, so seven allows one spare and any more would
    // mean that reuse fails.
    for (double x = 0; x <= 2400 - 375; x += 13) s.cv->setContentOffset(CGPoint{x, 0});
    EXPECT_LE(s.grid->cellsMade, 7);
    // Selecting item 10 centred: its centre (840) goes to the middle.
    s.cv->setContentOffset(CGPoint{0, 0});
    s.cv->selectItemAtIndexPath(NSIndexPath{0, 10}, false, UICollectionViewScrollPositionCenteredHorizontally);
    // Item 10 spans 800 to 880, and half of the 375-point width is 187.5, so the offset is 652.5.
    EXPECT_DOUBLE_EQ(s.cv->contentOffset().x, 840 - 187.5);
    EXPECT_TRUE(s.cv->cellForItemAtIndexPath(NSIndexPath{0, 10})->isSelected());
    // Near the start the offset stays at the start.
    s.cv->selectItemAtIndexPath(NSIndexPath{0, 1}, true, UICollectionViewScrollPositionCenteredHorizontally);
    // This scroll is animated, so the offset is read after time has passed. Item 1 has its centre
    // at 120, which would ask for -67.5 and is held at 0.
    testenv::advance(0.5);
    EXPECT_DOUBLE_EQ(s.cv->contentOffset().x, 0);
    // Selecting item 1 has dropped item 10. The inner parentheses keep the macro from splitting
    // its arguments at the comma.
    EXPECT_EQ(s.cv->indexPathsForSelectedItems(), std::vector<NSIndexPath>{(NSIndexPath{0, 1})});
}

TEST(UICollectionView, TapSelectsThroughTheDelegateWhichMayRefuse) {
    Screen s;
    s.layout->itemSize = CGSize{100, 100};
    s.cv->reloadData();
    // Three 100-point cells fit across 375 points, so item 4 is the second one on the second line.
    uitest::tap(*s.cv->cellForItemAtIndexPath(NSIndexPath{0, 4}));
    EXPECT_EQ(s.grid->selected, std::vector<NSIndexPath>{(NSIndexPath{0, 4})});
    EXPECT_EQ(s.cv->indexPathForItemAtPoint(CGPoint{150, 150}), (NSIndexPath{0, 4}));
    s.grid->refuse = true;
    uitest::tap(*s.cv->cellForItemAtIndexPath(NSIndexPath{0, 5}));
    // The refused tap on item 5 also leaves the earlier selection in place, so the old item is not
    // given up before the delegate agrees.
    EXPECT_EQ(s.cv->indexPathsForSelectedItems(), std::vector<NSIndexPath>{(NSIndexPath{0, 4})});
}

// A layout of the kind screens write: the flow's elements moved down, the
// content made taller.
class ShiftedLayout : public UICollectionViewFlowLayout {
public:
    // The rect arrives in shifted coordinates and is moved up by 105 before the flow is asked.
    // Otherwise a rect starting at y 100 would miss an item the flow has at 0 to 50, though it is
    // shown at 105 to 155.
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override {
        std::vector<UICollectionViewLayoutAttributesPtr> out;
        for (auto& a : UICollectionViewFlowLayout::layoutAttributesForElementsInRect(CGRectOffset(rect, 0, -105))) {
            // Only a copy is moved. Changing an object shared with the flow could add another 105
            // with each query.
            auto c = a->copy();
            c->frame.origin.y += 105;
            out.push_back(c);
        }
        return out;
    }
    // Must apply the same shift as the rect query, or an item's frame would depend on which way it
    // was asked for. A missing item stays null.
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& p) override {
        auto a = UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(p);
        if (!a) return nullptr;
        auto c = a->copy();
        c->frame.origin.y += 105;
        return c;
    }
    CGSize collectionViewContentSize() override {
        CGSize s = UICollectionViewFlowLayout::collectionViewContentSize();
        // More than the shift of 105, which leaves 70 points free below the last line.
        s.height += 175;
        return s;
    }
    int prepared = 0;
    void prepareLayout() override {
        // The flow works out its lines here, so an override has to call it before later queries
        // can answer.
        UICollectionViewFlowLayout::prepareLayout();
        ++prepared;
    }
};

TEST(UICollectionView, CustomLayoutMovesTheFlowsElementsWithoutChangingTheBase) {
    auto layout = std::make_shared<ShiftedLayout>();
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto cv = std::make_shared<UICollectionView>(CGRectMake(0, 0, 375, 600), layout);
    root->addSubview(cv);
    auto grid = std::make_shared<Grid>();
    cv->registerCellFactory("cell", [] { return std::make_shared<UICollectionViewCell>(); });
    cv->setDataSource(grid);
    cv->setDelegate(grid);
    layout->itemSize = CGSize{100, 50};
    cv->reloadData();
    EXPECT_EQ(cv->cellForItemAtIndexPath(NSIndexPath{0, 0})->frame(), CGRectMake(0, 105, 100, 50));
    EXPECT_EQ(cv->indexPathForItemAtPoint(CGPoint{10, 110}), (NSIndexPath{0, 0}));
    // Seven items at three a line make three lines: 170 points with the gaps, plus the added 175.
    EXPECT_DOUBLE_EQ(cv->contentSize().height, 50 + 10 + 50 + 10 + 50 + 175);
    // Invalidating prepares again on the next layout pass; so does a new size.
    const int before = layout->prepared;
    layout->invalidateLayout();
    cv->layoutIfNeeded();
    EXPECT_EQ(layout->prepared, before + 1);
    cv->setFrame(CGRectMake(0, 0, 200, 600));
    cv->layoutIfNeeded();
    EXPECT_EQ(layout->prepared, before + 2);
    // At a width of 200 two items would need 100 + 10 + 100 = 210, so each gets its own line and
    // item 1 moves down by 50 + 10.
    EXPECT_EQ(cv->cellForItemAtIndexPath(NSIndexPath{0, 1})->frame(), CGRectMake(0, 105 + 60, 100, 50));
}

} // namespace
