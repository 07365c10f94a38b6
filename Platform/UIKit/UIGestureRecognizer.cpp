/*
 * Follows a touch through the states of tap, long press, pan, screen-edge pan and swipe gestures,
 * and runs the registered actions. The touch callbacks record a start point, movement samples or a
 * timer, then ask setState to start, continue or end the gesture. setState is where a start can be
 * refused, the touch router is told and the actions run; a plain failure goes through without any
 * action. Movement is measured in root coordinates and converted to a view's only when a caller
 * asks. sequenceEnded then clears what the gesture collected and returns it to Possible for the
 * next touch.
 */
#include "Platform/UIKit/UIGestureRecognizer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"

#include <algorithm>
#include <cmath>

UIGestureRecognizer::UIGestureRecognizer(Action action) { addTarget(nullptr, std::move(action)); }
UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(const void* target, Action action) {
    // An empty std::function is dropped here, because setState calls each stored action unchecked
    // and an empty one would throw.
    if (action) targets_.push_back(Target{target, std::move(action)});
}

// Removes every action stored under this target. Passing nullptr therefore removes all actions
// added without a target, including the one given to the constructor.
void UIGestureRecognizer::removeTarget(const void* target) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [target](const Target& t) { return t.target == target; }),
                   targets_.end());
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // A gesture in progress is cancelled before reset, so its actions can still read data that
        // reset clears, such as a pan's samples. One that is still Possible is dropped without
        // running an action.
        if (state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed)
            setState(UIGestureRecognizerState::Cancelled);
        reset();
        state_ = UIGestureRecognizerState::Possible;
    }
}

void UIGestureRecognizer::setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> d) {
    delegate_.set(std::move(d));
}
void UIGestureRecognizer::setDelegate(UIGestureRecognizerDelegate* unowned) {
    delegate_.set(unowned);
}
UIGestureRecognizerDelegate* UIGestureRecognizer::delegate() const {
    return delegate_.get();
}

// Gives the zero point when no touch is attached, which looks like a real position;
// numberOfTouches tells the two apart.
CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    if (UITouch* t = touch()) return t->locationInView(view);
    return CGPointZero;
}

int UIGestureRecognizer::numberOfTouches() const { return touch() ? 1 : 0; }

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    // Holds one recogniser, weakly: a second call replaces the first, and once the other is
    // destroyed the requirement lapses.
    requiredToFail_ = other;
}

