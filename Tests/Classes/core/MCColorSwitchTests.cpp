/*
 * Drives a sliding switch and a two-arrow view through their public calls and simulated touches,
 * with the clock moved on by the tests. The shared fixture puts a 51 by 31 switch in a root view
 * and records the state carried by each value-changed event, so a test can tell a silent change
 * from an announced one. A check made before the clock moves sees the start of a slide, a check
 * made after it the middle or the end. The arrow test at the end needs no fixture and loads its
 * view from a nib.
 */
#include "Classes/core/MCColorSwitch.h"
#include "Classes/core/MCSwichView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The thumb's centre rests at x 15.5 when off and at 51 - 15.5 = 35.5 when on; the tests below use
// these two numbers throughout.
class MCColorSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_shared<UIView>(CGRectMake(0, 0, 200, 100));
        sw = std::make_shared<MCColorSwitch>(CGRectMake(0, 0, 51, 31));
        root->addSubview(sw);
        // The handler reads the state at the moment of the event, so the list shows what a
        // listener would find, not only that it was called.
        sw->addAction([this](UIControl& c) { events.push_back(static_cast<MCColorSwitch&>(c).isOn()); },
                      UIControlEventValueChanged);
    }
    double thumbX() const { return sw->thumbView()->center().x; }
    // The transform's a is the horizontal scale, so 0 means the off track is drawn with no width.
    bool offTrackShrunk() const { return sw->offBackgroundView()->transform().a == 0; }
    std::shared_ptr<UIView> root;
    std::shared_ptr<MCColorSwitch> sw;
    std::vector<bool> events;
};

TEST_F(MCColorSwitchTest, SetUpBuildsTracksAndThumbOffAndSilent) {
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(sw->onBackgroundView()->frame(), CGRectMake(0, 0, 51, 31));
    EXPECT_EQ(sw->offBackgroundView()->frame(), CGRectMake(0, 0, 51, 31));
    EXPECT_EQ(sw->thumbView()->bounds().size, CGSizeMake(28, 28));
    // A 28-point thumb centred at 15.5 leaves 1.5 points free on the left, above and below: 15.5 -
    // 14 = 1.5.
    EXPECT_EQ(sw->thumbView()->center(), CGPointMake(15.5, 15.5));
    EXPECT_EQ(sw->onBackgroundView()->alpha(), 0);
    EXPECT_EQ(sw->onBackgroundView()->layer()->cornerRadius(), 15.5);
    EXPECT_EQ(sw->thumbView()->layer()->cornerRadius(), 14);
    EXPECT_TRUE(UIColorEqual(sw->onBackgroundView()->backgroundColor(),
                             UIColor::colorWithRed(19 / 255.0, 121 / 255.0, 208 / 255.0, 1)));
    EXPECT_TRUE(UIColorEqual(sw->offBackgroundView()->backgroundColor(), UIColor::whiteColor()));
    EXPECT_TRUE(sw->shadow());
    EXPECT_EQ(sw->thumbView()->layer()->shadowRadius(), 0.5);
    EXPECT_EQ(sw->thumbView()->layer()->shadowOpacity(), 0.3);
    EXPECT_TRUE(sw->thumbView()->layer()->shouldRasterize());

    sw->setOn(true);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(thumbX(), 35.5);
    EXPECT_EQ(sw->onBackgroundView()->alpha(), 1);
    EXPECT_TRUE(offTrackShrunk());
    EXPECT_FALSE(sw->thumbView()->hasRunningAnimations()) << "no slide";
    EXPECT_FALSE(sw->offBackgroundView()->hasRunningAnimations());
    // One second is longer than the 0.3-second slide, so a late event would have arrived by now.
    testenv::advance(1);
    EXPECT_TRUE(events.empty()) << "setOn sends no event";
}

TEST_F(MCColorSwitchTest, TapSlidesForPointThreeSecondsThenSendsOneEvent) {
    sw->setOn(true);
    uitest::tap(*sw->thumbView());
    // The model position jumps to the target when the slide starts; only the presentation position
    // read below travels between the ends.
    EXPECT_EQ(thumbX(), 15.5) << "model value at once";
    testenv::advance(0.1);
    const double drawn = sw->thumbView()->presentationCenter().x;
    EXPECT_GT(drawn, 15.5);
    EXPECT_LT(drawn, 35.5);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sw->isOn()) << "the state changes when the slide ends";
    // Together with the 0.1 above this makes 0.35 seconds, just past the end of the slide.
    testenv::advance(0.25);
    EXPECT_EQ(events, std::vector<bool>{false});
    EXPECT_FALSE(sw->isOn());
    EXPECT_FALSE(offTrackShrunk());

    // A tap on the track turns it on again.
    uitest::tapAt(*sw, CGPointMake(45, 15));
    testenv::advance(0.4);
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
    EXPECT_TRUE(offTrackShrunk());
}

