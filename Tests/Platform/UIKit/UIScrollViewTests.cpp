#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DelegateLog : UIScrollViewDelegate {
    std::vector<std::string> calls;
    std::vector<bool> draggingAtScroll;
    void scrollViewDidScroll(UIScrollView& s) override {
        if (calls.empty() || calls.back() != "scroll") calls.push_back("scroll");
        draggingAtScroll.push_back(s.isDragging());
    }
    void scrollViewWillBeginDragging(UIScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(UIScrollView&, CGPoint, CGPoint*) override { calls.push_back("willEndDragging"); }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

struct ScrollViewScreen {
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<UIScrollView> scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    std::shared_ptr<DelegateLog> log = std::make_shared<DelegateLog>();
    ScrollViewScreen() {
        root->addSubview(scroll);
        scroll->setContentSize(CGSize{320, 2000});
        scroll->setDelegate(log);
    }
    // A finger dragging from (160, fromY) to (160, toY) of the scroll view's
    // frame, slowly enough to leave no speed when it stops and waits.
    void drag(double fromY, double toY, bool holdBeforeLift = true) {
        uitest::Finger f(*root, CGPoint{160, fromY});
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) f.moveTo(CGPoint{160, fromY + (toY - fromY) * i / steps}, 0.016);
        if (holdBeforeLift) f.moveTo(CGPoint{160, toY}, 0.3);
        f.lift(0.016);
    }
};

TEST(UIScrollView, DragMovesTheContentWithTheFingerAndTellsTheDelegateInOrder) {
    ScrollViewScreen s;
    s.drag(300, 100);
    // The content followed the finger by its travel (200 points), not counting
    // the distance before the pan was recognised.
    EXPECT_NEAR(s.scroll->contentOffset().y, 200 - 10, 12);
    EXPECT_FALSE(s.scroll->isDragging());
    const std::vector<std::string> want{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging"};
    EXPECT_EQ(s.log->calls, want);
    ASSERT_FALSE(s.log->draggingAtScroll.empty());
    EXPECT_TRUE(s.log->draggingAtScroll.front());
}

TEST(UIScrollView, PullPastTheTopFollowsAtHalfSpeedAndSpringsBack) {
    ScrollViewScreen s;
    uitest::Finger f(*s.root, CGPoint{160, 50});
    for (int i = 1; i <= 10; ++i) f.moveTo(CGPoint{160, 50 + 20.0 * i}, 0.016);  // 200 down
    EXPECT_LT(s.scroll->contentOffset().y, -80);
    EXPECT_GT(s.scroll->contentOffset().y, -110);
    f.moveTo(CGPoint{160, 250}, 0.3);
    f.lift();
    EXPECT_TRUE(s.scroll->isDecelerating());
    testenv::advance(2.0);
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 0);
    EXPECT_FALSE(s.scroll->isDecelerating());
    EXPECT_EQ(s.log->calls.back(), "didEndDecelerating");

    // Without bouncing the content stops at its end.
    s.scroll->setBounces(false);
    s.drag(50, 250);
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 0);
}

TEST(UIScrollView, AFlickDeceleratesOnTheClockAndStopsInsideTheContent) {
    ScrollViewScreen s;
    uitest::Finger f(*s.root, CGPoint{160, 350});
    for (int i = 1; i <= 6; ++i) f.moveTo(CGPoint{160, 350 - 40.0 * i}, 0.016);  // fast upwards
    const double atLift = s.scroll->contentOffset().y;
    f.lift(0.016);
    ASSERT_TRUE(s.scroll->isDecelerating());
    testenv::advance(0.1);
    EXPECT_GT(s.scroll->contentOffset().y, atLift);
    testenv::advance(6);
    EXPECT_FALSE(s.scroll->isDecelerating());
    EXPECT_LE(s.scroll->contentOffset().y, s.scroll->maximumContentOffset().y);
    EXPECT_GE(s.scroll->contentOffset().y, 0);
    EXPECT_EQ(std::count(s.log->calls.begin(), s.log->calls.end(), "didEndDecelerating"), 1);
    // A finger that goes down stops the motion at once.
    s.scroll->setContentOffset(CGPoint{0, 0});
    uitest::Finger g(*s.root, CGPoint{160, 350});
    for (int i = 1; i <= 6; ++i) g.moveTo(CGPoint{160, 350 - 40.0 * i}, 0.016);
    g.lift(0.016);
    ASSERT_TRUE(s.scroll->isDecelerating());
    uitest::Finger stop(*s.root, CGPoint{160, 200});
    const double held = s.scroll->contentOffset().y;
    testenv::advance(0.5);
    EXPECT_FALSE(s.scroll->isDecelerating());
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, held);
    stop.lift();
}

