/*
 * Drives pull-to-refresh headers and load-more footers on scroll views through their states: none,
 * normal, will load, loading and back to normal. Subclasses log each hook, and a fixture imitates
 * a finger by setting the dragging flag and then the content offset, which the refresh views
 * follow. A first draw must come before pulls count. Loading widens the inset, runs the action
 * after the start animations and lasts until an end call restores the inset. Time moves when a
 * test advances it, so the checks can fall between two animations.
 */
#include "Classes/kits/KTRefreshFooter.h"
#include "Classes/kits/KTRefreshHeader.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Wraps a header or footer so that each hook first does the base's work and then logs its name;
// the list therefore shows the order of the state changes.
template <class Base>
class Recording : public Base {
public:
    // The call needs this-> because Base depends on the template parameter, and the name would not
    // be looked up there otherwise.
    Recording() { this->setLoadingView(KTAbstractLoadingView::loadingView()); }
    void refreshViewChangeUIWhenNormal() override {
        Base::refreshViewChangeUIWhenNormal();
        log("normal");
    }
    void refreshViewChangeUIWhenWillLoading() override {
        Base::refreshViewChangeUIWhenWillLoading();
        log("will");
    }
    void refreshViewChangeUIWhenLoading() override {
        Base::refreshViewChangeUIWhenLoading();
        log("loading");
    }
    void refreshViewChangeUIWhenFinishLoading() override {
        Base::refreshViewChangeUIWhenFinishLoading();
        log("finish");
    }
    std::vector<std::string> hooks;

private:
    void log(const char* h) { hooks.push_back(h); }
};
using RecordingHeader = Recording<KTRefreshHeader>;

// A footer with a simple placement: right below the content.
class PlacedFooter : public Recording<KTRefreshFooter> {
public:
    // Counts before it looks for a scroll view, so calls made while unattached count too. The top
    // edge goes to the content height: content 800 high puts the footer at y 800.
    void adjustFrame() override {
        ++adjusts;
        if (auto* sv = scrollView()) {
            CGRect f = frame();
            f.origin.y = sv->contentSize().height;
            setFrame(f);
        }
    }
    // R is the offset at which the footer's top reaches the lower edge of the scroll view. With
    // content 1000, a view 500 high and no inset, R is 500: offset 499 gives -1, and 550 gives 50
    // / 40 = 1.25. The scroll view is used unchecked, so the footer must be attached. The using
    // line below keeps the base's other overloads visible, which this override would hide.
    double showProgress(const UIEdgeInsets& insets, const CGPoint& offset) const override {
        auto* sv = scrollView();
        const double R = insets.bottom + (frame().origin.y - sv->frame().size.height);
        return offset.y < R ? -1.0 : (offset.y - R) / frame().size.height;
    }
    using KTRefreshFooter::showProgress;
    int adjusts = 0;
};

// The scroll view shows 500 of 1000 points, so its content rests at offsets from 0 to 500;
// negative offsets pull the header and those above 500 pull the footer.
class KTRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
        scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 500));
        scroll->setContentSize(CGSizeMake(320, 1000));
        window->addSubview(scroll);
    }
    std::shared_ptr<RecordingHeader> attachHeader() {
        auto h = KTAbstractRefreshView::refreshView<RecordingHeader>();
        // Each header made here adds to the same counter, and the fixture must outlive them
        // because the action captures this.
        h->setRefreshAction([this] { ++actions; });
        kt_addRefreshHeaderView(*scroll, h);
        return h;
    }
    // A pull by hand: the finger holds the content at y while dragging.
    void pullTo(double y) {
        // The flag is set before the offset, because the refresh view reacts to the offset change
        // and reads the flag then.
        scroll->setDragging(true);
        scroll->setContentOffset(CGPointMake(0, y));
    }
    void letGoAt(double y) {
        // The finger is marked as gone first, so the offset change that follows is taken as the
        // release that may start a load.
        scroll->setDragging(false);
        scroll->setContentOffset(CGPointMake(0, y));
    }
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIScrollView> scroll;
    int actions = 0;
};

