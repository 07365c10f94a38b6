/*
 * Checks the small view helpers: frame, inset, corner and border shortcuts, animations and
 * transitions, bar buttons, HUD messages and the base screen. What depends on time is driven by
 * testenv::advance, which moves animations and HUD timers on by a given number of seconds, so the
 * state can be checked right at a boundary. HUD tests look at both the view, for what is showing
 * now, and the HUD log, which keeps entries after a HUD has gone.
 */
#include "Classes/kits/CATransition+KQTransition.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Classes/kits/UIScrollView+KTExtension.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Classes/kits/UIView+KTBorderCorner.h"
#include "Classes/kits/UIView+KTExtension.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/Require.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(UIViewKTExtension, EachShortcutChangesOnlyItsPartOfTheFrame) {
    struct Case {
        const char* what;
        std::function<void(UIView&)> set;
        CGRect expected;
    };
    const std::vector<Case> cases = {
        {"x", [](UIView& v) { setKt_x(v, 7); }, CGRectMake(7, 2, 30, 40)},
        {"y", [](UIView& v) { setKt_y(v, 8); }, CGRectMake(1, 8, 30, 40)},
        {"width", [](UIView& v) { setKt_width(v, 9); }, CGRectMake(1, 2, 9, 40)},
        {"height", [](UIView& v) { setKt_height(v, 10); }, CGRectMake(1, 2, 30, 10)},
        {"origin", [](UIView& v) { setKt_origin(v, {-5, 6}); }, CGRectMake(-5, 6, 30, 40)},
    };
    for (const auto& c : cases) {
        // A new view for each case, so a change made by one setter cannot hide or cause a
        // difference in the next.
        UIView v(CGRectMake(1, 2, 30, 40));
        c.set(v);
        EXPECT_EQ(v.frame(), c.expected) << c.what;
    }
    auto v = std::make_shared<UIView>(CGRectMake(1, 2, 30, 40));
    EXPECT_EQ(kt_x(v), 1);
    EXPECT_EQ(kt_y(v), 2);
    EXPECT_EQ(kt_width(v), 30);
    EXPECT_EQ(kt_height(v), 40);
    EXPECT_EQ(kt_width(std::shared_ptr<UIView>()), 0) << "nil gives 0";
}

// Shares no base class with UIScrollView, which shows that the shortcuts need just these member
// functions. The four insets start out different, so a swapped or overwritten edge is noticed.
struct FakeScroll {
    UIEdgeInsets inset{1, 2, 3, 4};
    CGSize size{100, 900};
    UIEdgeInsets contentInset() const { return inset; }
    void setContentInset(const UIEdgeInsets& i) { inset = i; }
    CGSize contentSize() const { return size; }
};

TEST(UIScrollViewKTExtension, InsetAndSizeShortcuts) {
    FakeScroll s;
    setKt_contentInsetTop(s, 64);
    setKt_contentInsetBottom(s, 49);
    EXPECT_EQ(s.inset, UIEdgeInsetsMake(64, 2, 49, 4));
    EXPECT_EQ(kt_contentInsetTop(s), 64);
    EXPECT_EQ(kt_contentSizeHeight(s), 900);
}

TEST(UIViewKTBorderCorner, CornerTurnsOnClippingAndZeroKeepsWhatWasThere) {
    UIView v(CGRectMake(0, 0, 10, 10));
    setKt_corner(v, 0);
    EXPECT_EQ(kt_corner(v), 0);
    EXPECT_FALSE(v.clipsToBounds()) << "0 changes nothing";
    setKt_corner(v, 5);
    EXPECT_EQ(kt_corner(v), 5);
    EXPECT_TRUE(v.clipsToBounds());
    // Zero and negative radii are ignored, not applied: the radius of 5 and the clipping stay. The
    // shortcut therefore cannot be used to remove a corner.
    setKt_corner(v, 0);
    setKt_corner(v, -3);
    EXPECT_EQ(kt_corner(v), 5);
    EXPECT_TRUE(v.clipsToBounds());

    EXPECT_EQ(kt_borderColor(v), nullptr);
    // 214 is 0xD6, so the colour built from fractions must equal the one built from hex below.
    setKt_borderColor(v, UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    setKt_borderWidth(v, 0.5);
    EXPECT_TRUE(UIColorEqual(kt_borderColor(v), UIColor::colorWithRGB(0xD6D6D6)));
    EXPECT_EQ(kt_borderWidth(v), 0.5);
}

TEST(UIViewKTAniamtion, BubblePulseTimingAndFade) {
    UIView v(CGRectMake(0, 0, 10, 10));
    kt_bubbleAnimation(v);
    // Reads the presentation transform, the value on screen at this moment of the animation, and
    // not the view's own transform.
    auto scale = [&] { return CGAffineTransformGetScaleX(v.presentationTransform()); };
    EXPECT_NEAR(scale(), 0.8, 1e-9);
    // The default pulse runs 0.8, 1.2, 1.0 over 0.3 seconds, so the middle value is due at 0.15
    // and the last at 0.30.
    testenv::advance(0.15);
    EXPECT_NEAR(scale(), 1.2, 1e-9);
    testenv::advance(0.15);
    EXPECT_NEAR(scale(), 1.0, 1e-9);
    EXPECT_FALSE(v.layer()->hasAnimations()) << "removed when done";
    EXPECT_TRUE(v.layer()->animationKeys().empty());

    // With its own values the pulse starts at the first of them, 1, and not at the default 0.8.
    kt_bubbleAnimationWithScale(v, {1, 1.2, 1}, 0.3);
    EXPECT_NEAR(scale(), 1.0, 1e-9);
    // Lets the second pulse run out before the fade is put on the same layer.
    testenv::advance(0.3);

    v.setBackgroundColor(UIColor::blackColor());
    // The fade goes onto the layer before the colour changes, since a transition animates the
    // change that follows it.
    kt_fadeWithDuration(v, 0.25);
    v.setBackgroundColor(UIColor::whiteColor());
    auto t = v.layer()->activeTransition();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->type, kCATransitionFade);
    testenv::advance(0.25);
    EXPECT_FALSE(v.layer()->activeTransition());
}

