/*
 * Drives a ReorderTableView with a simulated finger and a hand-advanced clock, and checks both
 * what is shown and what the owner receives. The fixture puts a table of 44-point rows into a root
 * view, with an owner that supplies the rows and adopts every array handed back. A test builds the
 * table, presses until the long press begins, moves the finger, lifts it and then lets 0.2 s pass
 * for the picture to settle. Array changes are expected during the moves, so they can be checked
 * before that time is over, while the picture and the index paths are cleared only after it.
 */
#include "Classes/kits/ReorderTableView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The cast throws on an element that is not a std::string, so an array of sections passed here by
// mistake fails the test.
Strings texts(const std::vector<std::any>& array) {
    Strings out;
    for (const auto& e : array) out.push_back(std::any_cast<std::string>(e));
    return out;
}

// Returned as a shared pointer so that a test can keep its own handle and see changes made to the
// very array the owner shows.
ReorderSectionArrayPtr section(const Strings& rows) {
    auto s = std::make_shared<ReorderSectionArray>();
    for (const auto& r : rows) s->push_back(r);
    return s;
}

// The owner: shows its array, keeps every array the table hands back.
class Owner : public ReorderTableViewDataSource, public ReorderTableViewDelegate {
public:
    ReorderArray data;
    // Copies of the outer array. With flat rows each entry is a snapshot of one step, but with
    // sections the entries share the inner arrays, so earlier ones also show later moves.
    std::vector<ReorderArray> received;
    // Counts cell requests, reused cells included, so a rise shows that the table asked for its
    // rows again.
    int cellsMade = 0;

    // The pointer form of any_cast gives null on another type instead of throwing. Only the first
    // element is looked at, so data must hold either rows or sections, not a mixture. Empty data
    // counts as flat: one section with no rows.
    bool nested() const { return !data.empty() && std::any_cast<ReorderSectionArrayPtr>(&data[0]) != nullptr; }
    const ReorderSectionArray& rowsOf(NSInteger s) const {
        // The cast yields a temporary pointer, but the reference stays valid because data still
        // owns the section array.
        return nested() ? *std::any_cast<ReorderSectionArrayPtr>(data[static_cast<std::size_t>(s)]) : data;
    }
    NSInteger numberOfSectionsInTableView(UITableView&) override {
        return nested() ? static_cast<NSInteger>(data.size()) : 1;
    }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger s) override {
        return static_cast<NSInteger>(rowsOf(s).size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
        ++cellsMade;
        cell->textLabel()->setText(std::any_cast<std::string>(rowsOf(p.section)[static_cast<std::size_t>(p.row)]));
        return cell;
    }
    ReorderArray originalArrayDataForTableView(ReorderTableView&) override { return data; }
    void newArrayDataForDataSource(ReorderTableView&, const ReorderArray& array) override {
        received.push_back(array);
        // Adopting the array keeps the row counts and the next originalArrayDataForTableView
        // answer in line with the move just made. Without it the next step would start from the
        // old order.
        data = array;
    }
};

class ReorderTableViewTest : public ::testing::Test {
protected:
    static constexpr double kRow = 44;
    static constexpr double kFrame = 1.0 / CADisplayLink::kFramesPerSecond;

