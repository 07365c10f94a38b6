/*
 * Checks how navigation stacks, tab bars and storyboards move screens in and out of the view tree.
 * Tests build controllers from the small screen classes below, often show them in a 375 by 667
 * window, change the stack or the selection, and then compare parents, superviews, frames and the
 * order of appearance callbacks. The frame numbers follow from a 64-point strip at the top for the
 * navigation bar and 49 points at the bottom for the tab bar. Animated changes need the test clock
 * advanced before their end state can be read, and storyboard registrations are shared between
 * tests, so the storyboard test clears them at both ends.
 */
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/Require.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Several screens can write to one log, each entry starting with the screen's name, so a test sees
// how the callbacks of two screens interleave. The segue fields let a test follow a value from the
// sender to the screen it opens.
class NavigationControllerScreen : public UIViewController {
public:
    // The log is optional and not owned: it must outlive the screen, which may still get callbacks
    // late in a test. The title is taken from name_ because the parameter has already been moved
    // from.
    explicit NavigationControllerScreen(std::string name, std::vector<std::string>* log = nullptr) : name_(std::move(name)), log_(log) {
        setTitle(name_);
    }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override {
        prepared = segue.identifier();
        // The pointer form of any_cast gives null on another type instead of throwing, so an empty
        // sender is simply passed over. The match is exact: a string literal would be held as a
        // const char* and would not be found here.
        if (auto* s = std::any_cast<std::string>(&sender)) preparedSender = *s;
        // The destination is still reachable only through the segue at this point, so this is
        // where a value is handed over; destinations of another class are left alone.
        if (auto* dest = dynamic_cast<NavigationControllerScreen*>(segue.destinationViewController().get())) dest->handedOver = preparedSender;
    }
    std::string prepared, preparedSender, handedOver;

private:
    void note(const std::string& what) {
        if (log_) log_->push_back(name_ + " " + what);
    }
    std::string name_;
    std::vector<std::string>* log_;
};

struct Window {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>();
    // The root goes in before the window is made visible, so its appearance callbacks run within
    // this call; the first test below reads them straight after it.
    void show(const UIViewController::Ptr& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
};

TEST(UINavigationController, AnimatedPushSlidesInAndEndsTheAppearanceWithTheSlide) {
    std::vector<std::string> log;
    auto a = std::make_shared<NavigationControllerScreen>("A", &log);
    auto nav = std::make_shared<UINavigationController>(a);
    nav->navigationBar()->setTranslucent(false);  // screens start under an opaque bar
    Window w;
    w.show(nav);
    EXPECT_EQ(log, (std::vector<std::string>{"A willAppear", "A didAppear"}));
    EXPECT_EQ(a->view()->frame(), CGRectMake(0, 64, 375, 667 - 64));
    log.clear();

    auto b = std::make_shared<NavigationControllerScreen>("B", &log);
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->topViewController(), b);  // the stack changes at once
    EXPECT_EQ(b->navigationController(), nav.get());
    // Only the "will" half fires at the push, the arriving screen first. The "did" half waits for
    // the slide to finish, although the stack has already changed.
    EXPECT_EQ(log, (std::vector<std::string>{"B willAppear", "A willDisappear"}));
    testenv::advance(UINavigationController::kPushDuration / 2);
    // The presentation frame is where the view is drawn in mid-slide; at half time it must lie
    // strictly between the right edge, 375, and its place at 0.
    const double x = b->view()->presentationFrame().origin.x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 375);
    EXPECT_TRUE(nav->isTransitioning());
    // Half a duration has already passed, so this takes the clock to one and a half, well past the
    // end of the slide.
    testenv::advance(UINavigationController::kPushDuration);
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_DOUBLE_EQ(b->view()->presentationFrame().origin.x, 0);
    EXPECT_EQ(a->view()->superview(), nullptr);  // the screen below leaves the tree
    EXPECT_EQ(log, (std::vector<std::string>{"B willAppear", "A willDisappear", "B didAppear", "A didDisappear"}));

    // The bar shows B's title and a back button named after A.
    EXPECT_EQ(nav->navigationBar()->titleLabel()->textValue(), "B");
    ASSERT_TRUE(nav->navigationBar()->backButton());
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitleText(), "‹ A");
    uitest::tap(*nav->navigationBar()->backButton());
    EXPECT_EQ(nav->topViewController(), a);
    // As with the push, the stack changed at the tap, but the views trade places when the slide is
    // over, so the clock must run before the superviews are compared.
    testenv::advance(1);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(a->view()->superview(), nav->view().get());
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
}

