/*
 * Drives a UIPageViewController with simulated finger drags and with calls from its owner, then
 * checks which page shows, where it is seen and what was reported. The fixture puts the
 * controller's view in a plain root view and uses one Book as both data source and delegate: the
 * controller asks it for neighbours, and it logs what the delegate is told. Time moves only when a
 * test advances the clock or moves a finger, so a slide can be examined halfway. A test first sets
 * a page without animation, then swipes or sets another one.
 */
#include "Platform/UIKit/UIPageViewController.h"

#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The number is the page's identity: className() spells it out, so the delegate log and the child
// lists read as Page0, Page1 and so on.
class Page : public UIViewController {
public:
    explicit Page(int n) : n(n) {}
    std::string className() const override { return "Page" + std::to_string(n); }
    const int n;
};

// Five pages in a row; records what the page view controller asks and tells.
class Book : public UIPageViewControllerDataSource, public UIPageViewControllerDelegate {
public:
    Book() {
        for (int i = 0; i < 5; ++i) pages.push_back(std::make_shared<Page>(i));
    }
    // The cast is unchecked and holds because the tests hand the controller nothing but pages of
    // this book. A null answer marks the end: page 0 has nothing before it, page 4 nothing after
    // it.
    UIViewController::Ptr viewControllerBeforeViewController(UIPageViewController&, UIViewController& vc) override {
        const int n = static_cast<Page&>(vc).n;
        return n > 0 ? pages[n - 1] : nullptr;
    }
    UIViewController::Ptr viewControllerAfterViewController(UIPageViewController&, UIViewController& vc) override {
        const int n = static_cast<Page&>(vc).n;
        return n + 1 < static_cast<int>(pages.size()) ? pages[n + 1] : nullptr;
    }
    void willTransitionToViewControllers(UIPageViewController&, const std::vector<UIViewController::Ptr>& pending) override {
        calls.push_back("will " + pending.front()->className());
    }
    // The entry names the page that was left, not the one reached. Swiping from page 0 to page 1
    // gives "did finished Page0 completed"; a drag that falls back ends in "back" instead.
    void didFinishAnimating(UIPageViewController&, bool finished, const std::vector<UIViewController::Ptr>& previous,
                            bool completed) override {
        calls.push_back(std::string("did ") + (finished ? "finished " : "stopped ") + previous.front()->className() +
                        (completed ? " completed" : " back"));
    }
    std::vector<std::shared_ptr<Page>> pages;
    std::vector<std::string> calls;
};

class UIPageViewControllerTest : public ::testing::Test {
protected:
    // The view gets its frame and a layout pass before any page is set, so the tests start from a
    // known page width of 320 points.
    void SetUp() override {
        book = std::make_shared<Book>();
        pvc = std::make_shared<UIPageViewController>(UIPageViewControllerTransitionStyle::Scroll,
                                                     UIPageViewControllerNavigationOrientation::Horizontal);
        pvc->setDataSource(book);
        pvc->setDelegate(book);
        root->addSubview(pvc->view());
        pvc->view()->setFrame(CGRectMake(0, 40, 320, 400));
        pvc->view()->layoutIfNeeded();
    }
    // Gives -1 when no page has been set, which no real page number can equal.
    int shown() const {
        const auto vcs = pvc->viewControllers();
        return vcs.empty() ? -1 : static_cast<Page&>(*vcs.front()).n;
    }
    // Sorted, so the tests depend on which pages are held as children and not on the order they
    // were added in.
    std::vector<std::string> children() const {
        std::vector<std::string> out;
        for (const auto& c : pvc->childViewControllers()) out.push_back(c->className());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Where the page's view is seen now, in the root's coordinates.
    double seenX(int n) const {
        const auto& v = book->pages[n]->view();
        return v->convertPointToView(CGPointZero, root.get()).x;
    }
    // A finger across the pages, from x0 to x1 (root coordinates), then
    // lifted; slow drags stop before lifting.
    void swipe(double x0, double x1, bool quick = true) {
        // The height 240 lies inside the controller's view, which spans 40 to 440 in the root, and
        // still does when a test shrinks it to 40 to 340. Ten steps of 0.016 s make a quick swipe
        // from 280 to 60 move 22 points a step.
        uitest::Finger f(*root, CGPoint{x0, 240});
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) f.moveTo(CGPoint{x0 + (x1 - x0) * i / steps, 240}, 0.016);
        if (!quick) f.moveTo(CGPoint{x1, 240}, 0.3);
        f.lift(0.016);
        // A second on the clock lets the movement after the lift come to rest, so callers can
        // check final positions straight away.
        testenv::advance(1);
    }

    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<Book> book;
    std::shared_ptr<UIPageViewController> pvc;
};

