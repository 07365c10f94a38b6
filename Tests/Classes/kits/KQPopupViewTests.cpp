/*
 * Follows a popup from being shown to being removed, reading its state between hand-driven steps
 * of the test clock. Showing runs the backdrop fade, the content fade and then an optional pulse;
 * hiding runs the content fade and then the backdrop fade. A clear backdrop skips its own fade in
 * both directions, which is why many tests call dim() first. The stages are chained, so their
 * times add up: about 0.2 s for the backdrop and 0.25 s for the content. alpha() gives the target
 * and presentationAlpha() the value on the way there.
 */
#include "Classes/kits/KQBaseAlertContentView.h"
#include "Classes/kits/KQPopupView.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class KQPopupViewTest : public ::testing::Test {
protected:
    // Replaces all three objects, so a test with several cases can call it again to begin each one
    // with a popup that has never been shown.
    void SetUp() override {
        root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
        content = std::make_shared<KQBaseAlertContentView>(CGRectMake(0, 0, 200, 100));
        popup = KQPopupView::popupViewWithConentView(content);
    }
    // A backdrop that is not clear selects the path with the overlay fade; the popup starts out
    // clear, so this must come before showInView.
    void dim() { popup->setBackgroundColor(UIColor::colorWithWhite(0, 0.6)); }
    bool onScreen() const { return popup->superview() == root.get(); }

    std::shared_ptr<UIView> root;
    std::shared_ptr<KQBaseAlertContentView> content;
    std::shared_ptr<KQPopupView> popup;
};

TEST_F(KQPopupViewTest, NewPopupIsClearTapClosableAndHoldsItsContent) {
    EXPECT_TRUE(popup->touchHide());
    EXPECT_FALSE(popup->isShow());
    EXPECT_TRUE(UIColorEqual(popup->backgroundColor(), UIColor::clearColor()));
    EXPECT_EQ(popup->contentView(), content);
    EXPECT_EQ(content->superview(), popup.get());

    bool configured = false;
    auto other = std::make_shared<KQPopupView>();
    // The block runs before initWithContentView returns, and by then the content is already inside
    // the popup.
    other->initWithContentView(std::make_shared<UIView>(), [&](UIView* c) {
        configured = true;
        EXPECT_EQ(c->superview(), other.get());
    });
    EXPECT_TRUE(configured);
}

TEST_F(KQPopupViewTest, DimmedShowFadesThenBringsContentThenPulses) {
    dim();
    // The second argument asks for the pulse at the end. Calls that leave it out get the fades
    // alone.
    popup->showInView(root.get(), true);
    EXPECT_TRUE(popup->isShow());
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(popup->frame(), root->bounds());
    EXPECT_EQ(root->subviews().back(), popup) << "laid over everything";
    // Half of the space left over on each axis: (375 - 200) / 2 = 87.5 and (667 - 100) / 2 =
    // 283.5.
    EXPECT_EQ(content->frame(), CGRectMake(87.5, 283.5, 200, 100)) << "the content centres itself";
    EXPECT_EQ(content->alpha(), 0);
    EXPECT_DOUBLE_EQ(popup->presentationAlpha(), 0);

    testenv::advance(0.1);
    EXPECT_GT(popup->presentationAlpha(), 0);
    EXPECT_LT(popup->presentationAlpha(), 1);
    EXPECT_EQ(content->alpha(), 0) << "the content waits for the overlay";

    // At 0.21 s in total the overlay is done and the content has just begun: its target is already
    // 1 while its presented alpha is still below 1.
    testenv::advance(0.11);
    EXPECT_EQ(popup->presentationAlpha(), 1);
    EXPECT_EQ(content->alpha(), 1);
    EXPECT_LT(content->presentationAlpha(), 1);
    EXPECT_FALSE(content->layer()->hasAnimations()) << "no pulse before the content has arrived";

    // 0.46 s in total, just past 0.2 + 0.25, so the content has arrived and the pulse has begun.
    // It is still enlarged at 0.61 s and over by 0.81 s.
    testenv::advance(0.25);
    EXPECT_EQ(content->presentationAlpha(), 1);
    ASSERT_TRUE(content->layer()->hasAnimations()) << "the bubble pulse follows the content animation";
    testenv::advance(0.15);
    EXPECT_GT(content->layer()->animatedState().scaleX, 1.0);
    testenv::advance(0.2);
    EXPECT_FALSE(content->layer()->hasAnimations());
}

