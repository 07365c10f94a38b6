/*
 * Keeps the tree of views with its geometry, layout, animation, hit testing and change tracking.
 * Geometry, alpha and colour setters store the final (model) value at once; inside an animation
 * block they also record a pair of start and end values, from which the presentation getters work
 * out what shows at the moment. Visible changes raise a global generation and call the display
 * handler. Layout is put off: setNeedsLayout queues the view, and one run loop task lays out the
 * queued trees from their roots. The animation stack, the running groups and the set of live views
 * are shared by the whole process.
 */
#include "Platform/UIKit/UIView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_set>

// ============================================================================
// Process-wide state: live views, layout pass, display generation.
// ============================================================================
namespace {
// Kept for the whole process (views may die during static destruction).
std::unordered_set<const UIView*>& alive() {
    static auto* s = new std::unordered_set<const UIView*>();
    return *s;
}
// Views waiting for the next pass, held weakly since one may die before it.
std::vector<UIWeakView<const UIView>>& pendingLayout() {
    static auto* v = new std::vector<UIWeakView<const UIView>>();
    return *v;
}
RunLoop::TaskId g_layoutTask = 0;
std::uint64_t g_generation = 1;
std::function<void()>& changeHandler() {
    static std::function<void()> h;
    return h;
}
bool g_animationsEnabled = true;

void bumpGeneration() {
    ++g_generation;
    // Called at once for each mark, so a single setFrame may call it several times.
    if (changeHandler()) changeHandler()();
}

void scheduleLayoutPass() {
    // The id alone is not trusted: if the run loop no longer has the task, a new one is scheduled.
    if (g_layoutTask && RunLoop::main().isScheduled(g_layoutTask)) return;
    g_layoutTask = RunLoop::main().after(0, [] {
        // Cleared before the pass, so a view marked during it can schedule the next one.
        g_layoutTask = 0;
        UIView::runLayoutPass();
    });
}
} // namespace

std::uint64_t UIView::displayGeneration() { return g_generation; }
void UIView::setDisplayChangeHandler(std::function<void()> handler) { changeHandler() = std::move(handler); }

// ============================================================================
// View animation engine
// ============================================================================
struct UIViewAnimationGroup {
    double start = 0;  // when the block ran
    double delay = 0;
    double duration = 0;
    unsigned options = 0;
    bool spring = false;
    double damping = 1, velocity = 0;
    UIView::Completion completion;
    // Set as soon as one of the group's properties is animated anew or cancelled; the completion
    // then reports false even if the rest runs to its end.
    bool interrupted = false;
    // Guards the completion, which must not run twice when the end task and an interruption both
    // reach the group.
    bool done = false;
    int live = 0;  // property animations still running
    RunLoop::TaskId endTask = 0;
    // Lets finishGroup find the property animations, which live in the views themselves.
    std::vector<UIWeakView<const UIView>> views;
};

// Runs animation blocks. While a block runs, its context is on top of the stack and the setters
// ask current() which group to join. Afterwards the group sits in running() until its end task or
// an interruption finishes it.
class UIViewAnimationEngine {
public:
    struct Context {
        std::shared_ptr<UIViewAnimationGroup> group;
        bool disabled = false;  // performWithoutAnimation
    };
    static std::vector<Context>& stack() {
        static auto* s = new std::vector<Context>();
        return *s;
    }
    // Owns the groups between the block and their end, those still waiting out their delay
    // included.
    static std::vector<std::shared_ptr<UIViewAnimationGroup>>& running() {
        static auto* r = new std::vector<std::shared_ptr<UIViewAnimationGroup>>();
        return *r;
    }
    // Only the innermost context counts. Null means that a value is set without animation.
    static std::shared_ptr<UIViewAnimationGroup> current() {
        if (!g_animationsEnabled || stack().empty()) return nullptr;
        const Context& c = stack().back();
        if (c.disabled) return nullptr;
        return c.group;
    }

    static double progress(const UIViewAnimationGroup& g, double now) {
        if (g.duration <= 0) return 1;
        // Time as a share of the duration: start 10, delay 1 and duration 2 give 0.5 at 12. Below
        // zero the delay still runs and the start value shows.
        double t = (now - g.start - g.delay) / g.duration;
        if (t <= 0) return 0;
        const bool repeat = (g.options & UIViewAnimationOptionRepeat) != 0;
        const bool reverse = (g.options & UIViewAnimationOptionAutoreverse) != 0;
        if (repeat) {
            // Cycles for ever (there and back with autoreverse).
            const double cycle = std::floor(t);
            // With autoreverse the odd cycles run backwards: 1.25 is cycle 1 at 0.25, which
            // becomes 0.75.
            t -= cycle;
            if (reverse && static_cast<long long>(cycle) % 2 == 1) t = 1 - t;
        } else if (reverse) {
            // There and back once; the model (end) value shows afterwards.
            if (t >= 2) return 1;
            // On the way back 1.25 becomes 0.75.
            if (t > 1) t = 2 - t;
        } else if (t >= 1) {
            return 1;
        }
        // A spring takes the folded time as it is and ignores the curve bits.
        if (g.spring) return springProgress(t, g.damping, g.velocity, g.duration);
        // The curve number sits in the four bits from bit 16: 1 eases in, 2 eases out, 3 is
        // linear, and the rest ease at both ends.
        switch ((g.options >> 16) & 0xF) {
        case 1: return CAMediaTimingFunction(0.42, 0, 1, 1).solve(t);
        case 2: return CAMediaTimingFunction(0, 0, 0.58, 1).solve(t);
        case 3: return t;
        default: return CAMediaTimingFunction(0.42, 0, 0.58, 1).solve(t);
        }
    }

