/*
 * Checks the refresh header, the refresh footer and the loading image by driving a table view and
 * reading the texts, frames, insets and states that follow. A pull runs through the same path in
 * most of these tests: the offset moves while dragging, the skin changes to its release text,
 * dragging ends, the load starts and the refresh action is called, and an end call brings the
 * normal text back. Input comes from offsets set directly, from a simulated finger or from wheel
 * notches sent through a Qt host. Time moves only when a test advances it, so the waits between
 * the checks are part of what is checked.
 */
#include "Classes/core/MCRefershLoadingView.h"
#include "Classes/core/MCRefreshFooter.h"
#include "Classes/core/MCRefreshHeader.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/HostMouse.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A 500-point-high table in a window, without a header or footer. Each test attaches the skin it
// needs, since the position of a footer depends on the content size at hand.
class MCRefreshSkinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 500));
        window->addSubview(table);
    }
    std::string headerText(const MCRefreshHeader& h) const { return h.textLabel()->textValue(); }
    // The title is read for the normal control state, also while the button is disabled; a missing
    // title reads as an empty text.
    std::string footerTitle(const MCRefreshFooter& f) const {
        return f.loadButton()->titleForState(UIControlStateNormal).value_or("");
    }
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
};

// Takes the angle from the matrix, where a is the cosine and b the sine. The result lies between
// -pi and pi, so a full turn reads as 0, and scaling does not show in it.
double rotationOf(const UIView& v) { return std::atan2(v.transform().b, v.transform().a); }

TEST_F(MCRefreshSkinsTest, HeaderTextsFollowTheStatesAndTheImageTurnsAndSpins) {
    auto h = MCRefreshHeader::refreshView();
    int loads = 0;
    h->setRefreshAction([&] { ++loads; });
    kt_addRefreshHeaderView(*table, h);
    // The header lies directly above the content, its lower edge at 0, so it is out of sight until
    // the list is pulled down.
    EXPECT_EQ(h->frame(), CGRectMake(0, -45, 375, 45));
    h->renderImage();
    EXPECT_EQ(headerText(*h), "下拉刷新...");
    h->setNeedsLayout();
    h->layoutIfNeeded();
    EXPECT_EQ(h->textLabel()->frame(), h->bounds());
    EXPECT_EQ(h->loadingView()->frame(), CGRectMake(10, 0, 45, 45));
    EXPECT_TRUE(UIFontEqual(h->textLabel()->font(), UIFont::boldSystemFontOfSize(14)));

    auto* lv = dynamic_cast<MCRefershLoadingView*>(h->loadingView());
    ASSERT_TRUE(lv);
    table->setDragging(true);
    // 11.25 of the header's 45 points is a progress of 0.25, which gives an angle of a quarter of
    // 2 pi, turned backwards.
    table->setContentOffset(CGPointMake(0, -11.25));
    EXPECT_NEAR(rotationOf(*lv->imageView()), -std::numbers::pi / 2, 1e-9) << "a quarter pull, a quarter turn back";
    // 50 points is more than the header's 45, so letting go now would load.
    table->setContentOffset(CGPointMake(0, -50));
    EXPECT_EQ(headerText(*h), "放开以刷新");
    // The release takes two steps: dragging ends, then the offset moves while 48 points, still
    // more than 45, are pulled. The load shows after the second step.
    table->setDragging(false);
    table->setContentOffset(CGPointMake(0, -48));
    EXPECT_EQ(headerText(*h), "正在载入...");
    EXPECT_TRUE(CGAffineTransformIsIdentity(lv->imageView()->transform()));
    ASSERT_TRUE(lv->layer()->animationForKey("rotation")) << "spinning while loading";
    // The inset equals the header's height, which keeps the header in sight while the load runs.
    EXPECT_EQ(table->contentInset().top, 45);
    testenv::advance(0.5);
    EXPECT_EQ(loads, 1);
    // With the half second before it this makes 1.8 s, longer than the one-second turn of the
    // animation, so the spin has to repeat to be still there.
    testenv::advance(1.3);
    EXPECT_TRUE(lv->layer()->animationForKey("rotation")) << "spins until stopped";

    kt_refreshHeaderFinishAction(*table);
    testenv::runUntilIdle();
    EXPECT_EQ(headerText(*h), "载入完毕");
    EXPECT_FALSE(lv->layer()->hasAnimations());
    // The finished text is shown for a moment first. The pull text and the zero inset are expected
    // 0.26 s later, so checking them straight after the finish call would fail.
    testenv::advance(0.26);
    EXPECT_EQ(headerText(*h), "下拉刷新...");
    EXPECT_EQ(table->contentInset().top, 0);
}