TEST(UIScrollView, WheelScrollsWithinTheLimitsWithoutDragging) {
    ScrollViewScreen s;
    EXPECT_TRUE(s.scroll->scrollByWheel(0, 120));
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 120);
    EXPECT_FALSE(s.log->draggingAtScroll.back());
    EXPECT_TRUE(s.scroll->scrollByWheel(0, 5000));
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 1600);  // 2000 - 400
    EXPECT_FALSE(s.scroll->scrollByWheel(0, 40));          // at the end: the backend passes it on
    EXPECT_TRUE(s.scroll->scrollByWheel(0, -5000));
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 0);
    // Insets widen the limits; a disabled scroll view takes no wheel.
    s.scroll->setContentInset(UIEdgeInsetsMake(60, 0, 40, 0));
    EXPECT_TRUE(s.scroll->scrollByWheel(0, -100));
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, -60);
    s.scroll->setScrollEnabled(false);
    EXPECT_FALSE(s.scroll->scrollByWheel(0, 100));
}

// Past the end, as far as wheelReachBelowContent, the wheel pulls: the
// content is dragged while the wheel turns and let go, springing back, once
// it rests (a mouse wheel tells no end of its turning).
TEST(UIScrollView, WheelPastTheEndPullsUntilTheWheelRests) {
    ScrollViewScreen s;
    s.scroll->setWheelReachBelowContent(40);
    s.scroll->setContentOffset(CGPoint{0, 1590});
    s.log->calls.clear();
    s.log->draggingAtScroll.clear();

    EXPECT_TRUE(s.scroll->scrollByWheel(0, 40));
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 1630);
    EXPECT_TRUE(s.scroll->isDragging()) << "a pull past the end";
    EXPECT_FALSE(s.scroll->isTracking()) << "no finger";
    EXPECT_FALSE(RunLoop::main().isTracking());
    ASSERT_EQ(s.log->draggingAtScroll.size(), 1u);
    EXPECT_TRUE(s.log->draggingAtScroll.back()) << "the observers see the pull as it moves";

    // Still turning: the pull is held for as long as the wheel moves it.
    testenv::advance(UIScrollView::kWheelPullRelease * 0.75);
    EXPECT_TRUE(s.scroll->scrollByWheel(0, 40));
    testenv::advance(UIScrollView::kWheelPullRelease * 0.75);
    EXPECT_TRUE(s.scroll->isDragging());
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 1640) << "no further than the reach";

    // At rest it is let go and springs back to the end; a turn that finds
    // the content at the end of its reach, before the spring's first frame,
    // leaves the spring going.
    testenv::advance(UIScrollView::kWheelPullRelease * 0.25 + 0.001);
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 1640);
    EXPECT_FALSE(s.scroll->isDragging());
    EXPECT_FALSE(s.scroll->scrollByWheel(0, 40));
    testenv::advance(2);
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 1600);
    EXPECT_EQ(s.log->calls, (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging",
                                                      "didEndDragging+decelerate", "willBeginDecelerating", "scroll",
                                                      "didEndDecelerating"}));

    // Within the limits the wheel is no drag, and a finger that takes hold
    // during a pull keeps its drag when the wheel would have let go.
    s.log->calls.clear();
    EXPECT_TRUE(s.scroll->scrollByWheel(0, -100));
    EXPECT_FALSE(s.scroll->isDragging());
    testenv::advance(1);
    EXPECT_EQ(s.log->calls, std::vector<std::string>{"scroll"});
    s.scroll->setContentOffset(CGPoint{0, 1600});
    EXPECT_TRUE(s.scroll->scrollByWheel(0, 40));
    uitest::Finger f(*s.root, CGPoint{160, 300});
    for (int i = 1; i <= 10; ++i) f.moveTo(CGPoint{160, 300 - 5.0 * i}, 0.016);
    testenv::advance(UIScrollView::kWheelPullRelease * 2);
    EXPECT_TRUE(s.scroll->isDragging()) << "the finger's drag";
    EXPECT_TRUE(s.scroll->isTracking());
    EXPECT_FALSE(s.scroll->scrollByWheel(0, -40)) << "a finger's drag takes no wheel";
    f.lift(0.016);
    testenv::advance(2);
    EXPECT_FALSE(s.scroll->isDragging());
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 1600);
}

