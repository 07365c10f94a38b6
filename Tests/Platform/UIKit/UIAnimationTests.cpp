/*
 * Steps view and layer animations through time with testenv::advance and compares the drawn
 * (presentation) values with the model values. Model values set in an animation block change at
 * once, while the presentation values travel from the old value to the new. Completion callbacks
 * record their finished flag in locals captured by reference, and testenv::runUntilIdle delivers
 * those that wait for a later turn. Animations added straight to a layer show through the same
 * presentation values but leave the model alone.
 */
#include "Platform/UIKit/CAAnimation.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

TEST(UIViewAnimation, ModelAtOnceDrawnValueHalfwayCompletionAtTheEnd) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    // An empty optional means the completion has not run, which a plain bool could not tell from a
    // completion that ran with false.
    std::optional<bool> finished;
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] {
        v->setAlpha(0);
        v->setFrame(CGRectMake(100, 0, 100, 100));
    }, [&](bool f) { finished = f; });
    EXPECT_EQ(v->alpha(), 0) << "the model value changes at once";
    EXPECT_EQ(v->frame().origin.x, 100);
    // No time has passed since the call, so the drawn alpha is still the old 1 although the model
    // already says 0.
    EXPECT_DOUBLE_EQ(v->presentationAlpha(), 1);
    testenv::advance(0.5);
    // Half of a linear second: alpha goes from 1 to 0 and stands at 0.5, and x goes from 0 to 100
    // and stands at 50.
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9);
    EXPECT_NEAR(v->presentationFrame().origin.x, 50, 1e-9);
    EXPECT_TRUE(UIView::isAnyAnimationRunning());
    EXPECT_FALSE(finished);
    testenv::advance(0.5);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(*finished);
    EXPECT_EQ(v->presentationAlpha(), 0);
    EXPECT_FALSE(v->hasRunningAnimations());
}

TEST(UIViewAnimation, CurvesAreSymmetricAtHalfAndEaseInStartsSlow) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    UIView::animateWithDuration(1.0, [&] { v->setAlpha(0); });  // default ease in-out
    testenv::advance(0.5);
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-6);
    // This makes 1.1 seconds in all, past the end of the first animation, so nothing of it is left
    // running when the second view starts.
    testenv::advance(0.6);
    auto w = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveEaseIn, [&] { w->setAlpha(0); });
    testenv::advance(0.25);
    // A linear fade would stand at exactly 0.75 after a quarter of the time, so a value above that
    // proves the slow start.
    EXPECT_GT(w->presentationAlpha(), 0.75) << "ease-in moves less than linear early on";
}

TEST(UIViewAnimation, ReplacedAnimationCompletesWithNoAndTheNewOneFromWhereItWas) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    // Vectors rather than flags, so that a completion called twice would show up as a second
    // entry.
    std::vector<bool> first, second;
    // A 10 by 10 view at the origin has its centre at 5, so the way to 105 is 100 points and half
    // the time draws it at 55.
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { v->setCenter({105, 5}); },
                                [&](bool f) { first.push_back(f); });
    testenv::advance(0.5);
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { v->setCenter({5, 5}); },
                                [&](bool f) { second.push_back(f); });
    // The replaced animation's completion is delivered here. The new animation is still at its
    // start afterwards, which the check for 55 relies on.
    testenv::runUntilIdle();
    ASSERT_EQ(first, std::vector<bool>{false});
    EXPECT_NEAR(v->presentationCenter().x, 55, 1e-9) << "the new animation starts where the old one was drawn";
    testenv::advance(1.0);
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(first.size(), 1u) << "the replaced completion runs once";

    // A plain set without animation interrupts too.
    std::optional<bool> third;
    UIView::animateWithDuration(1.0, [&] { v->setAlpha(0.2); }, [&](bool f) { third = f; });
    // The set happens outside any animation block, so the running fade ends with false and the
    // drawn alpha equals the model value 1 straight away.
    v->setAlpha(1);
    testenv::runUntilIdle();
    ASSERT_TRUE(third);
    EXPECT_FALSE(*third);
    EXPECT_EQ(v->presentationAlpha(), 1);
}

