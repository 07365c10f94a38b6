/*
 * Checks a navigation controller that slides its own pushes and pops over stored pictures of the
 * window and lets a finger drag the top page back. The tests push pages, move the clock past the
 * 0.35-second slide and compare the page stack with the snapshot list, which should hold one
 * picture for each page above the root. Waiting matters: a push during a slide is dropped, and an
 * animated pop changes the stack only when its slide is over.
 */
#include "Classes/kits/KQNavigationController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class Page : public UIViewController {
public:
    explicit Page(const std::string& t) { setTitle(t); }
};

// A page that answers the back button itself. It only counts the calls and never pops, so it
// should stay on top after a tap.
class Guarded : public Page, public KQBackHandling {
public:
    using Page::Page;
    void back() override { ++backs; }
    int backs = 0;
};

// The members are initialised in the order they are declared, and nav is built from root, so root
// has to stand before it.
struct Stack {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>();
    std::shared_ptr<Page> root = std::make_shared<Page>("root");
    std::shared_ptr<KQNavigationController> nav = std::make_shared<KQNavigationController>(root);
    Stack() {
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    double width() const { return nav->view()->bounds().size.width; }
    // A finger from the left edge to x, lifted there.
    void swipeTo(double x, double y = 300) {
        // The finger goes down 5 points from the edge and moves in ten equal steps, 29.5 each for
        // x = 300, so that the swipe can be recognised and then followed before the lift.
        uitest::Finger f(*window, CGPoint{5, y});
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) f.moveTo(CGPoint{5 + (x - 5) * i / steps, y});
        f.lift();
    }
};

TEST(KQNavigationController, RootPushTakesNoPictureAndGetsNoBackButton) {
    // Built without a root, so the first push meets an empty stack and has no earlier page to
    // slide away from.
    auto nav = std::make_shared<KQNavigationController>();
    auto root = std::make_shared<Page>("root");
    nav->pushViewController(root, false);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_TRUE(nav->snapshots().empty());
    EXPECT_TRUE(root->navigationItem()->leftBarButtonItems().empty());
    EXPECT_FALSE(root->hidesBottomBarWhenPushed);
    EXPECT_FALSE(nav->isPushing());
    // The app-wide look: white titles on the opaque blue bar, light status bar.
    EXPECT_EQ(UINavigationBar::appearance().titleTextAttributes.foregroundColor->argb(), 0xFFFFFFFFu);
    EXPECT_EQ(UINavigationBar::appearance().backgroundImage->pixelARGB(0, 10), 0xFF165EB5u);
    EXPECT_EQ(nav->preferredStatusBarStyle(), UIStatusBarStyle::LightContent);
}

TEST(KQNavigationController, EveryLaterPushSlidesForThirtyFiveHundredthsEvenUnanimated) {
    Stack s;
    auto page = std::make_shared<Page>("next");
    // Asks for no animation, yet the slide is expected all the same; only the first push onto an
    // empty stack goes without one.
    s.nav->pushViewController(page, false);
    EXPECT_TRUE(s.nav->isPushing());
    EXPECT_EQ(s.nav->topViewController(), page);
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    EXPECT_EQ(page->edgesForExtendedLayout, static_cast<unsigned>(UIRectEdgeNone));
    const auto& left = page->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 2u);
    // The first item is a spacer; its negative width draws the back button, the second item,
    // closer to the edge.
    EXPECT_DOUBLE_EQ(left[0]->width(), -10);
    ASSERT_TRUE(left[1]->customView());
    // The window's picture sits under everything while it slides out.
    ASSERT_EQ(s.nav->snapshots().size(), 1u);
    auto snap = s.nav->snapshots().front();
    EXPECT_EQ(snap->superview(), s.window.get());
    // The front of the subview list is the bottom of the drawing order, so the picture lies
    // beneath the navigation view.
    EXPECT_EQ(s.window->subviews().front(), snap);
    // Half of 0.35, so both views are under way. Their presentation transforms are read because
    // the model values may already be at the end of the animation.
    testenv::advance(0.175);
    const double x = s.nav->view()->presentationTransform().tx;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, s.width());
    EXPECT_LT(snap->presentationTransform().tx, 0);
    EXPECT_GT(s.nav->view()->layer()->shadowOpacity(), 0);
    // 0.175 + 0.2 = 0.375, just past the end of the slide.
    testenv::advance(0.2);
    EXPECT_FALSE(s.nav->isPushing());
    EXPECT_DOUBLE_EQ(s.nav->view()->presentationTransform().tx, 0);
    EXPECT_EQ(snap->superview(), nullptr);  // out of the window, kept in the list
    EXPECT_EQ(s.nav->snapshots().size(), 1u);
    // The picture is kept for the way back, so it must not carry over the offset of this slide.
    EXPECT_TRUE(CGAffineTransformIsIdentity(snap->transform()));
    EXPECT_DOUBLE_EQ(s.nav->view()->layer()->shadowOpacity(), 0);
}