    // Makes a fresh owner, root and table, so one test may call it several times. Sorting is
    // switched on last, once the rows are laid out.
    void build(ReorderArray data, double tableHeight) {
        owner = std::make_shared<Owner>();
        owner->data = std::move(data);
        root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 600));
        table = std::make_shared<ReorderTableView>(CGRectMake(0, 0, 320, tableHeight));
        table->setRowHeight(kRow);
        // Without headers and footers the rows lie end to end, across sections too, so row n of a
        // flat table has its centre at n * 44 + 22.
        table->setSectionHeaderHeight(0);
        table->setSectionFooterHeight(0);
        table->setTableFooterView(std::make_shared<UIView>(CGRectZero));
        // Data source and delegate are passed as weak pointers, so the fixture's owner member has
        // to keep the object alive.
        table->setDataSource(std::weak_ptr<UITableViewDataSource>(owner));
        table->setDelegate(std::weak_ptr<UITableViewDelegate>(owner));
        root->addSubview(table);
        table->reloadData();
        table->layoutIfNeeded();
        table->setTableViewSort(true);
    }
    // The finger goes down on a point of the table's visible area and is
    // held until the long press begins.
    std::unique_ptr<uitest::Finger> press(double y) {
        // The point is in root coordinates. The table sits at the root's origin, so y is also the
        // height within the table's visible area.
        auto finger = std::make_unique<uitest::Finger>(*root, CGPoint{160, y});
        testenv::advance(0.6);
        return finger;
    }
    // Visible y of a row's centre.
    double rowY(const NSIndexPath& p) {
        // Row rectangles are in content coordinates, so the scroll offset is taken off. Row 3 has
        // its centre at 154 unscrolled and at 110 once the table has scrolled 44 points.
        return CGRectGetMidY(table->rectForRowAtIndexPath(p)) - table->contentOffset().y;
    }
    Strings shownRows() {
        Strings out;
        for (NSInteger s = 0; s < table->numberOfSections(); ++s)
            for (NSInteger r = 0; r < table->numberOfRowsInSection(s); ++r) {
                auto cell = table->cellForRowAtIndexPath({s, r});
                // A row without a cell, such as one out of sight, reads "?", so comparing the
                // whole list suits tables whose rows all fit.
                out.push_back(cell ? cell->textLabel()->text().value_or("") : "?");
            }
        return out;
    }
    void frames(int n) {
        // One advance per frame, so that n stands for the number of display link ticks a test
        // expects.
        for (int i = 0; i < n; ++i) testenv::advance(kFrame);
    }

    std::shared_ptr<Owner> owner;
    std::shared_ptr<UIView> root;
    std::shared_ptr<ReorderTableView> table;
};

ReorderArray flat(const Strings& rows) {
    ReorderArray a;
    for (const auto& r : rows) a.push_back(r);
    return a;
}