TEST(UIViewAnimation, DelayHoldsTheStartAndZeroDurationCompletesNextTurn) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    bool done = false;
    // Duration 0.2 after a delay of 0.3. At 0.25 the view still draws the old alpha, at 0.40 the
    // fade is (0.40 - 0.30) / 0.2 = half done, and at 0.50 it is over.
    UIView::animateWithDuration(0.2, 0.3, UIViewAnimationOptionCurveLinear, [&] { v->setAlpha(0); },
                                [&](bool) { done = true; });
    testenv::advance(0.25);
    EXPECT_EQ(v->presentationAlpha(), 1);
    testenv::advance(0.15);
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9);
    testenv::advance(0.1);
    EXPECT_TRUE(done);

    bool immediate = false;
    // Even with nothing to animate the completion waits for the next turn, so callers can rely on
    // the call returning before their completion runs.
    UIView::animateWithDuration(0, [&] { v->setAlpha(1); }, [&](bool f) { immediate = f; });
    EXPECT_FALSE(immediate) << "never inside the call";
    testenv::runUntilIdle();
    EXPECT_TRUE(immediate);
}

TEST(UIViewAnimation, RepeatAutoreverseBouncesUntilInterrupted) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    std::optional<bool> done;
    UIView::animateWithDuration(1.0, 0,
                                UIViewAnimationOptionCurveLinear | UIViewAnimationOptionRepeat |
                                    UIViewAnimationOptionAutoreverse,
                                [&] { v->setAlpha(0); }, [&](bool f) { done = f; });
    testenv::advance(0.25);
    EXPECT_NEAR(v->presentationAlpha(), 0.75, 1e-9);
    // Now at 1.25 seconds: the first second took alpha from 1 to 0, and a quarter of the way back
    // gives 0.25.
    testenv::advance(1.0);
    EXPECT_NEAR(v->presentationAlpha(), 0.25, 1e-9) << "on the way back";
    testenv::advance(100);
    EXPECT_FALSE(done) << "repeats for ever";
    // Removal is what ends an endless animation. Its completion gets false, and the drawn alpha
    // falls back to the model value 0 set in the block.
    v->layer()->removeAllAnimations();
    testenv::runUntilIdle();
    EXPECT_EQ(done, std::optional<bool>(false));
    EXPECT_EQ(v->presentationAlpha(), 0);
}

TEST(UIViewAnimation, AnimatedViewsTakeNoTouchesUnlessAllowed) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    root->addSubview(v);
    UIView::animateWithDuration(0.3, [&] { v->setAlpha(0.5); });
    // The point lies in both views, but the animated child is passed over and the touch goes to
    // its parent.
    EXPECT_EQ(root->hitTest({50, 50}, nullptr), root.get());
    testenv::advance(0.3);
    EXPECT_EQ(root->hitTest({50, 50}, nullptr), v.get());
    // The option keeps the child touchable while it animates, so no time needs to pass before the
    // next check.
    UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionAllowUserInteraction, [&] { v->setAlpha(1); });
    EXPECT_EQ(root->hitTest({50, 50}, nullptr), v.get());
}

TEST(UIViewAnimation, TransformInterpolatesScaleAndRotationSeparately) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear,
                                [&] { v->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2)); });
    testenv::advance(0.5);
    // Blending the matrix entries of 0 and 90 degrees halfway would give a scale of about 0.71.
    // Blending angle and scale apart gives 45 degrees at scale 1.
    const auto t = v->presentationTransform();
    EXPECT_NEAR(CGAffineTransformGetRotation(t), std::numbers::pi / 4, 1e-9);
    EXPECT_NEAR(CGAffineTransformGetScaleX(t), 1, 1e-9) << "no shrinking through the middle";
}

TEST(UIViewAnimation, SpringOvershootsAndSettlesOnTheTarget) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    std::optional<bool> done;
    // The 0.3 is the damping ratio, low enough to swing past the target, and the 0 after it is the
    // initial velocity.
    UIView::animateWithDuration(1.0, 0, 0.3, 0, 0, [&] { v->setCenter({105, 5}); }, [&](bool f) { done = f; });
    double maxX = 0;
    // The peak falls between start and end, so the second is walked in 100 small steps and the
    // largest x is kept.
    for (int i = 0; i < 100; ++i) {
        testenv::advance(0.01);
        maxX = std::max(maxX, v->presentationCenter().x);
    }
    EXPECT_GT(maxX, 105.5) << "a loose spring overshoots";
    EXPECT_EQ(v->presentationCenter().x, 105);
    EXPECT_TRUE(done.value_or(false));
}