TEST(KQNavigationController, APushDuringAPushIsDropped) {
    Stack s;
    auto first = std::make_shared<Page>("first"), second = std::make_shared<Page>("second");
    s.nav->pushViewController(first, true);
    s.nav->pushViewController(second, true);
    // A null page is ignored as well: the stack still holds the root and the first page, with one
    // picture.
    s.nav->pushViewController(nullptr, true);
    EXPECT_EQ(s.nav->viewControllers().size(), 2u);
    EXPECT_EQ(s.nav->snapshots().size(), 1u);
    testenv::advance(0.4);
    s.nav->pushViewController(second, true);  // after the slide it goes
    EXPECT_EQ(s.nav->topViewController(), second);
}

TEST(KQNavigationController, SwipeBackPopsOnlyPastHalfTheWidth) {
    struct Case {
        double endX;
        bool pops;
    };
    // What counts is the distance from the start at 5, against half of 375, which is 187.5. Ending
    // at 192.5 is exactly half and stays, 194.5 travels 189.5 and pops, 300 travels 295 and pops,
    // 100 travels 95 and stays.
    for (const Case c : {Case{5 + 375 / 2.0, false}, Case{5 + 375 / 2.0 + 2, true}, Case{300, true}, Case{100, false}}) {
        Stack s;
        auto page = std::make_shared<Page>("page");
        s.nav->pushViewController(page, false);
        testenv::advance(0.4);
        s.swipeTo(c.endX);
        // Touches are shut out between the lift and the end of the settling slide, so no second
        // gesture can start on a half-moved view.
        EXPECT_FALSE(s.nav->view()->isUserInteractionEnabled());  // while it settles
        testenv::advance(0.4);
        EXPECT_TRUE(s.nav->view()->isUserInteractionEnabled());
        EXPECT_EQ(s.nav->topViewController(), c.pops ? UIViewController::Ptr(s.root) : UIViewController::Ptr(page))
            << c.endX;
        EXPECT_TRUE(CGAffineTransformIsIdentity(s.nav->view()->transform()));
        // The picture goes together with its page; when the page stays, its picture must stay too,
        // for the next attempt.
        EXPECT_EQ(s.nav->snapshots().size(), c.pops ? 0u : 1u);
    }
}

TEST(KQNavigationController, SwipeLeftOfItsStartOrOnTheRootMovesNothing) {
    Stack s;
    s.swipeTo(300);  // only the root: the swipe cannot start
    testenv::advance(0.4);
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    EXPECT_TRUE(CGAffineTransformIsIdentity(s.nav->view()->transform()));

    auto page = std::make_shared<Page>("page");
    s.nav->pushViewController(page, false);
    testenv::advance(0.4);
    uitest::Finger f(*s.window, CGPoint{15, 300});
    f.moveTo(CGPoint{60, 300});  // begins
    f.moveTo(CGPoint{80, 300});
    // The view follows the finger by its distance from the touch-down point: 80 - 15 = 65.
    EXPECT_DOUBLE_EQ(s.nav->view()->transform().tx, 65);
    // 2 lies left of the start at 15. The view keeps its 65 instead of jumping back or going
    // negative.
    f.moveTo(CGPoint{2, 300});  // left of the start: ignored
    EXPECT_DOUBLE_EQ(s.nav->view()->transform().tx, 65);
    // 65 is less than half the width, so the page slides back into place and is not popped.
    f.lift();
    testenv::advance(0.4);
    EXPECT_EQ(s.nav->topViewController(), page);
    EXPECT_TRUE(CGAffineTransformIsIdentity(s.nav->view()->transform()));
    EXPECT_TRUE(s.nav->view()->isUserInteractionEnabled());
}