TEST(CATransitionKQTransition, MadeWithTypeSubtypeDurationAndKeyed) {
    auto t = kq_transitionWithType(kCATransitionPush, kCATransitionFromRight, 0.4, "k");
    EXPECT_EQ(t->type, kCATransitionPush);
    EXPECT_EQ(t->subtype, kCATransitionFromRight);
    EXPECT_EQ(t->duration, 0.4);
    UIView v(CGRectMake(0, 0, 10, 10));
    kq_startTransitionAniamtionInView(v, kCATransitionMoveIn, kCATransitionFromTop, 0.3, "swap");
    ASSERT_TRUE(v.layer()->animationForKey("swap"));
    kq_startFadeTransitionInView(v, 0.25, "swap");
    // animationForKey hands out the general animation type, so the cast also proves that the entry
    // under the key is a transition.
    auto keyed = std::dynamic_pointer_cast<CATransition>(v.layer()->animationForKey("swap"));
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->type, kCATransitionFade) << "the same key replaces";
    EXPECT_EQ(keyed->subtype, "");
}

TEST(UIBarButtonItemKTExtenstion, ImageButtonOfTheNavigationBar) {
    // The tap handler captures this counter by reference, so it has to outlive the button's use.
    int taps = 0;
    auto item = kt_barButtonWithImageNameNormal("back_btn", UIEdgeInsetsMake(0, -8, 0, 8), "back_btn", &taps,
                                                [&](UIControl&) { ++taps; });
    auto button = std::dynamic_pointer_cast<UIButton>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), CGRectMake(0, 0, 24, 44));
    EXPECT_EQ(button->imageView()->contentMode(), UIViewContentMode::Center);
    ASSERT_TRUE(button->imageForState(UIControlStateNormal)) << "the back button image is an asset";
    EXPECT_EQ(button->imageForState(UIControlStateHighlighted)->name(), "back_btn");
    EXPECT_EQ(button->imageEdgeInsets(), UIEdgeInsetsMake(0, -8, 0, 8));
    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, 320, 44));
    bar->addSubview(button);
    uitest::tap(*button);
    EXPECT_EQ(taps, 1);
    // The overload without insets must give the same 24 by 44 button.
    EXPECT_EQ(kt_barButtonWithImageNameNormal("back_btn", "back_btn", nullptr, [](UIControl&) {})->customView()->frame(),
              CGRectMake(0, 0, 24, 44));
}

TEST(ProgressHudLHHud, TextHudShownForItsTimeAndRemoved) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    showTextHud("保存成功", view, 0.75);
    auto hud = ProgressHud::HUDForView(*view);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHudMode::Text);
    EXPECT_EQ(hud->margin(), 10);
    EXPECT_TRUE(hud->indicator()->isHidden());
    // The HUD leaves the view only after its time and the fade, so both have to pass.
    testenv::advance(0.75 + ProgressHud::kFadeDuration);
    EXPECT_EQ(ProgressHud::HUDForView(*view), nullptr);
    // The exact counts in this test rely on the log being empty when it starts.
    ASSERT_EQ(ProgressHud::log().size(), 1u);
    EXPECT_EQ(ProgressHud::log()[0]->text, "保存成功");
    // The logged duration leaves out the fade: 0.75, although more time has passed. A missing
    // duration becomes -1 and fails the check.
    EXPECT_NEAR(ProgressHud::log()[0]->duration().value_or(-1), 0.75, 1e-9);

    showTextHud("", view, 1.0);  // an empty message still shows and hides
    EXPECT_TRUE(ProgressHud::HUDForView(*view));
    testenv::advance(1.0 + ProgressHud::kFadeDuration);
    EXPECT_FALSE(ProgressHud::HUDForView(*view));
    EXPECT_EQ(ProgressHud::log().size(), 2u);
    // Without a view there is nothing to show the HUD in, and the log stays at two entries.
    showTextHud("x", nullptr, 1.0);
    EXPECT_EQ(ProgressHud::log().size(), 2u);
}

