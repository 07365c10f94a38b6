/*
 * Drives a refresh view from the content offset of the scroll view it is added to. Attaching
 * registers an observer; each offset change reaches adjustState, which asks the subclass for the
 * pull's progress and picks a state, and setState then updates the loading view and calls that
 * state's hook. The original insets are recorded again only outside loading, so they stay those
 * from before a loading hook widens them. The scroll view and the loading view are held weakly.
 */
#include "Classes/kits/KTAbstractRefreshView.h"
#include "Classes/kits/KQWhileAlive.h"

KTAbstractRefreshView::KTAbstractRefreshView(const CGRect& frame) : UIView(frame) {
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    setBackgroundColor(UIColor::clearColor());
}

std::function<void(bool)> KTAbstractRefreshView::refreshAfterSlide() {
    // The finished flag is ignored, so a slide that was cut short still calls the action.
    return KQWhileAlive(this, [](const auto& self, bool) {
        // A copy: the action may replace itself while it runs.
        if (auto action = self->refreshAction()) action();
    });
}

KTAbstractRefreshView::~KTAbstractRefreshView() {
    // The observer's closure holds a raw `this`, so it must be removed before the view goes.
    if (auto sv = scrollView_.lock()) sv->removeObserver(this);
}

double KTAbstractRefreshView::showProgress() const {
    auto lv = loadingView_.lock();
    return lv ? lv->showProgress() : 0;
}

// The base answers -1.0 for every offset, so adjustState does nothing until a subclass overrides
// this.
double KTAbstractRefreshView::showProgress(const UIEdgeInsets&, const CGPoint&) const { return -1.0; }

void KTAbstractRefreshView::setLoadingView(const std::shared_ptr<KTAbstractLoadingView>& v) {
    if (auto old = loadingView_.lock()) {
        // The new indicator takes over the old one's progress, so a swap during a pull does not
        // jump back to 0.
        if (v) v->setShowProgress(old->showProgress());
        old->removeFromSuperview();
    }
    if (v) addSubview(v);
    loadingView_ = v;
}

void KTAbstractRefreshView::willMoveToSuperview(UIView* newSuperview) {
    UIView::willMoveToSuperview(newSuperview);
    // This runs before the move, so superview() is still the parent being left.
    if (auto* old = dynamic_cast<UIScrollView*>(superview())) old->removeObserver(this);
    auto* sv = dynamic_cast<UIScrollView*>(newSuperview);
    if (!sv) return;
    sv->addObserver(this, [this](const std::string& key) { observeValueForKeyPath(key); });
    CGRect f = frame();
    f.size.width = sv->frame().size.width;
    f.origin = willShowPoint();
    setFrame(f);
    scrollView_ = std::static_pointer_cast<UIScrollView>(sv->self());
    sv->setAlwaysBounceVertical(true);
    scrollViewOriginalInsets_ = sv->contentInset();
}

bool KTAbstractRefreshView::takesPulls() const {
    return isUserInteractionEnabled() && !isHidden() && alpha() > 0.01;
}

void KTAbstractRefreshView::observeValueForKeyPath(const std::string& keyPath) {
    // While loading, offsets are ignored: dragging cannot end it, only a call such as endRefresh
    // can.
    if (state_ == KTRefreshStateLoading || keyPath != "contentOffset" || !takesPulls()) return;
    adjustState();
}

void KTAbstractRefreshView::adjustState() {
    auto sv = scrollView_.lock();
    if (!window() || !sv) return;
    const double p = showProgress(scrollViewOriginalInsets_, sv->contentOffset());
    if (p == -1.0) return;
    auto lv = loadingView_.lock();
    if (sv->isDragging()) {
        if (lv) lv->setShowProgress(p);
        // Pulled to 1.2 the view becomes will-load, and dragged back to 0.8 it is normal again. If
        // the finger lifts at 1.2, the next offset change finds no drag and starts loading.
        if (p >= 1.0 && state_ == KTRefreshStateNormal) setState(KTRefreshStateWillLoad);
        else if (p < 1.0 && state_ == KTRefreshStateWillLoad) setState(KTRefreshStateNormal);
    } else {
        if (state_ == KTRefreshStateWillLoad) setState(KTRefreshStateLoading);
        else if (state_ == KTRefreshStateNormal && lv) lv->setShowProgress(p);
    }
}

void KTAbstractRefreshView::setState(std::int32_t s) {
    // Any state other than will-load cancels a start still waiting for a draw, even when the state
    // does not change.
    if (s != KTRefreshStateWillLoad) startPending_ = false;
    if (s == state_) return;
    // Holds the view for the whole call, in case a hook removes it from its parent.
    auto keep = self();
    previousState_ = state_;
    if (state_ != KTRefreshStateLoading)
        if (auto sv = scrollView_.lock()) scrollViewOriginalInsets_ = sv->contentInset();
    const std::int32_t old = state_;
    // Set before the hooks run, so an offset change they cause is judged by the new state.
    state_ = s;
    auto lv = loadingView_.lock();
    switch (s) {
    case KTRefreshStateNormal:
        if (old == KTRefreshStateLoading) {
            if (lv) {
                lv->stopAnimation();
                lv->setShowProgress(0);
                lv->setHidden(true);
            }
            // The animation block runs during this call and may use `this`; the completion comes
            // later, when the view may be gone, so it holds the view weakly.
            UIView::animateWithDuration(
                kFinishDuration, [this] { refreshViewChangeUIWhenFinishLoading(); },
                KQWhileAlive(this, [](const auto& self, bool) {
                    if (auto l = self->loadingView_.lock()) l->setHidden(false);
                    self->refreshViewChangeUIWhenNormal();
                }));
        } else {
            refreshViewChangeUIWhenNormal();
        }
        break;
    case KTRefreshStateWillLoad: refreshViewChangeUIWhenWillLoading(); break;
    case KTRefreshStateLoading:
        if (lv) {
            lv->setHidden(false);
            lv->setShowProgress(1.0);
            lv->startAnimation();
        }
        refreshViewChangeUIWhenLoading();
        break;
    default: break;
    }
}

void KTAbstractRefreshView::startRefresh() {
    if (window()) {
        setState(KTRefreshStateLoading);
        return;
    }
    // Without a window loading cannot be shown, so the start is remembered and drawRect takes it
    // up.
    setState(KTRefreshStateWillLoad);
    startPending_ = true;
}

void KTAbstractRefreshView::drawRect(const CGRect& rect) {
    UIView::drawRect(rect);
    // The phone draws this view once, when it first shows; here the view is
    // painted again whenever anything changes (a finger pulling it past the
    // edge, its own texts), so only the first draw, and a start asked for
    // while the view was out of a window, move the state: "will load" from a
    // pull still waits for the finger to lift.
    if (drawn_ && !startPending_) return;
    drawn_ = true;
    // With a window now present, startRefresh goes on to loading, and setState clears the pending
    // flag.
    if (startPending_) startRefresh();
    else setState(KTRefreshStateNormal);
}

void KTAbstractRefreshView::layoutSubviews() {
    UIView::layoutSubviews();
    if (state_ == KTRefreshStateLoading) return;
    if (auto sv = scrollView_.lock()) scrollViewOriginalInsets_ = sv->contentInset();
}