TEST(UIScrollView, PagingSnapsToTheNearestPageOrTurnsOnAFlick) {
    struct Case {
        double travel;  // finger travel, right to left
        bool flick;
        double page;    // expected resting page
    };
    for (const Case c : {Case{100, false, 0}, Case{200, false, 1}, Case{60, true, 1}}) {
        ScrollViewScreen s;
        s.scroll->setContentSize(CGSize{320 * 3, 400});
        s.scroll->setPagingEnabled(true);
        uitest::Finger f(*s.root, CGPoint{300, 200});
        const int steps = c.flick ? 3 : 20;
        for (int i = 1; i <= steps; ++i) f.moveTo(CGPoint{300 - c.travel * i / steps, 200}, 0.016);
        if (!c.flick) f.moveTo(CGPoint{300 - c.travel, 200}, 0.3);
        f.lift(0.016);
        testenv::advance(1);
        EXPECT_DOUBLE_EQ(s.scroll->contentOffset().x, 320 * c.page) << c.travel << (c.flick ? " flick" : "");
    }
}

TEST(UIScrollView, AnimatedOffsetTravelsFrameByFrameAndReportsItsEnd) {
    ScrollViewScreen s;
    s.scroll->setContentOffset(CGPoint{0, 600}, true);
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 0);
    testenv::advance(0.15);
    const double mid = s.scroll->contentOffset().y;
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 500);
    testenv::advance(0.2);
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 600);
    EXPECT_EQ(s.log->calls.back(), "didEndScrollingAnimation");
    EXPECT_GT(s.log->draggingAtScroll.size(), 5u);
}

TEST(UIScrollView, ObserversHearOffsetSizeAndInsetAndMayLeaveWhileCalled) {
    ScrollViewScreen s;
    std::vector<std::string> heard;
    int a = 0, b = 0;
    s.scroll->addObserver(&a, [&](const std::string& key) {
        heard.push_back(key);
        s.scroll->removeObserver(&b);  // the other one goes while being told
    });
    s.scroll->addObserver(&b, [&](const std::string& key) { heard.push_back("b:" + key); });
    s.scroll->setContentOffset(CGPoint{0, 10});
    s.scroll->setContentSize(CGSize{320, 3000});
    s.scroll->setContentInset(UIEdgeInsetsMake(5, 0, 0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"contentOffset", "contentSize", "contentInset"}));
    s.scroll->removeObserver(&a);
    s.scroll->setContentOffset(CGPoint{0, 20});
    EXPECT_EQ(heard.size(), 3u);
}

TEST(UIScrollView, IndicatorShowsForAMomentAfterAMoveAndLeavesWithARedraw) {
    ScrollViewScreen s;
    EXPECT_EQ(s.scroll->verticalIndicatorRect(), CGRectZero);
    s.scroll->scrollByWheel(0, 800);  // halfway: 800 of 1600
    // 400 of 2000 points in sight: a bar of 80 points, halfway down the free 320.
    EXPECT_EQ(s.scroll->verticalIndicatorRect(), CGRectMake(317, 800 + 160, 2.5, 80));
    const auto version = s.scroll->displayVersion();
    testenv::advance(0.6);
    EXPECT_EQ(s.scroll->verticalIndicatorRect(), CGRectZero);
    EXPECT_GT(s.scroll->displayVersion(), version);
    s.scroll->setShowsVerticalScrollIndicator(false);
    s.scroll->scrollByWheel(0, 10);
    EXPECT_EQ(s.scroll->verticalIndicatorRect(), CGRectZero);
}

TEST(UIScrollView, SidewaysDragOnVerticalContentIsLeftToAnEnclosingEdgeSwipe) {
    ScrollViewScreen s;
    int edge = 0;
    auto swipe = std::make_shared<UIScreenEdgePanGestureRecognizer>([&](UIGestureRecognizer& g) {
        if (g.state() == UIGestureRecognizerState::Began) ++edge;
    });
    swipe->edges = UIRectEdgeLeft;
    s.root->addGestureRecognizer(swipe);
    uitest::Finger f(*s.root, CGPoint{5, 200});
    for (int i = 1; i <= 10; ++i) f.moveTo(CGPoint{5 + 15.0 * i, 202}, 0.016);
    f.lift();
    EXPECT_EQ(edge, 1);
    EXPECT_DOUBLE_EQ(s.scroll->contentOffset().y, 0);
    EXPECT_TRUE(s.log->calls.empty());
}

} // namespace
