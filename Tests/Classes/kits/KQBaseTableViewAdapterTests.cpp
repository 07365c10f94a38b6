/*
 * Exercises the table and collection view adapters, a cell frame that starts from a fixed width,
 * and a reusable footer view with its centred button. Small screens own a table or a grid, the
 * adapter serves whatever groups stand in its mutable list, and the tests reload, read the counts
 * and tap cells to see which item reaches the handler. A reload has to follow a change of the
 * groups before counts are read. The footer test scrolls a thirty-section table so that footers
 * get reused, then inspects one of them.
 */
#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/kits/KQBaseCollectionViewAdapter.h"
#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/kits/KQTableViewBottonHeaderFooterView.h"
#include "Platform/UIKit/CGContext.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// The table is built with the screen, so tableView() answers with the same object whether or not
// the view has loaded; viewDidLoad only places it on screen.
class ListScreen : public UIViewController, public KQBaseTableViewAdapterSupport {
public:
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    std::shared_ptr<UITableView> tableView() override { return table; }
    void viewDidLoad() override { view()->addSubview(table); }
};

std::shared_ptr<UITableViewCell> textCell(UITableView& t, const NSIndexPath&, const std::any& item) {
    // Null when no cell waits for reuse. The new cell carries the same identifier "c", otherwise
    // it could never be found here again.
    auto c = t.dequeueReusableCellWithIdentifier("c");
    if (!c) c = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "c");
    // Set on each call, because a reused cell still shows its former row. The cast throws unless
    // the item holds exactly a std::string, so the groups are filled with std::string(...) and not
    // with bare literals.
    c->textLabel()->setText(std::any_cast<std::string>(item));
    return c;
}

TEST(KQBaseTableViewAdapter, CountsFromItsSectionsAndHandsTapsWithTheItem) {
    auto screen = std::make_shared<ListScreen>();
    // Called for its side effect: asking for the view loads it, which runs viewDidLoad and puts
    // the table in place.
    screen->view();
    auto adapter = KQBaseTableViewAdapter::adapter(screen, textCell);
    EXPECT_EQ(adapter->tableView(), screen->table);
    EXPECT_EQ(adapter->actionVC(), screen);
    EXPECT_EQ(screen->table->dataSource(), static_cast<UITableViewDataSource*>(adapter.get()));
    screen->table->reloadData();
    // No groups means no sections at all, not one empty section.
    EXPECT_EQ(screen->table->numberOfSections(), 0);

    auto empty = std::make_shared<KQTableGroupData>();
    auto filled = std::make_shared<KQTableGroupData>();
    filled->items = {std::string("甲"), std::string("乙")};
    // A group without items still counts as a section. {empty, filled} gives two sections with 0
    // and 2 rows, so the items of the filled group are found under section 1.
    adapter->dataSource() = {empty, filled};
    screen->table->reloadData();
    EXPECT_EQ(screen->table->numberOfSections(), 2);
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(screen->table->numberOfRowsInSection(1), 2);
    auto cell = screen->table->cellForRowAtIndexPath(NSIndexPath{1, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->textValue(), "乙");

    // Without a handler a tap does nothing and the row stays selected.
    uitest::tap(*cell);
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (NSIndexPath{1, 1}));
    std::vector<std::string> tapped;
    // Captures by reference on purpose: the adapter keeps this handler, and a copied shared_ptr to
    // the adapter inside it would make the adapter own itself.
    adapter->setTableClickHandler([&](KQBaseTableViewAdapter& a, const NSIndexPath& p, const std::any& item) {
        EXPECT_EQ(&a, adapter.get());
        tapped.push_back(p.description() + std::any_cast<std::string>(item));
    });
    // The path's description and the item are joined into one string, "{1, 0}" + "甲", so a single
    // comparison checks both what was tapped and how often.
    uitest::tap(*screen->table->cellForRowAtIndexPath(NSIndexPath{1, 0}));
    EXPECT_EQ(tapped, std::vector<std::string>{"{1, 0}甲"});
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (NSIndexPath{1, 0}));  // not deselected here
}

class GridScreen : public UIViewController, public KQBaseCollectionViewAdapterSupport {
public:
    // Unlike the table above, the grid is not added to the screen's own view; the test gives it a
    // parent later.
    std::shared_ptr<UICollectionView> grid =
        std::make_shared<UICollectionView>(CGRectMake(0, 0, 320, 400), std::make_shared<UICollectionViewFlowLayout>());
    std::shared_ptr<UICollectionView> collectionView() override { return grid; }
};

TEST(KQBaseCollectionViewAdapter, CountsAndTapsLikeTheTableOne) {
    auto screen = std::make_shared<GridScreen>();
    // Has to be registered before the first cell is asked for, as the provider below returns the
    // dequeued cell without a fallback.
    screen->grid->registerCellFactory("g", [] { return std::make_shared<UICollectionViewCell>(); });
    auto adapter = KQBaseCollectionViewAdapter::adapter(screen, [](UICollectionView& cv, const NSIndexPath& p, const std::any&) {
        return cv.dequeueReusableCellWithReuseIdentifier("g", p);
    });
    auto group = std::make_shared<KQTableGroupData>();
    // Plain ints, matching the any_cast<int> in the handler. None of them is 0, so the starting
    // value of got can't pass for a delivered item.
    group->items = {1, 2, 3};
    adapter->dataSource().push_back(group);
    screen->grid->reloadData();
    EXPECT_EQ(screen->grid->numberOfItemsInSection(0), 3);
    int got = 0;
    adapter->setCollectionViewItemClickHandler(
        [&](KQBaseCollectionViewAdapter&, const NSIndexPath&, const std::any& item) { got = std::any_cast<int>(item); });
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    root->addSubview(screen->grid);
    // Section 0, item 2 is the third entry, hence 3.
    uitest::tap(*screen->grid->cellForItemAtIndexPath(NSIndexPath{0, 2}));
    EXPECT_EQ(got, 3);
}

