#pragma once
// Scroll views: a window onto content larger than the view.
//
// The content offset is the bounds origin: setting it moves every subview
// the other way. The content size and the content inset decide how far the
// offset may go: from (-inset.left, -inset.top) to
// (contentWidth + inset.right - width, contentHeight + inset.bottom - height),
// never below the first.
//
// Touches. The scroll view owns a pan recogniser (panGestureRecognizer()):
// a finger that moves more than the pan's hysteresis drags the content
// (cancelling the touch of a row or button it started on). Beyond the ends
// the content follows at half speed when bounces is on (and the content is
// taller than the view or alwaysBounceVertical is on); when the finger lifts
// the content decelerates on the run loop's clock, or springs back to the
// nearest end, or snaps to a page when pagingEnabled. A scroll view whose
// content does not scroll sideways leaves mainly horizontal drags to
// recognisers of its ancestors (a navigation controller's edge swipe).
//
// The mouse wheel (and a touchpad's two-finger scroll) of the drawing
// backend goes to scrollByWheel(), which moves the content by the given
// points within its limits, without bouncing and without counting as a drag.
// Past the end of the content, where wheelReachBelowContent lets it go (a
// list's load-more footer lies there), the wheel pulls as a finger would:
// the scroll view drags while the wheel turns there, and lets go once the
// wheel has rested for kWheelPullRelease (a mouse wheel tells no end of its
// turning: X sends a notch and nothing after it), ending the drag and
// springing back as a lifted finger does.
//
// Observation. Every change of the offset calls the delegate's
// scrollViewDidScroll and the key-value observers of "contentOffset"; changes
// of the content size and inset call the observers of "contentSize" and
// "contentInset". Observers may remove themselves (or others) while called.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIView.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIScrollView;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) {}
    virtual void scrollViewWillBeginDragging(UIScrollView&) {}
    // velocity in points per second (positive: the offset grows); the
    // delegate may change where deceleration ends.
    virtual void scrollViewWillEndDragging(UIScrollView&, CGPoint /*velocity*/, CGPoint* /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(UIScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
};

// Deceleration rates: the part of the velocity kept per millisecond.
inline constexpr double UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr double UIScrollViewDecelerationRateFast = 0.99;

class UIScrollView : public UIView {
public:
    explicit UIScrollView(const CGRect& frame = CGRectZero);
    ~UIScrollView() override;

    // ---- content ----
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(const CGPoint& offset);
    // Animated: the offset travels over 0.3 s on the run loop's clock, with a
    // scrollViewDidScroll per frame and scrollViewDidEndScrollingAnimation at
    // the end.
    void setContentOffset(const CGPoint& offset, bool animated);
    CGSize contentSize() const { return contentSize_; }
    virtual void setContentSize(const CGSize& size);
    UIEdgeInsets contentInset() const { return contentInset_; }
    virtual void setContentInset(const UIEdgeInsets& inset);
    // The part of the top inset that an enclosing navigation controller
    // added for its bar (kept so that it can take it away again).
    double topInsetForBars() const { return topInsetForBars_; }
    void setTopInsetForBars(double top) { topInsetForBars_ = top; }
    UIEdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const UIEdgeInsets& i) { indicatorInsets_ = i; }
    // The smallest and largest offsets the content rests at.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;
    // Scrolls (the least distance) so that the rectangle of the content is in
    // sight.
    void scrollRectToVisible(const CGRect& rect, bool animated);

    // ---- behaviour ----
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool v);
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool v) { paging_ = v; }
    bool bounces() const { return bounces_; }
    void setBounces(bool v) { bounces_ = v; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool v) { alwaysBounceVertical_ = v; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool v) { alwaysBounceHorizontal_ = v; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool v);
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool v);
    // Kept for screens that set it; there is no status bar to tap here.
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool v) { scrollsToTop_ = v; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool v) { directionalLock_ = v; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r) { decelerationRate_ = r; }
    // Kept for screens that set it: touches reach the content at once here
    // (a drag still cancels them once it is recognised).
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool v) { delaysContentTouches_ = v; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool v);

    // ---- state ----
    // A finger is on the content (tracking) / moving it (dragging).
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    // Sets the dragging flag directly (tests that play a pull without a
    // finger; the backend never calls it).
    void setDragging(bool dragging) { dragging_ = dragging; }
    bool isDecelerating() const { return decelerating_; }
    // Whether the offset is being moved by an animation of this scroll view
    // (setContentOffset animated, paging snap, spring back).
    bool isScrollAnimating() const { return animTask_ != 0; }
    // Stops deceleration or an offset animation where it is now.
    void stopScrolling();

    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    // ---- the drawing backend's mouse wheel ----
    // Moves the content by (dx, dy) points (positive dy: towards the end of
    // the content, as a wheel turned towards the user), within the offset
    // limits. Returns whether the offset changed (else the backend may pass
    // the wheel on to an enclosing scroll view). Moved past the end of the
    // content it is a pull (above); a finger's drag takes no wheel.
    bool scrollByWheel(double dx, double dy);
    // How far past the end of its content (below it) the wheel may move the
    // content, beyond the offset limits: what lies there (a list's load-more
    // footer, placed under the content) comes into view, pulled as far as a
    // finger pulls it to load, and can be clicked. A drag is not changed by
    // it. 0 by default.
    double wheelReachBelowContent() const { return wheelReachBelowContent_; }
    void setWheelReachBelowContent(double points) { wheelReachBelowContent_ = std::max(0.0, points); }

    // ---- delegate ----
    // Held weakly; the plain-pointer form is for a delegate that owns the
    // scroll view (and so outlives it).
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> d);
    void setDelegate(UIScrollViewDelegate* unowned);
    UIScrollViewDelegate* delegate() const;

    // ---- observation ----
    // Key-value observation (UIView's addObserver) of "contentOffset",
    // "contentSize" and "contentInset", or of all three with one block.
    // removeObserver(owner) drops every block of an owner.
    using UIView::addObserver;
    using UIView::removeObserver;
    using Observer = std::function<void(const std::string& key)>;
    void addObserver(const void* owner, Observer block);

    // The vertical scroll indicator as it should be drawn now, in the scroll
    // view's bounds coordinates (a 2.5-point bar at the right edge), or the
    // empty rectangle when none shows: it shows while the content moves and
    // for 0.5 s after, when the content is taller than the view. The backend
    // draws it above the scroll view's children.
    CGRect verticalIndicatorRect() const;

    bool gestureRecognizerShouldBegin(UIGestureRecognizer& g) override;
    std::string className() const override { return "UIScrollView"; }

    // Frame length of the scroll view's own motion (deceleration, offset
    // animations).
    static constexpr double kFrameInterval = 1.0 / 60.0;
    static constexpr double kOffsetAnimationDuration = 0.3;
    // How long the wheel rests before its pull past the end is let go.
    static constexpr double kWheelPullRelease = 0.2;