    // A damped spring from 0 to 1 that settles (to 0.1 %) at the end of the
    // duration; its overshoot follows the damping ratio.
    static double springProgress(double t, double damping, double velocity, double duration) {
        // Displacement x from the end: x(0) = 1, x'(0) = -velocity (in whole
        // distances per duration); it decays to 0.1 % by t = 1.
        const double zeta = std::clamp(damping, 0.01, 1.0);
        // The decay rate zeta * w0 is ln 1000, about 6.9, whatever the damping, so the envelope
        // exp(-6.9 t) is down to 0.001 at t = 1. A damping of 0.5 gives w0 of about 13.8: more
        // swing within the same settling time.
        const double w0 = std::log(1000.0) / zeta;
        // Time here runs from 0 to 1, so a speed per second is multiplied by the duration. It is
        // negative because x is the distance still to go.
        const double dx0 = -velocity * duration;
        double x;
        // Near full damping wd goes to zero and the other formula would divide by it; this one is
        // its limit, without overshoot.
        if (zeta >= 0.999) {
            x = std::exp(-w0 * t) * (1 + (w0 + dx0) * t);
        } else {
            const double wd = w0 * std::sqrt(1 - zeta * zeta);
            x = std::exp(-zeta * w0 * t) * (std::cos(wd * t) + (zeta * w0 + dx0) / wd * std::sin(wd * t));
        }
        return 1 - x;
    }

    static void finishGroup(const std::shared_ptr<UIViewAnimationGroup>& g, bool finished) {
        if (g->done) return;
        // Marked first, so that nothing called further down can finish the group a second time.
        g->done = true;
        if (g->endTask) RunLoop::main().cancel(g->endTask);
        // Remove the property animations that still belong to the group.
        for (const auto& weakView : g->views) {
            const UIView* cv = weakView.get();
            if (!cv) continue;
            auto* v = const_cast<UIView*>(cv);
            auto& a = v->anims_;
            const auto before = a.size();
            // A property that a later block has taken over belongs to another group and stays.
            a.erase(std::remove_if(a.begin(), a.end(), [&](const UIView::PropAnim& p) { return p.group == g; }), a.end());
            if (a.size() != before) v->markDisplayChanged();
        }
        auto& r = running();
        r.erase(std::remove(r.begin(), r.end(), g), r.end());
        if (g->completion) {
            // Moved out before the call, so the group no longer holds the callback, or what it
            // captured, while it runs.
            auto c = std::move(g->completion);
            g->completion = nullptr;
            c(finished && !g->interrupted);
        }
    }

    static void run(double duration, double delay, unsigned options, bool spring, double damping, double velocity,
                    const UIView::Block& animations, UIView::Completion completion) {
        auto g = std::make_shared<UIViewAnimationGroup>();
        g->start = RunLoop::main().now();
        g->delay = std::max(0.0, delay);
        g->duration = std::max(0.0, duration);
        g->options = options;
        g->spring = spring;
        g->damping = damping;
        g->velocity = velocity;
        g->completion = std::move(completion);
        const bool animate = g_animationsEnabled && (g->duration > 0 || g->delay > 0);
        // Without animation a disabled context is still pushed, so a block of no duration inside
        // an animated one sets its values at once and does not join the outer group.
        if (animate) stack().push_back(Context{g, false});
        else stack().push_back(Context{nullptr, true});
        if (animations) animations();
        stack().pop_back();
        if (!animate) {
            // Nothing to interpolate: the completion runs on the next turn.
            auto c = std::move(g->completion);
            if (c) RunLoop::main().after(0, [c] { c(true); });
            return;
        }
        running().push_back(g);
        // A repeating animation runs until it is interrupted or removed.
        if (options & UIViewAnimationOptionRepeat) return;
        // There and back takes twice the time: 0.3 s after a delay of 0.1 s ends 0.7 s from now.
        const double length = g->duration * ((options & UIViewAnimationOptionAutoreverse) ? 2 : 1);
        // The task holds the group weakly; running() is what keeps it alive until then.
        std::weak_ptr<UIViewAnimationGroup> weak = g;
        // This also serves a block that animated no property: its completion still comes after the
        // full time.
        g->endTask = RunLoop::main().after(g->delay + length, [weak] {
            if (auto s = weak.lock()) finishGroup(s, true);
        });
    }
};

bool UIView::isAnyAnimationRunning() {
    // Groups in their delay count as well.
    if (!UIViewAnimationEngine::running().empty()) return true;
    for (const UIView* v : alive())
        if (v->layer_->hasAnimations()) return true;
    return false;
}

void UIView::animateWithDuration(double duration, Block animations, Completion completion) {
    // Options 0 mean easing at both ends. Damping and velocity are not read without a spring.
    UIViewAnimationEngine::run(duration, 0, 0, false, 1, 0, animations, std::move(completion));
}
void UIView::animateWithDuration(double duration, double delay, unsigned options, Block animations,
                                 Completion completion) {
    UIViewAnimationEngine::run(duration, delay, options, false, 1, 0, animations, std::move(completion));
}
void UIView::animateWithDuration(double duration, double delay, double damping, double velocity, unsigned options,
                                 Block animations, Completion completion) {
    UIViewAnimationEngine::run(duration, delay, options, true, damping, velocity, animations, std::move(completion));
}

void UIView::transitionWithView(const Ptr& view, double duration, unsigned options, Block animations,
                                Completion completion) {
    if (view && duration > 0 && g_animationsEnabled) {
        auto t = CATransition::animation();
        t->type = kCATransitionFade;
        t->duration = duration;
        view->layer()->addAnimation(t, "kUIViewTransition");
    }
    // The content changes at once, under the picture that fades out; the
    // completion comes at the end of the transition.
    UIViewAnimationEngine::run(duration, 0, options & ~(0xFu << 20), false, 1, 0,
                               [&animations] { performWithoutAnimation(animations); }, std::move(completion));
}