TEST(KQBaseCellFrame, KnowsItsWidthAndHasNoHeightUntilItsModelIsSet) {
    struct OrderFrame : KQBaseCellFrame {
        // Stands in for a real model: the height follows from the line count, 20 * 3 + 10 = 70 for
        // three lines. The factory returns the derived type, so this method can be called on its
        // result.
        void setModel(int lines) { contentSize.height = 20.0 * lines + 10; }
    };
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<OrderFrame>(320);
    EXPECT_EQ(f->contentSize, (CGSize{320, 0}));
    EXPECT_DOUBLE_EQ(f->height(), 0);
    f->setModel(3);
    EXPECT_DOUBLE_EQ(f->height(), 70);
}

// Thirty footers of 44 points need 1320 points before any row is counted, far more than the
// 300-point table shows, so scrolling has to recycle views.
class Footers : public UITableViewDataSource, public UITableViewDelegate {
public:
    int configured = 0;
    NSInteger numberOfSectionsInTableView(UITableView&) override { return 30; }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "");
    }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 44; }
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& t, NSInteger section) override {
        // The callback is for setup that is the same for each footer and is expected to run only
        // for a new view. The title depends on the section, so it is set outside, after the view
        // comes back new or reused.
        auto v = KQTableViewBottonHeaderFooterView::bottomHeaderFooterWithTable(
            t, [this](KQTableViewBottonHeaderFooterView&, UIButton& b) {
                ++configured;
                b.setTitleColor(UIColor::redColor(), UIControlStateNormal);
            });
        v->button()->setTitle("查看更多 " + std::to_string(section), UIControlStateNormal);
        return v;
    }
};

TEST(KQTableViewBottonHeaderFooterView, ConfigRunsOnlyForNewViewsAndTheButtonFillsTheFooter) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 300));
    root->addSubview(table);
    auto footers = std::make_shared<Footers>();
    table->setDataSource(footers);
    table->setDelegate(footers);
    table->reloadData();
    // Baseline after the first fill; the scroll below may add only two to it.
    const int made = footers->configured;
    EXPECT_GE(made, 3);
    // Steps of 30 points are shorter than a 44-point footer, so none is jumped over. Without reuse
    // the count would climb with each section that comes into view.
    for (double y = 0; y < 2000; y += 30) table->setContentOffset(CGPoint{0, y});
    EXPECT_LE(footers->configured, made + 2);  // reused views keep what their config set
    // Section 0 has long been scrolled away, so the section of the first visible row is used to
    // find a footer that still exists.
    auto v = std::dynamic_pointer_cast<KQTableViewBottonHeaderFooterView>(table->footerViewForSection(
        table->indexPathsForVisibleRows().front().section));
    ASSERT_TRUE(v);
    EXPECT_TRUE(UIColorEqual(v->button()->titleColorForState(UIControlStateNormal), UIColor::redColor()));
    EXPECT_EQ(v->button()->frame(), v->contentView()->bounds());
    EXPECT_DOUBLE_EQ(v->underLine()->frame().size.height, 0.5);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(v->underLine()->frame()), CGRectGetMaxY(v->button()->frame()));
    EXPECT_DOUBLE_EQ(v->underLine()->frame().size.width, 320);
    int clicks = 0;
    v->clickAction = [&](UIButton&) { ++clicks; };
    uitest::tap(*v->button());
    EXPECT_EQ(clicks, 1);
}

TEST(KQTableViewBottonHeaderFooterViewButton, TitleAndImageAreCentredAsOneGroup) {
    auto b = std::make_shared<KQTableViewBottonHeaderFooterViewButton>(CGRectMake(0, 0, 300, 44));
    b->setTitle("展开", UIControlStateNormal);
    b->layoutIfNeeded();
    // Measured while the title stands alone and used again after the image is added, so the later
    // sums rely on the image not squeezing the title.
    const double tw = b->titleLabel()->frame().size.width;
    EXPECT_NEAR(b->titleLabel()->frame().origin.x, (300 - tw) / 2, 0.001);  // alone
    UIGraphicsBeginImageContextWithOptions(CGSize{12, 8}, false, 1);
    // Nothing is drawn: only the size of the picture matters for the layout, and this way no image
    // resource is needed.
    auto img = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    b->setImage(img, UIControlStateNormal);
    b->setNeedsLayout();
    b->layoutIfNeeded();
    const double iw = b->imageView()->frame().size.width;
    ASSERT_GT(iw, 0);
    // Title, a gap of 10 and the image are centred as one block. With a title 40 wide and an image
    // 12 wide the block is 62, so the title starts at (300 - 62) / 2 = 119 and the image at 119 +
    // 40 + 10 = 169.
    EXPECT_NEAR(b->titleLabel()->frame().origin.x, (300 - (tw + 10 + iw)) / 2, 0.001);
    EXPECT_NEAR(b->imageView()->frame().origin.x, CGRectGetMaxX(b->titleLabel()->frame()) + 10, 0.001);
}

} // namespace
