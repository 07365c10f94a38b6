/*
 * Drives a KQScrollBarView through its public interface and checks the geometry, badges, selection
 * and extend button that result. The fixture fills the bar with five dish groups, names two of
 * their keys as title and count, reloads and runs layout, so each test starts from a settled
 * strip. Changes then enter through setSelectedIndex, taps or the records' own values, and come
 * out as cell state and as calls noted by a recording delegate. Animated results are read after
 * the test clock has been advanced. One test uses a cell by itself to pin down when it observes
 * its record.
 */
#include "Classes/kits/KQScrollBarView.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include "Classes/kits/KTRecordDefinition.h"

namespace {

// A record without the title key.
class SBCountOnlyRecord : public KTObject {
public:
    NSInteger addedCount = 0;
    // The count is the one key listed here, so a cell can resolve "addedCount" on this record but
    // finds nothing under "dishGroupName".
    KT_RECORD(SBCountOnlyRecord, KTObject, addedCount)
};

// Keeps each call as an index and a raw pointer. The pointers serve for identity checks alone and
// own nothing, so the fixture's groups must outlive the comparison.
class RecordingBarDelegate : public KQScrollBarViewDelegate {
public:
    std::vector<std::pair<std::uint64_t, NSObject*>> told;
    void scrollBar(KQScrollBarView&, std::uint64_t index, const std::shared_ptr<NSObject>& data) override {
        told.emplace_back(index, data.get());
    }
};

std::shared_ptr<MCMerchantMenuDishGroup> group(const std::string& name, NSInteger added) {
    auto g = std::make_shared<MCMerchantMenuDishGroup>();
    g->dishGroupName = name;
    g->setAddedCount(added);
    return g;
}

// The counts 0, 2, 0, 1, 0 give items with and without a badge side by side. Tests refer to these
// positions by number, so reordering the groups changes what they check.
class KQScrollBarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        groups = {group("招牌菜", 0), group("主食", 2), group("凉菜", 0), group("饮料", 1), group("汤", 0)};
        bar = std::make_shared<KQScrollBarView>(CGRectMake(0, 0, 375, 44));
        fill(groups);
        // Attached after the first fill, so nothing the initial reload might do can reach the
        // recorded calls.
        bar->delegate = delegate;
    }
    // The key paths are in place before reloadData, because titles and counts are read from the
    // records through them. Calling this again replaces the whole data source, and an empty list
    // is allowed.
    void fill(const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& items) {
        bar->dataSource.assign(items.begin(), items.end());
        bar->itemTitleKeyPath = "dishGroupName";
        bar->itemCountKeyPath = "addedCount";
        bar->reloadData();
        settle();
    }
    // The bar is laid out before its collection view, since the bar's layout gives the strip its
    // frame and the cells depend on that. The idle run then lets queued work finish before a test
    // looks at anything.
    void settle() {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        bar->collectionView()->layoutIfNeeded();
        testenv::runUntilIdle();
    }
    // Gives null when the strip has no cell for the item or the cell is of another class, so
    // callers assert on the result before using it.
    std::shared_ptr<KQScrollBarViewCollectionCell> cell(NSInteger i) {
        return std::dynamic_pointer_cast<KQScrollBarViewCollectionCell>(
            bar->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(i, 0)));
    }
    // Measures with the 16 point system font in a practically unlimited size, so the text is
    // neither wrapped nor cut. The layout test adds 30 to this for the item width: a title 32 wide
    // makes an item 62 wide.
    static double titleWidth(const std::string& text) {
        UILabel probe(CGRectZero);
        probe.setFont(UIFont::systemFontOfSize(16));
        probe.setText(text);
        return probe.sizeThatFits(CGSizeMake(1e6, 1e6)).width;
    }

    std::vector<std::shared_ptr<MCMerchantMenuDishGroup>> groups;
    std::shared_ptr<KQScrollBarView> bar;
    std::shared_ptr<RecordingBarDelegate> delegate = std::make_shared<RecordingBarDelegate>();
};

// --- layout --------------------------------------------------------------------------