TEST(UINavigationController, PopsReturnWhatLeftAndIgnoreWhatCannotBeDone) {
    auto a = std::make_shared<NavigationControllerScreen>("A");
    auto nav = std::make_shared<UINavigationController>(a);
    // There is no window here; asking for the view loads it, so that the pushes below have a
    // container to put their screens in.
    nav->view();
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
    auto b = std::make_shared<NavigationControllerScreen>("B"), c = std::make_shared<NavigationControllerScreen>("C"), d = std::make_shared<NavigationControllerScreen>("D");
    nav->pushViewController(b, false);
    nav->pushViewController(nullptr, false);
    nav->pushViewController(b, false);  // already in the stack
    nav->pushViewController(c, false);
    nav->pushViewController(d, false);
    // Five pushes, of which the null one and the repeated B do nothing: A, B, C and D remain.
    EXPECT_EQ(nav->viewControllers().size(), 4u);
    EXPECT_EQ(d->view()->superview(), nav->view().get());
    // The removed screens come back in stack order, bottom to top, so C stands before D although D
    // was on top. The target itself stays.
    EXPECT_EQ(nav->popToViewController(b, false), (std::vector<UIViewController::Ptr>{c, d}));
    // A screen that is not in the stack removes nothing. The next line confirms it: B is still
    // there to be popped.
    EXPECT_EQ(nav->popToViewController(std::make_shared<NavigationControllerScreen>("X"), false).size(), 0u);
    EXPECT_EQ(nav->popToRootViewControllerAnimated(false), (std::vector<UIViewController::Ptr>{b}));
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(a->view()->superview(), nav->view().get());
    EXPECT_EQ(d->view()->superview(), nullptr);
}

TEST(UINavigationController, ReplacingTheStackWhileAScreenIsShownKeepsEveryScreenInItsPlace) {
    auto a = std::make_shared<NavigationControllerScreen>("A"), b = std::make_shared<NavigationControllerScreen>("B"), c = std::make_shared<NavigationControllerScreen>("C");
    auto nav = std::make_shared<UINavigationController>(a);
    Window w;
    w.show(nav);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);

    // One screen left out, one kept, one new, in a new order.
    auto d = std::make_shared<NavigationControllerScreen>("D");
    // From A, B, C to C, A, D: B leaves, C goes from the top to the bottom, and D is new and must
    // end up on screen. C and A have to keep their parent through the move, which the loop below
    // checks.
    nav->setViewControllers({c, a, d}, false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<UIViewController::Ptr>{c, a, d}));
    EXPECT_EQ(nav->topViewController(), d);
    EXPECT_EQ(b->parentViewController(), nullptr);
    for (const auto& s : {c, a, d}) EXPECT_EQ(s->parentViewController(), nav.get());
    EXPECT_EQ(d->view()->superview(), nav->view().get());

    // Every screen replaced at once.
    auto e = std::make_shared<NavigationControllerScreen>("E");
    nav->setViewControllers({e}, false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<UIViewController::Ptr>{e}));
    // A and C were covered by D, not shown, and must lose their parent just as the visible screen
    // does.
    for (const auto& s : {a, c, d}) EXPECT_EQ(s->parentViewController(), nullptr);
    EXPECT_EQ(d->view()->superview(), nullptr);
    EXPECT_EQ(e->view()->superview(), nav->view().get());
}

TEST(UINavigationController, ABarButtonFollowsItsItemsEnabledState) {
    Window w;
    auto root = std::make_shared<NavigationControllerScreen>("root");
    auto nav = std::make_shared<UINavigationController>(root);
    w.show(nav);
    int taps = 0;
    auto item = UIBarButtonItem::itemWithTitle("保存", UIBarButtonItemStyle::Plain, [&](UIBarButtonItem&) { ++taps; });
    item->setEnabled(false);
    root->navigationItem()->setRightBarButtonItem(item);
    testenv::runUntilIdle();
    // Looks the button up afresh on each call, so a bar that rebuilds its views cannot leave the
    // test with a stale pointer. Gives null when there is no right view or when it is not a
    // button.
    auto button = [&] {
        const auto& views = nav->navigationBar()->rightViews();
        return views.empty() ? nullptr : dynamic_cast<UIButton*>(views.front().get());
    };
    ASSERT_TRUE(button());
    EXPECT_FALSE(button()->isEnabled());
    uitest::tap(*MC_REQUIRE(button()));
    EXPECT_EQ(taps, 0);
    item->setEnabled(true);
    // Read without running the event loop first, so the change of the item must reach the button
    // at once.
    EXPECT_TRUE(button()->isEnabled());
    uitest::tap(*MC_REQUIRE(button()));
    EXPECT_EQ(taps, 1);
    item->setEnabled(false);
    EXPECT_FALSE(button()->isEnabled());
}

