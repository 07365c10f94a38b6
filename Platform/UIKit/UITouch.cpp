/*
 * Turns the positions of one finger into touch sequences. begin picks the view by hit test and
 * gathers the gesture recognisers on the way up from it; move, end and cancel then serve that same
 * view and set, wherever the finger goes. Recognisers hear of each step before the view does, so
 * one that begins can take the touch away through recognizerDidBegin. The flag for ignoring input
 * and the last ended touch, used to count taps, are shared by all sequences.
 */
#include "Platform/UIKit/UITouch.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace {
// Read in begin alone, so a touch already under way runs on to its end when this is switched on.
bool g_ignoring = false;
// The last ended touch, for counting taps (a second tap within 0.35 s and
// 20 points of the first counts as a double tap).
struct LastTap {
    // A weak link: remembering a tap does not keep its view alive.
    UIWeakView<const UIView> view;
    double time = -1;
    CGPoint where{};
    int count = 0;
} g_lastTap;
} // namespace

UIView* UITouch::view() const { return view_.get(); }
UIView* UITouch::rootView() const { return root_.get(); }
UIWindow* UITouch::window() const { return dynamic_cast<UIWindow*>(rootView()); }

CGPoint UITouch::locationInView(const UIView* v) const {
    if (!v) return location_;
    // The stored point is in root coordinates, which is what a null source view means to
    // convertPointFromView.
    return v->convertPointFromView(location_, nullptr);
}

CGPoint UITouch::previousLocationInView(const UIView* v) const {
    if (!v) return previous_;
    return v->convertPointFromView(previous_, nullptr);
}

bool UITouchRouter::ignoringEvents() { return g_ignoring; }
void UITouchRouter::setIgnoringEvents(bool ignoring) { g_ignoring = ignoring; }
void UITouchRouter::resetForTesting() {
    g_ignoring = false;
    g_lastTap = LastTap{};
}

namespace {
void deliver(UITouch& t, UITouchPhase phase, const std::shared_ptr<UITouch>& keep) {
    UIView* v = t.view();
    // Nothing was hit, or the view is gone.
    if (!v) return;
    UIEvent ev;
    UITouchList list{keep};
    switch (phase) {
    case UITouchPhase::Began: v->touchesBegan(list, &ev); break;
    case UITouchPhase::Moved: v->touchesMoved(list, &ev); break;
    case UITouchPhase::Ended: v->touchesEnded(list, &ev); break;
    case UITouchPhase::Cancelled: v->touchesCancelled(list, &ev); break;
    default: break;
    }
}
} // namespace

std::shared_ptr<UITouch> UITouchRouter::begin(UIView* root, const CGPoint& p) {
    auto t = std::make_shared<UITouch>();
    t->phase_ = UITouchPhase::Began;
    t->timestamp_ = RunLoop::main().now();
    t->location_ = t->previous_ = t->start_ = p;
    // The touch comes back without a root or view, and the later calls stop at their first check.
    if (!root || g_ignoring) return t;
    t->root_ = UIWeakView<UIView>(root);
    // The root and the hit view are held until the sequence is over, so a handler may take them
    // out of the tree in the middle of it.
    t->rootKeep_ = root->self();
    UIView* hit = root->hitTest(root->convertPointFromView(p, nullptr), nullptr);
    if (!hit) return t;
    t->view_ = UIWeakView<UIView>(hit);
    t->viewKeep_ = hit->self();

    // The gap runs from the end of the last touch to the start of this one. A tap ended at 10.0 s
    // at (100, 100) and a new one at 10.3 s at (106, 108) are 0.3 s and 10 points apart, so this
    // one counts 2, and a third in time counts 3.
    if (g_lastTap.view.refersTo(hit) && t->timestamp_ - g_lastTap.time <= 0.35 &&
        std::hypot(p.x - g_lastTap.where.x, p.y - g_lastTap.where.y) <= 20)
        t->tapCount_ = g_lastTap.count + 1;

    // Recognisers of the hit view and its ancestors, innermost first. A tap
    // on an enabled control goes to the control, not to an ancestor's tap
    // recogniser.
    auto* control = dynamic_cast<UIControl*>(hit);
    for (UIView* v = hit; v; v = v->superview()) {
        for (const auto& g : v->gestureRecognizers()) {
            if (!g->isEnabled()) continue;
            if (control && control->isEnabled() && v != hit && dynamic_cast<UITapGestureRecognizer*>(g.get())) continue;
            // A recogniser refused here is left out of the whole sequence, not just of its start.
            if (auto* d = g->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*g, *t)) continue;
            t->recognizers_.push_back(g);
        }
    }
    for (const auto& g : t->recognizers_) {
        // recognizerDidBegin finds the touch's shared pointer through this link, so it is set
        // before the recogniser can begin.
        g->touch_ = t;
        g->touchesBegan(*t);
    }
    // When a recogniser has already claimed the touch in the loop above, the view hears nothing of
    // it.
    if (!t->viewCancelled_) {
        t->delivered_ = true;
        deliver(*t, UITouchPhase::Began, t);
    }
    return t;
}

