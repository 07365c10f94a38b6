/*
 * Checks how KQSegmentedView moves from one segment to another, and how KQButtonGroup divides its
 * width. A change asks the delegate first, then announces itself, slides the bar, and updates the
 * index and the selected button once the slide ends. The tests therefore look at the view both
 * during and after the animation by advancing the test clock. A recorder writes the delegate calls
 * into one list, so their order and their indices are compared together.
 */
#include "Classes/kits/KQButtonGroup.h"
#include "Classes/kits/KQSegmentedView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each entry holds the step and the old and new index, for example "should 0 2" for a move from
// the first segment to the third.
class Recorder : public KQSegmentedViewDelegate {
public:
    bool segmentedViewShouldSelected(KQSegmentedView&, NSInteger from, NSInteger to) override {
        // Logged before the answer is given, so a refused change still leaves its "should" entry,
        // with no "will" or "did" after it.
        calls.push_back("should " + std::to_string(from) + " " + std::to_string(to));
        return allow;
    }
    void segmentedViewWillSelected(KQSegmentedView&, NSInteger from, NSInteger to) override {
        calls.push_back("will " + std::to_string(from) + " " + std::to_string(to));
    }
    void segmentedViewDidSelected(KQSegmentedView&, NSInteger from, NSInteger to) override {
        calls.push_back("did " + std::to_string(from) + " " + std::to_string(to));
    }
    bool allow = true;
    std::vector<std::string> calls;
};

class KQSegmentedViewTest : public ::testing::Test {
protected:
    // Three segments in a width of 300 make each one 100 wide, so a bar position divided by 100 is
    // the segment index. Nothing is selected at the end of the setup.
    void SetUp() override {
        view = std::make_shared<KQSegmentedView>(CGRectMake(0, 0, 300, 44));
        for (const char* t : {"日", "周", "月"})
            view->addButton(t, t, nullptr, UIColor::blackColor(), UIColor::blueColor(), nullptr, nullptr, nullptr,
                            nullptr);
        view->setSelectedLineColor(UIColor::blueColor());
        view->setSeparatorLineColor(UIColor::grayColor());
        view->setDelegate(recorder);
        view->layoutIfNeeded();
        testenv::runUntilIdle();
    }
    // One flag per button in segment order, which lets a test see that no other button stayed
    // selected.
    std::vector<bool> selection() const {
        std::vector<bool> out;
        for (const auto& b : view->buttonItems()) out.push_back(b->isSelected());
        return out;
    }
    std::shared_ptr<KQSegmentedView> view;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(KQSegmentedViewTest, LayoutSplitsTheWidthAndHidesTheBarUntilSelected) {
    ASSERT_EQ(view->buttonItems().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view->buttonItems()[i]->tag(), static_cast<NSInteger>(i));
        EXPECT_EQ(view->buttonItems()[i]->frame(), CGRectMake(i * 100.0, 0, 100, 44));
    }
    EXPECT_EQ(view->underDivier()->frame(), CGRectMake(0, 43.5, 300, 0.5));
    // With the index at -1 the bar sits at -1 * 100 = -100, just left of the view. Its top is 44 -
    // 3 = 41, so it rests on the bottom edge.
    EXPECT_EQ(view->selectedDivier()->frame(), CGRectMake(-100, 41, 100, 3)) << "out of sight with no selection";
    EXPECT_TRUE(UIColorEqual(view->selectedDivier()->backgroundColor(), UIColor::blueColor()));
    // Segments never show a pressed look.
    view->buttonItems()[1]->setHighlighted(true);
    EXPECT_FALSE(view->buttonItems()[1]->isHighlighted());
}

TEST_F(KQSegmentedViewTest, FirstDrawSelectsSegmentZeroWithTheUsualCallbacks) {
    // Drawing is what triggers the initial selection. The first two callbacks arrive at once,
    // while the index stays -1 and touches are blocked until the slide is over.
    view->renderImage();
    EXPECT_EQ(view->selectedIndex(), -1) << "the index follows the bar";
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should -1 0", "will -1 0"}));
    testenv::advance(0.25);
    EXPECT_EQ(view->selectedIndex(), 0);
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(recorder->calls.back(), "did -1 0");
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->selectedDivier()->frame().origin.x, 0);
    view->renderImage();
    EXPECT_EQ(recorder->calls.size(), 3u) << "a later draw changes nothing";
}

TEST_F(KQSegmentedViewTest, TheFirstDrawDuringTheOwnersSelectionMakesNoSecondChange) {
    view->setSelectedIndex(0); // as a screen does when it loads
    testenv::advance(0.1);
    // At this moment the index is still -1, so comparing with it alone would start the same change
    // twice. The request for segment 0 that is already under way has to count, both for the draw
    // and for the repeated call below.
    view->renderImage(); // the window's first draw, while the bar slides
    view->setSelectedIndex(0);
    testenv::advance(0.3);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should -1 0", "will -1 0", "did -1 0"}));
    EXPECT_EQ(view->selectedIndex(), 0);
    EXPECT_TRUE(view->isUserInteractionEnabled());
}