// A small back arrow (12 x 20 points) takes a click a few points beside it,
// within a finger's width; a click far from every item reaches none, and of
// two items side by side the nearer one wins.
TEST(UINavigationController, BarItemsTakeTouchesWithinAFingersWidth) {
    Window w;
    auto root = std::make_shared<NavigationControllerScreen>("root");
    auto nav = std::make_shared<UINavigationController>(root);
    w.show(nav);
    std::vector<std::string> taps;
    auto arrow = UIButton::buttonWithType(UIButtonType::Custom);
    arrow->setFrame(CGRectMake(0, 0, 12, 20));
    arrow->addAction([&](UIControl&) { taps.push_back("back"); }, UIControlEventTouchUpInside);
    root->navigationItem()->setLeftBarButtonItem(UIBarButtonItem::itemWithCustomView(arrow));
    auto save = UIBarButtonItem::itemWithTitle("保存", UIBarButtonItemStyle::Plain, [&](UIBarButtonItem&) { taps.push_back("save"); });
    root->navigationItem()->setRightBarButtonItem(save);
    testenv::runUntilIdle();
    UINavigationBar& bar = *nav->navigationBar();
    // Read after the loop has run, when the bar has placed the arrow. The touch points below are
    // worked out from this frame, so they hold whatever margin the bar uses.
    const CGRect a = arrow->frame();
    ASSERT_LT(a.size.width, 20) << "the arrow keeps its own size";
    struct Case {
        const char* name;
        double x, y;
        std::vector<std::string> taps;
    };
    const double arrowCentre = a.origin.x + a.size.width / 2;
    // The vector in a case holds the taps expected, in order; an empty one means that the touch
    // must reach no item at all.
    const Case cases[] = {
        {"on the arrow", arrowCentre, 22, {"back"}},
        {"eight points beside it", a.origin.x + a.size.width + 8, 22, {"back"}},
        {"at the bar's top edge beside it", a.origin.x + a.size.width + 6, 1, {"back"}},
        {"in the middle of the bar", 187, 22, {}},
        {"left of the save button", bar.rightViews().front()->frame().origin.x - 4, 22, {"save"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two item actions append to this shared vector, so a tap left from the previous case
        // would spoil the comparison.
        taps.clear();
        uitest::tapAt(bar, CGPoint{c.x, c.y});
        testenv::runUntilIdle();
        EXPECT_EQ(taps, c.taps);
    }
}

class ListScreen : public UIViewController {
public:
    // Makes the scroll view the screen's own root view, the one whose insets the navigation
    // controller adjusts.
    void loadView() override { setView(std::make_shared<UIScrollView>(CGRectMake(0, 0, 375, 667))); }
};

TEST(UINavigationController, ScreensUnderATranslucentBarHaveTheirScrollViewInsetBelowIt) {
    auto list = std::make_shared<ListScreen>();
    auto nav = std::make_shared<UINavigationController>(list);
    Window w;
    w.show(nav);
    auto* scroll = dynamic_cast<UIScrollView*>(list->view().get());
    ASSERT_TRUE(scroll);
    EXPECT_EQ(list->view()->frame(), CGRectMake(0, 0, 375, 667));
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 64);
    // An offset of -64 draws the content's first row at 64, just below the bar. With the inset
    // alone the content would begin hidden beneath it.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -64);
    // A screen that keeps out from under the bar starts below it.
    auto plain = std::make_shared<NavigationControllerScreen>("plain");
    plain->edgesForExtendedLayout = UIRectEdgeNone;
    nav->pushViewController(plain, false);
    // The height shrinks along with the move down, 667 - 64 = 603, so the bottom edge stays at the
    // window's. Hiding the bar below gives the 64 points back.
    EXPECT_EQ(plain->view()->frame(), CGRectMake(0, 64, 375, 603));
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(plain->view()->frame(), CGRectMake(0, 0, 375, 667));
}

// The room made for a translucent bar goes away when the screen no longer
// lies under it (a bar made opaque once shown, as the app's navigation
// controllers do, or hidden), and only that room: the screen's own inset
// stays.
TEST(UINavigationController, TheBarsInsetGoesWhenTheScreenNoLongerLiesUnderTheBar) {
    auto list = std::make_shared<ListScreen>();
    auto nav = std::make_shared<UINavigationController>(list);
    Window w;
    w.show(nav);
    auto* scroll = dynamic_cast<UIScrollView*>(list->view().get());
    ASSERT_TRUE(scroll);
    ASSERT_DOUBLE_EQ(scroll->contentInset().top, 64);
    // The screen adds 10 points of its own to the bar's 64, making 74, and 5 at the bottom. An
    // offset of -74 keeps the list scrolled to its top under that inset.
    scroll->setContentInset(UIEdgeInsets{64 + 10, 0, 5, 0});
    scroll->setContentOffset(CGPointMake(0, -74));

    nav->navigationBar()->setTranslucent(false);
    // The new frame and insets are read after a layout pass, here and after the later changes to
    // the bar.
    nav->view()->layoutIfNeeded();
    EXPECT_EQ(list->view()->frame(), CGRectMake(0, 64, 375, 603));
    // 74 - 64 leaves the screen's own 10, and the bottom inset is untouched. The offset moves by
    // the same 64, from -74 to -10; left alone, it would show a gap above the list.
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 10);
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -10) << "still at the top";

    nav->navigationBar()->setTranslucent(true);
    nav->view()->layoutIfNeeded();
    EXPECT_EQ(list->view()->frame(), CGRectMake(0, 0, 375, 667));
    // The bar's 64 points come back on top of the screen's 10.
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 74);
    nav->setNavigationBarHidden(true);
    nav->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 10);
    // A second layout with the bar still hidden must find nothing left to remove; subtracting
    // again would give 10 - 64 = -54.
    nav->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 10) << "taken away once";
}

