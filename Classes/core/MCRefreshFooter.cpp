/*
 * Places a load-more footer under a scroll view's content, measures how far it has been pulled
 * into sight and dresses its button for each refresh state. The base class runs the state changes
 * and calls the hooks here, which restyle the button and, when the footer's place depends on the
 * state, move it again.
 */
#include "Classes/core/MCRefreshFooter.h"

#include "Classes/core/MCRefershLoadingView.h"
#include "Platform/Foundation/RunLoop.h"

MCRefreshFooter::MCRefreshFooter(const CGRect& frame) : KTRefreshFooter(frame) {
    auto lv = KTAbstractLoadingView::loadingView<MCRefershLoadingView>();
    setLoadingView(lv);
    lv->setHidden(true);
}

void MCRefreshFooter::adjustFrame() {
    auto sv = lockedScrollView();
    if (!sv) return;
    const double C = sv->contentSize().height, S = sv->frame().size.height;
    const UIEdgeInsets insets = scrollViewOriginalInsets();
    // The 10 points of slack count a nearly full list as a long one: with a height of 600 and no
    // insets, content of 595 passes the limit of 590.
    setOverScrollView(C > (S - insets.top - insets.bottom) - 10);
    CGRect f = frame();
    if (isOverScrollView()) {
        f.origin.y = C;
    } else {
        f.origin.y = superview() ? superview()->frame().size.height : S;
        // Moves the footer up by its own height, from just below the visible area to its bottom
        // edge.
        if (state() == KTRefreshStateLoading) f.origin.y -= f.size.height;
    }
    setFrame(f);
}

// Returns -1 while the footer is out of sight, otherwise the visible share of its height. With the
// footer at 1000, a view of 600 and no bottom inset, it appears at offset 400; at 425 a footer 50
// high gives 0.5.
double MCRefreshFooter::showProgress(const UIEdgeInsets& insets, const CGPoint& offset) const {
    auto sv = lockedScrollView();
    if (!sv) return -1.0;
    const double y = offset.y, B = insets.bottom, Y = frame().origin.y, S = sv->frame().size.height;
    const double H = frame().size.height;
    const double R = B + (Y - S);
    if (y < R) return -1.0;
    if (H == 0) return -1.0;
    return (y - R) / H;
}

// A null title keeps the present text. Setting alpha back to 1 undoes the fade of showEmptyNotice,
// which would otherwise leave the button invisible.
void MCRefreshFooter::styleButton(const char* title, bool setAlpha, bool enabled) {
    auto* b = loadButton();
    if (!b) return;
    if (title) b->setTitle(std::string(title), UIControlStateNormal);
    b->setHidden(false);
    if (setAlpha) b->setAlpha(1.0);
    b->setEnabled(enabled);
    if (auto* lv = loadingView()) lv->setHidden(false);
}

void MCRefreshFooter::refreshViewChangeUIWhenNormal() {
    KTRefreshFooter::refreshViewChangeUIWhenNormal();
    styleButton("上拉加载更多", true, true);
}

void MCRefreshFooter::refreshViewChangeUIWhenWillLoading() {
    KTRefreshFooter::refreshViewChangeUIWhenWillLoading();
    styleButton("释放即可刷新", true, false);
    adjustFrame();
}

void MCRefreshFooter::refreshViewChangeUIWhenLoading() {
    KTRefreshFooter::refreshViewChangeUIWhenLoading();
    styleButton("加载中...", false, false);
    adjustFrame(); // a short list's footer rises into sight while it loads
}

void MCRefreshFooter::refreshViewChangeUIWhenFinishLoading() {
    KTRefreshFooter::refreshViewChangeUIWhenFinishLoading();
    styleButton(nullptr, true, false);
}

void MCRefreshFooter::showEmptyNotice(double seconds) {
    if (auto* lv = loadingView()) lv->setHidden(true);
    if (auto* b = loadButton()) {
        b->setHidden(false);
        b->setTitle(std::string("没有更多数据了"), UIControlStateNormal);
    }
    // The footer is kept alive until the notice has run its course.
    auto keep = std::static_pointer_cast<MCRefreshFooter>(self());
    RunLoop::main().after(seconds > 0 ? seconds : 0, [keep] {
        UIView::animateWithDuration(
            kNoticeFadeDuration,
            [keep] {
                if (auto* b = keep->loadButton()) b->setAlpha(0);
            },
            [keep](bool) { keep->endRefresh(); });
    });
}

void MCRefreshFooter::layoutSubviews() {
    KTRefreshFooter::layoutSubviews();
    const double h = bounds().size.height;
    if (auto* lv = loadingView()) lv->setFrame(CGRectMake(10, 0, h, h));
}