TEST_F(UIPageViewControllerTest, SwipesGoToTheNeighboursAndTellTheDelegate) {
    pvc->setViewControllers({book->pages[0]}, UIPageViewControllerNavigationDirection::Forward, false);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(seenX(0), 0);
    EXPECT_EQ(pvc->pageBefore(), nullptr);
    EXPECT_EQ(pvc->pageAfter(), book->pages[1].get());
    EXPECT_TRUE(book->calls.empty()) << "a page set by the owner is not told";

    swipe(280, 60); // to the left: the next page
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(seenX(1), 0);
    EXPECT_EQ(book->calls, (std::vector<std::string>{"will Page1", "did finished Page0 completed"}));
    // Only the shown page and its direct neighbours stay as children. At page 1 that is 0 to 2;
    // two swipes later, at page 3, it is 2 to 4.
    EXPECT_EQ(children(), (std::vector<std::string>{"Page0", "Page1", "Page2"}));

    swipe(280, 60);
    swipe(280, 60);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(children(), (std::vector<std::string>{"Page2", "Page3", "Page4"})) << "pages out of reach are let go";
    EXPECT_EQ(book->pages[0]->parentViewController(), nullptr);
    EXPECT_EQ(book->pages[0]->view()->superview(), nullptr);

    // The two swipes just made left entries of their own, so the log is emptied to compare the
    // backward swipe alone.
    book->calls.clear();
    swipe(40, 260); // to the right: the page before
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(seenX(2), 0);
    EXPECT_EQ(book->calls, (std::vector<std::string>{"will Page2", "did finished Page3 completed"}));
}

TEST_F(UIPageViewControllerTest, TheEndsOnlyBounceAndAShortDragFallsBack) {
    pvc->setViewControllers({book->pages[0]}, UIPageViewControllerNavigationDirection::Forward, false);
    swipe(40, 280); // nothing before the first page
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(seenX(0), 0);
    EXPECT_TRUE(book->calls.empty());

    pvc->setViewControllers({book->pages[4]}, UIPageViewControllerNavigationDirection::Forward, false);
    swipe(280, 40); // nothing after the last
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(seenX(4), 0);
    EXPECT_TRUE(book->calls.empty());

    // Slowly a little way towards the page before, and let go: back again.
    swipe(100, 160, false);
    // The drag covered 60 of 320 points and then rested, so neither distance nor speed turns the
    // page. The delegate still hears both calls, because a page before did exist, unlike at the
    // two ends above.
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(seenX(4), 0);
    EXPECT_EQ(book->calls, (std::vector<std::string>{"will Page3", "did finished Page4 back"}));
}

TEST_F(UIPageViewControllerTest, TheOwnersChoiceSlidesInFromItsSideAndThenCompletes) {
    pvc->setViewControllers({book->pages[0]}, UIPageViewControllerNavigationDirection::Forward, false);
    std::vector<bool> done;
    pvc->setViewControllers({book->pages[3]}, UIPageViewControllerNavigationDirection::Forward, true,
                            [&](bool finished) { done.push_back(finished); });
    // Early enough to catch the slide under way: page 3 must be between its start at the right
    // edge, 320, and its place at 0.
    testenv::advance(0.1);
    EXPECT_TRUE(done.empty());
    EXPECT_GT(seenX(3), 0) << "coming in from the right";
    EXPECT_LT(seenX(3), 320);
    EXPECT_TRUE(pvc->isTransitioning());
    testenv::advance(1);
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(seenX(3), 0);
    EXPECT_EQ(pvc->pageBefore(), book->pages[2].get());
    EXPECT_EQ(pvc->pageAfter(), book->pages[4].get());
    EXPECT_FALSE(pvc->isTransitioning());

    // Backwards to a page that is no neighbour: from the left.
    pvc->setViewControllers({book->pages[1]}, UIPageViewControllerNavigationDirection::Reverse, true);
    testenv::advance(0.1);
    EXPECT_LT(seenX(1), 0);
    EXPECT_GT(seenX(1), -320);
    testenv::advance(1);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(children(), (std::vector<std::string>{"Page0", "Page1", "Page2"}));
    // The log was never cleared in this test, so this covers both animated changes: a slide chosen
    // by the owner reports through its completion block, not through the delegate.
    EXPECT_TRUE(book->calls.empty());

    // A second choice in the middle of a slide: the first one ends, the
    // second one shows.
    std::vector<int> order;
    pvc->setViewControllers({book->pages[4]}, UIPageViewControllerNavigationDirection::Forward, true,
                            [&](bool) { order.push_back(4); });
    testenv::advance(0.05);
    pvc->setViewControllers({book->pages[2]}, UIPageViewControllerNavigationDirection::Forward, true,
                            [&](bool) { order.push_back(2); });
    // No time passes between the second call and this check, so the first completion has to run by
    // the time that call returns, not when its slide would have ended.
    EXPECT_EQ(order, std::vector<int>{4});
    testenv::advance(1);
    EXPECT_EQ(order, (std::vector<int>{4, 2}));
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(seenX(2), 0);

    // Swipes work again after the slides.
    swipe(280, 60);
    EXPECT_EQ(shown(), 3);
}

TEST_F(UIPageViewControllerTest, ANewSizeKeepsThePageInPlace) {
    pvc->setViewControllers({book->pages[2]}, UIPageViewControllerNavigationDirection::Forward, false);
    pvc->view()->setFrame(CGRectMake(0, 40, 200, 300));
    pvc->view()->layoutIfNeeded();
    EXPECT_EQ(seenX(2), 0);
    EXPECT_EQ(book->pages[2]->view()->bounds().size, CGSizeMake(200, 300));
    // The default start of 280 would miss the view, now 200 points wide, so this swipe runs from
    // 180 to 20.
    swipe(180, 20);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(seenX(3), 0);
}

} // namespace