TEST_F(MCRefreshSkinsTest, PullingAListDownWithAFingerShowsTheHeaderTexts) {
    // Shorter than the table's 500 points, so this also shows that a list which does not fill its
    // table can be pulled.
    table->setContentSize(CGSizeMake(375, 300));
    auto h = MCRefreshHeader::refreshView();
    int loads = 0;
    h->setRefreshAction([&] { ++loads; });
    kt_addRefreshHeaderView(*table, h);
    h->renderImage();
    uitest::Finger finger(*table, CGPointMake(180, 100));
    // Moves in steps of 10, as a finger does, over 200 points in all, which leaves ample room to
    // pass the header's 45.
    for (int y = 110; y <= 300; y += 10) finger.moveTo(CGPointMake(180, y));
    EXPECT_TRUE(table->isDragging());
    EXPECT_LT(table->contentOffset().y, -45);
    EXPECT_EQ(headerText(*h), "放开以刷新");
    finger.lift();
    testenv::advance(0.05);
    EXPECT_EQ(headerText(*h), "正在载入...");
    testenv::advance(1.0);
    EXPECT_EQ(loads, 1);
    // The list has sprung back to the inset by now and rests there; the tolerance allows for the
    // end of the movement.
    EXPECT_NEAR(table->contentOffset().y, -45, 0.5) << "the header stays in sight while loading";
    // Ended on the header itself here, while the test above ends the load through the table.
    h->endRefresh();
    testenv::advance(1.0);
    EXPECT_EQ(headerText(*h), "下拉刷新...");
}

TEST_F(MCRefreshSkinsTest, FooterSitsBelowTheContentOrBelowTheVisibleArea) {
    struct Case {
        double content;
        bool over;
        double y, loadingY;
    };
    // The table is 500 high and the footer 40. With content of 400 the footer waits at 500 and
    // loading lifts it to 500 - 40 = 460. With 495 it counts as over the scroll view, sits right
    // under the content and stays at 495 while loading. 490 is still treated as short, so the
    // switch lies between 490 and 495, a little before the content fills the table.
    const Case cases[] = {{400, false, 500, 460}, {495, true, 495, 495}, {490, false, 500, 460}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Takes back any inset left by the previous case's load, which would shift the position of
        // the next footer.
        table->setContentInset(UIEdgeInsetsZero);
        table->setContentSize(CGSizeMake(375, c.content));
        auto f = MCRefreshFooter::refreshView();
        kt_addRefreshFooterView(*table, f);
        EXPECT_EQ(f->isOverScrollView(), c.over);
        EXPECT_EQ(f->frame().origin.y, c.y);
        f->renderImage();
        // Started by a call, with no drag before it, so the new position comes from the loading
        // state alone.
        f->startRefresh(); // loading lifts a short list's footer into sight by itself
        EXPECT_EQ(f->frame().origin.y, c.loadingY);
        EXPECT_EQ(footerTitle(*f), "加载中...");
        EXPECT_FALSE(f->loadButton()->isHidden()) << "the skin shows the button again";
        EXPECT_FALSE(f->loadButton()->isEnabled());
        testenv::advance(0.2);
        // The next case attaches a new footer, so this one has to leave the table first.
        kt_removeRefreshFooter(*table);
    }
}