TEST_F(KQPopupViewTest, ClearBackgroundShowsAtOnceAndWithoutBubbleNoPulse) {
    popup->showInView(root.get());
    EXPECT_EQ(popup->alpha(), 1);
    testenv::runUntilIdle();
    EXPECT_EQ(popup->presentationAlpha(), 1);
    EXPECT_EQ(content->alpha(), 1) << "no fade: the content animation starts on the next turn";
    // Past the content's 0.25 s fade, at a moment when a pulse would be running had one been asked
    // for.
    testenv::advance(0.3);
    EXPECT_FALSE(content->layer()->hasAnimations());
}

TEST_F(KQPopupViewTest, ShowingAgainOrWhileInAViewChangesNothing) {
    dim();
    popup->showInView(root.get());
    testenv::advance(1);
    auto other = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    popup->showInView(other.get());
    EXPECT_TRUE(onScreen());
    // Had the second call taken effect, the frame would be 100 x 100.
    EXPECT_EQ(popup->frame(), root->bounds());

    // In a view but not showing: the flag is cleared and nothing else happens.
    auto stray = KQPopupView::popupViewWithConentView(std::make_shared<UIView>());
    root->addSubview(stray);
    stray->showInView(other.get());
    EXPECT_FALSE(stray->isShow());
    EXPECT_EQ(stray->superview(), root.get());
}

TEST_F(KQPopupViewTest, AnimatedHideKeepsShowingUntilTheFadeEndsThenCallsBack) {
    dim();
    popup->showInView(root.get());
    testenv::advance(1);
    int calls = 0;
    KQPopupView* given = nullptr;
    popup->hideAnimation(true, [&](KQPopupView& p) {
        ++calls;
        given = &p;
    });
    // Just short of the content's 0.25 s fade. The next step crosses it, and the one after that
    // reaches 0.46 s, past the overlay's end at 0.45 s.
    testenv::advance(0.24);
    EXPECT_TRUE(popup->isShow());
    EXPECT_FALSE(content->isHidden());
    testenv::advance(0.02);
    EXPECT_TRUE(content->isHidden()) << "content gone after 0.25 s";
    EXPECT_TRUE(onScreen()) << "the overlay fades for another 0.2 s";
    EXPECT_TRUE(popup->isShow());
    popup->showInView(root.get());  // ignored while hiding
    testenv::advance(0.2);
    EXPECT_FALSE(onScreen());
    EXPECT_FALSE(popup->isShow());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(given, popup.get());

    // The same popup shows again.
    popup->showInView(root.get());
    testenv::advance(0.5);
    EXPECT_TRUE(onScreen());
    // Hiding left the content hidden, so showing has to undo that as well as run the fade, or a
    // reused popup would come up empty.
    EXPECT_FALSE(content->isHidden());
    EXPECT_EQ(content->alpha(), 1);
}

TEST_F(KQPopupViewTest, ClearPopupLeavesRightAfterTheContentFade) {
    popup->showInView(root.get());
    testenv::advance(1);
    bool done = false;
    popup->hideAnimation(true, [&](KQPopupView&) { done = true; });
    testenv::advance(0.26);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(done);
}