TEST_F(KTRefreshTest, HeaderSitsAboveTheContentAndASecondOneReplacesIt) {
    auto first = attachHeader();
    EXPECT_EQ(first->frame(), CGRectMake(0, -60, 320, 60));
    EXPECT_EQ(scroll->subviews().front(), first) << "behind the rows";
    EXPECT_TRUE(scroll->alwaysBounceVertical());
    EXPECT_EQ(first->state(), KTRefreshStateNone);
    EXPECT_EQ(kt_refreshHeader(*scroll), first);

    auto second = attachHeader();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(kt_refreshHeader(*scroll), second);
    pullTo(-100);  // the removed header no longer follows the scroll view
    // A header still following the view would have passed progress on to its loading view for this
    // pull.
    EXPECT_EQ(first->loadingView()->showProgress(), 0);
    kt_removeRefreshHeader(*scroll);
    EXPECT_EQ(kt_refreshHeader(*scroll), nullptr);
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(KTRefreshTest, PullStatesFollowTheDragAndLettingGoLoadsAfterInsetThenOffset) {
    auto h = attachHeader();
    pullTo(-90);
    EXPECT_EQ(h->state(), KTRefreshStateNone) << "nothing changes before the first draw";
    // The pull is 90 over a header of 60, which would be 1.5; progress stops at 1.
    EXPECT_DOUBLE_EQ(h->showProgress(), 1.0);
    scroll->setDragging(false);
    scroll->setContentOffset(CGPointZero);

    // The first draw takes the header from none to normal and runs the normal hook; from here on
    // pulls count.
    h->renderImage();
    EXPECT_EQ(h->state(), KTRefreshStateNormal);
    EXPECT_EQ(h->previousState(), KTRefreshStateNone);
    EXPECT_EQ(h->hooks, std::vector<std::string>{"normal"});

    // Half a header: progress 0.5, letting go starts nothing.
    pullTo(-30);
    EXPECT_DOUBLE_EQ(h->showProgress(), 0.5);
    letGoAt(-20);
    EXPECT_EQ(h->state(), KTRefreshStateNormal);
    // Gives a load started by mistake time to reach its action before the counter is read.
    testenv::advance(1);
    EXPECT_EQ(actions, 0);

    // Exactly the header's height is enough: 60 / 60 is 1, so the state is will load. At 50 it
    // drops back to normal, and a release at 70 is still far enough to load.
    pullTo(-60);
    EXPECT_EQ(h->state(), KTRefreshStateWillLoad);
    pullTo(-50);
    EXPECT_EQ(h->state(), KTRefreshStateNormal);
    pullTo(-75);
    EXPECT_EQ(h->state(), KTRefreshStateWillLoad);
    letGoAt(-70);
    EXPECT_EQ(h->state(), KTRefreshStateLoading);
    EXPECT_EQ(h->hooks, (std::vector<std::string>{"normal", "will", "normal", "will", "loading"}));
    EXPECT_DOUBLE_EQ(h->showProgress(), 1.0);
    EXPECT_EQ(scroll->contentInset().top, 60) << "the inset makes room for the header";

    pullTo(-200);  // ignored while loading
    EXPECT_EQ(h->state(), KTRefreshStateLoading);
    scroll->setDragging(false);

    // The start runs in two steps, inset and then offset. At 0.26 s the offset is in place but the
    // action has not run; by 0.51 s it has.
    testenv::advance(0.26);
    EXPECT_EQ(scroll->contentOffset().y, -60) << "then the offset shows the header in full";
    EXPECT_EQ(actions, 0);
    testenv::advance(0.25);
    EXPECT_EQ(actions, 1) << "the action runs after both animations";
    // The inset from before the load is kept apart from the widened 60, so that the finish has a
    // value to go back to.
    EXPECT_EQ(h->scrollViewOriginalInsets().top, 0);

    // The end: indicator hidden, inset back in 0.25 s, then the normal hook.
    kt_refreshHeaderFinishAction(*scroll);
    EXPECT_EQ(h->state(), KTRefreshStateLoading) << "posted, not done at once";
    // The finish call posts its work, so the state changes when the queue runs and not inside the
    // call.
    testenv::runUntilIdle();
    EXPECT_EQ(h->state(), KTRefreshStateNormal);
    // The indicator stays hidden while the inset goes back. The finish hook runs now, and the
    // normal hook follows when that animation ends.
    EXPECT_TRUE(h->loadingView()->isHidden());
    EXPECT_EQ(h->loadingView()->showProgress(), 0);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(h->hooks.back(), "finish");
    testenv::advance(0.26);
    EXPECT_FALSE(h->loadingView()->isHidden());
    EXPECT_EQ(h->hooks.back(), "normal");
    testenv::advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0) << "the content came back up to the edge";
    EXPECT_EQ(actions, 1);
}