TEST_F(ReorderTableViewTest, DraggingRowZeroToRowThreeHandsBackEveryStep) {
    struct Case {
        const char* name;
        std::vector<int> rowsPassed;
        // The arrays expected in turn, one for each change of row. Passing rows 1, 2 and 3 gives
        // three, while a jump straight to row 3 gives one.
        std::vector<Strings> steps;
    };
    const std::vector<Case> cases = {
        {"one row at a time", {1, 2, 3},
         {{"1", "0", "2", "3", "4"}, {"1", "2", "0", "3", "4"}, {"1", "2", "3", "0", "4"}}},
        {"straight to row 3", {3}, {{"1", "2", "3", "0", "4"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(flat({"0", "1", "2", "3", "4"}), 400);
        auto finger = press(rowY({0, 0}));
        auto snap = table->snapshot();
        ASSERT_TRUE(snap) << "the row is lifted";
        // The real cell is hidden while its picture is carried, otherwise the row would be seen
        // twice.
        EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isHidden());
        testenv::advance(0.2);
        EXPECT_DOUBLE_EQ(snap->transform().a, 1.03);
        EXPECT_DOUBLE_EQ(snap->alpha(), 0.98);
        EXPECT_DOUBLE_EQ(snap->layer()->shadowOpacity(), 0.4);

        for (int row : c.rowsPassed) finger->moveTo({160, row * kRow + kRow / 2});
        EXPECT_DOUBLE_EQ(snap->center().y, 3 * kRow + kRow / 2) << "the picture follows the finger";
        ASSERT_EQ(owner->received.size(), c.steps.size());
        // The row is taken out and put back in, not swapped: moving 0 to row 3 gives 1 2 3 0 4,
        // where a swap would give 3 1 2 0 4.
        for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(texts(owner->received[i]), c.steps[i]) << i;
        // The path follows the dragged row as it moves, so it names the current place and not
        // where the drag began.
        EXPECT_EQ(table->originalIndexPath(), (NSIndexPath{0, 3}));

        finger->lift();
        EXPECT_TRUE(snap->superview()) << "the picture settles for 0.2 s";
        testenv::advance(0.2);
        testenv::runUntilIdle();
        EXPECT_FALSE(snap->superview());
        EXPECT_FALSE(table->snapshot());
        EXPECT_FALSE(table->originalIndexPath());
        EXPECT_FALSE(table->relocatedIndexPath());
        EXPECT_EQ(table->contentOffset().y, 0) << "the table did not scroll with the finger";
        EXPECT_EQ(shownRows(), (Strings{"1", "2", "3", "0", "4"}));
        // The hiding done at the lift must be undone on whichever cell now shows the row.
        for (auto& cell : table->visibleCells()) {
            EXPECT_FALSE(cell->isHidden());
            EXPECT_DOUBLE_EQ(cell->alpha(), 1);
        }
    }
}

TEST_F(ReorderTableViewTest, NestedArraysMoveWithinAndAcrossSectionsInPlace) {
    auto first = section({"a", "b", "c"});
    auto second = section({"d", "e"});
    build(ReorderArray{first, second}, 400);

    // Within section 0: a down to row 2.
    auto finger = press(rowY({0, 0}));
    finger->moveTo({160, rowY({0, 2})});
    finger->lift();
    testenv::advance(0.2);
    testenv::runUntilIdle();
    ASSERT_EQ(owner->received.size(), 1u);
    EXPECT_EQ(texts(*first), (Strings{"b", "c", "a"}));

    // The last row of section 0 to the top of section 1.
    finger = press(rowY({0, 2}));
    // Section 0 still has three rows here, so the first row of section 1 spans 132 to 176 and the
    // finger goes to 154. The row lands in front of d.
    finger->moveTo({160, rowY({1, 0})});
    finger->lift();
    ASSERT_EQ(owner->received.size(), 2u);
    const ReorderArray& handed = owner->received[1];
    ASSERT_EQ(handed.size(), 2u);
    // Compares pointers, not contents: replacing a section array with an equal copy would fail
    // here.
    EXPECT_EQ(std::any_cast<ReorderSectionArrayPtr>(handed[0]), first) << "the owner's section arrays change in place";
    EXPECT_EQ(std::any_cast<ReorderSectionArrayPtr>(handed[1]), second);
    EXPECT_EQ(texts(*first), (Strings{"b", "c"}));
    EXPECT_EQ(texts(*second), (Strings{"a", "d", "e"}));
    testenv::advance(0.2);
    testenv::runUntilIdle();
    EXPECT_EQ(shownRows(), (Strings{"b", "c", "a", "d", "e"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
}

TEST_F(ReorderTableViewTest, HoldingThePictureAtAnEdgeScrollsFourPointsAFrameAndKeepsMovingTheRow) {
    Strings rows;
    for (int i = 0; i < 20; ++i) rows.push_back(std::to_string(i));
    build(flat(rows), 220);   // five rows in sight, 880 points of content

    auto finger = press(rowY({0, 3}));
    testenv::advance(0.2);
    // The picture's centre is at 215 and half a row is 22, so its lower edge is at about 237,
    // beyond the table's 220. The finger itself is over row 4, which makes the first move before
    // any scrolling.
    finger->moveTo({160, 215});   // the picture reaches past the bottom edge
    ASSERT_TRUE(table->autoScrollTimer());
    EXPECT_EQ(table->autoScrollDirection(), 1);
    ASSERT_EQ(table->originalIndexPath(), (NSIndexPath{0, 4}));
    auto snap = table->snapshot();
    const double startCenter = snap->center().y;

    frames(10);
    // Ten frames at four points each.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 40);
    EXPECT_DOUBLE_EQ(snap->center().y, startCenter + 40) << "the picture stays under the finger";
    // The picture's centre is in content coordinates: 215 + 40 = 255, and 255 / 44 cut to a whole
    // number is row 5. The row has to keep moving although the finger is still.
    const auto rowUnder = static_cast<NSInteger>(snap->center().y / kRow);
    EXPECT_EQ(table->originalIndexPath(), (NSIndexPath{0, rowUnder}));
    EXPECT_EQ(std::any_cast<std::string>(owner->data[static_cast<std::size_t>(rowUnder)]), "3");

    // On to the end of the content (offset 660), and no further.
    frames(200);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 660);
    EXPECT_EQ(table->originalIndexPath(), (NSIndexPath{0, 19}));
    EXPECT_EQ(std::any_cast<std::string>(owner->data.back()), "3");
    const auto steps = owner->received.size();
    frames(5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 660);
    // Frames spent at the end of the content must not hand back the same order again.
    EXPECT_EQ(owner->received.size(), steps);

    // Up at the top edge it scrolls back.
    finger->moveTo({160, 10});
    EXPECT_EQ(table->autoScrollDirection(), 0);
    frames(3);
    // Three frames back at four points each: 660 - 12 = 648.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 648);
    // Away from both edges it stops.
    finger->moveTo({160, 110});
    EXPECT_FALSE(table->autoScrollTimer());
    const double held = table->contentOffset().y;
    frames(5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, held);

    finger->lift();
    EXPECT_FALSE(table->autoScrollTimer());
    testenv::advance(0.2);
    Strings expected = rows;
    expected.erase(expected.begin() + 3);
    Strings now = texts(owner->data);
    // The row where the drag ended is looked up instead of fixed. Putting "3" at that place in the
    // starting order must then reproduce the owner's array.
    const auto pos = std::find(now.begin(), now.end(), "3") - now.begin();
    expected.insert(expected.begin() + pos, "3");
    EXPECT_EQ(now, expected) << "one element moved, the others kept their order";
}

TEST_F(ReorderTableViewTest, APressOutsideTheRowsMovesNothingAndReloadsWhenReleased) {
    build(flat({"0", "1", "2"}), 400);   // rows end at 132
    const int before = owner->cellsMade;
    auto finger = press(300);
    EXPECT_FALSE(table->snapshot());
    EXPECT_FALSE(table->originalIndexPath());
    finger->moveTo({160, 20});
    // Close enough to the bottom edge to start scrolling if a row were being carried. With nothing
    // lifted it must not.
    finger->moveTo({160, 395});
    EXPECT_FALSE(table->autoScrollTimer());
    EXPECT_TRUE(owner->received.empty());
    EXPECT_EQ(owner->cellsMade, before);
    finger->lift();
    testenv::advance(0.2);
    testenv::runUntilIdle();
    EXPECT_GT(owner->cellsMade, before) << "the table reloaded";
    EXPECT_EQ(shownRows(), (Strings{"0", "1", "2"}));
}

TEST_F(ReorderTableViewTest, DraggingPastTheLastRowFollowsTheFingerWithoutSteps) {
    build(flat({"0", "1", "2"}), 400);
    auto finger = press(rowY({0, 1}));
    // The rows end at 132, so there is no row under 300 to move to. The picture goes there alone
    // and the row keeps its place.
    finger->moveTo({160, 300});
    EXPECT_DOUBLE_EQ(table->snapshot()->center().y, 300);
    EXPECT_FALSE(table->relocatedIndexPath());
    EXPECT_TRUE(owner->received.empty());
    EXPECT_EQ(table->originalIndexPath(), (NSIndexPath{0, 1}));
    finger->lift();
    testenv::advance(0.2);
    testenv::runUntilIdle();
    EXPECT_EQ(shownRows(), (Strings{"0", "1", "2"}));
}

TEST_F(ReorderTableViewTest, SortingOffLeavesAPlainTableAndEndsADragUnderWay) {
    // Four rows make 176 points in a table 120 high, so there is content left to scroll when the
    // picture reaches the edge.
    build(flat({"0", "1", "2", "3"}), 120);
    table->setTableViewSort(false);
    EXPECT_TRUE(table->gestureRecognizers().size() == 0 ||
                std::none_of(table->gestureRecognizers().begin(), table->gestureRecognizers().end(),
                             [&](const auto& g) { return g == table->longPress(); }));
    {
        // The finger lives in its own block, so it is gone before the next press begins.
        auto finger = press(rowY({0, 0}));
        EXPECT_FALSE(table->snapshot());
        finger->lift();
    }
    EXPECT_TRUE(owner->received.empty());

    // Switched on twice: one recogniser. Off in the middle of a drag at the
    // edge: the scrolling stops and the picture is dropped.
    table->setTableViewSort(true);
    table->setTableViewSort(true);
    EXPECT_EQ(std::count(table->gestureRecognizers().begin(), table->gestureRecognizers().end(), table->longPress()), 1);
    auto finger = press(rowY({0, 0}));
    // Centred at 115 the picture reaches about 137, past the bottom edge at 120, which starts the
    // scrolling.
    finger->moveTo({160, 115});
    ASSERT_TRUE(table->autoScrollTimer());
    auto snap = table->snapshot();
    table->setTableViewSort(false);
    EXPECT_FALSE(table->autoScrollTimer());
    testenv::advance(0.2);
    EXPECT_FALSE(snap->superview());
    EXPECT_FALSE(table->originalIndexPath());
    // Taken after the switch-off, because the drag may already have handed back arrays. From here
    // the finger, still down, must change neither the count nor the offset.
    const auto steps = owner->received.size();
    const double offset = table->contentOffset().y;
    finger->moveTo({160, 20});
    frames(5);
    finger->lift();
    testenv::advance(0.3);
    EXPECT_EQ(owner->received.size(), steps);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, offset);
}

TEST_F(ReorderTableViewTest, ADragThatBeginsWhileTheLastOneSettlesKeepsItsPicture) {
    build(flat({"0", "1", "2", "3"}), 400);
    // The shortened press lets the second drag begin within 0.1 s, while the first picture still
    // has about half of its 0.2 s drop to go.
    table->longPress()->minimumPressDuration = 0.05;
    uitest::Finger first(*root, {160, rowY({0, 0})});
    testenv::advance(0.1);
    first.moveTo({160, rowY({0, 1})});
    first.lift();
    // Before the 0.2 s drop is over, a second drag lifts row 2.
    uitest::Finger second(*root, {160, rowY({0, 2})});
    testenv::advance(0.1);
    auto snap = table->snapshot();
    ASSERT_TRUE(snap);
    testenv::advance(0.2);   // the first drop finishes
    // The end of the first drop must clean up only its own picture. If it cleared whatever the
    // table holds at that moment, the second drag would lose its picture and path.
    EXPECT_EQ(table->snapshot(), snap);
    EXPECT_TRUE(snap->superview());
    EXPECT_EQ(table->originalIndexPath(), (NSIndexPath{0, 2}));
    second.moveTo({160, rowY({0, 3})});
    // The first drag made 1 0 2 3, so row 2 holds "2", and moving it to row 3 gives 1 0 3 2.
    EXPECT_EQ(texts(owner->data), (Strings{"1", "0", "3", "2"}));
    second.lift();
    testenv::advance(0.2);
}

TEST_F(ReorderTableViewTest, AnArrayThatDoesNotMatchTheRowsIsLeftAsItIs) {
    build(flat({"0", "1", "2", "3"}), 400);
    // Capturing starts before the press so that the message written during the move is caught.
    // Reading the text ends the capture.
    testing::internal::CaptureStderr();
    // The owner's array lost its rows behind the table's back.
    auto finger = press(rowY({0, 0}));
    // No reload follows, so the table still counts four rows while the array has two. The target
    // row 3 lies outside the array, and the move has to be refused as a whole: no array handed
    // back and the path unchanged.
    owner->data = flat({"0", "1"});
    finger->moveTo({160, rowY({0, 3})});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(owner->received.empty());
    EXPECT_EQ(table->originalIndexPath(), (NSIndexPath{0, 0}));
    EXPECT_NE(said.find("the row stays"), std::string::npos);
    finger->lift();
    testenv::advance(0.2);
}

} // namespace