TEST_F(KQPopupViewTest, AnimatedHideOfAPopupNotShowingIsImmediate) {
    bool done = false;
    // Being in a view is not the same as showing: isShow() is still false here, so the hide skips
    // its fades, removes the popup and calls back before returning.
    root->addSubview(popup);
    popup->hideAnimation(true, [&](KQPopupView&) { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(onScreen());
}

TEST_F(KQPopupViewTest, HideAllAlertClosesEveryPopupAtOnceAndAPendingHideStillCompletes) {
    dim();
    auto second = KQPopupView::popupViewWithConentView(std::make_shared<UIView>(CGRectMake(0, 0, 10, 10)));
    popup->showInView(root.get());
    second->showInView(root.get());
    testenv::advance(1);
    int pending = 0;
    // The notification arrives 0.1 s into this 0.25 s content fade, so the popup is removed while
    // its completion is still outstanding.
    second->hideAnimation(true, [&](KQPopupView&) { ++pending; });
    testenv::advance(0.1);

    // The checks that follow run without moving the clock, so the popups must be closed before the
    // post returns.
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_FALSE(popup->isShow());
    EXPECT_FALSE(second->isShow());
    EXPECT_EQ(pending, 0);
    testenv::advance(0.5);
    EXPECT_EQ(pending, 1) << "the interrupted hide still reports its end";
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(KQPopupViewTest, TapsOnTheOverlayCloseOnlyWithTouchHideAndNeverOnTheContent) {
    dim();
    popup->showInView(root.get());
    testenv::advance(1);
    uitest::tap(*content);
    testenv::advance(1);
    EXPECT_TRUE(onScreen()) << "a tap on the content keeps the popup";

    popup->setTouchHide(false);
    // (10, 10) is backdrop: the content occupies 87.5 to 287.5 across and 283.5 to 383.5 down.
    uitest::tapAt(*popup, CGPointMake(10, 10));
    testenv::advance(1);
    EXPECT_TRUE(onScreen());

    popup->setTouchHide(true);
    uitest::tapAt(*popup, CGPointMake(10, 10));
    EXPECT_TRUE(popup->isShow()) << "the tap hides with animation";
    testenv::advance(1);
    EXPECT_FALSE(onScreen());
}

// A double click on the button that opens a popup: the second tap comes
// while the popup is still fading in. It must neither reach the button again
// nor close the popup that has just opened, whatever the backdrop.
TEST_F(KQPopupViewTest, ASecondTapWhileItAppearsIsTakenByThePopupAndKeepsIt) {
    // The gaps fall in different stages. With a dimmed backdrop 0.06 s is within the overlay's
    // fade and 0.3 s within the content's, between 0.2 and 0.45 s; with a clear one 0.06 s is
    // already in the content's fade.
    struct Case {
        const char* name;
        bool dimmed;
        double gap;  // seconds between the two taps
    };
    const std::vector<Case> cases = {
        {"dimmed, 60 ms", true, 0.06},
        {"dimmed, during the content's fade", true, 0.3},
        {"clear, 60 ms", false, 0.06},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.dimmed) dim();
        auto button = std::make_shared<UIButton>(CGRectMake(100, 300, 175, 60));
        root->addSubview(button);
        int opened = 0;
        button->addAction(
            [&](UIControl&) {
                ++opened;
                popup->showInView(root.get());
            },
            UIControlEventTouchUpInside);
        uitest::tap(*button);
        testenv::advance(c.gap);
        // tap returns the view that took the touch. The button lies wholly beneath the content's
        // area, yet the expected receiver is the popup itself, so the content must not take
        // touches either while it is appearing.
        UIView* second = uitest::tap(*button);
        EXPECT_EQ(second, popup.get()) << "the popup takes the tap from the moment it is shown";
        EXPECT_EQ(opened, 1);
        testenv::advance(1);
        EXPECT_TRUE(onScreen()) << "the second tap does not close what the first opened";

        // Once it has appeared, a tap on the backdrop closes it as before.
        uitest::tapAt(*popup, CGPointMake(10, 10));
        testenv::advance(1);
        EXPECT_FALSE(onScreen());
        EXPECT_EQ(opened, 1);
    }
}

TEST_F(KQPopupViewTest, CustomContentAnimationGetsEveryStageInOrder) {
    dim();
    std::vector<int> stages;
    CGRect seen{};
    popup->setContentViewAnimation([&](int stage, UIView* c, const CGRect& bounds) {
        stages.push_back(stage);
        seen = bounds;
        // Stages 0 to 2 belong to showing and 3 to 5 to hiding. Stage 0 shifts the content down by
        // its height and stage 1 brings it back; stage 4 shifts it again, and stage 5 restores the
        // identity so that no offset remains for a later show.
        if (stage == 0 || stage == 4)
            c->setTransform(CGAffineTransformMakeTranslation(0, c->bounds().size.height));
        else if (stage == 1 || stage == 5)
            c->setTransform(CGAffineTransformIdentity);
    });
    popup->showInView(root.get());
    // With the default animation the content's alpha would be 0 at this point.
    EXPECT_EQ(content->alpha(), 1) << "the block replaces the default fade";
    testenv::advance(0.5);
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(seen, root->bounds());
    popup->hide();
    testenv::advance(0.5);
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(CGAffineTransformIsIdentity(content->transform()));
}

TEST_F(KQPopupViewTest, ContentFollowsThePopupFrameUntilMovedOut) {
    popup->showInView(root.get());
    // The sides are swapped, as in a rotation, so the content is centred again: (667 - 200) / 2 =
    // 233.5 and (375 - 100) / 2 = 137.5.
    popup->setFrame(CGRectMake(0, 0, 667, 375));
    EXPECT_EQ(content->frame(), CGRectMake(233.5, 137.5, 200, 100));

    auto elsewhere = std::make_shared<UIView>(CGRectMake(0, 0, 50, 50));
    // Adding the content to another view takes it out of the popup. If the popup still placed it,
    // the next setFrame would move it back to (87.5, 283.5).
    elsewhere->addSubview(content);
    popup->setFrame(CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(content->frame(), CGRectMake(233.5, 137.5, 200, 100)) << "no longer follows the popup";
}

} // namespace
