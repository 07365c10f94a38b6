/*
 * Scrolls content by moving the origin of the view's own bounds. Finger drags, wheel turns,
 * deceleration and offset animations all end in setContentOffset(point), which tells the subclass
 * hook, the delegate and the observers in that order. A drag or wheel pull finishes in
 * endDragging(), which picks a resting place and may start a motion. One timer id, animTask_,
 * serves both kinds of motion, so a new motion cancels the old one first. Calls out may destroy
 * the view, so a lifetime token is checked before members are touched again.
 */
#include "Platform/UIKit/UIScrollView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {
// The pan of a scroll view: a finger that goes down stops the content where
// it is (deceleration or an offset animation), as on the phone.
class UIScrollViewPanGestureRecognizer : public UIPanGestureRecognizer {
public:
    explicit UIScrollViewPanGestureRecognizer(UIScrollView* owner) : owner_(owner) {}
    const char* kindName() const override { return "UIScrollViewPanGestureRecognizer"; }
    void touchesBegan(UITouch& t) override {
        // Runs before the base class sees the touch, so the content halts on contact and not when
        // the pan is later recognised.
        if (UIScrollView* owner = owner_.get(); owner && owner->isScrollEnabled()) owner->stopScrolling();
        UIPanGestureRecognizer::touchesBegan(t);
    }
    UIWeakView<UIScrollView> owner_;
};

// Cubic ease with its halves meeting at 0.5: a time of 0.25 gives 0.0625 and 0.75 gives 0.9375.
double easeInOut(double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }

constexpr double kStopSpeed = 8;          // points per second: motion ends below this
constexpr double kSpringStiffness = 180;  // spring back towards the nearest end
// 13.4 is about the square root of the stiffness 180, which puts the spring close to critical
// damping: it returns quickly with hardly any swing.
constexpr double kSpringDamping = 2 * 13.4;
constexpr double kPagingSpeed = 300;      // a flick this fast turns the page
constexpr double kIndicatorLinger = 0.5;
} // namespace

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<UIScrollViewPanGestureRecognizer>(this);
    pan_->maximumNumberOfTouches = 1;
    // The cast holds because this block is added to the pan recognizer alone.
    pan_->addTarget(this, [this](UIGestureRecognizer& g) { handlePan(static_cast<UIPanGestureRecognizer&>(g)); });
    addGestureRecognizer(pan_);
}

UIScrollView::~UIScrollView() {
    // The scheduled blocks capture a bare this, so none may stay queued after the view is gone.
    if (animTask_) RunLoop::main().cancel(animTask_);
    if (indicatorTask_) RunLoop::main().cancel(indicatorTask_);
    if (wheelReleaseTask_) RunLoop::main().cancel(wheelReleaseTask_);
    if (dragging_ || tracking_) RunLoop::main().setTracking(false);
    // The recognizer is shared and can outlive the view, so its link back is cut here.
    if (auto* p = dynamic_cast<UIScrollViewPanGestureRecognizer*>(pan_.get())) p->owner_ = {};
}

// ---- delegate and observers ------------------------------------------------------
void UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate> d) {
    delegate_.set(std::move(d));
}
void UIScrollView::setDelegate(UIScrollViewDelegate* unowned) {
    delegate_.set(unowned);
}
UIScrollViewDelegate* UIScrollView::delegate() const {
    return delegate_.get();
}

void UIScrollView::addObserver(const void* owner, Observer block) {
    if (!block) return;
    // One copy of the block serves all three keys, so any state it carries is shared between them.
    auto shared = std::make_shared<Observer>(std::move(block));
    for (const char* key : {"contentOffset", "contentSize", "contentInset"})
        UIView::addObserver(owner, key, [shared](UIView&, const std::string& k) { (*shared)(k); });
}

void UIScrollView::notifyObservers(const std::string& key) {
    // An observer may drop the scroll view's last owner while it runs.
    auto keep = weak_from_this().lock();
    didChangeValueForKey(key);
}

