/*
 * Checks how a UITableView makes, places, reuses and selects its rows, and how a single cell lays
 * out its parts. Rows serves as data source and delegate: tests fill its heights and flags, call
 * reloadData, and read its counters and selection lists afterwards. TableViewScreen ties it to a
 * table 440 points high, so ten rows of 44 fill the view and the expected positions can be worked
 * out by hand. Changes to the heights reach the table through reloadData, whereas moves,
 * selection, header changes and separator style are expected to act without one.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UITableView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Sections of rows with their heights; counts every cell it makes.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Indexed by section, then row; the nesting alone defines how many sections and rows the table
    // has. An index path outside it must not be asked for, as the accessors don't check the range.
    std::vector<std::vector<double>> heights;
    std::vector<std::optional<std::string>> headers;
    int cellsMade = 0;
    std::vector<NSIndexPath> selected, deselected;
    // When set, a tap on whichever row selects this one instead. It has no effect while refuse is
    // true, because that is tested first.
    std::optional<NSIndexPath> redirect;
    bool refuse = false;
    bool headerViews = false;
    int headerViewsMade = 0;

    NSInteger numberOfSectionsInTableView(UITableView&) override { return static_cast<NSInteger>(heights.size()); }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger s) override {
        return static_cast<NSInteger>(heights[static_cast<std::size_t>(s)].size());
    }
    // Asks the table for a spare cell first and counts only the ones it has to make, so cellsMade
    // shows how well reuse works. The text is set on both paths, since a reused cell still carries
    // its former row's path.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& t, const NSIndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Value1, "row");
            ++cellsMade;
        }
        cell->textLabel()->setText(p.description());
        return cell;
    }
    // Sections beyond the end of headers have no title, so tests that leave the list empty get a
    // table without titled headers.
    std::optional<std::string> titleForHeaderInSection(UITableView&, NSInteger s) override {
        return static_cast<std::size_t>(s) < headers.size() ? headers[static_cast<std::size_t>(s)] : std::nullopt;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
        return heights[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)];
    }
    // Null unless a test turns headerViews on, which leaves the header to titleForHeaderInSection.
    // Made views are counted in the same way as cells, under their own identifier.
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& t, NSInteger) override {
        if (!headerViews) return nullptr;
        auto v = t.dequeueReusableHeaderFooterViewWithIdentifier("head");
        if (!v) {
            v = std::make_shared<UITableViewHeaderFooterView>("head");
            ++headerViewsMade;
        }
        return v;
    }
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
        if (refuse) return std::nullopt;
        return redirect ? redirect : p;
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) override { selected.push_back(p); }
    void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath& p) override { deselected.push_back(p); }
};

struct TableViewScreen {
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<UITableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    // The table is made in the body because it needs the style; root and rows already exist by
    // then through their initialisers. No reload happens here: a test fills the heights first and
    // then calls reloadData.
    explicit TableViewScreen(UITableViewStyle style = UITableViewStyle::Plain) {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440), style);
        root->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
};

TEST(UITableView, OnlyVisibleRowsHaveCellsAndScrollingReusesThem) {
    TableViewScreen s;
    s.rows->heights = {std::vector<double>(1000, 44)};
    s.table->reloadData();
    // One question per row at the reload, even for rows out of sight, as the content height of
    // 1000 x 44 = 44000 needs them all.
    EXPECT_EQ(s.table->heightQueries(), 1000u);
    EXPECT_EQ(s.table->visibleCells().size(), 10u);  // 440 / 44
    EXPECT_EQ(s.rows->cellsMade, 10);
    EXPECT_DOUBLE_EQ(s.table->contentSize().height, 44000);
    // Scroll to the end in small steps, as a finger or the wheel would.
    for (double y = 0; y <= 44000 - 440; y += 17) s.table->setContentOffset(CGPoint{0, y});
    // Steps of 17 stop at 43554, just short of the end at 43560, so the last position is set
    // exactly.
    s.table->setContentOffset(CGPoint{0, 44000 - 440});
    // Between row boundaries 11 rows are partly in sight: at offset 17 the view covers 17 to 457,
    // which touches rows 0 to 10. The limit leaves room for one more.
    EXPECT_LE(s.rows->cellsMade, 12);
    EXPECT_EQ(s.table->heightQueries(), 1000u);  // heights kept until the next reload
    auto last = s.table->cellForRowAtIndexPath(NSIndexPath{0, 999});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->textLabel()->textValue(), "{0, 999}");
    EXPECT_EQ(last->frame(), CGRectMake(0, 44000 - 44, 320, 44));
    // A row that is out of sight has no cell, so callers have to expect null here.
    EXPECT_FALSE(s.table->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    // Cells are subviews only while their row shows.
    EXPECT_EQ(uitest::findAll<UITableViewCell>(*s.table).size(), s.table->visibleCells().size());
    s.table->reloadData();
    EXPECT_EQ(s.table->heightQueries(), 2000u);
}

TEST(UITableView, IndexPathForPointSkipsHeadersAndFollowsVariableHeights) {
    TableViewScreen s;
    s.rows->heights = {{30, 60}, {44}};
    s.rows->headers = {"A", "B"};
    s.table->reloadData();
    // Section 0: header 0..22, rows 22..52 and 52..112; section 1: header 112..134, row 134..178.
    struct Case {
        double y;
        std::optional<NSIndexPath> want;
    };
    // A row owns its top edge but not its bottom one: 51.9 is still row 0, while 52 is row 1.
    // Points in a header, such as 10 and 120, and the point 178 just past the last row give no
    // path.
    for (const Case c : {Case{10, std::nullopt}, Case{22, NSIndexPath{0, 0}}, Case{51.9, NSIndexPath{0, 0}},
                         Case{52, NSIndexPath{0, 1}}, Case{120, std::nullopt}, Case{134, NSIndexPath{1, 0}},
                         Case{178, std::nullopt}}) {
        EXPECT_EQ(s.table->indexPathForRowAtPoint(CGPoint{100, c.y}), c.want) << c.y;
    }
    // The 22 points of header plus the 30 of row 0 put this row at 52.
    EXPECT_EQ(s.table->rectForRowAtIndexPath(NSIndexPath{0, 1}), CGRectMake(0, 52, 320, 60));
    EXPECT_EQ(s.table->rectForHeaderInSection(1), CGRectMake(0, 112, 320, 22));
    auto header = s.table->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(uitest::findViewWithText(*header, "A"));
}

TEST(UITableView, TappingARowSelectsItAndTellsTheDelegate) {
    TableViewScreen s;
    s.rows->heights = {std::vector<double>(5, 44)};
    s.table->reloadData();
    // Five rows take 220 of the 440 points, so every row has a cell and the results dereferenced
    // in this test are not null.
    uitest::tap(*s.table->cellForRowAtIndexPath(NSIndexPath{0, 2}));
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in {0, 2} would otherwise split the macro's arguments.
    EXPECT_EQ(s.rows->selected, std::vector<NSIndexPath>{(NSIndexPath{0, 2})});
    EXPECT_EQ(s.table->indexPathForSelectedRow(), (NSIndexPath{0, 2}));
    EXPECT_TRUE(s.table->cellForRowAtIndexPath(NSIndexPath{0, 2})->isSelected());
    // Another row: the first one is deselected (and told).
    uitest::tap(*s.table->cellForRowAtIndexPath(NSIndexPath{0, 4}));
    EXPECT_EQ(s.rows->deselected, std::vector<NSIndexPath>{(NSIndexPath{0, 2})});
    EXPECT_FALSE(s.table->cellForRowAtIndexPath(NSIndexPath{0, 2})->isSelected());
    // The delegate may redirect or refuse.
    s.rows->redirect = NSIndexPath{0, 0};
    uitest::tap(*s.table->cellForRowAtIndexPath(NSIndexPath{0, 1}));
    // Row 1 was tapped, yet row 0 is both selected and reported: the path returned by
    // willSelectRowAtIndexPath replaces the tapped one.
    EXPECT_EQ(s.rows->selected.back(), (NSIndexPath{0, 0}));
    s.rows->redirect.reset();
    s.rows->refuse = true;
    uitest::tap(*s.table->cellForRowAtIndexPath(NSIndexPath{0, 3}));
    // A refused tap changes nothing at all: the earlier selection of row 0 is kept, not cleared.
    EXPECT_EQ(s.table->indexPathForSelectedRow(), (NSIndexPath{0, 0}));
    // A button inside a cell takes its own tap.
    s.rows->refuse = false;
    auto cell = s.table->cellForRowAtIndexPath(NSIndexPath{0, 3});
    auto button = std::make_shared<UIButton>(CGRectMake(250, 5, 60, 34));
    int pressed = 0;
    button->addAction([&](UIControl&) { ++pressed; }, UIControlEventTouchUpInside);
    cell->contentView()->addSubview(button);
    // Refusal has been switched off again, so an unchanged count can only mean that the button
    // kept the tap from the row.
    const auto before = s.rows->selected.size();
    uitest::tap(*button);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(s.rows->selected.size(), before);
}

TEST(UITableView, ADragThatScrollsSelectsNothingAndAnimatedDeselectionFades) {
    TableViewScreen s;
    s.rows->heights = {std::vector<double>(30, 44)};
    s.table->reloadData();
    uitest::pan(*s.table, CGPoint{160, 300}, CGPoint{160, 100});
    EXPECT_TRUE(s.rows->selected.empty());
    // The finger travels 200 points; the bound is loose because the exact offset does not matter
    // here, only that the drag scrolled.
    EXPECT_GT(s.table->contentOffset().y, 100);
    for (auto& c : s.table->visibleCells()) EXPECT_FALSE(c->isHighlighted());
    // Lets any motion left from the drag end, so the row picked next stays in sight for the rest
    // of the test.
    testenv::advance(3);

    const NSIndexPath p = *s.table->indexPathsForVisibleRows().begin();
    s.table->selectRowAtIndexPath(p, false, UITableViewScrollPosition::None);
    auto cell = s.table->cellForRowAtIndexPath(p);
    auto bg = cell->selectedBackgroundView();
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->superview(), cell.get());
    s.table->deselectRowAtIndexPath(p, true);
    // The state changes at once and only the look fades: the cell is no longer selected while its
    // background is still attached.
    EXPECT_FALSE(cell->isSelected());
    testenv::advance(0.1);
    EXPECT_EQ(bg->superview(), cell.get());  // still fading
    EXPECT_LT(bg->presentationAlpha(), 1);
    testenv::advance(0.3);
    // After 0.4 s in all the fade is over and the background has been taken out of the cell, not
    // merely made transparent.
    EXPECT_EQ(bg->superview(), nullptr);
}

TEST(UITableView, MovedRowSlidesToItsNewPlaceWhileOthersMakeWay) {
    TableViewScreen s;
    s.rows->heights = {std::vector<double>(5, 44)};
    s.table->reloadData();
    auto moving = s.table->cellForRowAtIndexPath(NSIndexPath{0, 0});
    auto second = s.table->cellForRowAtIndexPath(NSIndexPath{0, 1});
    // Rows needs no matching change, since the five heights are equal and the number of rows stays
    // the same.
    s.table->moveRowAtIndexPath(NSIndexPath{0, 0}, NSIndexPath{0, 3});
    EXPECT_EQ(s.table->cellForRowAtIndexPath(NSIndexPath{0, 3}), moving);
    EXPECT_EQ(s.table->cellForRowAtIndexPath(NSIndexPath{0, 0}), second);
    // The frame holds the final place at once, 3 x 44 = 132. The slide shows only in
    // presentationFrame, which is why the checks below read that one.
    EXPECT_EQ(moving->frame().origin.y, 132);
    testenv::advance(UITableView::kRowAnimationDuration / 2);
    const double y = moving->presentationFrame().origin.y;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 132);
    // Together with the half before, this makes one and a half durations, well past the end of the
    // slide.
    testenv::advance(UITableView::kRowAnimationDuration);
    EXPECT_DOUBLE_EQ(moving->presentationFrame().origin.y, 132);
    EXPECT_EQ(s.rows->cellsMade, 5);  // moved, not made again
}

TEST(UITableView, HeaderViewsAreReusedAndPlainHeadersStayAtTheTop) {
    TableViewScreen s;
    // Twenty sections of 30 + 4 x 44 = 206 points, 4120 in all, so the offsets used below stay
    // inside the content.
    s.rows->heights = std::vector<std::vector<double>>(20, std::vector<double>(4, 44));
    s.rows->headerViews = true;
    s.table->setSectionHeaderHeight(30);
    s.table->reloadData();
    const int first = s.rows->headerViewsMade;
    EXPECT_GE(first, 1);
    for (double y = 0; y < 3000; y += 20) s.table->setContentOffset(CGPoint{0, y});
    // Scrolling to 2980 passes 14 whole sections, so without reuse the count would climb far
    // beyond two extra views.
    EXPECT_LE(s.rows->headerViewsMade, first + 2);
    // Section 1 spans 206..412 (header 30, rows 176): at offset 300 its header is pinned at the top edge.
    s.table->setContentOffset(CGPoint{0, 300});
    auto h = s.table->headerViewForSection(1);
    ASSERT_TRUE(h);
    EXPECT_DOUBLE_EQ(h->frame().origin.y, 300);
    s.table->setContentOffset(CGPoint{0, 400});  // section ending: the header leaves with it
    // A pinned header may not leave its section: at offset 400 it would reach down to 430, but
    // section 1 ends at 412, so it is held at 382 and slides out above the edge.
    EXPECT_DOUBLE_EQ(s.table->headerViewForSection(1)->frame().origin.y, 412 - 30);
}

// A table header given a new height and set again (after nil, or itself)
// takes the rows and the footer along, growing or shrinking; set again at
// its old height it moves nothing.
TEST(UITableView, AHeaderSetAgainWithANewHeightMovesTheRowsAndTheFooter) {
    struct Case {
        const char* name;
        double from, to;
        // True clears the header with null before setting it again; false sets the same view a
        // second time, which must not be skipped just because the pointer is unchanged.
        bool throughNil;
    };
    const std::vector<Case> cases = {
        {"shrinks, through nil", 172, 44, true}, {"grows, through nil", 44, 172, true},
        {"shrinks, itself", 172, 44, false},     {"grows, itself", 44, 172, false},
        {"unchanged", 100, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so no height or header is carried over from the one before.
        TableViewScreen s;
        s.rows->heights = {{44, 44}};
        auto header = std::make_shared<UIView>(CGRectMake(0, 0, 320, c.from));
        auto footer = std::make_shared<UIView>(CGRectMake(0, 0, 320, 100));
        s.table->setTableHeaderView(header);
        s.table->setTableFooterView(footer);
        s.table->reloadData();
        s.table->layoutIfNeeded();
        // Confirms that the rows start below the old height; without this the checks after the
        // change could pass for the wrong reason.
        ASSERT_DOUBLE_EQ(s.table->rectForRowAtIndexPath(NSIndexPath{0, 0}).origin.y, c.from);

        CGRect f = header->frame();
        f.size.height = c.to;
        header->setFrame(f);
        if (c.throughNil) s.table->setTableHeaderView(nullptr);
        s.table->setTableHeaderView(header);
        // Only a layout pass follows, no reloadData, so setting the header again has to be enough
        // to move everything below it.
        s.table->layoutIfNeeded();
        EXPECT_EQ(header->superview(), s.table.get());
        EXPECT_DOUBLE_EQ(header->frame().size.height, c.to);
        EXPECT_DOUBLE_EQ(s.table->rectForRowAtIndexPath(NSIndexPath{0, 0}).origin.y, c.to);
        EXPECT_DOUBLE_EQ(s.table->rectForRowAtIndexPath(NSIndexPath{0, 1}).origin.y, c.to + 44);
        auto cell = s.table->cellForRowAtIndexPath(NSIndexPath{0, 0});
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->frame().origin.y, c.to);
        EXPECT_DOUBLE_EQ(footer->frame().origin.y, c.to + 88);
        // Header, two rows of 44 and the footer of 100. Shrinking from 172 to 44 puts the rows at
        // 44 and 88, the footer at 132 and the content height at 232.
        EXPECT_DOUBLE_EQ(s.table->contentSize().height, c.to + 88 + 100);
    }
}

TEST(UITableView, ShrinkingReloadBringsTheOffsetBackAndSeparatorsFollowTheStyle) {
    TableViewScreen s;
    s.rows->heights = {std::vector<double>(100, 44)};
    s.table->reloadData();
    s.table->setContentOffset(CGPoint{0, 3000});
    s.rows->heights = {std::vector<double>(3, 44)};
    s.table->reloadData();
    // Three rows take 132 points, less than the view's 440, so no scrolling is left and the old
    // offset of 3000 must come back to 0 during the reload.
    EXPECT_DOUBLE_EQ(s.table->contentOffset().y, 0);
    EXPECT_EQ(s.table->visibleCells().size(), 3u);
    for (auto& c : s.table->visibleCells()) EXPECT_FALSE(c->separatorView()->isHidden());
    // Set without a reload, so the cells already on screen have to take over the new style.
    s.table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    for (auto& c : s.table->visibleCells()) EXPECT_TRUE(c->separatorView()->isHidden());
}

TEST(UITableViewCell, ValueOneLayoutPutsDetailAtTheRightBeforeTheAccessory) {
    auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Value1, "c");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    cell->textLabel()->setText("标题");
    cell->detailTextLabel()->setText("详情");
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->textLabel()->frame().origin.x, 15);
    // Title and detail keep a margin of 15 from their own sides, so the detail ends at 305 in a
    // cell 320 wide.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(cell->detailTextLabel()->frame()), 320 - 15);
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    auto acc = cell->currentAccessoryView();
    ASSERT_TRUE(acc);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(acc->frame()), 305);
    // The accessory takes over the right margin at 305, and the detail has to give way to its left
    // instead of lying under it.
    EXPECT_LT(CGRectGetMaxX(cell->detailTextLabel()->frame()), acc->frame().origin.x);
    // An image pushes the text right.
    UIGraphicsBeginImageContextWithOptions(CGSize{20, 20}, false, 1);
    // Nothing is drawn into the context: the test needs an image only for its size of 20 points.
    // It is fetched before the context is ended.
    auto img = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    cell->imageView()->setImage(img);
    // Requests the layout explicitly, so the pass below runs whether or not setImage asks for one
    // itself.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->imageView()->frame().origin.x, 15);
    // Margin 15, image 20 and a gap of 15 make 50, where the title stood at 15 without the image.
    EXPECT_DOUBLE_EQ(cell->textLabel()->frame().origin.x, 50);
    // The default style has no detail label.
    UITableViewCell plain(UITableViewCellStyle::Default, "p");
    EXPECT_EQ(plain.detailTextLabel(), nullptr);
}

} // namespace