TEST_F(KQScrollBarViewTest, PartsTakeTheirPlacesAndItemsSitEdgeToEdgeAsWideAsTheirTitles) {
    // The widths add up across the bar: the strip takes 375 - 40 = 335 and the button the
    // remaining 40. The label ends at 15 + 320 = 335, and the fade at 280 + 55 = 335, so both stop
    // where the button begins.
    EXPECT_EQ(bar->collectionView()->frame(), CGRectMake(0, 0, 335, 44));
    EXPECT_EQ(bar->extendLabel()->frame(), CGRectMake(15, 0, 320, 44));
    EXPECT_EQ(bar->extendBtn()->frame(), CGRectMake(335, 0, 40, 44));
    EXPECT_EQ(bar->underLine()->frame(), CGRectMake(0, 43.5, 375, 0.5));
    EXPECT_EQ(bar->rightPaddingView()->frame(), CGRectMake(280, 0, 55, 43.5));
    EXPECT_FALSE(bar->rightPaddingView()->isUserInteractionEnabled());
    EXPECT_EQ(bar->subviews().back(), bar->rightPaddingView()) << "the fade lies over the strip";
    EXPECT_EQ(bar->totalCount(), 5u);

    const auto& attrs = bar->layout()->layoutAttributes();
    ASSERT_EQ(attrs.size(), 5u);
    double x = 0;
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(attrs[i]->frame.origin.x, x);
        EXPECT_DOUBLE_EQ(attrs[i]->frame.origin.y, 0);
        EXPECT_DOUBLE_EQ(attrs[i]->frame.size.height, 44);
        EXPECT_NEAR(attrs[i]->frame.size.width, titleWidth(*groups[i]->dishGroupName) + 30, 1e-6);
        // The right edge of this item is the origin expected of the next one, which proves there
        // is neither gap nor overlap.
        x = CGRectGetMaxX(attrs[i]->frame);
    }
    // After the loop x is the right edge of the last item, and the content adds 15 points of
    // margin behind it.
    EXPECT_DOUBLE_EQ(bar->layout()->collectionViewContentSize().width, x + 15);
    EXPECT_EQ(bar->layout()->layoutAttributesForElementsInRect(CGRectMake(0, 0, 1, 1)).size(), 5u)
        << "every item, whatever the rectangle";
}

TEST_F(KQScrollBarViewTest, ReloadingMeasuresAgainAndDropsRemovedItems) {
    // Copied as a number before the reload, because the attributes it comes from are rebuilt by
    // it.
    const double before = bar->layout()->layoutAttributes()[1]->frame.size.width;
    groups[1]->dishGroupName = "主食与小吃套餐";
    fill({groups[0], groups[1]});
    const auto& attrs = bar->layout()->layoutAttributes();
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_GT(attrs[1]->frame.size.width, before) << "a changed title is measured afresh";
    EXPECT_DOUBLE_EQ(bar->layout()->collectionViewContentSize().width, CGRectGetMaxX(attrs[1]->frame) + 15);
    // Two items remain, so index 2 is the first one past the end and has no attributes.
    EXPECT_FALSE(bar->layout()->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 0)));

    fill({});
    EXPECT_TRUE(bar->layout()->layoutAttributes().empty());
    EXPECT_TRUE(bar->layout()->layoutAttributesForElementsInRect(CGRectMake(0, 0, 375, 44)).empty());
    // With no items the last right edge counts as 0, which leaves just the trailing margin: 0 +
    // 15.
    EXPECT_DOUBLE_EQ(bar->layout()->collectionViewContentSize().width, 15);
}

// --- badges -----------------------------------------------------------------------

TEST_F(KQScrollBarViewTest, BadgesFollowTheirRecordsCountAndKeepTheSelection) {
    // The same two cell objects are held through the whole test, so every later check proves that
    // the visible cell was updated in place.
    auto first = cell(0);
    auto second = cell(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->titleLabel()->text(), std::optional<std::string>("招牌菜"));
    EXPECT_TRUE(first->countLabel()->isHidden()) << "a count of 0 shows no badge";
    EXPECT_FALSE(second->countLabel()->isHidden());
    EXPECT_EQ(second->countLabel()->text(), std::optional<std::string>("2"));
    // The badge is a 12 point square, 7 points from the top and flush with the right edge: in a
    // cell 62 wide it starts at 50.
    EXPECT_EQ(second->countLabel()->frame(),
              CGRectMake(second->contentView()->bounds().size.width - 12, 7, 12, 12));

    bar->setSelectedIndex(0);
    // 0 -> 1 through the setter: the badge appears with a bubble.
    kt_setValueForKey(*groups[0], "addedCount", Json(1));
    EXPECT_FALSE(first->countLabel()->isHidden());
    EXPECT_EQ(first->countLabel()->text(), std::optional<std::string>("1"));
    EXPECT_TRUE(first->countLabel()->layer()->hasAnimations());
    EXPECT_TRUE(first->isSelected()) << "the selection survives the refresh";
    EXPECT_FALSE(first->underLine()->isHidden());

    // Set through the record's setter, which announces it; back to 0 hides it.
    groups[1]->setAddedCount(12);
    EXPECT_EQ(second->countLabel()->text(), std::optional<std::string>("12"));
    // Gives any bubble started by the change to 12 time to end, so an animation found below would
    // belong to the change to 0.
    testenv::advance(0.5);
    groups[1]->setAddedCount(0);
    EXPECT_TRUE(second->countLabel()->isHidden());
    EXPECT_FALSE(second->countLabel()->layer()->hasAnimations()) << "no bubble on a hidden badge";
    EXPECT_FALSE(second->isSelected());
}