// In the program's window the mouse wheel pulls: turned to the end of a
// paged list with the notches X sends (no phase, nothing when it stops), it
// brings the whole footer into view pulled (释放即可刷新) for as long as it
// turns, and loads the next page once it rests.
TEST_F(MCRefreshSkinsTest, TheMouseWheelPullsTheFooterAndLoadsOnceItRests) {
    QtViewHost host;
    host.setRootView(window);
    host.show();
    // Brings the Qt side up to date with the views before any notch is sent to it.
    host.syncNow();
    // The short list has to come first: the second case gives the table a tall footer view and
    // nothing takes it away again.
    const struct {
        const char* what;
        double contentHeight;  // 0: a table without rows
    } cases[] = {{"a short list: the footer waits below the visible area", 0},
                 {"a long list: the footer lies under the content", 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain view as the table's own footer gives the content its height without any rows. It
        // is not the refresh footer, which goes below it.
        if (c.contentHeight > 0) table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 375, c.contentHeight)));
        auto f = MCRefreshFooter::refreshView();
        int loads = 0;
        f->setRefreshAction([&] { ++loads; });
        kt_addRefreshFooterView(*table, f);
        f->renderImage();
        // How much of the footer's height is below the visible area.
        auto footerHidden = [&] {
            // The bounds of a scroll view start at its content offset, so both rectangles are in
            // content coordinates. With 1200 points of content, a 40-point footer ends at 1240; at
            // offset 740 the visible area ends there too, and the result is 0. A positive result
            // is the part still hidden.
            const CGRect shown = table->bounds(), footer = f->frame();
            return CGRectGetMaxY(footer) - CGRectGetMaxY(shown);
        };
        // Forty notches with no time advanced between them, so the wheel counts as turning
        // throughout and the pull is held at the end of the list.
        for (int i = 0; i < 40; ++i) uitest::wheelNotchInHost(host, CGPointMake(180, 250));
        testenv::runUntilIdle();
        host.syncNow();
        EXPECT_LE(footerHidden(), 0) << "the whole footer in view";
        EXPECT_EQ(footerTitle(*f), "释放即可刷新");
        EXPECT_EQ(loads, 0) << "held while the wheel turns";

        // The release delay is counted from the last notch; the one extra frame makes sure that
        // the step which lets go has run.
        testenv::advance(UIScrollView::kWheelPullRelease + UIScrollView::kFrameInterval);
        EXPECT_EQ(f->state(), KTRefreshStateLoading) << "let go as the wheel rests";
        testenv::advance(0.3);
        host.syncNow();
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(footerTitle(*f), "加载中...");
        EXPECT_LE(footerHidden(), 3) << "in sight while it loads: the content rests at the end, the footer's room "
                                        "included, as the spring back meets it";
        // The load count is checked again after this, to show that the spring back does not start
        // a second load.
        f->endRefresh();
        testenv::advance(1);
        EXPECT_EQ(footerTitle(*f), "上拉加载更多");
        EXPECT_EQ(loads, 1);
        kt_removeRefreshFooter(*table);
        EXPECT_EQ(table->wheelReachBelowContent(), 0) << "no footer, no reach past the end";
        // Back to the top, so that the long list is wheeled down from its start.
        table->setContentOffset(CGPointZero);
    }
}

