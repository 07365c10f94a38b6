/*
 * Plays synthetic taps, pans and held fingers on small view trees and checks which states gesture
 * recognisers report and what the touched view itself is told. A test attaches a recogniser whose
 * action appends to a Recorder or to local vectors, drives it through uitest, then compares the
 * sequence. Where the view's own touch matters, TouchLog shows whether it ended or was cancelled.
 * Holds are timed by moving the test clock with testenv::advance, so no real waiting is involved.
 */
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

using S = UIGestureRecognizerState;

struct Recorder {
    std::vector<S> states;
    // The closure keeps a raw pointer to this Recorder, so the Recorder must not move or die while
    // touches can still fire the recogniser. The state is read at the moment of the call, which is
    // what turns one gesture into a sequence.
    UIGestureRecognizer::Action action() {
        return [this](UIGestureRecognizer& g) { states.push_back(g.state()); };
    }
};

class TouchLog : public UIView {
public:
    using UIView::UIView;
    void touchesBegan(const UITouchList&, UIEvent*) override { log.push_back("began"); }
    void touchesMoved(const UITouchList&, UIEvent*) override { log.push_back("moved"); }
    void touchesEnded(const UITouchList&, UIEvent*) override { log.push_back("ended"); }
    void touchesCancelled(const UITouchList&, UIEvent*) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

struct GestureRecognizerScreen {
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<TouchLog> target = std::make_shared<TouchLog>(CGRectMake(0, 100, 320, 200));
    GestureRecognizerScreen() { root->addSubview(target); }
};

TEST(UITapGesture, RecognisesOnLiftAndCancelsTheViewsTouch) {
    GestureRecognizerScreen s;
    Recorder r;
    auto tap = std::make_shared<UITapGestureRecognizer>(r.action());
    s.target->addGestureRecognizer(tap);
    uitest::tap(*s.target);
    EXPECT_EQ(r.states, std::vector<S>{S::Ended});
    // The view hears of the touch at once, before the recogniser has decided. Recognition on lift
    // then replaces the view's "ended" with "cancelled", so the view does not act on the same tap
    // as well.
    EXPECT_EQ(s.target->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), S::Possible) << "ready for the next touch";

    // A finger that wanders off fails the tap; the view sees a normal end.
    s.target->log.clear();
    uitest::pan(*s.target, {100, 100}, {160, 100});
    // The recorder was not cleared, so the one entry is still the first tap's Ended: a failed tap
    // reports nothing.
    EXPECT_EQ(r.states.size(), 1u);
    EXPECT_EQ(s.target->log.back(), "ended");
}

class RefuseTouches : public UIGestureRecognizerDelegate {
public:
    // The touch's view is the one that was hit, not the one holding the recogniser. A touch on a
    // subview therefore differs from allowed and is refused, although it would reach the
    // recogniser of the view above.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch& t) override {
        return t.view() == allowed;
    }
    UIView* allowed = nullptr;
};

TEST(UITapGesture, DelegateChoosesWhichTouchesItGets) {
    GestureRecognizerScreen s;
    // Covers 100 to 150 across and 50 to 100 down in the target, so the later tap at (10, 10)
    // misses it and lands on the target itself.
    auto inner = std::make_shared<UIView>(CGRectMake(100, 50, 50, 50));
    s.target->addSubview(inner);
    Recorder r;
    auto tap = std::make_shared<UITapGestureRecognizer>(r.action());
    auto d = std::make_shared<RefuseTouches>();
    d->allowed = s.target.get();
    tap->setDelegate(d);
    s.target->addGestureRecognizer(tap);
    uitest::tap(*inner);
    EXPECT_TRUE(r.states.empty()) << "a touch on the inner view is refused";
    uitest::tapAt(*s.target, {10, 10});
    EXPECT_EQ(r.states, std::vector<S>{S::Ended});
}