TEST_F(KQScrollBarViewTest, ACellObservesOnlyItsCurrentObjectAndStopsWhenReleased) {
    // The fixture's own cells may hold observations already, so the test compares with this
    // starting count and not with zero.
    const std::size_t before = KTKeyValueObservation::registeredCount();
    {
        auto c = std::make_shared<KQScrollBarViewCollectionCell>(CGRectMake(0, 0, 80, 44));
        c->titleKeyPath = "dishGroupName";
        c->countKeyPath = "addedCount";
        auto a = group("甜品", 3);
        auto b = std::make_shared<SBCountOnlyRecord>();
        b->addedCount = 0;
        c->setData(a);
        EXPECT_TRUE(c->isObserving());
        EXPECT_EQ(c->titleLabel()->text(), std::optional<std::string>("甜品"));

        // An object without the title key keeps the title shown before.
        c->setData(b);
        EXPECT_EQ(c->titleLabel()->text(), std::optional<std::string>("甜品"));
        EXPECT_TRUE(c->countLabel()->isHidden());
        // The cell now shows b, whose count is 0. If a were still observed, its new count of 8
        // would bring the badge back.
        kt_setValueForKey(*a, "addedCount", Json(8));
        EXPECT_TRUE(c->countLabel()->isHidden()) << "the earlier object is no longer observed";
        kt_setValueForKey(*b, "addedCount", Json(4));
        EXPECT_EQ(c->countLabel()->text(), std::optional<std::string>("4"));

        // Without a count key nothing is observed and no badge is shown.
        c->countKeyPath.clear();
        c->setData(a);
        EXPECT_FALSE(c->isObserving());
        EXPECT_TRUE(c->countLabel()->isHidden());
        c->countKeyPath = "addedCount";
        // Starts observing again just before the scope ends, so the final count shows that
        // destroying the cell ends a live observation. Locals go in reverse order, which means the
        // handles b and a are released before c.
        c->setData(a);
    }
    EXPECT_EQ(KTKeyValueObservation::registeredCount(), before);
}

// --- selection ------------------------------------------------------------------------

TEST_F(KQScrollBarViewTest, SelectingFromCodeOrByTapTellsTheDelegateAndUnderlinesTheItem) {
    EXPECT_EQ(bar->selectedIndex(), KQScrollBarView::kNoSelection);

    // The bar starts with no selection, and a change made from code is reported to the delegate
    // just as a tap is.
    bar->setSelectedIndex(2);
    ASSERT_EQ(delegate->told.size(), 1u);
    EXPECT_EQ(delegate->told[0], std::make_pair(std::uint64_t{2}, static_cast<NSObject*>(groups[2].get())));
    EXPECT_EQ(bar->selectedIndex(), 2u);
    EXPECT_EQ(bar->collectionView()->indexPathsForSelectedItems(),
              std::vector<NSIndexPath>{NSIndexPath::indexPathForItem(2, 0)});
    auto c2 = cell(2);
    ASSERT_TRUE(c2);
    EXPECT_FALSE(c2->underLine()->isHidden());
    EXPECT_TRUE(c2->titleLabel()->isHighlighted());
    EXPECT_DOUBLE_EQ(c2->underLine()->frame().size.width, c2->titleLabel()->frame().size.width);

    // Selected again: told again. Out of range: nothing.
    bar->setSelectedIndex(2);
    // Five items have the indices 0 to 4, so 5 is the nearest invalid one. Neither it nor
    // kNoSelection clears the selection or tells the delegate, which leaves two calls, both for
    // index 2.
    bar->setSelectedIndex(5);
    bar->setSelectedIndex(KQScrollBarView::kNoSelection);
    EXPECT_EQ(delegate->told.size(), 2u);
    EXPECT_EQ(bar->selectedIndex(), 2u);

    // A tap selects and tells once.
    auto c3 = cell(3);
    ASSERT_TRUE(c3);
    uitest::tap(*c3);
    ASSERT_EQ(delegate->told.size(), 3u);
    EXPECT_EQ(delegate->told[2].first, 3u);
    EXPECT_EQ(bar->selectedIndex(), 3u);
    EXPECT_TRUE(c2->underLine()->isHidden());
    EXPECT_FALSE(c3->underLine()->isHidden());

    // Reloading forgets the selection, and the index then reads as the largest 64-bit value. An
    // owner that wants the item kept must select it again.
    bar->reloadData();
    EXPECT_EQ(bar->selectedIndex(), std::numeric_limits<std::uint64_t>::max());
}