TEST_F(KQSegmentedViewTest, TapSlidesTheBarWithASpringAndTappingTheSelectedOneDoesNothing) {
    view->setSelectedIndex(0);
    testenv::advance(0.3);
    // Drops the calls of the preparing selection, so the list holds just what the tap causes.
    recorder->calls.clear();

    uitest::tap(*view->buttonItems()[2]);
    testenv::advance(0.1);
    EXPECT_EQ(view->selectedIndex(), 0);
    EXPECT_EQ(view->selectedDivier()->frame().origin.x, 200) << "model value at once";
    // The frame jumps to its target of 200 immediately, and what is drawn travels there. That is
    // why the position on screen is read from the presentation frame.
    const double drawn = view->selectedDivier()->presentationFrame().origin.x;
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 200);
    // The old button is deselected when the slide starts and the new one selected when it ends, so
    // in between none is.
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false}));
    testenv::advance(0.16);
    EXPECT_EQ(view->selectedIndex(), 2);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should 0 2", "will 0 2", "did 0 2"}));

    uitest::tap(*view->buttonItems()[2]);
    testenv::advance(0.3);
    EXPECT_EQ(recorder->calls.size(), 3u);
}

TEST_F(KQSegmentedViewTest, RefusedChangeKeepsEverythingAndTouchesStayOn) {
    view->setSelectedIndex(1);
    testenv::advance(0.3);
    // The refusal is switched on after segment 1 has been selected, because that first change
    // needs the delegate's consent too.
    recorder->allow = false;
    recorder->calls.clear();
    uitest::tap(*view->buttonItems()[0]);
    testenv::advance(0.3);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should 1 0"}));
    EXPECT_EQ(view->selectedIndex(), 1);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(view->selectedDivier()->frame().origin.x, 100);
    EXPECT_TRUE(view->isUserInteractionEnabled());
}

TEST_F(KQSegmentedViewTest, UnknownIndexDeselectsAllAndDisabledViewStopsTakingTouches) {
    view->setSelectedIndex(1);
    testenv::advance(0.3);
    view->setSelectedIndex(7);
    testenv::advance(0.3);
    // For an index without a button the buttons lose their selection, but selectedIndex keeps its
    // old value of 1. The two can therefore disagree after such a call.
    EXPECT_EQ(view->selectedIndex(), 1);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false}));

    // Disabling stops touches but not calls from code: the change to 2 still completes, and its
    // end must not turn touches on again.
    view->setEnable(false);
    view->setSelectedIndex(2);
    testenv::advance(0.3);
    EXPECT_EQ(view->selectedIndex(), 2);
    EXPECT_FALSE(view->isUserInteractionEnabled()) << "driven by its owner alone";
}

TEST_F(KQSegmentedViewTest, OverlappingChangesStartFromTheSameOldIndexAndTheLastWins) {
    view->setSelectedIndex(0);
    testenv::advance(0.3);
    recorder->calls.clear();
    view->setSelectedIndex(1);
    testenv::advance(0.05);
    // Comes 0.05 seconds into the first slide, when the index is still 0, so the second change
    // also reports 0 as its old index. Just the last callback is checked, which leaves open
    // whether the overtaken change reports its end.
    view->setSelectedIndex(2);
    testenv::advance(0.3);
    EXPECT_EQ(view->selectedIndex(), 2);
    EXPECT_EQ(recorder->calls.back(), "did 0 2");
}

TEST(KQButtonGroup, EqualWidthsWithOnePointSeparatorsInTwoPointGaps) {
    auto line = UIImage::imageNamed("one1");
    ASSERT_TRUE(line);
    auto a = std::make_shared<UIButton>(), b = std::make_shared<UIButton>();
    auto group = KQButtonGroup::buttonGroupWithButtons({a, b}, line);
    group->setFrame(CGRectMake(0, 0, 321, 40));
    group->layoutIfNeeded();
    ASSERT_EQ(group->subviews().size(), 3u);
    // The single gap takes 2 points, so each button gets (321 - 2) / 2 = 159.5 and the second
    // starts at 159.5 + 2 = 161.5. The separator fills the first point of the gap.
    EXPECT_EQ(a->frame(), CGRectMake(0, 0, 159.5, 40));
    EXPECT_EQ(b->frame(), CGRectMake(161.5, 0, 159.5, 40));
    auto* sep = dynamic_cast<UIImageView*>(group->subviews()[1].get());
    ASSERT_TRUE(sep);
    EXPECT_EQ(sep->frame(), CGRectMake(159.5, 0, 1, 40));
    EXPECT_EQ(sep->image(), line);

    // No image: the buttons touch and the separator view stays empty.
    auto c = std::make_shared<UIButton>(), d = std::make_shared<UIButton>(), e = std::make_shared<UIButton>();
    auto plain = KQButtonGroup::buttonGroupWithButtons({c, d, e}, nullptr);
    plain->setFrame(CGRectMake(0, 0, 300, 40));
    plain->layoutIfNeeded();
    // Three buttons and two separators between them. The separator views exist even without an
    // image, so the subview positions are the same in both cases.
    ASSERT_EQ(plain->subviews().size(), 5u);
    EXPECT_EQ(e->frame(), CGRectMake(200, 0, 100, 40));
    EXPECT_EQ(plain->subviews()[1]->frame(), CGRectZero);

    // A single button has no neighbour, so no separator is added despite the image, and the button
    // fills the group.
    auto only = std::make_shared<UIButton>();
    auto single = KQButtonGroup::buttonGroupWithButtons({only}, line);
    single->setFrame(CGRectMake(0, 0, 120, 30));
    single->layoutIfNeeded();
    EXPECT_EQ(single->subviews().size(), 1u);
    EXPECT_EQ(only->frame(), CGRectMake(0, 0, 120, 30));
}

} // namespace