TEST_F(MCColorSwitchTest, InterruptedSlideSendsNothingForItself) {
    uitest::tap(*sw->thumbView());  // towards on
    testenv::advance(0.1);
    sw->setOn(false);  // moves the thumb without animation: the slide is cut
    // Long enough for the cut slide to have ended by itself, had it still been running.
    testenv::advance(0.5);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sw->isOn());
}

TEST_F(MCColorSwitchTest, LeftwardEndOfADragInsideAlwaysTurnsOff) {
    uitest::Finger finger(*sw, CGPointMake(15.5, 15.5));
    finger.moveTo(CGPointMake(27, 15.5));
    finger.moveTo(CGPointMake(30, 15.5));
    EXPECT_NEAR(thumbX(), 30, 1e-9) << "the thumb follows the finger";
    // The finger ends at 26, still right of the midpoint 25.5, so the direction of the last move
    // decides and not the nearer end.
    finger.moveTo(CGPointMake(28, 15.5), 0.2);  // then a short move to the left
    finger.moveTo(CGPointMake(26, 15.5));
    finger.lift();
    testenv::advance(0.4);
    EXPECT_EQ(events, std::vector<bool>{false}) << "an event even though it was off";
    EXPECT_EQ(thumbX(), 15.5);
}

TEST_F(MCColorSwitchTest, RightwardEndExactlyAtTheOnEndDoesNothing) {
    uitest::Finger finger(*sw, CGPointMake(15.5, 15.5));
    finger.moveTo(CGPointMake(27, 15.5));
    // Stops exactly on the on position; the next test goes beyond it and does get an event.
    finger.moveTo(CGPointMake(35.5, 15.5));
    ASSERT_EQ(thumbX(), 35.5);
    finger.lift();
    testenv::advance(0.5);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sw->isOn()) << "no toggle: the thumb just rests at the end";
}

TEST_F(MCColorSwitchTest, DraggingPastAnEndSnapsTowardsTheFingerWithoutPassingIt) {
    uitest::Finger finger(*sw, CGPointMake(15.5, 15.5));
    finger.moveTo(CGPointMake(27, 15.5));
    finger.moveTo(CGPointMake(60, 15.5));
    EXPECT_LE(thumbX(), 35.5) << "never past the end";
    finger.lift();
    testenv::advance(0.5);
    // The number of events is left open; only the last one has to agree with the final state.
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.back());
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(thumbX(), 35.5);
}

TEST_F(MCColorSwitchTest, ShapesAndBorders) {
    struct Case {
        int shape;
        double track, thumb;
    };
    // Shape 0 comes last, after the square shape 2, to show that the round corners return: half of
    // 31 for the track, half of 28 for the thumb.
    const Case cases[] = {{1, 4, 4}, {5, 4, 4}, {2, 0, 0}, {0, 15.5, 14}};
    for (const auto& c : cases) {
        sw->setShape(c.shape);
        EXPECT_EQ(sw->shape(), c.shape);
        EXPECT_EQ(sw->onBackgroundView()->layer()->cornerRadius(), c.track) << c.shape;
        EXPECT_EQ(sw->offBackgroundView()->layer()->cornerRadius(), c.track) << c.shape;
        EXPECT_EQ(sw->thumbView()->layer()->cornerRadius(), c.thumb) << c.shape;
    }
    sw->setTintBorderColor(UIColor::lightGrayColor());
    EXPECT_EQ(sw->offBackgroundView()->layer()->borderWidth(), 1.75);
    // A null colour takes the border away again, width included.
    sw->setTintBorderColor(nullptr);
    EXPECT_EQ(sw->offBackgroundView()->layer()->borderWidth(), 0);
    sw->setOnTintBorderColor(UIColor::greenColor());
    EXPECT_EQ(sw->onBackgroundView()->layer()->borderWidth(), 1.75);
    sw->setTintColor(UIColor::colorWithRed(240 / 255.0, 240 / 255.0, 240 / 255.0, 1));
    EXPECT_TRUE(UIColorEqual(sw->offBackgroundView()->backgroundColor(), sw->tintColor()));
    sw->setShadow(false);
    EXPECT_EQ(sw->thumbView()->layer()->shadowOpacity(), 0);
}

TEST(MCSwichView, ExactlyOneArrowShowsAfterEveryPress) {
    auto v = MCSwichView::loadFromNib();
    ASSERT_TRUE(v->up() && v->down() && v->colorSwitch() && v->switchBtn());
    EXPECT_NE(v->up()->isHidden(), v->down()->isHidden());
    for (int i = 0; i < 4; ++i) {
        // Picked anew in each round because the press hides the pressed arrow; four rounds press
        // each arrow twice.
        UIButton* visible = v->up()->isHidden() ? v->down() : v->up();
        uitest::tap(*visible);
        EXPECT_NE(v->up()->isHidden(), v->down()->isHidden());
        EXPECT_TRUE(visible->isHidden()) << "the pressed arrow gives way to the other";
    }
    v->click(*v->up());  // a press on a hidden one flips too
    EXPECT_NE(v->up()->isHidden(), v->down()->isHidden());
}

} // namespace