TEST_F(KQScrollBarViewTest, SelectingAnItemOfALongStripCentresIt) {
    std::vector<std::shared_ptr<MCMerchantMenuDishGroup>> many;
    // Twelve items make the content much wider than the strip, so item 6 has enough on both sides
    // to reach the middle. Near either end the scroll range could prevent that.
    for (int i = 0; i < 12; ++i) many.push_back(group("分类" + std::to_string(i), 0));
    fill(many);
    bar->setSelectedIndex(6);
    testenv::advance(1.0);
    const auto a = bar->layout()->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(6, 0));
    const auto& strip = *bar->collectionView();
    // The item's centre minus the scroll offset is its place on screen. In a strip 335 wide it
    // must be 167.5, so an item centred at 500 needs an offset of 332.5.
    EXPECT_NEAR(CGRectGetMidX(a->frame) - strip.contentOffset().x, strip.bounds().size.width / 2, 1e-6);
}

// --- extend button ---------------------------------------------------------------------

TEST_F(KQScrollBarViewTest, TheExtendButtonTurnsTheArrowAndSwapsTheStripForTheAllCategoriesText) {
    auto chooser = std::make_shared<UIViewController>();
    std::vector<std::pair<UIViewController*, UIButton*>> actions;
    bar->extendVC = chooser;
    // The action captures the local list by reference while the bar belongs to the fixture, so no
    // tap may follow once the test body has ended.
    bar->extendAction = [&](const std::shared_ptr<UIViewController>& vc, const std::shared_ptr<UIButton>& b) {
        actions.emplace_back(vc.get(), b.get());
    };
    auto button = bar->extendBtn();
    EXPECT_EQ(button->borderType(), KQBorderTypeLeft);
    EXPECT_EQ(bar->extendLabel()->text(), std::optional<std::string>("全部分类"));
    EXPECT_DOUBLE_EQ(bar->extendLabel()->alpha(), 0);
    ASSERT_TRUE(button->currentImage());
    EXPECT_EQ(button->currentImage()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);

    struct Step {
        bool selected;
        double stripAlpha, labelAlpha, titleAlpha;
        std::int64_t border;
        // The first element of a rotation transform is the cosine of its angle: -1 after a half
        // turn, 1 when the arrow is back.
        double arrowCos;
    };
    const std::vector<Step> steps = {{true, 0, 1, 0, 0, -1}, {false, 1, 0, 1, KQBorderTypeLeft, 1}};
    // The steps depend on their order, as the second tap starts from the extended state left by
    // the first. Each one is checked right after the tap, while the button is disabled, and again
    // 0.3 seconds later.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.selected ? "extend" : "collapse");
        uitest::tap(*button);
        EXPECT_EQ(button->isSelected(), s.selected);
        EXPECT_FALSE(button->isEnabled()) << "no second tap while it turns";
        testenv::advance(0.3);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_NEAR(button->imageView()->transform().a, s.arrowCos, 1e-9);
        EXPECT_DOUBLE_EQ(bar->collectionView()->alpha(), s.stripAlpha);
        EXPECT_DOUBLE_EQ(bar->underLine()->alpha(), s.stripAlpha);
        EXPECT_DOUBLE_EQ(bar->extendLabel()->alpha(), s.labelAlpha);
        EXPECT_DOUBLE_EQ(button->titleLabel()->alpha(), s.titleAlpha);
        EXPECT_EQ(button->borderType(), s.border);
    }
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0], std::make_pair(chooser.get(), static_cast<UIButton*>(button.get())));
}

} // namespace

// Stands outside the unnamed namespace, yet still finds the class, because such names stay visible
// in the rest of the same source file.
KT_RECORD_DEFINE(SBCountOnlyRecord)