TEST(CALayerAnimation, KeyframeScaleBubbleAndEndlessRotation) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    auto bubble = CAKeyframeAnimation::animationWithKeyPath("transform.scale");
    // Three values without key times are spread evenly over 0.3 seconds: 0.8 at the start, 1.2 at
    // 0.15 and 1.0 at the end. At 0.225 the scale is halfway from 1.2 to 1.0, which is 1.1.
    bubble->values = {0.8, 1.2, 1.0};
    bubble->duration = 0.3;
    std::optional<bool> stopped;
    bubble->onStop = [&](CAAnimation&, bool f) { stopped = f; };
    v->layer()->addAnimation(bubble);
    EXPECT_NEAR(CGAffineTransformGetScaleX(v->presentationTransform()), 0.8, 1e-9);
    testenv::advance(0.15);
    EXPECT_NEAR(CGAffineTransformGetScaleX(v->presentationTransform()), 1.2, 1e-9);
    testenv::advance(0.075);
    EXPECT_NEAR(CGAffineTransformGetScaleX(v->presentationTransform()), 1.1, 1e-9);
    testenv::advance(0.075);
    EXPECT_EQ(stopped, std::optional<bool>(true));
    EXPECT_TRUE(CGAffineTransformIsIdentity(v->transform())) << "the model never changed";
    EXPECT_FALSE(v->layer()->hasAnimations());

    auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->fromValue = 0.0;
    spin->toValue = 2 * std::numbers::pi;
    spin->duration = 1.0;
    spin->repeatCount = INFINITY;
    std::optional<bool> spinStopped;
    spin->onStop = [&](CAAnimation&, bool f) { spinStopped = f; };
    v->layer()->addAnimation(spin, "spin");
    // Ten whole turns and a quarter, so the drawn angle is a quarter of 2 pi.
    testenv::advance(10.25);
    EXPECT_NEAR(CGAffineTransformGetRotation(v->presentationTransform()), std::numbers::pi / 2, 1e-6);
    EXPECT_FALSE(spinStopped) << "endless";
    v->layer()->removeAnimationForKey("spin");
    // Removal by key calls onStop before it returns, so no idle turn is run first.
    EXPECT_EQ(spinStopped, std::optional<bool>(false));
}

TEST(CALayerAnimation, SameKeyReplacesWithFinishedNo) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    std::vector<bool> stops;
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->fromValue = 0.0;
    fade->toValue = 1.0;
    fade->duration = 1.0;
    fade->onStop = [&](CAAnimation&, bool f) { stops.push_back(f); };
    v->layer()->addAnimation(fade, "fade");
    testenv::advance(0.5);
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9);
    // The same animation object goes in again under its old key. The running one stops with false
    // inside this call, and the new run then needs its own full second to stop with true.
    v->layer()->addAnimation(fade, "fade");
    EXPECT_EQ(stops, std::vector<bool>{false});
    testenv::advance(1.0);
    EXPECT_EQ(stops, (std::vector<bool>{false, true}));
}

TEST(UIViewTransition, FadeDrawsTheOldPictureFadingOut) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    v->setBackgroundColor(UIColor::blackColor());
    std::optional<bool> done;
    UIView::transitionWithView(v, 0.25, UIViewAnimationOptionTransitionCrossDissolve,
                               [&] { v->setBackgroundColor(UIColor::whiteColor()); }, [&](bool f) { done = f; });
    // The transition keeps a picture of the view from before the block ran, so it is black
    // although the background is white by now.
    auto tr = v->layer()->activeTransition();
    ASSERT_TRUE(tr);
    EXPECT_EQ(tr->type, kCATransitionFade);
    ASSERT_TRUE(tr->before);
    EXPECT_EQ(tr->before->pixelARGB(5, 5), 0xFF000000u);
    testenv::advance(0.125);
    // The lowest byte is blue, which stands for all the channels of a grey. Black at half strength
    // over white gives about 0x80, and the bounds leave room on both sides for rounding and the
    // curve.
    const auto grey = v->renderImage()->pixelARGB(5, 5) & 0xFF;
    EXPECT_GT(grey, 0x60u);
    EXPECT_LT(grey, 0xA0u);
    testenv::advance(0.125);
    EXPECT_TRUE(done.value_or(false));
    EXPECT_FALSE(v->layer()->activeTransition());
}

} // namespace