void UIView::performWithoutAnimation(const Block& block) {
    // Hides any animated block around it. Values set inside also stop a running animation of the
    // same property, as animateProp cancels before it looks for a group.
    UIViewAnimationEngine::stack().push_back(UIViewAnimationEngine::Context{nullptr, true});
    if (block) block();
    UIViewAnimationEngine::stack().pop_back();
}
// Switched off, blocks still run and their completions come on the next turn; animations already
// running go on.
void UIView::setAnimationsEnabled(bool enabled) { g_animationsEnabled = enabled; }
bool UIView::areAnimationsEnabled() { return g_animationsEnabled; }

void UIView::resetForTesting() {
    g_layoutTask = 0;
    pendingLayout().clear();
    UIViewAnimationEngine::stack().clear();
    auto groups = UIViewAnimationEngine::running();
    UIViewAnimationEngine::running().clear();
    for (auto& g : groups) {
        // Completions are dropped, not called, and an end task still in the run loop finds its
        // group done.
        g->done = true;
        g->completion = nullptr;
    }
    for (const UIView* cv : alive()) const_cast<UIView*>(cv)->anims_.clear();
    g_animationsEnabled = true;
}

namespace {
// Transforms are blended part by part, because blending the matrices goes wrong in a turn: halfway
// between 0 and 180 degrees the entries average to zero and the view would vanish.
struct Decomposed {
    double tx, ty, sx, sy, r;
};
Decomposed decompose(const CGAffineTransform& t) {
    Decomposed d{t.tx, t.ty, std::hypot(t.a, t.b), 0, 0};
    if (d.sx > 1e-12) {
        d.r = std::atan2(t.b, t.a);
        // The determinant over sx carries the sign of a mirroring: the vertical flip (1, 0, 0, -1)
        // gives sx 1, angle 0 and sy -1, and compose turns that back into the same matrix.
        d.sy = (t.a * t.d - t.b * t.c) / d.sx;
    } else {
        // The first axis has shrunk to nothing and has no direction, so the angle is taken as 0
        // and the second axis is measured by itself.
        d.r = 0;
        d.sy = std::hypot(t.c, t.d);
    }
    return d;
}
CGAffineTransform compose(const Decomposed& d) {
    const double c = std::cos(d.r), s = std::sin(d.r);
    return {d.sx * c, d.sx * s, -d.sy * s, d.sy * c, d.tx, d.ty};
}
} // namespace

// The setters pass the value now showing as `from`, worked out before the old animation is
// cancelled. A fade from 0 to 1 that is turned back at 0.5 therefore goes on from 0.5 without a
// jump.
void UIView::animateProp(Prop prop, Value from, Value to) {
    auto group = UIViewAnimationEngine::current();
    // Whatever animated this property before is interrupted.
    cancelPropAnim(prop);
    // Outside a block the old animation has been stopped all the same, and the model value shows
    // at once.
    if (!group) return;
    if (std::none_of(group->views.begin(), group->views.end(), [this](const auto& v) { return v.refersTo(this); }))
        group->views.emplace_back(this);
    ++group->live;
    anims_.push_back(PropAnim{prop, std::move(from), std::move(to), group});
}

void UIView::cancelPropAnim(Prop prop) {
    for (auto it = anims_.begin(); it != anims_.end(); ++it) {
        if (it->prop != prop) continue;
        // Taken before the erase, which destroys the entry and may let go of its hold on the
        // group.
        auto g = it->group;
        anims_.erase(it);
        g->interrupted = true;
        if (--g->live <= 0 && !g->done) {
            // Nothing of the group runs any more: it completes now (on the
            // next turn of the loop), unfinished.
            g->done = true;
            if (g->endTask) RunLoop::main().cancel(g->endTask);
            auto& r = UIViewAnimationEngine::running();
            r.erase(std::remove(r.begin(), r.end(), g), r.end());
            if (g->completion) {
                auto c = std::move(g->completion);
                g->completion = nullptr;
                // Put off to the next turn because this may be running inside a setter or the
                // destructor, where a callback would meet a half-changed view.
                RunLoop::main().after(0, [c] { c(false); });
            }
        }
        // A property has at most one entry, since animateProp cancels the old one before adding
        // another.
        return;
    }
}

void UIView::removeAllViewAnimations() {
    while (!anims_.empty()) cancelPropAnim(anims_.front().prop);
    // With the entries gone, the presentation getters fall back to the model values.
    markDisplayChanged();
}