TEST(KQNavigationController, BackButtonGoesToTheScreensOwnBackWhenItHasOne) {
    Stack s;
    auto guarded = std::make_shared<Guarded>("guarded");
    s.nav->pushViewController(guarded, false);
    testenv::advance(0.4);
    // Index 0 is the spacer; the view that takes the tap belongs to index 1.
    auto backView = guarded->navigationItem()->leftBarButtonItems()[1]->customView();
    ASSERT_TRUE(backView);
    uitest::tap(*backView);
    // Gives an unwanted pop time to finish, so that it would show in the checks that follow.
    testenv::advance(0.4);
    EXPECT_EQ(guarded->backs, 1);
    EXPECT_EQ(s.nav->topViewController(), guarded);

    auto plain = std::make_shared<Page>("plain");
    s.nav->pushViewController(plain, false);
    testenv::advance(0.4);
    uitest::tap(*plain->navigationItem()->leftBarButtonItems()[1]->customView());
    EXPECT_EQ(s.nav->topViewController(), plain);  // the pop slides first
    testenv::advance(0.35);
    EXPECT_EQ(s.nav->topViewController(), guarded);
    // The pictures taken for guarded and plain made two; the one for plain went with it.
    EXPECT_EQ(s.nav->snapshots().size(), 1u);
}

TEST(KQNavigationController, AnimatedPopReturnsTheLeavingScreenAndTidiesItsPicture) {
    Stack s;
    auto a = std::make_shared<Page>("a"), b = std::make_shared<Page>("b");
    s.nav->pushViewController(a, false);
    testenv::advance(0.4);
    s.nav->pushViewController(b, false);
    testenv::advance(0.4);
    ASSERT_EQ(s.nav->snapshots().size(), 2u);
    // The last picture was taken when b was pushed, so it shows a, the page the pop returns to.
    auto below = s.nav->snapshots().back();
    // The leaving page is returned at once, while the slide is still running.
    EXPECT_EQ(s.nav->popViewControllerAnimated(true), b);
    EXPECT_EQ(below->superview(), s.window.get());
    testenv::advance(0.15);
    // The picture comes in from the left while the navigation view leaves to the right, the
    // reverse of a push.
    EXPECT_LT(below->presentationTransform().tx, 0);
    EXPECT_GT(s.nav->view()->presentationTransform().tx, 0);
    testenv::advance(0.2);
    EXPECT_EQ(s.nav->topViewController(), a);
    EXPECT_EQ(s.nav->snapshots().size(), 1u);
    EXPECT_EQ(below->superview(), nullptr);
    // Unanimated pop: at once.
    EXPECT_EQ(s.nav->popViewControllerAnimated(false), a);
    EXPECT_TRUE(s.nav->snapshots().empty());
    // The root stays: nothing slides, nothing is returned.
    EXPECT_EQ(s.nav->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(CGAffineTransformIsIdentity(s.nav->view()->transform()));
}

TEST(KQNavigationController, PoppingToTheRootDropsEveryPictureAndTheSystemTabButtons) {
    auto root = std::make_shared<Page>("root");
    auto nav = std::make_shared<KQNavigationController>(root);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({nav});
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // A precondition: the check for no buttons at the end means something only if there were some
    // to begin with.
    ASSERT_FALSE(tabs->tabBar()->buttons().empty());
    for (int i = 0; i < 3; ++i) {
        nav->pushViewController(std::make_shared<Page>("p" + std::to_string(i)), false);
        // Each slide has to end before the next push, or that push would be dropped and the count
        // of three would not come out.
        testenv::advance(0.4);
    }
    ASSERT_EQ(nav->snapshots().size(), 3u);
    EXPECT_TRUE(tabs->isTabBarHidden());
    // A copy, since the pops below shorten the controller's own list. It holds root, p0, p1 and p2
    // in that order.
    auto stack = nav->viewControllers();
    // Pop-to keeps the pictures below the target.
    nav->popToViewController(stack[2], false);
    // stack[2] is p1, two pages above the root, so two pictures remain; going to stack[0] leaves
    // none.
    EXPECT_EQ(nav->snapshots().size(), 2u);
    nav->popToViewController(stack[0], false);
    EXPECT_TRUE(nav->snapshots().empty());
    for (int i = 0; i < 2; ++i) {
        nav->pushViewController(std::make_shared<Page>("q" + std::to_string(i)), false);
        testenv::advance(0.4);
    }
    // The pages are built up again because this is a separate call from popToViewController and
    // has to clear the pictures on its own.
    nav->popToRootViewControllerAnimated(false);
    EXPECT_TRUE(nav->snapshots().empty());
    EXPECT_TRUE(tabs->tabBar()->buttons().empty());
    // The bar itself is visible again at the root; only its system buttons have been taken out.
    EXPECT_FALSE(tabs->isTabBarHidden());
}

} // namespace