// ---- content ----------------------------------------------------------------------
CGPoint UIScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// For content 1000 high, insets of 64 above and 50 below and a view 600 high, y runs from -64 to
// 450. Content 300 high would give -250, so the minimum wins and the content stays at its top. The
// maximum is thus not below the minimum, which std::clamp in clampOffset() requires.
CGPoint UIScrollView::maximumContentOffset() const {
    const CGPoint mn = minimumContentOffset();
    const CGSize b = bounds().size;
    return {std::max(mn.x, contentSize_.width + contentInset_.right - b.width),
            std::max(mn.y, contentSize_.height + contentInset_.bottom - b.height)};
}

CGPoint UIScrollView::clampOffset(const CGPoint& p) const {
    const CGPoint mn = minimumContentOffset(), mx = maximumContentOffset();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
}

// The 0.001 absorbs rounding, so content that fits exactly does not count as scrollable.
bool UIScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height + 0.001;
}

bool UIScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width + 0.001;
}

// Does not clamp: rubber-banding and springs need offsets past the ends. An unchanged offset
// returns early without any callback, which also stops a delegate that sets the same offset again
// from looping.
void UIScrollView::setContentOffset(const CGPoint& offset) {
    const std::weak_ptr<const void> life = lifetime();
    const CGRect b = bounds();
    if (b.origin == offset) return;
    setBounds(CGRect{offset, b.size});
    lastScrollTime_ = RunLoop::main().now();
    if (showsVertical_) {
        // The indicator shows for a moment after the last move: one more
        // redraw when that moment is over takes it away.
        if (indicatorTask_) RunLoop::main().cancel(indicatorTask_);
        // The extra 0.01 puts the redraw just past the linger time, when verticalIndicatorRect()
        // already returns an empty rectangle.
        indicatorTask_ = RunLoop::main().after(kIndicatorLinger + 0.01, [this] {
            indicatorTask_ = 0;
            markDisplayChanged();
        });
    }
    contentOffsetDidChange();
    if (life.expired()) return; // a call out destroyed this view
    auto keep = weak_from_this().lock();
    if (auto* d = delegate()) d->scrollViewDidScroll(*this);
    if (life.expired()) return; // a call out destroyed this view
    notifyObservers("contentOffset");
}

// Either way a running motion is dropped without an end call. Animating to the present offset does
// the same and returns, so scrollViewDidEndScrollingAnimation() is not sent for it.
void UIScrollView::setContentOffset(const CGPoint& offset, bool animated) {
    if (!animated) {
        cancelMotion();
        setContentOffset(offset);
        return;
    }
    if (offset == contentOffset()) {
        cancelMotion();
        return;
    }
    animateOffsetTo(offset, kOffsetAnimationDuration, true);
}

// The present offset is not clamped to the new limits here. A running deceleration picks them up
// on its next frame.
void UIScrollView::setContentSize(const CGSize& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    markDisplayChanged();
    notifyObservers("contentSize");
}

void UIScrollView::setContentInset(const UIEdgeInsets& inset) {
    if (inset == contentInset_) return;
    contentInset_ = inset;
    notifyObservers("contentInset");
}

void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
    const CGRect b = bounds();
    // Moves as little as needed. With 0 to 600 in view, a rectangle from 700 to 800 gives 200, its
    // bottom edge at the view's bottom. One from 700 to 1500 is taller than the view, so the
    // smaller value 700 wins and its top is shown.
    CGPoint target = b.origin;
    if (rect.origin.y < b.origin.y) target.y = rect.origin.y;
    else if (CGRectGetMaxY(rect) > CGRectGetMaxY(b)) target.y = std::min(rect.origin.y, CGRectGetMaxY(rect) - b.size.height);
    if (rect.origin.x < b.origin.x) target.x = rect.origin.x;
    else if (CGRectGetMaxX(rect) > CGRectGetMaxX(b)) target.x = std::min(rect.origin.x, CGRectGetMaxX(rect) - b.size.width);
    setContentOffset(clampOffset(target), animated);
}

void UIScrollView::setScrollEnabled(bool v) {
    scrollEnabled_ = v;
    pan_->setEnabled(v);
}

void UIScrollView::setShowsVerticalScrollIndicator(bool v) {
    showsVertical_ = v;
    markDisplayChanged();
}
void UIScrollView::setShowsHorizontalScrollIndicator(bool v) {
    showsHorizontal_ = v;
    markDisplayChanged();
}

void UIScrollView::setCanCancelContentTouches(bool v) {
    canCancelContentTouches_ = v;
    pan_->setCancelsTouchesInView(v);
}