TEST_F(MCRefreshSkinsTest, FooterProgressCountsFooterHeightsAboveTheBottomInset) {
    auto f = MCRefreshFooter::refreshView();
    kt_addRefreshFooterView(*table, f);
    CGRect fr = f->frame();
    // Placed by hand at 600 to make the arithmetic below independent of the content size.
    fr.origin.y = 600;
    f->setFrame(fr);
    // The progress is (offset + 500 - 600) / 40: 0 at offset 100, 20 / 40 = 0.5 at 120 and 1 at
    // 140. At 90 the footer is still 10 points below the visible area, and the result is a flat -1
    // and not the -0.25 the division would give.
    const struct {
        double offset, progress;
    } cases[] = {{100, 0}, {120, 0.5}, {140, 1.0}, {90, -1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(f->showProgress(UIEdgeInsetsZero, CGPointMake(0, c.offset)), c.progress) << c.offset;
}

TEST_F(MCRefreshSkinsTest, FooterHooksSetTitlesAndTapStartsOnlyInTheNormalState) {
    table->setContentSize(CGSizeMake(375, 1000));
    auto f = MCRefreshFooter::refreshView();
    int loads = 0;
    f->setRefreshAction([&] { ++loads; });
    kt_addRefreshFooterView(*table, f);
    EXPECT_TRUE(f->loadingView()->isHidden());
    f->renderImage();
    EXPECT_EQ(footerTitle(*f), "上拉加载更多");
    EXPECT_FALSE(f->loadingView()->isHidden());
    EXPECT_TRUE(f->loadButton()->isEnabled());

    table->setDragging(true);
    // The content ends at 1000 and the table shows 500, so 500 is the normal end; the additional
    // 40 is the footer's height.
    table->setContentOffset(CGPointMake(0, 1000 - 500 + 40));  // the whole footer in sight
    EXPECT_EQ(f->state(), KTRefreshStateWillLoad);
    EXPECT_EQ(footerTitle(*f), "释放即可刷新");
    uitest::tap(*f->loadButton());
    EXPECT_EQ(f->state(), KTRefreshStateWillLoad) << "a disabled button starts nothing";
    table->setDragging(false);
    // At 530 only 30 of the footer's 40 points are still in sight, yet the load starts, because
    // the footer was ready to load when dragging ended.
    table->setContentOffset(CGPointMake(0, 530));
    EXPECT_EQ(f->state(), KTRefreshStateLoading);
    // The room made for the footer while it loads. It is taken back as soon as the refresh ends,
    // while the title follows a moment later.
    EXPECT_EQ(table->contentInset().bottom, 40);
    testenv::advance(0.11);
    EXPECT_EQ(loads, 1);
    f->endRefresh();
    EXPECT_EQ(table->contentInset().bottom, 0);
    testenv::advance(0.26);
    EXPECT_EQ(footerTitle(*f), "上拉加载更多");
    EXPECT_EQ(f->loadButton()->alpha(), 1.0);
}

TEST_F(MCRefreshSkinsTest, EmptyNoticeOnALoadingFooterEndsTheLoadAfterTheFade) {
    table->setContentSize(CGSizeMake(375, 1000));
    auto f = MCRefreshFooter::refreshView();
    kt_addRefreshFooterView(*table, f);
    f->renderImage();
    f->startRefresh();
    testenv::advance(0.2);
    // The notice is shown for three seconds from here, which sets the times below.
    f->showEmptyNotice(3);
    EXPECT_EQ(footerTitle(*f), "没有更多数据了");
    EXPECT_TRUE(f->loadingView()->isHidden());
    // 2.9 s is just before the end of the notice and the following step reaches 3.1 s, just after
    // it, so the two checks enclose the moment the fade starts.
    testenv::advance(2.9);
    EXPECT_EQ(f->loadButton()->alpha(), 1.0);
    testenv::advance(0.2);
    // The view's own alpha takes its final value when the animation starts, so 0 is read long
    // before the fade is over. The state, still loading, shows that the end of the load waits for
    // the fade.
    EXPECT_EQ(f->loadButton()->alpha(), 0.0) << "the fade has started";
    EXPECT_EQ(f->state(), KTRefreshStateLoading);
    testenv::advance(1.0);
    EXPECT_EQ(f->state(), KTRefreshStateNormal) << "the load ends when the fade is done";
    testenv::advance(0.3);
    EXPECT_EQ(footerTitle(*f), "上拉加载更多");
    EXPECT_EQ(f->loadButton()->alpha(), 1.0);
}

TEST_F(MCRefreshSkinsTest, EmptyNoticeAfterAnEndedLoadLeavesTheButtonTransparentUntilTheNextPull) {
    table->setContentSize(CGSizeMake(375, 1000));
    auto f = MCRefreshFooter::refreshView();
    kt_addRefreshFooterView(*table, f);
    f->renderImage();
    f->startRefresh();
    testenv::advance(0.2);
    // The notice is set to fade in three seconds, and the load is ended right after by the table.
    // Ending the load does not cancel the fade.
    f->showEmptyNotice(3);
    kt_refreshFooterFinishAction(*table);
    testenv::runUntilIdle();
    EXPECT_EQ(footerTitle(*f), "没有更多数据了");
    // The notice text gives way to the normal title soon after the load ends, well before the
    // three seconds are over.
    testenv::advance(0.26);
    EXPECT_EQ(footerTitle(*f), "上拉加载更多");
    testenv::advance(4.0);
    // The fade has run by now on a footer that is already back to normal, so no end of a load
    // follows to restore the alpha.
    EXPECT_EQ(f->loadButton()->alpha(), 0.0);
    EXPECT_FALSE(f->loadingView()->isHidden());
    table->setDragging(true);
    // 1000 - 500 + 40, the whole footer in sight, which is what makes it ready to load.
    table->setContentOffset(CGPointMake(0, 540));
    EXPECT_EQ(f->loadButton()->alpha(), 1.0) << "the will-load hook brings it back";
    table->setDragging(false);
}

TEST(MCRefershLoadingView, ProgressTurnsTheImageAndIsClamped) {
    auto lv = KTAbstractLoadingView::loadingView<MCRefershLoadingView>();
    ASSERT_TRUE(lv->imageView());
    ASSERT_TRUE(lv->imageView()->image());
    EXPECT_EQ(lv->imageView()->image()->name(), "refershImage");
    // Progress above 1 is cut to 1, so the image makes one full turn and not one and a half.
    lv->setShowProgress(1.5);
    EXPECT_EQ(lv->showProgress(), 1.0);
    EXPECT_NEAR(std::fabs(rotationOf(*lv->imageView())), 0, 1e-9) << "a full turn";
    // The angle alone says nothing about scale; a cosine entry of 1 shows that the image is also
    // at its normal size.
    EXPECT_NEAR(lv->imageView()->transform().a, 1, 1e-9);
    lv->startAnimation();
    auto anim = std::dynamic_pointer_cast<CABasicAnimation>(lv->layer()->animationForKey("rotation"));
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->keyPath, "transform.rotation.z");
    EXPECT_EQ(anim->duration, 1.0);
    EXPECT_TRUE(std::isinf(anim->repeatCount));
    // Leaves the image half turned while the spin is on, so that the last check proves that
    // stopping resets the turn as well as the animation.
    lv->setShowProgress(0.5);
    lv->stopAnimation();
    EXPECT_FALSE(lv->layer()->hasAnimations());
    EXPECT_TRUE(CGAffineTransformIsIdentity(lv->imageView()->transform()));
}

} // namespace