TEST(UITapGesture, ButtonsWinOverAnAncestorsTap) {
    GestureRecognizerScreen s;
    Recorder r;
    s.root->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(r.action()));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(10, 10, 80, 40));
    int taps = 0;
    button->addAction([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    s.root->addSubview(button);
    uitest::tap(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(r.states.empty());
    // The enabled state is all that changes between the two taps: taps stays at 1 from the first,
    // and the root's recogniser now gets its first Ended.
    button->setEnabled(false);
    uitest::tap(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(r.states, std::vector<S>{S::Ended}) << "a disabled button lets the tap through";
}

TEST(UIPanGesture, StatesTranslationVelocityAndReset) {
    GestureRecognizerScreen s;
    std::vector<S> states;
    std::vector<CGPoint> translations;
    CGPoint velocity{};
    auto pan = std::make_shared<UIPanGestureRecognizer>();
    pan->addTarget([&](UIGestureRecognizer& g) {
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        states.push_back(g.state());
        translations.push_back(p.translationInView(s.target.get()));
        if (g.state() == S::Ended) velocity = p.velocityInView(s.target.get());
    });
    s.target->addGestureRecognizer(pan);
    // 100 points right in 0.5 s, 10 moves of 10 points every 0.05 s.
    uitest::pan(*s.target, {50, 50}, {150, 50}, 0.5, 10);
    // Fewer than three states would leave the loop below with nothing to check between Began and
    // Ended.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), S::Began);
    EXPECT_EQ(states.back(), S::Ended);
    for (std::size_t i = 1; i + 1 < states.size(); ++i) EXPECT_EQ(states[i], S::Changed);
    EXPECT_EQ(translations.back(), CGPointMake(100, 0));
    // 10 points every 0.05 s is 200 points a second.
    EXPECT_NEAR(velocity.x, 200, 1e-6);
    EXPECT_EQ(s.target->log.back(), "cancelled") << "a recognised pan cancels the view's touch";

    // Resetting the translation inside the action makes it count from there.
    states.clear();
    translations.clear();
    // The first action must go, since it also appends to translations and would double the count
    // checked below.
    pan->removeTarget(nullptr);
    pan->addTarget([&](UIGestureRecognizer& g) {
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        translations.push_back(p.translationInView(nullptr));
        // With the reset, the four moves of 10 points read 10, 10, 10, 10 and the lift reads 0.
        // Without it they would add up to 10, 20, 30, 40, and the lift would read 40.
        p.setTranslation(CGPointZero, nullptr);
    });
    uitest::pan(*s.target, {50, 50}, {90, 50}, 0.2, 4);
    ASSERT_EQ(translations.size(), 5u) << "began, three changes, ended";
    for (std::size_t i = 0; i + 1 < translations.size(); ++i) EXPECT_EQ(translations[i], CGPointMake(10, 0)) << i;
    EXPECT_EQ(translations.back(), CGPointMake(0, 0)) << "no movement since the last change";
}

TEST(UIScreenEdgePanGesture, StartsOnlyAtTheEdgeAndAsksShouldBegin) {
    GestureRecognizerScreen s;
    Recorder r;
    auto edge = std::make_shared<UIScreenEdgePanGestureRecognizer>(r.action());
    edge->edges = UIRectEdgeLeft;
    s.root->addGestureRecognizer(edge);
    uitest::pan(*s.root, {100, 200}, {250, 200});
    EXPECT_TRUE(r.states.empty()) << "not from the edge";
    uitest::pan(*s.root, {5, 200}, {200, 200});
    ASSERT_FALSE(r.states.empty());
    EXPECT_EQ(r.states.front(), S::Began);
    EXPECT_EQ(r.states.back(), S::Ended);

    struct No : UIGestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return false; }
    } no;
    // The delegate is passed as a plain pointer to a local, which lives until the test ends. The
    // pan is the same one that was recognised above, so the refusal alone explains the empty
    // record.
    edge->setDelegate(&no);
    r.states.clear();
    uitest::pan(*s.root, {5, 200}, {200, 200});
    EXPECT_TRUE(r.states.empty());
}

TEST(UILongPressGesture, BeganAfterTheHoldChangedOnMoveEndedOnLift) {
    GestureRecognizerScreen s;
    Recorder r;
    auto lp = std::make_shared<UILongPressGestureRecognizer>(r.action());
    s.target->addGestureRecognizer(lp);
    uitest::Finger f(*s.target, uitest::rootPoint(*s.target));
    // 0.4 s is still too short and 0.6 s in total is enough, with the finger at rest; Began comes
    // from the clock, not from a touch event.
    testenv::advance(0.4);
    EXPECT_TRUE(r.states.empty());
    testenv::advance(0.2);
    EXPECT_EQ(r.states, std::vector<S>{S::Began});
    f.moveTo(CGPointMake(170, 200));
    f.lift();
    EXPECT_EQ(r.states, (std::vector<S>{S::Began, S::Changed, S::Ended}));

    // A short press fails; cancelling mid-gesture reports Cancelled.
    r.states.clear();
    uitest::tap(*s.target);
    EXPECT_TRUE(r.states.empty());
    uitest::Finger g(*s.target, uitest::rootPoint(*s.target));
    testenv::advance(0.6);
    g.cancel();
    EXPECT_EQ(r.states, (std::vector<S>{S::Began, S::Cancelled}));
}

TEST(UIGesture, DisablingDuringAPanCancelsIt) {
    GestureRecognizerScreen s;
    Recorder r;
    auto pan = std::make_shared<UIPanGestureRecognizer>(r.action());
    s.target->addGestureRecognizer(pan);
    uitest::Finger f(*s.target, uitest::rootPoint(*s.target));
    f.moveTo(CGPointMake(200, 200));
    pan->setEnabled(false);
    // The lift comes after the cancel and must add no second closing state, neither Ended nor
    // another Cancelled.
    f.lift();
    EXPECT_EQ(r.states, (std::vector<S>{S::Began, S::Cancelled}));
}

} // namespace