UIView::Value UIView::presentationValue(Prop prop, const Value& model) const {
    // Reads the clock at each call and stores nothing, so asking twice at different times gives
    // different values. Without an entry for the property the model value comes back.
    for (const auto& a : anims_) {
        if (a.prop != prop) continue;
        const double p = UIViewAnimationEngine::progress(*a.group, RunLoop::main().now());
        switch (prop) {
        case Prop::Center: {
            const auto f = std::get<CGPoint>(a.from), t = std::get<CGPoint>(a.to);
            return CGPoint{f.x + (t.x - f.x) * p, f.y + (t.y - f.y) * p};
        }
        case Prop::Bounds: {
            const auto f = std::get<CGRect>(a.from), t = std::get<CGRect>(a.to);
            return CGRectMake(f.origin.x + (t.origin.x - f.origin.x) * p, f.origin.y + (t.origin.y - f.origin.y) * p,
                              f.size.width + (t.size.width - f.size.width) * p,
                              f.size.height + (t.size.height - f.size.height) * p);
        }
        case Prop::Transform: {
            const Decomposed f = decompose(std::get<CGAffineTransform>(a.from));
            const Decomposed t = decompose(std::get<CGAffineTransform>(a.to));
            // The turn takes the short way round: from 170 to -170 degrees the difference of -340
            // becomes +20.
            double dr = t.r - f.r;
            while (dr > std::numbers::pi) dr -= 2 * std::numbers::pi;
            while (dr < -std::numbers::pi) dr += 2 * std::numbers::pi;
            return compose({f.tx + (t.tx - f.tx) * p, f.ty + (t.ty - f.ty) * p, f.sx + (t.sx - f.sx) * p,
                            f.sy + (t.sy - f.sy) * p, f.r + dr * p});
        }
        case Prop::Alpha: {
            const double f = std::get<double>(a.from), t = std::get<double>(a.to);
            return f + (t - f) * p;
        }
        case Prop::Background:
            return UIColorInterpolate(std::get<UIColorPtr>(a.from), std::get<UIColorPtr>(a.to), p);
        }
    }
    return model;
}

CGPoint UIView::presentationCenter() const {
    CGPoint c = std::get<CGPoint>(presentationValue(Prop::Center, center_));
    const CALayerAnimatedState s = layer_->animatedState();
    // A position animated on the layer replaces the view's own, animated or not.
    if (s.position) c = *s.position;
    return c;
}
CGRect UIView::presentationBounds() const { return std::get<CGRect>(presentationValue(Prop::Bounds, bounds_)); }
CGAffineTransform UIView::presentationTransform() const {
    CGAffineTransform t = std::get<CGAffineTransform>(presentationValue(Prop::Transform, transform_));
    const CALayerAnimatedState s = layer_->animatedState();
    if (s.any) {
        // The layer's parts go in front of the view's transform: a point is scaled, turned and
        // moved by them first, and then goes through the view's own transform.
        t = CGAffineTransformTranslate(t, s.translateX, s.translateY);
        t = CGAffineTransformRotate(t, s.rotation);
        t = CGAffineTransformScale(t, s.scaleX, s.scaleY);
    }
    return t;
}
double UIView::presentationAlpha() const {
    const CALayerAnimatedState s = layer_->animatedState();
    // The layer's opacity wins over the view's alpha; the two are not multiplied.
    if (s.opacity) return *s.opacity;
    return std::get<double>(presentationValue(Prop::Alpha, alpha_));
}
UIColorPtr UIView::presentationBackgroundColor() const {
    return std::get<UIColorPtr>(presentationValue(Prop::Background, background_));
}
CGRect UIView::presentationFrame() const {
    const CGRect b = presentationBounds();
    const CGPoint c = presentationCenter();
    // Centred on zero so that the transform turns and scales about the middle; the centre is added
    // last.
    const CGRect local = CGRectMake(-b.size.width / 2, -b.size.height / 2, b.size.width, b.size.height);
    const CGRect r = CGRectApplyAffineTransform(local, presentationTransform());
    return CGRectOffset(r, c.x, c.y);
}

// ============================================================================
// Construction
// ============================================================================
UIView::UIView() : UIView(CGRectZero) {}

UIView::UIView(const CGRect& frame) : layer_(std::make_shared<CALayer>()) {
    layer_->view_ = this;
    alive().insert(this);
    // A frame is not stored but split: (10, 20, 100, 40) becomes the centre (60, 40) and bounds of
    // 100 by 40. Writing the fields directly runs no setters, observers or layout.
    center_ = CGPoint{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    bounds_ = CGRect{{0, 0}, frame.size};
}

UIView::~UIView() {
    // Subviews, recognisers and the layer may be held elsewhere and outlive this view, so their
    // plain pointers back to it are cleared.
    for (auto& s : subviews_) s->superview_ = nullptr;
    for (auto& g : gestures_) g->view_ = nullptr;
    layer_->view_ = nullptr;
    // Interrupted animations of this view complete unfinished.
    while (!anims_.empty()) cancelPropAnim(anims_.front().prop);
    alive().erase(this);
    if (controller_) controller_->viewWillBeDestroyed(this);
}

// ============================================================================
// Geometry
// ============================================================================
CGRect UIView::frame() const {
    // The bounds origin plays no part here: scrolling the content does not move the frame. With a
    // transform the result is the box around the turned view: 100 by 40 about (60, 40), turned by
    // 90 degrees, gives (40, -10, 40, 100).
    const CGRect local = CGRectMake(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width,
                                    bounds_.size.height);
    if (CGAffineTransformIsIdentity(transform_))
        return CGRectMake(center_.x + local.origin.x, center_.y + local.origin.y, bounds_.size.width,
                          bounds_.size.height);
    const CGRect r = CGRectApplyAffineTransform(local, transform_);
    return CGRectOffset(r, center_.x, center_.y);
}

void UIView::setFrame(const CGRect& f) {
    // A negative size is turned round first: (10, 10, -20, 5) becomes (-10, 10, 20, 5).
    const CGRect s = CGRectStandardize(f);
    if (!CGAffineTransformIsIdentity(transform_)) {
        // Under a transform the frame is only the bounding box of the
        // transformed bounds, so it says nothing sure about their size: the
        // centre moves to the frame's centre and the bounds stay as they are
        // (a view popping in under a scale keeps the size it ends at).
        setCenter(CGPoint{CGRectGetMidX(s), CGRectGetMidY(s)});
        didChangeValueForKey("frame");
        return;
    }
    setCenter(CGPoint{CGRectGetMidX(s), CGRectGetMidY(s)});
    // The origin is kept, so a scrolled view stays scrolled when it is resized. Going through both
    // setters lets a block animate the move and the size.
    setBounds(CGRect{bounds_.origin, s.size});
    didChangeValueForKey("frame");
}

void UIView::setBounds(const CGRect& b) {
    // While animations run, even an equal value goes on, because it may have to stop or redirect
    // one of them.
    if (b == bounds_ && anims_.empty()) return;
    const CGRect old = bounds_;
    animateProp(Prop::Bounds, presentationValue(Prop::Bounds, bounds_), b);
    bounds_ = b;
    // A changed origin alone moves the content and needs no layout. resizeSubviews compares the
    // old size with bounds_, so the new bounds must be stored before it.
    if (old.size != b.size) {
        resizeSubviews(old.size);
        setNeedsLayout();
    }
    markDisplayChanged();
    // The superview shows this view, so its content has changed too.
    if (superview_) superview_->markDisplayChanged();
    didChangeValueForKey("bounds");
}

void UIView::setCenter(const CGPoint& c) {
    if (c == center_ && anims_.empty()) return;
    animateProp(Prop::Center, presentationValue(Prop::Center, center_), c);
    center_ = c;
    markDisplayChanged();
    if (superview_) superview_->markDisplayChanged();
    didChangeValueForKey("center");
}

void UIView::setTransform(const CGAffineTransform& t) {
    if (t == transform_ && anims_.empty()) return;
    animateProp(Prop::Transform, presentationValue(Prop::Transform, transform_), t);
    transform_ = t;
    markDisplayChanged();
    if (superview_) superview_->markDisplayChanged();
    didChangeValueForKey("transform");
}

void UIView::setAlpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_ && anims_.empty()) return;
    animateProp(Prop::Alpha, presentationValue(Prop::Alpha, alpha_), a);
    alpha_ = a;
    markDisplayChanged();
    didChangeValueForKey("alpha");
}