TEST(UITabBarController, PushedScreenHidingTheBottomBarHidesTheTabBarUntilPopped) {
    auto root = std::make_shared<NavigationControllerScreen>("root");
    auto nav = std::make_shared<UINavigationController>(root);
    auto other = std::make_shared<UINavigationController>(std::make_shared<NavigationControllerScreen>("other"));
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({nav, other});
    Window w;
    w.show(tabs);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(nav->view()->frame().size.height, 667);  // translucent bar: under it
    tabs->tabBar()->setTranslucent(false);
    // Lays the tabs out again now that the bar is opaque, so the selected stack ends above it: 667
    // - 49 = 618.
    tabs->layoutContainer();
    EXPECT_DOUBLE_EQ(nav->view()->frame().size.height, 667 - 49);

    auto pushed = std::make_shared<NavigationControllerScreen>("pushed");
    // Set before the push, because the push is what hides the tab bar and gives the stack its full
    // height back.
    pushed->hidesBottomBarWhenPushed = true;
    nav->pushViewController(pushed, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(nav->view()->frame().size.height, 667);
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(nav->view()->frame().size.height, 667 - 49);
}

// Counts the questions as well as answering them, so a test can tell a refused selection from one
// the delegate was not asked about. It refuses until allow is set.
class Refusing : public UITabBarControllerDelegate {
public:
    bool allow = false;
    int asked = 0;
    bool shouldSelectViewController(UITabBarController&, UIViewController&) override {
        ++asked;
        return allow;
    }
};

TEST(UITabBarController, ATapAsksTheDelegateButCodeDoesNot) {
    auto tabs = std::make_shared<UITabBarController>();
    auto a = std::make_shared<UINavigationController>(std::make_shared<NavigationControllerScreen>("A"));
    auto b = std::make_shared<UINavigationController>(std::make_shared<NavigationControllerScreen>("B"));
    tabs->setViewControllers({a, b});
    auto gate = std::make_shared<Refusing>();
    tabs->setDelegate(gate);
    Window w;
    w.show(tabs);
    auto buttons = tabs->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    uitest::tap(*buttons[1]);
    EXPECT_EQ(gate->asked, 1);
    // A refused tap leaves both the index and the view tree as they were: the first stack's view
    // is still in place.
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(a->view()->superview(), tabs->view().get());
    gate->allow = true;
    uitest::tap(*buttons[1]);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), tabs->view().get());
    tabs->setSelectedIndex(0);
    // Still 2, one for each tap: the selection made by code went through without a question.
    EXPECT_EQ(gate->asked, 2);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    tabs->setSelectedIndex(7);  // past the tabs: nothing
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST(UITabBarController, TheStacksTabItemIsItsRootScreensSoABadgeSetOnEitherShows) {
    auto root = std::make_shared<NavigationControllerScreen>("订单");
    auto nav = std::make_shared<UINavigationController>(root);
    // Both calls return the same item object, not equal copies, which is why a badge set through
    // one is seen through the other.
    EXPECT_EQ(nav->tabBarItem(), root->tabBarItem());
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({nav});
    // Loads the tab controller's view before its buttons are read; no window is shown in this
    // test.
    tabs->view();
    auto* button = tabs->tabBar()->buttons().at(0);
    EXPECT_TRUE(button->badgeLabel()->isHidden());
    // This change goes through the stack's item and the next through the root screen's; one button
    // has to answer both.
    nav->tabBarItem()->setBadgeValue(" ");
    EXPECT_FALSE(button->badgeLabel()->isHidden());
    root->tabBarItem()->setBadgeValue("");
    EXPECT_TRUE(button->badgeLabel()->isHidden());
    EXPECT_EQ(button->titleLabel()->textValue(), "订单");
}