// A drawing backend paints the refresh views again whenever anything changes,
// pulls included: paints never start a load while the finger is down, for
// the header or the footer.
TEST_F(KTRefreshTest, PaintsDuringAPullLoadNothingUntilTheFingerLifts) {
    auto h = attachHeader();
    auto f = KTAbstractRefreshView::refreshView<PlacedFooter>();
    int footerActions = 0;
    f->setRefreshAction([&] { ++footerActions; });
    kt_addRefreshFooterView(*scroll, f);
    h->renderImage();
    f->renderImage();
    ASSERT_EQ(h->state(), KTRefreshStateNormal);
    ASSERT_EQ(f->state(), KTRefreshStateNormal);

    pullTo(-80);
    ASSERT_EQ(h->state(), KTRefreshStateWillLoad);
    // Three rounds of 0.6 s are each longer than a whole start sequence, so a load begun by a
    // paint would have shown up in the counter.
    for (int i = 0; i < 3; ++i) {
        h->renderImage();
        testenv::advance(0.6);
    }
    EXPECT_EQ(h->state(), KTRefreshStateWillLoad) << "still the finger's";
    EXPECT_EQ(actions, 0);
    letGoAt(-75);
    EXPECT_EQ(h->state(), KTRefreshStateLoading);
    testenv::advance(0.6);
    EXPECT_EQ(actions, 1);
    h->endRefresh();
    testenv::advance(0.3);
    // Puts the content back at rest before the footer is pulled, so the header's last offset plays
    // no part.
    scroll->setContentOffset(CGPointZero);

    // The footer starts to show at 1000 - 500 = 500, and 50 more is past its height of 40, so it
    // will load.
    pullTo(1000 - 500 + 50);
    ASSERT_EQ(f->state(), KTRefreshStateWillLoad);
    for (int i = 0; i < 3; ++i) {
        f->renderImage();
        testenv::advance(0.6);
        // Moves the offset a little each round (555, 556, 557), so that real offset changes are
        // mixed in with the paints.
        pullTo(1000 - 500 + 55 + i);
    }
    EXPECT_EQ(f->state(), KTRefreshStateWillLoad);
    EXPECT_EQ(footerActions, 0);
    // Let go at 545, which is 45 past the start and still more than 40, so the release loads.
    letGoAt(1000 - 500 + 45);
    testenv::advance(0.6);
    EXPECT_EQ(footerActions, 1) << "once, after the finger lifted";
}