TEST(ProgressHudLHHud, BusyHudTurnsIntoTheErrorMessage) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto hud = showHud("正在登录", view);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHudMode::Indeterminate);
    EXPECT_FALSE(hud->indicator()->isHidden());
    testenv::advance(3);
    // Reuses the busy HUD for the message instead of adding another, which is why one log entry
    // holds both texts below.
    hideWithError(hud, "无法链接到网络");
    EXPECT_EQ(hud->mode(), ProgressHudMode::Text);
    // The error stays for 1.5 seconds: still shown at 1.49, and gone once the last 0.01 and the
    // fade have passed.
    testenv::advance(1.49);
    EXPECT_TRUE(hud->isShown());
    testenv::advance(0.01 + ProgressHud::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
    const auto& e = *MC_REQUIRE(uitest::lastHud());
    EXPECT_EQ(e.texts, (std::vector<std::string>{"正在登录", "无法链接到网络"}));
    // Counted from the first showing, not from the error: 3 seconds busy plus 1.5 seconds of
    // message.
    EXPECT_NEAR(e.duration().value_or(-1), 4.5, 1e-9);
}

// A screen that keeps its busy HUD in one slot and sends again before the
// first answer: the first HUD must not stay over the screen for good, and a
// failure message already in the slot runs its course.
TEST(ProgressHudLHHud, ReplacingTheHudOfASlotTakesTheBusyOneDown) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<ProgressHud> slot;
    // The slot is empty here, so there is nothing to take down; the new HUD is both returned and
    // stored in the slot.
    auto first = replaceHud(slot, "请求中", view);
    ASSERT_TRUE(first);
    EXPECT_EQ(slot, first);
    auto second = replaceHud(slot, "请求中", view);
    EXPECT_EQ(slot, second);
    // No time has been advanced, so the busy HUD must go at once and not after a fade.
    EXPECT_FALSE(first->isShown());
    EXPECT_EQ(first->superview(), nullptr) << "the first busy HUD left the view";
    EXPECT_EQ(ProgressHud::HUDForView(*view), second);

    // The answer turns the HUD into a message; a request sent meanwhile
    // shows its own HUD and the message still hides on time.
    hideWithError(slot, "加菜失败");
    // Keeps hold of the message HUD, because the next call puts another one in the slot.
    auto message = slot;
    auto third = replaceHud(slot, "请求中", view);
    EXPECT_TRUE(message->isShown());
    testenv::advance(1.5 + ProgressHud::kFadeDuration);
    EXPECT_EQ(message->superview(), nullptr);
    EXPECT_EQ(ProgressHud::HUDForView(*view), third);
    // Hiding without animation takes effect at once, so the view is checked without advancing
    // time.
    third->hide(false);
    EXPECT_EQ(ProgressHud::HUDForView(*view), nullptr);
}

// Leaves loadView alone, so it gets the default root view and with it the base class's white
// background.
class CodeScreen : public MCBaseVC {
public:
    void viewDidLoad() override {
        MCBaseVC::viewDidLoad();
        loaded = true;
    }
    bool loaded = false;
};

class LaidOutScreen : public MCBaseVC {
public:
    // A screen whose layout gives the root view its own colour.
    void loadView() override {
        // loadView runs before viewDidLoad, so the colour is already set when the base class's
        // loading code runs and has to survive it.
        auto v = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
        v->setBackgroundColor(UIColor::colorWithRGB(0xF0F0F0));
        setView(v);
    }
};

TEST(MCBaseVCScreen, WhiteUnlessChosenAndLightStatusBar) {
    auto plain = std::make_shared<CodeScreen>();
    // Asking for the view is what loads it, so this must come before the check of the loaded flag.
    EXPECT_TRUE(UIColorEqual(plain->view()->backgroundColor(), UIColor::whiteColor()));
    EXPECT_TRUE(plain->loaded);
    auto laid = std::make_shared<LaidOutScreen>();
    EXPECT_TRUE(UIColorEqual(laid->view()->backgroundColor(), UIColor::colorWithRGB(0xF0F0F0)));

    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(plain);
    // The style is read from the application, so the screen first has to be the root of a visible
    // key window.
    window->makeKeyAndVisible();
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);
}

} // namespace