void UIView::setHidden(bool h) {
    // Hiding takes effect at once, also inside an animation block.
    if (h == hidden_) return;
    hidden_ = h;
    renewIdentity();
    markDisplayChanged();
    if (superview_) superview_->markDisplayChanged();
    didChangeValueForKey("hidden");
}

void UIView::setBackgroundColor(const UIColorPtr& c) {
    // There is no early return for an equal colour: setting the same one again still stops a
    // running fade.
    animateProp(Prop::Background, presentationValue(Prop::Background, background_), c);
    background_ = c;
    markDisplayChanged();
    didChangeValueForKey("backgroundColor");
}

void UIView::setClipsToBounds(bool v) {
    clips_ = v;
    markDisplayChanged();
}

void UIView::setContentMode(UIViewContentMode m) {
    contentMode_ = m;
    markDisplayChanged();
}

// Inherited: the nearest view up the tree with a tint of its own decides, so setting null goes
// back to the ancestors' tint.
UIColorPtr UIView::tintColor() const {
    for (const UIView* v = this; v; v = v->superview_)
        if (v->tint_) return v->tint_;
    return UIColor::systemBlueColor();
}

void UIView::setTintColor(const UIColorPtr& c) {
    tint_ = c;
    tintColorDidChange();
    markDisplayChanged();
}

UIView* UIView::viewWithTag(NSInteger tag) const {
    // Searches depth first with this view in front, so of several equal tags the first in that
    // order is returned.
    if (tag_ == tag) return const_cast<UIView*>(this);
    for (const auto& s : subviews_)
        if (UIView* v = s->viewWithTag(tag)) return v;
    return nullptr;
}

void UIView::resizeSubviews(const CGSize& oldSize) {
    if (!autoresizesSubviews_) return;
    const double dw = bounds_.size.width - oldSize.width;
    const double dh = bounds_.size.height - oldSize.height;
    if (dw == 0 && dh == 0) return;
    for (const auto& sp : subviews_) {
        UIView* s = sp.get();
        const unsigned m = s->autoresizing_;
        // A subview without a mask keeps its frame, and so its distance to the top left corner.
        if (m == UIViewAutoresizingNone) continue;
        CGRect f = s->frame();
        auto distribute = [](double delta, bool flexA, bool flexMid, bool flexB, double a, double mid, double b,
                             double& outA, double& outMid) {
            double total = (flexA ? a : 0) + (flexMid ? mid : 0) + (flexB ? b : 0);
            int count = (flexA ? 1 : 0) + (flexMid ? 1 : 0) + (flexB ? 1 : 0);
            outA = 0;
            outMid = 0;
            if (count == 0) return;
            // The flexible parts are all empty and give no proportions, so they share the change
            // evenly: two flexible margins of 0 get half each.
            if (total <= 0) {
                if (flexA) outA = delta / count;
                if (flexMid) outMid = delta / count;
                return;
            }
            // Flexible parts grow in proportion to their size. A superview going from 100 to 200
            // wide, with a subview at x 10, width 50 and 40 free on the right, both margins
            // flexible, gives the left margin 100 * 10 / 50 = 20, so x becomes 30. The right
            // margin's 80 needs no output, as it is what remains.
            if (flexA) outA = delta * a / total;
            if (flexMid) outMid = delta * mid / total;
        };
        double dx = 0, dwid = 0, dy = 0, dhei = 0;
        distribute(dw, m & UIViewAutoresizingFlexibleLeftMargin, m & UIViewAutoresizingFlexibleWidth,
                   m & UIViewAutoresizingFlexibleRightMargin, f.origin.x, f.size.width,
                   oldSize.width - CGRectGetMaxX(f), dx, dwid);
        distribute(dh, m & UIViewAutoresizingFlexibleTopMargin, m & UIViewAutoresizingFlexibleHeight,
                   m & UIViewAutoresizingFlexibleBottomMargin, f.origin.y, f.size.height,
                   oldSize.height - CGRectGetMaxY(f), dy, dhei);
        f.origin.x += dx;
        f.origin.y += dy;
        // A shrinking superview may take more than the subview has, so the size stops at 0.
        f.size.width = std::max(0.0, f.size.width + dwid);
        f.size.height = std::max(0.0, f.size.height + dhei);
        s->setFrame(f);
    }
}