void UITouchRouter::recognizerDidBegin(UITouch& t, UIGestureRecognizer& g) {
    for (const auto& other : t.recognizers_) {
        if (other.get() == &g || other->state() != UIGestureRecognizerState::Possible) continue;
        bool together = false;
        // Either delegate is enough to let both go on; without a yes the other one fails.
        if (auto* d = g.delegate()) together = d->gestureRecognizerShouldRecognizeSimultaneously(g, *other);
        if (!together)
            if (auto* d = other->delegate()) together = d->gestureRecognizerShouldRecognizeSimultaneously(*other, g);
        if (!together) other->fail();
    }
    if (g.cancelsTouchesInView() && !t.viewCancelled_) {
        // Set before the delivery, so later moves and the end are kept from the view. The cancel
        // goes out only if the view had received the start.
        t.viewCancelled_ = true;
        if (t.delivered_) {
            // Find the shared pointer of this touch among the recognisers' links.
            std::shared_ptr<UITouch> keep = g.touch_.lock();
            if (keep) deliver(t, UITouchPhase::Cancelled, keep);
        }
    }
}

void UITouchRouter::move(const std::shared_ptr<UITouch>& t, const CGPoint& p) {
    if (!t || !t->root_ || !t->view_) return;
    if (t->phase_ == UITouchPhase::Ended || t->phase_ == UITouchPhase::Cancelled) return;
    t->previous_ = t->location_;
    t->location_ = p;
    t->timestamp_ = RunLoop::main().now();
    t->phase_ = UITouchPhase::Moved;
    // A copy, because a handler may end or cancel this very touch, which clears the list.
    const auto recognizers = t->recognizers_;
    for (const auto& g : recognizers)
        if (g->state() != UIGestureRecognizerState::Failed && g->isEnabled()) g->touchesMoved(*t);
    if (!t->viewCancelled_) deliver(*t, UITouchPhase::Moved, t);
}

void UITouchRouter::end(const std::shared_ptr<UITouch>& t, const CGPoint& p) {
    if (!t || !t->root_ || !t->view_) return;
    if (t->phase_ == UITouchPhase::Ended || t->phase_ == UITouchPhase::Cancelled) return;
    t->previous_ = t->location_;
    t->location_ = p;
    t->timestamp_ = RunLoop::main().now();
    t->phase_ = UITouchPhase::Ended;
    const auto recognizers = t->recognizers_;
    for (const auto& g : recognizers)
        if (g->state() != UIGestureRecognizerState::Failed && g->isEnabled()) g->touchesEnded(*t);
    if (!t->viewCancelled_) deliver(*t, UITouchPhase::Ended, t);
    // Kept also for a touch whose view was cancelled by a recogniser; cancel() leaves the last tap
    // as it was.
    g_lastTap = LastTap{UIWeakView<const UIView>(t->view_.get()), t->timestamp_, p, t->tapCount_};
    // Runs after the view's delivery, for failed recognisers too. After that the strong links go,
    // since the caller may hold the touch longer.
    for (const auto& g : recognizers) g->sequenceEnded();
    t->recognizers_.clear();
    t->viewKeep_.reset();
    t->rootKeep_.reset();
}

void UITouchRouter::cancel(const std::shared_ptr<UITouch>& t) {
    if (!t || !t->root_ || !t->view_) return;
    if (t->phase_ == UITouchPhase::Ended || t->phase_ == UITouchPhase::Cancelled) return;
    t->phase_ = UITouchPhase::Cancelled;
    const auto recognizers = t->recognizers_;
    for (const auto& g : recognizers)
        if (g->state() != UIGestureRecognizerState::Failed) g->touchesCancelled(*t);
    if (!t->viewCancelled_) {
        // The flag keeps a view that a recogniser has already cancelled from hearing it twice.
        t->viewCancelled_ = true;
        deliver(*t, UITouchPhase::Cancelled, t);
    }
    for (const auto& g : recognizers) g->sequenceEnded();
    t->recognizers_.clear();
    t->viewKeep_.reset();
    t->rootKeep_.reset();
}