TEST_F(KTRefreshTest, FinishRestoresANonZeroInsetAndEndInOtherStatesIsPlain) {
    scroll->setContentInset(UIEdgeInsets{64, 0, 0, 0});
    auto h = attachHeader();
    EXPECT_EQ(h->frame().origin.y, -60) << "placed with the insets recorded before (none)";
    // The insets are recorded on attaching, after the header was placed: its frame ignores the 64,
    // but the finish will restore it.
    EXPECT_EQ(h->scrollViewOriginalInsets().top, 64);
    h->renderImage();
    h->startRefresh();
    // The header's 60 is added to the inset already there: 64 + 60 = 124, and the offset later
    // settles at -124.
    EXPECT_EQ(scroll->contentInset().top, 124);
    testenv::advance(0.6);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(scroll->contentOffset().y, -124);
    h->endRefresh();
    EXPECT_EQ(scroll->contentInset().top, 64);
    testenv::advance(0.3);
    testenv::advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, -64) << "back to the restored inset, not past it";

    h->hooks.clear();
    h->endRefresh();  // 1 -> 1: nothing
    EXPECT_TRUE(h->hooks.empty());
    // Sets the state by hand, to show that ending before a load began goes straight to normal
    // without the finish hook or its animation.
    h->setState(KTRefreshStateWillLoad);
    h->endRefresh();
    EXPECT_EQ(h->hooks, (std::vector<std::string>{"will", "normal"})) << "2 -> 1 at once";
}

TEST_F(KTRefreshTest, StartOutsideAWindowWaitsForTheFirstDraw) {
    // Taken out of the window before the header is attached, so the start below has nowhere to
    // show.
    scroll->removeFromSuperview();
    auto h = attachHeader();
    h->startRefresh();
    // The request is kept as will load, and the first draw inside a window turns it into a load.
    EXPECT_EQ(h->state(), KTRefreshStateWillLoad);
    EXPECT_EQ(h->hooks, std::vector<std::string>{"will"});
    pullTo(-100);  // outside a window pulls do nothing
    EXPECT_EQ(h->state(), KTRefreshStateWillLoad);
    // The finger is lifted first, as a paint does not start a load while the view is being
    // dragged.
    scroll->setDragging(false);
    window->addSubview(scroll);
    h->renderImage();
    EXPECT_EQ(h->state(), KTRefreshStateLoading);
    testenv::advance(0.6);
    EXPECT_EQ(actions, 1);
    h->renderImage();
    EXPECT_EQ(h->state(), KTRefreshStateLoading) << "later paints do not end the load";
}

TEST_F(KTRefreshTest, HeaderStartActionIsPostedAndAnAbsentHeaderIsFine) {
    kt_refreshHeaderStartAction(*scroll);
    kt_refreshFooterFinishAction(*scroll);
    testenv::runUntilIdle();  // nothing attached: nothing happens

    auto h = attachHeader();
    h->renderImage();
    kt_refreshHeaderStartAction(*scroll);
    // Still normal, because the start call only posts; the load begins once the queue has run.
    EXPECT_EQ(h->state(), KTRefreshStateNormal);
    testenv::runUntilIdle();
    EXPECT_EQ(h->state(), KTRefreshStateLoading);
}

TEST_F(KTRefreshTest, FooterLoadsWithTheBottomInsetAndItsButton) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 500));
    window->addSubview(table);
    EXPECT_FALSE(table->tableFooterView());
    auto f = KTAbstractRefreshView::refreshView<PlacedFooter>();
    EXPECT_EQ(f->frame().size.height, 40);
    ASSERT_TRUE(f->loadButton());
    EXPECT_EQ(f->loadButton()->titleForState(UIControlStateNormal), "点我加载更多");
    int loads = 0;
    f->setRefreshAction([&] { ++loads; });
    kt_addRefreshFooterView(*table, f);
    ASSERT_TRUE(table->tableFooterView());
    // A table without a footer view of its own gets one 0.01 high when the refresh footer is
    // added.
    EXPECT_EQ(table->tableFooterView()->frame().size.height, 0.01);
    // The last subview is drawn in front, so the footer lies over the rows, while a header goes
    // behind them.
    EXPECT_EQ(table->subviews().back(), f);
    EXPECT_GE(f->adjusts, 1);

    table->setContentSize(CGSizeMake(320, 800));
    EXPECT_EQ(f->frame().origin.y, 800) << "follows the content size";
    f->renderImage();
    f->setNeedsLayout();
    f->layoutIfNeeded();
    // The button covers the whole footer, so a tap anywhere on it loads more.
    EXPECT_EQ(f->loadButton()->frame(), f->bounds());

    uitest::tap(*f->loadButton());
    EXPECT_EQ(f->state(), KTRefreshStateLoading);
    EXPECT_TRUE(f->loadButton()->isHidden());
    // The footer's height of 40 goes to the bottom inset, as the header's goes to the top.
    EXPECT_EQ(table->contentInset().bottom, 40);
    EXPECT_EQ(loads, 0);
    // The footer's action comes sooner than the header's: it has run after 0.11 s, where the
    // header's was still waiting at 0.26 s.
    testenv::advance(0.11);
    EXPECT_EQ(loads, 1);

    kt_refreshFooterFinishAction(*table);
    testenv::runUntilIdle();
    EXPECT_EQ(table->contentInset().bottom, 0);
    testenv::advance(0.3);
    EXPECT_EQ(f->state(), KTRefreshStateNormal);
}