CGRect UIScrollView::verticalIndicatorRect() const {
    if (!showsVertical_) return CGRectZero;
    const bool moving = dragging_ || decelerating_ || animTask_ != 0;
    if (!moving && RunLoop::main().now() - lastScrollTime_ > kIndicatorLinger) return CGRectZero;
    // The result is in content coordinates, so it includes the offset to stay put on screen. With
    // a view 600 high, content 1200, no insets and offset 300, the bar is 300 long, progress is
    // 0.5 and y is 450, which is 150 below the visible top.
    const CGRect b = bounds();
    const double visible = b.size.height - indicatorInsets_.top - indicatorInsets_.bottom;
    const double total = contentSize_.height + contentInset_.top + contentInset_.bottom;
    if (total <= b.size.height || visible <= 0) return CGRectZero;
    double h = std::max(7.0, visible * b.size.height / total);
    const double range = total - b.size.height;
    // Clamped so that the bar stops at its end while the content bounces past the limits.
    const double progress = std::clamp((b.origin.y + contentInset_.top) / range, 0.0, 1.0);
    const double y = b.origin.y + indicatorInsets_.top + (visible - h) * progress;
    return CGRectMake(b.origin.x + b.size.width - 3 - indicatorInsets_.right, y, 2.5, h);
}

// ---- wheel ---------------------------------------------------------------------------
bool UIScrollView::scrollByWheel(double dx, double dy) {
    // False means the turn moved nothing here. True is also returned when a callback destroyed the
    // view, so the caller must not take it as proof that the view still exists.
    if (!scrollEnabled_ || isHidden() || !isUserInteractionEnabled()) return false;
    // A finger's drag wins over the wheel. A wheel pull sets dragging_ too, so it is let through
    // by its own flag.
    if (dragging_ && !wheelPull_) return false;
    CGPoint p = contentOffset();
    if (canScrollHorizontally()) p.x += dx;
    if (canScrollVertically() || wheelReachBelowContent_ > 0) p.y += dy;
    const CGPoint mn = minimumContentOffset(), mx = maximumContentOffset();
    p.x = std::clamp(p.x, mn.x, mx.x);
    // With a maximum of 400 and a reach of 60 the wheel can pull down to 460. The top and the
    // sides get no such reach.
    p.y = std::clamp(p.y, mn.y, mx.y + wheelReachBelowContent_);
    // A turn that moves nothing (the content at its end) leaves a spring
    // back or a glide under way.
    if (p == contentOffset()) return false;
    cancelMotion();
    // Past the end the wheel pulls: the content is dragged there, as by a
    // finger, and let go when the wheel rests.
    if (!wheelPull_ && p.y > mx.y) {
        const std::weak_ptr<const void> life = lifetime();
        // tracking_ stays false, which later tells endDragging() that there is no run loop
        // tracking to switch off.
        wheelPull_ = dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (auto* d = delegate()) d->scrollViewWillBeginDragging(*this);
        if (life.expired()) return true; // a call out destroyed this view
    }
    if (wheelPull_) {
        // Each turn restarts the wait, so the release comes a fixed time after the last one. This
        // holds even when the wheel has turned back within the limits.
        if (wheelReleaseTask_) RunLoop::main().cancel(wheelReleaseTask_);
        wheelReleaseTask_ = RunLoop::main().after(kWheelPullRelease, [this] { releaseWheelPull(); });
    }
    setContentOffset(p);
    return true;
}

void UIScrollView::releaseWheelPull() {
    wheelReleaseTask_ = 0;
    if (!wheelPull_) return;
    wheelPull_ = false;
    // No velocity is passed, so content past an end springs back and content within the limits
    // stays, unless paging or the delegate picks another place.
    endDragging(CGPointZero);
}

// ---- dragging ---------------------------------------------------------------------------
bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer& g) {
    if (&g == pan_.get()) {
        if (!scrollEnabled_) return false;
        const CGPoint t = pan_->translationInView(this);
        // Equal distances count as vertical. A drag mainly along an axis that cannot scroll does
        // not start the pan.
        const bool horizontal = std::fabs(t.x) > std::fabs(t.y);
        if (horizontal && !canScrollHorizontally()) return false;
        if (!horizontal && !canScrollVertically()) return false;
    }
    return UIView::gestureRecognizerShouldBegin(g);
}