// ============================================================================
// The tree
// ============================================================================
UIWindow* UIView::window() const { return dynamic_cast<UIWindow*>(rootView()); }

UIView* UIView::rootView() const {
    const UIView* v = this;
    while (v->superview_) v = v->superview_;
    return const_cast<UIView*>(v);
}

UIView::Ptr UIView::self() const {
    if (auto p = std::const_pointer_cast<UIView>(weak_from_this().lock())) return p;
    // The tree is asked when no shared pointer can be had from the object itself. Null is
    // possible, as in a constructor, and callers that keep the result must allow for it.
    if (superview_)
        for (const auto& s : superview_->subviews_)
            if (s.get() == this) return s;
    return nullptr;
}

bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void UIView::moveToWindow(UIWindow* oldWindow, UIWindow* newWindow) {
    if (oldWindow == newWindow) return;
    // The parent hears "will" before its subviews and "did" after them. The subviews are walked in
    // a copy, as their hooks may change the list.
    willMoveToWindow(newWindow);
    for (const auto& s : std::vector<Ptr>(subviews_)) s->moveToWindow(oldWindow, newWindow);
    // A view that leaves the screen must not go on receiving the keyboard.
    if (!newWindow && isFirstResponder()) resignFirstResponder();
    didMoveToWindow();
}

void UIView::insertAt(const Ptr& view, std::size_t index) {
    // Putting a view into itself or into one of its own descendants would close a loop in the
    // tree, and the walks up to the root would not end.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    Ptr keep = view;  // the view may be held only by its old superview
    // Both windows are read before the tree changes, since afterwards the old one can no longer be
    // found.
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
    if (view->superview_ == this) {
        // Reordering among siblings: no superview hooks.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Taking the view out moves the later ones down by one. In A, B, C, moving A to index 2
        // leaves B, C and inserts at 1, giving B, A, C: just before the view that stood at 2.
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        markDisplayChanged();
        return;
    }
    view->willMoveToSuperview(this);
    // Uses removeSubview, not removeFromSuperview, so a view that changes parents gets one set of
    // superview and window hooks instead of two.
    if (view->superview_) view->superview_->removeSubview(view.get());
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    view->moveToWindow(oldWindow, newWindow);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    view->setNeedsLayout();
    setNeedsLayout();
    markDisplayChanged();
}

void UIView::removeSubview(UIView* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const Ptr& p) { return p.get() == view; });
    if (it == subviews_.end()) return;
    willRemoveSubview(view);
    // The list may hold the last reference, and the view is still needed after the erase.
    Ptr keep = *it;
    subviews_.erase(std::find(subviews_.begin(), subviews_.end(), keep));
    keep->superview_ = nullptr;
    keep->renewIdentity();
    markDisplayChanged();
}

void UIView::addSubview(const Ptr& view) { insertAt(view, subviews_.size()); }
void UIView::insertSubviewAtIndex(const Ptr& view, std::size_t index) { insertAt(view, index); }

void UIView::insertSubviewAboveSubview(const Ptr& view, const UIView* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const Ptr& p) { return p.get() == sibling; });
    // An unknown sibling puts the view on top; in insertSubviewBelowSubview it puts it at the
    // back.
    insertAt(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void UIView::insertSubviewBelowSubview(const Ptr& view, const UIView* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const Ptr& p) { return p.get() == sibling; });
    insertAt(view, it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void UIView::bringSubviewToFront(const UIView* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const Ptr& p) { return p.get() == view; });
    if (it == subviews_.end()) return;
    Ptr p = *it;
    subviews_.erase(it);
    // The end of the list is the front: hitTest asks the last subview first.
    subviews_.push_back(p);
    markDisplayChanged();
}

void UIView::sendSubviewToBack(const UIView* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const Ptr& p) { return p.get() == view; });
    if (it == subviews_.end()) return;
    Ptr p = *it;
    subviews_.erase(it);
    // Marks the display but asks for no layout, so layoutSubviews may call it.
    subviews_.insert(subviews_.begin(), p);
    markDisplayChanged();
}

void UIView::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    markDisplayChanged();
}

void UIView::removeFromSuperview() {
    UIView* sup = superview_;
    if (!sup) return;
    // The superview may be the last owner; without this the object could die before the hooks
    // below.
    Ptr keep = self();
    // After the removal the root is this view itself, so the window has to be looked up now.
    UIWindow* oldWindow = window();
    willMoveToSuperview(nullptr);
    sup->removeSubview(this);
    moveToWindow(oldWindow, nullptr);
    didMoveToSuperview();
}

// ============================================================================
// Layout
// ============================================================================
void UIView::setNeedsLayout() {
    // A marked view is already in the list, so it is not added again; only the task is made sure
    // of.
    if (needsLayout_) {
        scheduleLayoutPass();
        return;
    }
    needsLayout_ = true;
    pendingLayout().emplace_back(this);
    scheduleLayoutPass();
}

void UIView::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the layout, so that a setNeedsLayout made during it is kept for the next
        // round.
        needsLayout_ = false;
        if (controller_) controller_->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller_) controller_->viewDidLayoutSubviews();
    }
    // Subviews come after their parent, which may just have set their frames, and are visited even
    // when the parent itself needed nothing. The copy allows for changes to the tree on the way.
    for (const auto& s : std::vector<Ptr>(subviews_)) s->layoutIfNeeded();
}