protected:
    // Called after every change of the offset, before the delegate and the
    // observers hear of it (tables place their rows here).
    virtual void contentOffsetDidChange() {}
    void notifyObservers(const std::string& key);
    // Whether the content can move along an axis (content larger than the
    // view, or always-bounce on).
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;

private:
    void handlePan(UIPanGestureRecognizer& pan);
    void endDragging(CGPoint velocity);
    void releaseWheelPull();
    void startDeceleration(CGPoint velocity, CGPoint target);
    void decelerationStep();
    void animateOffsetTo(const CGPoint& target, double duration, bool notifyEnd);
    void offsetAnimationStep();
    void cancelMotion();
    CGPoint clampOffset(const CGPoint& p) const;
    CGPoint rubberBand(const CGPoint& p) const;

    CGSize contentSize_{};
    UIEdgeInsets contentInset_{};
    double topInsetForBars_ = 0;
    UIEdgeInsets indicatorInsets_{};
    bool scrollEnabled_ = true;
    bool paging_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    double wheelReachBelowContent_ = 0;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    bool directionalLock_ = false;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    double decelerationRate_ = UIScrollViewDecelerationRateNormal;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    CGPoint dragStartOffset_{};
    bool wheelPull_ = false;             // the drag is the wheel's, past the end
    std::uint64_t wheelReleaseTask_ = 0;  // lets the wheel's pull go

    // Motion (deceleration, spring back, offset animation) on the run loop.
    std::uint64_t animTask_ = 0;
    enum class Motion { None, Decelerate, Animate } motion_ = Motion::None;
    CGPoint velocity_{};            // points per second while decelerating
    bool springX_ = false, springY_ = false;  // an axis's velocity is a spring's, back to an end
    CGPoint animFrom_{}, animTo_{};  // offset animation
    double animStart_ = 0, animDuration_ = 0;
    bool animNotifyEnd_ = false;
    double lastScrollTime_ = -1e9;  // for the indicators
    std::uint64_t indicatorTask_ = 0;  // redraws once the indicator's time is up

    std::shared_ptr<UIPanGestureRecognizer> pan_;
    WeakDelegate<UIScrollViewDelegate> delegate_;
    bool hasWeakDelegate_ = false;
};