// Past an end the content follows at half the distance: with a maximum of 400, a drag to 500 shows
// 450. Without bouncing it stops at 400.
CGPoint UIScrollView::rubberBand(const CGPoint& p) const {
    const CGPoint mn = minimumContentOffset(), mx = maximumContentOffset();
    auto axis = [this](double v, double lo, double hi) {
        if (v < lo) return bounces_ ? lo + (v - lo) / 2 : lo;
        if (v > hi) return bounces_ ? hi + (v - hi) / 2 : hi;
        return v;
    };
    return {axis(p.x, mn.x, mx.x), axis(p.y, mn.y, mx.y)};
}

void UIScrollView::handlePan(UIPanGestureRecognizer& pan) {
    auto keep = weak_from_this().lock();
    switch (pan.state()) {
    case UIGestureRecognizerState::Began: {
        cancelMotion();
        // A finger takes over what the wheel was pulling.
        if (wheelReleaseTask_) RunLoop::main().cancel(wheelReleaseTask_);
        wheelReleaseTask_ = 0;
        wheelPull_ = false;
        dragStartOffset_ = contentOffset();
        // Start from here: the distance the finger travelled before the pan
        // was recognised does not jump the content.
        pan.setTranslation(CGPointZero, this);
        tracking_ = dragging_ = true;
        // Must be paired with the switch off in endDragging(), or in the destructor if the view
        // dies during the drag.
        RunLoop::main().setTracking(true);
        if (auto* d = delegate()) d->scrollViewWillBeginDragging(*this);
        break;
    }
    case UIGestureRecognizerState::Changed: {
        if (!dragging_) break;
        const CGPoint t = pan.translationInView(this);
        // Worked out from the start offset and the whole translation, not step by step, so the
        // halving in rubberBand() is not applied again to its own result.
        CGPoint p = dragStartOffset_;
        // Subtracted because a finger moving down brings earlier content into view. With the
        // directional lock the axis with the smaller travel keeps its start offset; on a tie both
        // move.
        if (canScrollHorizontally() && !(directionalLock_ && std::fabs(t.y) > std::fabs(t.x))) p.x -= t.x;
        if (canScrollVertically() && !(directionalLock_ && std::fabs(t.x) > std::fabs(t.y))) p.y -= t.y;
        setContentOffset(rubberBand(p));
        break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled: {
        if (!dragging_) break;
        CGPoint v = pan.velocityInView(this);
        v = {canScrollHorizontally() ? -v.x : 0, canScrollVertically() ? -v.y : 0};
        // A cancelled touch gives no flick, but endDragging() still has to run to clear the flags
        // and bring content back from past an end.
        if (pan.state() == UIGestureRecognizerState::Cancelled) v = CGPointZero;
        endDragging(v);
        break;
    }
    default: break;
    }
}

// Settles where a released drag comes to rest and whether any motion is needed. The delegate hears
// of the release twice: first while dragging_ is still set and the target can be changed, then
// with the flags cleared and the decision made.
void UIScrollView::endDragging(CGPoint velocity) {
    const std::weak_ptr<const void> life = lifetime();
    const CGPoint now = contentOffset();
    CGPoint target;
    if (paging_) {
        const CGSize page = bounds().size;
        // Works on page numbers. With pages 375 wide and a drag from 375 to 450, a slow release
        // rounds 1.2 to page 1 and returns to 375. A fast flick counts from the start page
        // instead: forward gives page 2 at 750, backward gives page 0.
        auto snap = [](double start, double cur, double v, double size) {
            if (size <= 0) return cur;
            double idx = std::round(cur / size);
            if (v > kPagingSpeed) idx = std::floor(start / size) + 1;
            else if (v < -kPagingSpeed) idx = std::ceil(start / size) - 1;
            return idx * size;
        };
        target = clampOffset({snap(dragStartOffset_.x, now.x, velocity.x, page.width),
                              snap(dragStartOffset_.y, now.y, velocity.y, page.height)});
    } else {
        // Where free deceleration would come to rest.
        const double k = decelerationRate_ / (1 - decelerationRate_) / 1000.0;
        // The factor sums the distance left when speed is multiplied by the rate every
        // millisecond. A rate of 0.998 gives 0.499 seconds, so 1000 points per second travels
        // about 499 points. This is the forecast offered to the delegate; an unchanged target is
        // not used to steer the motion.
        target = clampOffset({now.x + velocity.x * k, now.y + velocity.y * k});
    }
    const CGPoint proposed = target;
    if (auto* d = delegate()) d->scrollViewWillEndDragging(*this, velocity, &target);
    if (life.expired()) return; // a call out destroyed this view
    dragging_ = false;
    if (tracking_) RunLoop::main().setTracking(false); // a wheel's pull tracks no finger
    tracking_ = false;

    const bool outside = clampOffset(now) != now;
    const bool fast = std::hypot(velocity.x, velocity.y) > kStopSpeed * 4;
    // Without paging, a slow release within the limits stops at once unless the delegate moved the
    // target. With paging, motion is needed whenever the content is not already on the target.
    const bool decelerate = paging_ ? target != now : (fast || outside || target != proposed);
    if (auto* d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
    if (life.expired()) return; // a call out destroyed this view
    if (!decelerate) return;
    // A NaN velocity tells startDeceleration() to glide to the target instead of letting the speed
    // run down.
    startDeceleration(paging_ || target != proposed ? CGPoint{NAN, NAN} : velocity, target);
}

void UIScrollView::startDeceleration(CGPoint velocity, CGPoint target) {
    const std::weak_ptr<const void> life = lifetime();
    decelerating_ = true;
    if (auto* d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    if (life.expired()) return; // a call out destroyed this view
    if (std::isnan(velocity.x)) {
        // A chosen end (a page, or the delegate's target): glide there; the
        // glide ends as a deceleration does.
        animateOffsetTo(target, paging_ ? kOffsetAnimationDuration : 0.4, false);
        // Set again because animateOffsetTo() calls cancelMotion(), which clears it.
        // offsetAnimationStep() reads this flag to pick the right end call.
        decelerating_ = true;
        return;
    }
    motion_ = Motion::Decelerate;
    velocity_ = velocity;
    springX_ = springY_ = false;
    animTask_ = RunLoop::main().after(kFrameInterval, [this] { decelerationStep(); });
}

// Moves one frame and schedules the next while either axis still moves.
void UIScrollView::decelerationStep() {
    const std::weak_ptr<const void> life = lifetime();
    animTask_ = 0;
    const double dt = kFrameInterval;
    // The rate applies per millisecond, so it is raised to the frame's length: 0.998 over a
    // sixtieth of a second keeps about 0.967 of the speed.
    const double keepPerFrame = std::pow(decelerationRate_, dt * 1000);
    // Read afresh each frame, since callbacks may change the content size or insets during the
    // motion.
    const CGPoint mn = minimumContentOffset(), mx = maximumContentOffset();
    CGPoint p = contentOffset();
    bool moving = false;
    // Handles one axis on its own, so y can spring back while x still glides. Paths that return
    // without setting moving have come to rest.
    auto axis = [&](double& pos, double& v, double lo, double hi, bool& spring) {
        const double over = pos < lo ? pos - lo : (pos > hi ? pos - hi : 0);
        if (over == 0 && spring) {
            // Back within the limits after a spring pulled it (or the limits
            // grew to meet it: a load-more footer's room while it loads): the
            // content rests where it is rather than gliding on.
            spring = false;
            v = 0;
            return;
        }
        // Also taken when the next step would cross an end, so a view that does not bounce stops
        // exactly there.
        if (over != 0 || (pos + v * dt < lo || pos + v * dt > hi)) {
            if (!bounces_) {
                pos = std::clamp(pos + v * dt, lo, hi);
                v = 0;
                return;
            }
            // Past an end: a damped spring pulls the content back.
            if (over != 0) spring = true;
            const double o = pos < lo ? pos - lo : (pos > hi ? pos - hi : 0);
            // Speed is updated before position, which keeps the stepped spring stable. At rest 20
            // points past the end the pull is -3600; with a frame of a sixtieth of a second the
            // speed becomes -60 and the content moves back 1 point.
            v += (-kSpringStiffness * o - kSpringDamping * v) * dt;
            pos += v * dt;
            const double o2 = pos < lo ? pos - lo : (pos > hi ? pos - hi : 0);
            // Close to the end and below 32 points per second the content snaps onto it, which
            // spares a long tail of tiny steps. The last test leaves out a step that began and
            // ended within the limits.
            if (std::fabs(o2) < 0.5 && std::fabs(v) < kStopSpeed * 4 && (o != 0 || o2 != 0)) {
                pos = std::clamp(pos, lo, hi);
                v = 0;
                spring = false;
                return;
            }
            moving = true;
            return;
        }
        v *= keepPerFrame;
        if (std::fabs(v) < kStopSpeed) {
            v = 0;
            return;
        }
        pos += v * dt;
        moving = true;
    };
    axis(p.x, velocity_.x, mn.x, mx.x, springX_);
    axis(p.y, velocity_.y, mn.y, mx.y, springY_);
    setContentOffset(p);
    if (life.expired()) return; // a call out destroyed this view
    if (motion_ != Motion::Decelerate) return;  // stopped from a callback
    if (moving) {
        animTask_ = RunLoop::main().after(kFrameInterval, [this] { decelerationStep(); });
        return;
    }
    // State is cleared before the call, so the delegate may start a new motion from it without
    // having it wiped afterwards.
    motion_ = Motion::None;
    decelerating_ = false;
    if (auto* d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

// Cancelling first keeps a single timer in flight and makes the present offset the start.
// notifyEnd asks for scrollViewDidEndScrollingAnimation() when the target is reached.
void UIScrollView::animateOffsetTo(const CGPoint& target, double duration, bool notifyEnd) {
    cancelMotion();
    motion_ = Motion::Animate;
    animFrom_ = contentOffset();
    animTo_ = target;
    animStart_ = RunLoop::main().now();
    animDuration_ = duration;
    animNotifyEnd_ = notifyEnd;
    animTask_ = RunLoop::main().after(kFrameInterval, [this] { offsetAnimationStep(); });
}

void UIScrollView::offsetAnimationStep() {
    const std::weak_ptr<const void> life = lifetime();
    animTask_ = 0;
    // Progress follows the clock, not a frame count, so late frames skip ahead and the duration
    // holds. A duration of zero finishes in one step.
    const double t = animDuration_ > 0 ? std::clamp((RunLoop::main().now() - animStart_) / animDuration_, 0.0, 1.0) : 1;
    const double e = easeInOut(t);
    const Motion motion = motion_;
    // The last step uses the target itself, so rounding leaves no remainder. Going from 0 to 200,
    // a quarter of the time gives 12.5.
    const CGPoint p = t >= 1 ? animTo_
                             : CGPoint{animFrom_.x + (animTo_.x - animFrom_.x) * e, animFrom_.y + (animTo_.y - animFrom_.y) * e};
    setContentOffset(p);
    if (life.expired()) return; // a call out destroyed this view
    if (motion_ != motion || motion_ == Motion::None) return;  // stopped from a callback
    if (t < 1) {
        animTask_ = RunLoop::main().after(kFrameInterval, [this] { offsetAnimationStep(); });
        return;
    }
    motion_ = Motion::None;
    animFrom_ = CGPoint{NAN, NAN};
    // A glide begun by startDeceleration() reports the end of a deceleration; another animation
    // reports its own end if asked to.
    if (decelerating_) {
        decelerating_ = false;
        if (auto* d = delegate()) d->scrollViewDidEndDecelerating(*this);
    } else if (animNotifyEnd_) {
        if (auto* d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
    }
}

// Sends no delegate call and leaves the drag flags and the wheel's release timer alone, so callers
// deal with those themselves.
void UIScrollView::cancelMotion() {
    if (animTask_) RunLoop::main().cancel(animTask_);
    animTask_ = 0;
    motion_ = Motion::None;
    decelerating_ = false;
    animFrom_ = CGPoint{NAN, NAN};
}

// With no motion under way nothing happens, so content held past an end by a wheel pull is not
// moved. The dragging_ test below likewise leaves a held position to the drag.
void UIScrollView::stopScrolling() {
    if (motion_ == Motion::None) return;
    cancelMotion();
    // Stopped past an end (a finger caught a bouncing list): rest at the end.
    const CGPoint p = contentOffset();
    if (!dragging_ && clampOffset(p) != p) setContentOffset(clampOffset(p));
}