TEST(UIStoryboard, MakesRegisteredScreensAndRecordsEveryRequest) {
    // Registrations are kept per process, not per test. The request count checked at the end is
    // absolute, so it also relies on starting from nothing.
    UIStoryboard::removeAllRegistrationsForTesting();
    auto sb = UIStoryboard::storyboardWithName("Order");
    sb->registerViewController("List", [] { return std::make_shared<NavigationControllerScreen>("List"); });
    sb->registerViewController("Detail", [] { return std::make_shared<NavigationControllerScreen>("Detail"); });
    sb->setInitialViewControllerIdentifier("List");
    sb->registerSegue("List", "toDetail", "Detail");
    // The segue is known but its destination is not registered, which is a different failure from
    // a segue nobody registered; both are tried below.
    sb->registerSegue("List", "toMissing", "NotBuilt");

    // Looked up by name again instead of using sb: the registrations must be found through the
    // name, and the screen must point back to the same storyboard object.
    auto list = std::dynamic_pointer_cast<NavigationControllerScreen>(UIStoryboard::storyboardWithName("Order")->instantiateInitialViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->storyboardIdentifier, "List");
    EXPECT_EQ(list->storyboard(), sb);
    EXPECT_EQ(UIStoryboard::storyboardWithName("Setting")->instantiateInitialViewController(), nullptr);

    // The segue shows its destination by pushing it, so the source must sit in a navigation stack
    // first.
    auto nav = std::make_shared<UINavigationController>(list);
    nav->view();
    // Wrapped in std::string on purpose, since prepareForSegue above looks for exactly that type.
    list->performSegueWithIdentifier("toDetail", std::string("order 7"));
    EXPECT_EQ(list->prepared, "toDetail");
    auto detail = std::dynamic_pointer_cast<NavigationControllerScreen>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->storyboardIdentifier, "Detail");
    EXPECT_EQ(detail->handedOver, "order 7");
    list->performSegueWithIdentifier("toMissing", {});
    list->performSegueWithIdentifier("noSuchSegue", {});
    // Neither failed segue disturbs the stack; the screen opened by the good one is still on top.
    EXPECT_EQ(nav->topViewController(), detail);

    const auto& r = UIStoryboard::requests();
    // Two initial requests and three segues, in the order made. Failures are logged too, with made
    // false.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].initial && r[0].made && r[0].storyboard == "Order");
    EXPECT_TRUE(r[1].initial && !r[1].made && r[1].storyboard == "Setting");
    EXPECT_EQ(r[2].segue, "toDetail");
    EXPECT_EQ(r[2].identifier, "Detail");
    EXPECT_TRUE(r[2].made);
    // The name of the destination that could not be made is kept, so the log tells which screen
    // was wanted.
    EXPECT_EQ(r[3].identifier, "NotBuilt");
    EXPECT_FALSE(r[3].made);
    EXPECT_EQ(r[4].segue, "noSuchSegue");
    EXPECT_FALSE(r[4].made);
    // Clears the shared registrations again, so that later tests do not find these screens. The
    // reference r is not read after this.
    UIStoryboard::removeAllRegistrationsForTesting();
}

} // namespace