bool UIGestureRecognizer::shouldBegin() {
    if (auto other = requiredToFail_.lock()) {
        if (other->state_ != UIGestureRecognizerState::Failed && other->state_ != UIGestureRecognizerState::Possible)
            return false;
    }
    // The view is asked before the delegate, and a refusal by the view means the delegate is not
    // asked at all.
    if (view_ && !view_->gestureRecognizerShouldBegin(*this)) return false;
    if (auto* d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
    return true;
}

bool UIGestureRecognizer::setState(UIGestureRecognizerState s) {
    // Only leaving Possible counts as a start. A continuous gesture is asked about once, at Began,
    // and its later Ended passes freely; a tap or swipe is asked on its direct step to Ended.
    const bool starting = state_ == UIGestureRecognizerState::Possible &&
                          (s == UIGestureRecognizerState::Began || s == UIGestureRecognizerState::Ended);
    if (starting && !shouldBegin()) {
        state_ = UIGestureRecognizerState::Failed;
        return false;
    }
    // The new state is stored before the router and the actions are called, so both see it when
    // they read state().
    state_ = s;
    if (starting) {
        if (UITouch* t = touch()) UITouchRouter::recognizerDidBegin(*t, *this);
    }
    if (s == UIGestureRecognizerState::Began || s == UIGestureRecognizerState::Changed ||
        s == UIGestureRecognizerState::Ended || s == UIGestureRecognizerState::Cancelled) {
        // An action may release the last outside reference to this recogniser or change its
        // targets. The shared pointer keeps it alive through the loop, and the loop runs over a
        // copy so that adding or removing targets cannot invalidate it.
        auto keep = weak_from_this().lock();
        const auto targets = targets_;
        for (const auto& t : targets) t.action(*this);
    }
    return true;
}

// Has effect only from Possible, so calling it on a gesture that has begun or ended changes
// nothing. No action runs.
void UIGestureRecognizer::fail() {
    if (state_ == UIGestureRecognizerState::Possible) state_ = UIGestureRecognizerState::Failed;
}

void UIGestureRecognizer::touchesBegan(UITouch&) {}
void UIGestureRecognizer::touchesMoved(UITouch&) {}
void UIGestureRecognizer::touchesEnded(UITouch&) {}
void UIGestureRecognizer::touchesCancelled(UITouch&) {
    if (state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Cancelled);
    else if (state_ == UIGestureRecognizerState::Possible)
        state_ = UIGestureRecognizerState::Failed;
}
void UIGestureRecognizer::reset() {}

// Sets the state directly, so going back to Possible runs no action. reset comes first, while the
// touch and the final state are still in place for an override to use.
void UIGestureRecognizer::sequenceEnded() {
    reset();
    state_ = UIGestureRecognizerState::Possible;
    touch_.reset();
}

namespace {
double dist(const CGPoint& a, const CGPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
// A vector of root coordinates expressed in view's coordinates.
CGPoint vectorInView(const CGPoint& v, const UIView* view) {
    if (!view) return v;
    // Converting both the origin and the tip and subtracting cancels the view's position, leaving
    // only the change of direction and scale. With an unscaled view at (100, 50), the vector (10,
    // 0) gives (-90, -50) minus (-100, -50), again (10, 0).
    const CGPoint a = view->convertPointFromView(CGPointZero, nullptr);
    const CGPoint b = view->convertPointFromView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
CGPoint vectorToRoot(const CGPoint& v, const UIView* view) {
    if (!view) return v;
    const CGPoint a = view->convertPointToView(CGPointZero, nullptr);
    const CGPoint b = view->convertPointToView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
constexpr double kTapSlop = 10;
} // namespace

// ---- tap -----------------------------------------------------------------------
void UITapGestureRecognizer::touchesBegan(UITouch& t) { start_ = t.locationInView(nullptr); }
void UITapGestureRecognizer::touchesMoved(UITouch& t) {
    if (state() == UIGestureRecognizerState::Possible && dist(t.locationInView(nullptr), start_) > kTapSlop) fail();
}
void UITapGestureRecognizer::touchesEnded(UITouch& t) {
    if (state() != UIGestureRecognizerState::Possible) return;
    // The distance is checked again because the lift itself may be away from the last reported
    // move.
    if (dist(t.locationInView(nullptr), start_) > kTapSlop) {
        fail();
        return;
    }
    // One touch is followed, so asking for more than one fails. The tap count is a minimum: the
    // second tap of a double tap, with count 2, also satisfies a recogniser that needs 1.
    if (numberOfTouchesRequired > 1 || t.tapCount() < numberOfTapsRequired) {
        fail();
        return;
    }
    setState(UIGestureRecognizerState::Ended);
}
// A tap has no Began or Changed state to cancel, so failing from Possible is enough.
void UITapGestureRecognizer::touchesCancelled(UITouch&) { fail(); }

// ---- long press ----------------------------------------------------------------------
UILongPressGestureRecognizer::~UILongPressGestureRecognizer() {
    if (timer_) RunLoop::main().cancel(timer_);
}
void UILongPressGestureRecognizer::touchesBegan(UITouch& t) {
    start_ = t.locationInView(nullptr);
    // The timer holds the recogniser weakly, so a pending press does not keep it alive.
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    timer_ = RunLoop::main().after(minimumPressDuration, [weak] {
        auto self = std::static_pointer_cast<UILongPressGestureRecognizer>(weak.lock());
        if (!self) return;
        // The timer has fired, so its id is cleared first; otherwise a later reset would try to
        // cancel a timer that is already spent.
        self->timer_ = 0;
        if (self->state() == UIGestureRecognizerState::Possible && self->touch()) self->setState(UIGestureRecognizerState::Began);
    });
}
void UILongPressGestureRecognizer::touchesMoved(UITouch& t) {
    if (state() == UIGestureRecognizerState::Possible) {
        if (dist(t.locationInView(nullptr), start_) > allowableMovement) {
            // Cancels the timer as soon as the finger strays. Until Began any drift beyond
            // allowableMovement fails the press; afterwards each move only reports Changed,
            // however far it goes.
            reset();
            fail();
        }
    } else if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed) {
        setState(UIGestureRecognizerState::Changed);
    }
}
void UILongPressGestureRecognizer::touchesEnded(UITouch&) {
    if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Ended);
    else if (state() == UIGestureRecognizerState::Possible) {
        reset();
        fail();
    }
}
void UILongPressGestureRecognizer::touchesCancelled(UITouch& t) {
    reset();
    UIGestureRecognizer::touchesCancelled(t);
}
void UILongPressGestureRecognizer::reset() {
    if (timer_) RunLoop::main().cancel(timer_);
    timer_ = 0;
}

// ---- pan --------------------------------------------------------------------------------
CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const {
    return vectorInView(CGPoint{current_.x - start_.x, current_.y - start_.y}, view);
}

void UIPanGestureRecognizer::setTranslation(const CGPoint& translation, const UIView* view) {
    const CGPoint v = vectorToRoot(translation, view);
    // Shifts the start point so that current minus start equals the requested translation: at x =
    // 130, a translation of 20 puts the start at 110. The samples stay untouched, so the velocity
    // does not jump.
    start_ = CGPoint{current_.x - v.x, current_.y - v.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const {
    if (samples_.size() < 2) return CGPointZero;
    const Sample& last = samples_.back();
    // The oldest sample within 0.1 s of the last (else the previous one).
    std::size_t i = samples_.size() - 2;
    while (i > 0 && last.t - samples_[i - 1].t <= 0.1) --i;
    // With samples at 0, 0.05, 0.10 and 0.18 s, the walk stops at 0.10, since 0.05 is 0.13 s
    // before the last. A move of 8 points over those 0.08 s gives 100 points per second.
    const Sample& first = samples_[i];
    const double dt = last.t - first.t;
    // Samples taken at the same clock time would divide by zero.
    if (dt <= 0) return CGPointZero;
    return vectorInView(CGPoint{(last.p.x - first.p.x) / dt, (last.p.y - first.p.y) / dt}, view);
}

void UIPanGestureRecognizer::touchesBegan(UITouch& t) {
    start_ = current_ = t.locationInView(nullptr);
    samples_.clear();
    samples_.push_back(Sample{RunLoop::main().now(), current_});
    accepted_ = acceptsStart(t);
    if (!accepted_) fail();
}

void UIPanGestureRecognizer::touchesMoved(UITouch& t) {
    // reset clears accepted_, so after the recogniser is disabled in mid-gesture the rest of that
    // touch is ignored, even if it is enabled again.
    if (!accepted_) return;
    current_ = t.locationInView(nullptr);
    samples_.push_back(Sample{RunLoop::main().now(), current_});
    if (samples_.size() > 16) samples_.erase(samples_.begin());
    if (state() == UIGestureRecognizerState::Possible) {
        if (dist(current_, start_) >= kHysteresis) setState(UIGestureRecognizerState::Began);
    } else if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed) {
        setState(UIGestureRecognizerState::Changed);
    }
}

void UIPanGestureRecognizer::touchesEnded(UITouch& t) {
    if (!accepted_) return;
    const CGPoint p = t.locationInView(nullptr);
    // A lift at a new place counts as a last movement, so the Ended action sees the final
    // translation and velocity. A lift in place adds no sample.
    if (p != current_) {
        current_ = p;
        samples_.push_back(Sample{RunLoop::main().now(), current_});
    }
    if (state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Ended);
    else
        fail();
}

void UIPanGestureRecognizer::touchesCancelled(UITouch& t) { UIGestureRecognizer::touchesCancelled(t); }

void UIPanGestureRecognizer::reset() {
    samples_.clear();
    accepted_ = false;
}

// One matching edge is enough, and with no edges set every touch is refused. With root bounds 320
// wide starting at 0, the left edge takes x up to 20 and the right edge x from 300.
bool UIScreenEdgePanGestureRecognizer::acceptsStart(const UITouch& t) const {
    const UIView* root = t.rootView();
    if (!root) return false;
    const CGPoint p = t.locationInView(nullptr);
    const CGRect b = root->bounds();
    if ((edges & UIRectEdgeLeft) && p.x - b.origin.x <= kEdgeWidth) return true;
    if ((edges & UIRectEdgeRight) && CGRectGetMaxX(b) - p.x <= kEdgeWidth) return true;
    if ((edges & UIRectEdgeTop) && p.y - b.origin.y <= kEdgeWidth) return true;
    if ((edges & UIRectEdgeBottom) && CGRectGetMaxY(b) - p.y <= kEdgeWidth) return true;
    return false;
}

// ---- swipe -----------------------------------------------------------------------------
void UISwipeGestureRecognizer::touchesBegan(UITouch& t) { start_ = t.locationInView(nullptr); }
void UISwipeGestureRecognizer::touchesMoved(UITouch& t) {
    if (state() != UIGestureRecognizerState::Possible) return;
    const CGPoint p = t.locationInView(nullptr);
    const double dx = p.x - start_.x, dy = p.y - start_.y;
    unsigned dir = 0;
    // Needs 50 points along one axis and less than half of that across it: (60, 29) is a swipe to
    // the right, (60, 30) is none. Diagonal movement never matches.
    if (std::fabs(dx) >= 50 && std::fabs(dy) < std::fabs(dx) / 2)
        dir = dx > 0 ? UISwipeGestureRecognizerDirectionRight : UISwipeGestureRecognizerDirectionLeft;
    else if (std::fabs(dy) >= 50 && std::fabs(dx) < std::fabs(dy) / 2)
        dir = dy > 0 ? UISwipeGestureRecognizerDirectionDown : UISwipeGestureRecognizerDirectionUp;
    // A swipe in an unwanted direction leaves the state Possible, so the same touch can still
    // match later. A match ends the gesture while the finger is still down.
    if (dir && (dir & direction)) setState(UIGestureRecognizerState::Ended);
}
void UISwipeGestureRecognizer::touchesEnded(UITouch&) {
    if (state() == UIGestureRecognizerState::Possible) fail();
}