void UIView::runLayoutPass() {
    // Layout may mark more views; run until nothing is left (bounded).
    for (int round = 0; round < 8 && !pendingLayout().empty(); ++round) {
        // Taken out whole, so views marked during this round gather in a fresh list for the next.
        // After eight rounds the rest waits for a later task, which keeps two views that mark each
        // other from hanging the loop.
        auto pending = std::move(pendingLayout());
        pendingLayout().clear();
        std::vector<UIWeakView<UIView>> roots;
        for (const auto& weakView : pending) {
            const UIView* v = weakView.get();
            if (!v) continue;
            // Starting from the roots lays parents out before their subviews, and each root is
            // visited once a round however many of its views are marked.
            UIView* r = v->rootView();
            if (std::none_of(roots.begin(), roots.end(), [r](const auto& known) { return known.refersTo(r); }))
                roots.emplace_back(r);
        }
        for (const auto& weakRoot : roots)
            if (UIView* r = weakRoot.get()) r->layoutIfNeeded();
    }
}

// The plain view is content with its present size; subclasses measure their content here for
// sizeToFit.
CGSize UIView::sizeThatFits(const CGSize&) const { return bounds_.size; }

void UIView::sizeToFit() {
    const CGSize s = sizeThatFits(bounds_.size);
    // The top left corner of the frame stays in place, so the centre moves when the size changes.
    CGRect f = frame();
    f.size = s;
    setFrame(f);
}

// ============================================================================
// Drawing and change tracking
// ============================================================================
void UIView::markDisplayChanged() {
    // The view's own counter says that this view changed, the global generation that something
    // did.
    ++displayVersion_;
    bumpGeneration();
}

void UIView::setNeedsDisplay() { markDisplayChanged(); }
void UIView::drawRect(const CGRect&) {}

std::shared_ptr<UIImage> UIView::renderImage(double scale) const { return UIRenderer::renderView(*this, scale, true); }

UIView::Ptr UIView::snapshotViewAfterScreenUpdates(bool) const {
    auto img = renderImage(1.0);
    if (!img) return nullptr;
    auto v = std::make_shared<UIImageView>(img);
    // The snapshot is a still picture of the present state, placed at the origin with this view's
    // size.
    v->setFrame(CGRect{{0, 0}, bounds_.size});
    return v;
}

bool UIView::drawViewHierarchyInRect(const CGRect& rect, bool) const {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    // Works only while a graphics context is current.
    if (!ctx) return false;
    UIRenderer::drawViewInRect(*this, *ctx, rect, true);
    return true;
}

// ============================================================================
// Converting
// ============================================================================
namespace {
// Maps a point of view v's bounds into its superview's coordinates.
CGPoint toSuper(const UIView* v, const CGPoint& p) {
    const CGRect b = v->bounds();
    // Measured from the middle of the bounds, about which the transform acts. With bounds (0, 50,
    // 100, 100), centre (60, 60) and no transform, the point (10, 60) is (-40, -40) from the
    // middle and lands at (20, 20).
    const CGPoint local{p.x - (b.origin.x + b.size.width / 2), p.y - (b.origin.y + b.size.height / 2)};
    const CGPoint t = CGPointApplyAffineTransform(local, v->transform());
    return {t.x + v->center().x, t.y + v->center().y};
}
CGPoint fromSuper(const UIView* v, const CGPoint& p) {
    const CGRect b = v->bounds();
    const CGPoint rel{p.x - v->center().x, p.y - v->center().y};
    // The steps of toSuper undone in reverse order; a change to one must be matched in the other.
    const CGPoint local = CGPointApplyAffineTransform(rel, CGAffineTransformInvert(v->transform()));
    return {local.x + b.origin.x + b.size.width / 2, local.y + b.origin.y + b.size.height / 2};
}
CGPoint toRoot(const UIView* v, CGPoint p) {
    // Stops at the topmost view without applying its own centre and transform: root coordinates
    // are those inside the root's bounds.
    for (; v->superview(); v = v->superview()) p = toSuper(v, p);
    return p;
}
CGPoint fromRoot(const UIView* v, CGPoint p) {
    std::vector<const UIView*> chain;
    for (; v->superview(); v = v->superview()) chain.push_back(v);
    // The way down has to start just below the root, but the tree can be walked only upwards, so
    // the chain is collected first and then run backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuper(*it, p);
    return p;
}
} // namespace

CGPoint UIView::convertPointToView(const CGPoint& p, const UIView* view) const {
    // Conversions go by way of the root, so both views should share one. A null view means the
    // root's coordinates, which is how touches pass their points.
    const CGPoint r = toRoot(this, p);
    if (!view) return r;
    return fromRoot(view, r);
}

CGPoint UIView::convertPointFromView(const CGPoint& p, const UIView* view) const {
    const CGPoint r = view ? toRoot(view, p) : p;
    return fromRoot(this, r);
}

namespace {
// The bounding box of a rectangle's four corners carried over by `convert`.
template <class Convert>
CGRect convertCorners(const CGRect& r, Convert convert) {
    // All four corners are needed because a turn may put any of them outermost: a 10 by 10 square
    // turned by 45 degrees gives a box about 14.1 wide.
    const CGPoint pts[4] = {convert(CGPoint{CGRectGetMinX(r), CGRectGetMinY(r)}),
                            convert(CGPoint{CGRectGetMaxX(r), CGRectGetMinY(r)}),
                            convert(CGPoint{CGRectGetMinX(r), CGRectGetMaxY(r)}),
                            convert(CGPoint{CGRectGetMaxX(r), CGRectGetMaxY(r)})};
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}
} // namespace