TEST_F(KTRefreshTest, HiddenFooterIgnoresSizeChangesAndPullsAndATallTableFooterStays) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 500));
    window->addSubview(table);
    auto own = std::make_shared<UIView>(CGRectMake(0, 0, 320, 30));
    // Set before the refresh footer is added, because adding it looks at the footer view the table
    // already has; this one is kept.
    table->setTableFooterView(own);
    auto f = KTAbstractRefreshView::refreshView<PlacedFooter>();
    kt_addRefreshFooterView(*table, f);
    EXPECT_EQ(table->tableFooterView(), own);
    // Brings the footer to normal while it is still visible, so the check below shows that the
    // pull did nothing and not that the first draw was missing.
    f->renderImage();
    f->setHidden(true);
    const int before = f->adjusts;
    table->setContentSize(CGSizeMake(320, 900));
    EXPECT_EQ(f->adjusts, before);
    table->setDragging(true);
    // With content 900 high the footer begins at offset 400, so 2000 would be far enough to load
    // if it were not hidden.
    table->setContentOffset(CGPointMake(0, 2000));
    EXPECT_EQ(f->state(), KTRefreshStateNormal);
    table->setDragging(false);
}

TEST_F(KTRefreshTest, FinishFromAWorkerThreadRunsOnTheMainQueue) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 500));
    window->addSubview(table);
    auto f = KTAbstractRefreshView::refreshView<PlacedFooter>();
    kt_addRefreshFooterView(*table, f);
    f->renderImage();
    f->startRefresh();
    ASSERT_EQ(f->state(), KTRefreshStateLoading);
    std::thread worker([&] { kt_refreshFooterFinishAction(*table); });
    // The worker has ended before the check, so its call has returned. The state is still loading
    // because the posted work waits for the main queue, which runUntil then serves.
    worker.join();
    EXPECT_EQ(f->state(), KTRefreshStateLoading);
    EXPECT_TRUE(testenv::runUntil([&] { return f->state() == KTRefreshStateNormal; }));
}

TEST(KTAbstractLoadingView, ProgressIsClampedAndStopRemovesAnimations) {
    auto lv = KTAbstractLoadingView::loadingView();
    EXPECT_TRUE(UIColorEqual(lv->backgroundColor(), UIColor::clearColor()));
    // Progress is held between 0 and 1 when it is set, so 1.7 reads back as 1 and -0.3 as 0.
    lv->setShowProgress(1.7);
    EXPECT_EQ(lv->showProgress(), 1.0);
    lv->setShowProgress(-0.3);
    EXPECT_EQ(lv->showProgress(), 0.0);
    // Added by hand, so that stopAnimation() has something to remove.
    lv->layer()->addAnimation(CABasicAnimation::animationWithKeyPath("opacity"), "x");
    lv->stopAnimation();
    EXPECT_FALSE(lv->layer()->hasAnimations());
}

} // namespace