CGRect UIView::convertRectToView(const CGRect& r, const UIView* view) const {
    return convertCorners(r, [&](const CGPoint& p) { return convertPointToView(p, view); });
}

CGRect UIView::convertRectFromView(const CGRect& r, const UIView* view) const {
    return convertCorners(r, [&](const CGPoint& p) { return convertPointFromView(p, view); });
}

// ============================================================================
// Touches
// ============================================================================
bool UIView::pointInside(const CGPoint& p, UIEvent*) const { return CGRectContainsPoint(bounds_, p); }

bool UIView::isInteractionBlockedByAnimation() const {
    // As on the phone, a view being animated takes no touches unless its
    // animation allows user interaction.
    for (const auto& a : anims_)
        if (!(a.group->options & UIViewAnimationOptionAllowUserInteraction)) return true;
    return false;
}

UIView* UIView::hitTest(const CGPoint& p, UIEvent* event) {
    // Tests the model alpha, not the one showing, so a view set to fade out counts as gone from
    // the start.
    if (hidden_ || !userInteraction_ || alpha_ < 0.01) return nullptr;
    if (isInteractionBlockedByAnimation()) return nullptr;
    // Subviews are asked only after this, so a part of one that sticks out of its parent takes no
    // touches even where it is drawn.
    if (!pointInside(p, event)) return nullptr;
    // From last to first, which is front to back, so the topmost view wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        UIView* s = it->get();
        if (UIView* hit = s->hitTest(fromSuper(s, p), event)) return hit;
    }
    return this;
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& g) {
    if (!g) return;
    // A recogniser has one view at a time: adding it here takes it from the old one, and adding it
    // twice changes nothing.
    if (g->view_ && g->view_ != this) g->view_->removeGestureRecognizer(g.get());
    if (std::find(gestures_.begin(), gestures_.end(), g) != gestures_.end()) return;
    g->view_ = this;
    gestures_.push_back(g);
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* g) {
    auto it = std::find_if(gestures_.begin(), gestures_.end(), [g](const auto& p) { return p.get() == g; });
    if (it == gestures_.end()) return;
    (*it)->view_ = nullptr;
    gestures_.erase(it);
}

bool UIView::gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }

bool UIView::endEditing(bool force) {
    UIResponder* first = UIResponder::currentFirstResponder();
    auto* v = dynamic_cast<UIView*>(first);
    // True also when nothing below this view is being edited, as there is nothing left to end.
    if (!v || !v->isDescendantOfView(this)) return true;
    if (!force) return v->resignFirstResponder();
    // Raised for this one call. The text view reads it to skip asking its delegate, and it must be
    // lowered again or later resigns would skip the question too.
    UIResponder::setForcingResign(true);
    const bool done = v->resignFirstResponder();
    UIResponder::setForcingResign(false);
    return done;
}

UIView* UIView::dialogCoveringView() const {
    // Walking up, a dialog found at a higher level lies over everything found
    // below it; at one level the last one is on top.
    UIView* found = nullptr;
    for (const UIView* cur = this; cur && cur->superview(); cur = cur->superview()) {
        const auto& siblings = cur->superview()->subviews();
        bool after = false;
        for (const auto& s : siblings) {
            if (s.get() == cur) {
                after = true;
                continue;
            }
            // Counts siblings later in the list, which lie above the branch this view is in;
            // hidden dialogs cover nothing.
            if (after && s->isDialog() && !s->isHidden()) found = s.get();
        }
    }
    return found;
}

UIResponder* UIView::nextResponder() const {
    // The controller stands between its view and the superview, so it gets its turn before the
    // event moves up the tree.
    if (controller_) return controller_;
    return superview_;
}

// ============================================================================
// Key-value observation
// ============================================================================
void UIView::addObserver(const void* owner, const std::string& key, KeyObserver block) {
    if (block) observers_.push_back(Observer{owner, key, std::move(block)});
}

void UIView::removeObserver(const void* owner, const std::string& key) {
    // An empty key removes all of the owner's observers.
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const Observer& o) { return o.owner == owner && (key.empty() || o.key == key); }),
                     observers_.end());
}

void UIView::didChangeValueForKey(const std::string& key) {
    if (observers_.empty()) return;
    // Blocks may add or remove observers, which would upset a loop over the list itself. One added
    // during the call is not in the copy and first hears of the next change.
    const auto observers = observers_;
    for (const auto& o : observers) {
        // An observer removed by an earlier block is not called.
        const bool still = std::any_of(observers_.begin(), observers_.end(), [&](const Observer& cur) {
            return cur.owner == o.owner && cur.key == o.key;
        });
        if (still && o.key == key) o.block(*this, key);
    }
}

// ============================================================================
// Debug
// ============================================================================
void UIView::describe(std::string& out, int depth) const {
    // Three spaces for each level, so the indentation shows the tree.
    out.append(static_cast<std::size_t>(depth) * 3, ' ');
    out += "<" + className() + " frame=" + NSStringFromCGRect(frame());
    if (tag_) out += " tag=" + std::to_string(tag_);
    if (hidden_) out += " hidden";
    if (alpha_ < 1) {
        char buf[32];
        // %g drops trailing zeros: half transparent prints as alpha=0.5.
        std::snprintf(buf, sizeof buf, " alpha=%g", alpha_);
        out += buf;
    }
    if (!accessibilityIdentifier_.empty()) out += " id=" + accessibilityIdentifier_;
    out += ">\n";
    for (const auto& s : subviews_) s->describe(out, depth + 1);
}

std::string UIView::recursiveDescription() const {
    std::string out;
    describe(out, 0);
    return out;
}
