/*
 * Keeps the layer tree, each layer's look and its running animations, and draws layer content.
 * When a layer belongs to a view, geometry, opacity, hiding, clipping and background are read from
 * and written to the view; otherwise the layer's own fields hold them. Changes go through
 * changed(), which climbs to the nearest view. addAnimation stores a copy and, for a finite
 * length, sets a run loop timer that leads to finish; drawing samples the stored animations
 * through animatedState and activeTransition, leaving model values alone.
 */
#include "Platform/UIKit/CALayer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Platform/UIKit/UIView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

double CACurrentMediaTime() { return RunLoop::main().now(); }

CALayer::CALayer() { shadowColor_ = UIColor::blackColor(); }

CALayer::~CALayer() {
    // A sublayer may outlive its parent if someone else holds it, and superlayer_ is a raw
    // pointer, so it must be cleared here.
    for (auto& s : sublayers_) s->superlayer_ = nullptr;
    // Pending end timers are cancelled without telling delegates or onStop.
    for (auto& r : animations_)
        if (r.task) RunLoop::main().cancel(r.task);
}

// The climb stops at the first layer that has a view, which is told instead of the layers above
// it. Each layer passed on the way gets a new version.
void CALayer::changed() {
    ++version_;
    if (view_) view_->markDisplayChanged();
    else if (superlayer_) superlayer_->changed();
}

void CALayer::setNeedsDisplay() { changed(); }

// ---- geometry ---------------------------------------------------------------
CGRect CALayer::frame() const {
    if (view_) return view_->frame();
    // The box is centred on the origin before the transform, so scaling and rotation happen about
    // the layer's middle. With no transform, a 100 x 40 layer at position (60, 30) has the frame
    // (10, 10, 100, 40).
    const CGRect local = CGRectMake(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width,
                                    bounds_.size.height);
    return CGRectOffset(CGRectApplyAffineTransform(local, transform_), position_.x, position_.y);
}
void CALayer::setFrame(const CGRect& r) {
    if (view_) return view_->setFrame(r);
    const CGRect s = CGRectStandardize(r);
    // A rectangle with negative sizes is normalised first, so its middle and size are well
    // defined. The origin of bounds_ is left as it was.
    position_ = {CGRectGetMidX(s), CGRectGetMidY(s)};
    bounds_.size = s.size;
    changed();
}
CGRect CALayer::bounds() const { return view_ ? view_->bounds() : bounds_; }
void CALayer::setBounds(const CGRect& r) {
    if (view_) return view_->setBounds(r);
    bounds_ = r;
    changed();
}
CGPoint CALayer::position() const { return view_ ? view_->center() : position_; }
void CALayer::setPosition(const CGPoint& p) {
    if (view_) return view_->setCenter(p);
    position_ = p;
    changed();
}
CGAffineTransform CALayer::affineTransform() const { return view_ ? view_->transform() : transform_; }
void CALayer::setAffineTransform(const CGAffineTransform& t) {
    if (view_) return view_->setTransform(t);
    transform_ = t;
    changed();
}
double CALayer::opacity() const { return view_ ? view_->alpha() : opacity_; }
void CALayer::setOpacity(double o) {
    if (view_) return view_->setAlpha(o);
    // Only a layer without a view is clamped here; a view receives the number as given.
    opacity_ = std::clamp(o, 0.0, 1.0);
    changed();
}
bool CALayer::isHidden() const { return view_ ? view_->isHidden() : hidden_; }
void CALayer::setHidden(bool h) {
    if (view_) return view_->setHidden(h);
    hidden_ = h;
    changed();
}
bool CALayer::masksToBounds() const { return view_ ? view_->clipsToBounds() : masksToBounds_; }
void CALayer::setMasksToBounds(bool m) {
    if (view_) return view_->setClipsToBounds(m);
    masksToBounds_ = m;
    changed();
}
UIColorPtr CALayer::backgroundColor() const { return view_ ? view_->backgroundColor() : background_; }
void CALayer::setBackgroundColor(const UIColorPtr& c) {
    if (view_) return view_->setBackgroundColor(c);
    background_ = c;
    changed();
}

// ---- look ---------------------------------------------------------------------
void CALayer::setCornerRadius(double r) {
    // This and the other look values below are kept in the layer itself, whether or not it has a
    // view.
    cornerRadius_ = r;
    changed();
}
void CALayer::setBorderWidth(double w) {
    borderWidth_ = w;
    changed();
}
void CALayer::setBorderColor(const UIColorPtr& c) {
    borderColor_ = c;
    changed();
}
void CALayer::setShadowColor(const UIColorPtr& c) {
    shadowColor_ = c;
    changed();
}
void CALayer::setShadowOpacity(double o) {
    shadowOpacity_ = std::clamp(o, 0.0, 1.0);
    changed();
}
void CALayer::setShadowOffset(const CGSize& s) {
    shadowOffset_ = s;
    changed();
}
void CALayer::setShadowRadius(double r) {
    shadowRadius_ = r;
    changed();
}
void CALayer::setShadowPath(const UIBezierPathPtr& p) {
    shadowPath_ = p;
    changed();
}
void CALayer::setContents(const std::shared_ptr<UIImage>& image) {
    contents_ = image;
    changed();
}

// ---- sublayers --------------------------------------------------------------------
void CALayer::insertSublayerAtIndex(const CALayerPtr& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // Leaving the old parent drops that parent's reference, so this one keeps the layer alive
    // until it is inserted again.
    CALayerPtr keep = layer;
    if (layer->superlayer_) layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    // The index is limited after the removal above, which may have shortened this very list.
    // Re-adding one of three sublayers asks for index 3, but only two remain, so it goes in at 2,
    // the end.
    sublayers_.insert(sublayers_.begin() + static_cast<long>(std::min(index, sublayers_.size())), layer);
    changed();
}
void CALayer::addSublayer(const CALayerPtr& layer) { insertSublayerAtIndex(layer, sublayers_.size()); }
// When the sibling is not found, the layer goes to the start of the list.
void CALayer::insertSublayerBelow(const CALayerPtr& layer, const CALayer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const CALayerPtr& p) { return p.get() == sibling; });
    insertSublayerAtIndex(layer, it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}
// When the sibling is not found, the layer goes to the end of the list.
void CALayer::insertSublayerAbove(const CALayerPtr& layer, const CALayer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const CALayerPtr& p) { return p.get() == sibling; });
    insertSublayerAtIndex(layer, it == sublayers_.end() ? sublayers_.size()
                                                        : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}
void CALayer::removeFromSuperlayer() {
    CALayer* sup = superlayer_;
    if (!sup) return;
    auto it = std::find_if(sup->sublayers_.begin(), sup->sublayers_.end(), [this](const CALayerPtr& p) { return p.get() == this; });
    if (it != sup->sublayers_.end()) {
        // The parent's list may hold the last reference; without this copy, erase could destroy
        // the layer before superlayer_ is cleared below.
        CALayerPtr keep = *it;
        sup->sublayers_.erase(it);
        superlayer_ = nullptr;
        // The parent is told directly, because this layer no longer leads to it.
        sup->changed();
    }
}
void CALayer::setMask(const CALayerPtr& m) {
    mask_ = m;
    changed();
}

// ---- animations ----------------------------------------------------------------------
void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& anim, const std::string& key) {
    if (!anim) return;
    // A running animation under the same key hears finished = false before the new one starts.
    // Animations with an empty key do not replace each other.
    if (!key.empty()) removeAnimationForKey(key);
    Running r;
    r.key = key;
    // The layer runs its own copy, so later edits to the caller's object have no effect, and
    // callbacks receive the copy.
    r.anim = anim->copy();
    const double now = CACurrentMediaTime();
    // A positive beginTime is taken as a moment on the CACurrentMediaTime clock. With now = 100,
    // beginTime = 100.5 and a length of 0.25, the end timer below is set for 0.75 seconds.
    r.start = anim->beginTime > 0 ? anim->beginTime : now;
    r.serial = nextSerial_++;
    // The picture is taken at this moment and later handed out by activeTransition, so a
    // transition must be added before the view's content is changed. A layer without a view gets
    // no picture.
    if (dynamic_cast<CATransition*>(r.anim.get()) && view_) r.before = UIRenderer::renderView(*view_, 1.0, true);
    const double len = r.anim->activeLength();
    // An endless animation gets no timer and keeps task at 0, which is why the removal code also
    // tests for an infinite length.
    if (std::isfinite(len)) {
        std::weak_ptr<CALayer> weak = weak_from_this();
        CALayer* raw = this;
        const std::uint64_t serial = r.serial;
        // Layers owned by views are reached through their view while it
        // lives; a free-standing layer through its weak pointer.
        const UIWeakView<UIView> owner(view_);
        const bool owned = view_ != nullptr;
        // The timer remembers the serial, not a position or key, since entries move and keys are
        // reused. The delay is held at 0 or more because the start may already lie in the past.
        r.task = RunLoop::main().after(std::max(0.0, r.start + len - now), [weak, raw, owner, owned, serial] {
            if (owned) {
                // The raw pointer is used only once the view is known to be alive and still to own
                // this same layer.
                if (UIView* v = owner.get(); v && v->layer().get() == raw) raw->finish(serial);
            } else if (auto s = weak.lock()) {
                s->finish(serial);
            }
        });
    }
    animations_.push_back(r);
    // The delegate is called after the entry is stored, so it can already find the animation by
    // its key.
    if (auto d = r.anim->delegate.lock()) d->animationDidStart(*r.anim);
    changed();
}

void CALayer::finish(std::uint64_t serial) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [serial](const Running& r) { return r.serial == serial; });
    // The animation was removed in the meantime, so there is nothing left to report.
    if (it == animations_.end()) return;
    Running r = *it;
    // The timer has just fired; clearing the task in this copy keeps stop from cancelling it.
    r.task = 0;
    // An entry that stays keeps supplying its held value if its fill mode allows. Its task of 0
    // marks the end as already reported.
    if (r.anim->removedOnCompletion) animations_.erase(it);
    else it->task = 0;
    changed();
    // Callbacks come last and work on a copy of the entry, so they may add or remove animations on
    // this layer.
    stop(r, true);
}

void CALayer::stop(Running r, bool finished) {
    if (r.task) RunLoop::main().cancel(r.task);
    if (auto d = r.anim->delegate.lock()) d->animationDidStop(*r.anim, finished);
    if (r.anim->onStop) r.anim->onStop(*r.anim, finished);
}

void CALayer::removeAnimationForKey(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
    if (it == animations_.end()) return;
    Running r = *it;
    animations_.erase(it);
    changed();
    const bool stillRunning = r.task != 0;
    // A finite animation with no task has already reported its end, so removing it is silent; a
    // running or endless one hears finished = false.
    if (stillRunning || std::isinf(r.anim->activeLength())) stop(r, false);
}

void CALayer::removeAllAnimations() {
    // The list is emptied before any callback runs, so animations added by a callback are not
    // swept away with the old ones.
    auto all = std::move(animations_);
    animations_.clear();
    if (!all.empty()) changed();
    for (auto& r : all)
        if (r.task || std::isinf(r.anim->activeLength())) stop(r, false);
    if (view_) view_->removeAllViewAnimations();
}

// Returns the layer's running copy, not the object passed to addAnimation. Changing its duration
// does not move an end timer already set.
std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
    for (const auto& r : animations_)
        if (r.key == key && !key.empty()) return r.anim;
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : animations_)
        if (!r.key.empty()) keys.push_back(r.key);
    return keys;
}

namespace {
// Supplies the missing end of a from/to pair. Scale is 1 while rotation and translation are 0,
// because animatedState multiplies or adds these to the layer's state, and those numbers change
// nothing.
double modelNumber(const CALayer& layer, const std::string& key) {
    if (key == "opacity") return layer.opacity();
    if (key.rfind("transform.scale", 0) == 0) return 1;
    if (key == "position.x") return layer.position().x;
    if (key == "position.y") return layer.position().y;
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer)) {
        if (key == "strokeEnd") return shape->strokeEnd();
        if (key == "strokeStart") return shape->strokeStart();
    }
    return 0;
}
} // namespace

// Animations are combined in the order they were added: scales multiply, rotations and
// translations add up, and for opacity, position and stroke ends the last one wins. A scale of 2
// together with a scale.x of 0.5 multiplies scaleX by 1 and scaleY by 2.
CALayerAnimatedState CALayer::animatedState() const {
    CALayerAnimatedState s;
    if (animations_.empty()) return s;
    const double now = CACurrentMediaTime();
    for (const auto& r : animations_) {
        const auto* prop = dynamic_cast<const CAPropertyAnimation*>(r.anim.get());
        // Transitions have no key path and are skipped; activeTransition reports them.
        if (!prop) continue;
        // For an animation that starts later the elapsed time is negative, and progressAt gives
        // nothing unless the fill mode covers the time before the start.
        const auto p = r.anim->progressAt(now - r.start);
        if (!p) continue;
        std::optional<CAValue> value;
        const std::string& key = prop->keyPath;
        const CAValue model = key == "position" ? CAValue{position()} : CAValue{modelNumber(*this, key)};
        if (const auto* basic = dynamic_cast<const CABasicAnimation*>(prop)) {
            CAValue from = basic->fromValue ? *basic->fromValue : model;
            CAValue to = basic->toValue ? *basic->toValue : model;
            // byValue counts only when toValue is absent. From 10 by 5 ends at 15, so halfway the
            // value is 12.5.
            if (!basic->toValue && basic->byValue) {
                if (std::holds_alternative<double>(from))
                    to = CAValueNumber(from) + CAValueNumber(*basic->byValue);
            }
            value = CAValueInterpolate(from, to, *p);
        } else if (const auto* kf = dynamic_cast<const CAKeyframeAnimation*>(prop)) {
            value = kf->valueAt(*p);
        }
        if (!value) continue;
        s.any = true;
        const double n = CAValueNumber(*value);
        if (key == "transform.scale") {
            s.scaleX *= n;
            s.scaleY *= n;
        } else if (key == "transform.scale.x") {
            s.scaleX *= n;
        } else if (key == "transform.scale.y") {
            s.scaleY *= n;
        } else if (key == "transform.rotation" || key == "transform.rotation.z") {
            s.rotation += n;
        } else if (key == "transform.translation.x") {
            s.translateX += n;
        } else if (key == "transform.translation.y") {
            s.translateY += n;
        } else if (key == "opacity") {
            s.opacity = n;
        } else if (key == "position" && std::holds_alternative<CGPoint>(*value)) {
            s.position = std::get<CGPoint>(*value);
        } else if (key == "position.x") {
            // The other axis comes from an earlier animation if there was one, else from the
            // model, so separate x and y animations can run together: 30 on x and then 50 on y
            // give (30, 50).
            s.position = CGPoint{n, s.position ? s.position->y : position().y};
        } else if (key == "position.y") {
            s.position = CGPoint{s.position ? s.position->x : position().x, n};
        } else if (key == "strokeEnd") {
            s.strokeEnd = n;
        } else if (key == "strokeStart") {
            s.strokeStart = n;
        }
    }
    return s;
}

// Returns the first transition in effect. One without a pending end timer, whether finished or
// endless, is passed over.
std::optional<CALayer::TransitionState> CALayer::activeTransition() const {
    const double now = CACurrentMediaTime();
    for (const auto& r : animations_) {
        const auto* t = dynamic_cast<const CATransition*>(r.anim.get());
        if (!t || !r.task) continue;
        const auto p = r.anim->progressAt(now - r.start);
        if (!p) continue;
        return TransitionState{*p, t->type, t->subtype, r.before};
    }
    return std::nullopt;
}

void CALayer::renderInContext(CGContext& ctx) {
    if (view_) UIRenderer::drawViewInRect(*view_, ctx, CGRect{{0, 0}, view_->bounds().size}, false);
    else UIRenderer::drawLayer(*this, ctx, false);
}

void CALayer::drawContent(CGContext& ctx) const {
    const CGRect b = bounds();
    QPainter* p = ctx.painter();
    // A view's layer hands its background colour to the view, so none is painted here.
    const UIColorPtr bg = view_ ? nullptr : background_;
    if (bg && bg->alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(qtbridge::qRect(b), cornerRadius_, cornerRadius_);
        p->fillPath(path, qtbridge::qColor(bg));
    }
    if (contents_) ctx.drawImage(b, *contents_);
}

// ---- shape layers ---------------------------------------------------------------------
void CAShapeLayer::setPath(const UIBezierPathPtr& p) {
    path_ = p;
    changed();
}
void CAShapeLayer::setFillColor(const UIColorPtr& c) {
    fillColor_ = c;
    changed();
}
void CAShapeLayer::setStrokeColor(const UIColorPtr& c) {
    strokeColor_ = c;
    changed();
}
void CAShapeLayer::setLineWidth(double w) {
    lineWidth_ = w;
    changed();
}
void CAShapeLayer::setFillRule(const std::string& rule) {
    fillRule_ = rule;
    changed();
}
void CAShapeLayer::setLineCap(const std::string& cap) {
    lineCap_ = cap;
    changed();
}
void CAShapeLayer::setLineDashPattern(const std::vector<double>& d) {
    dash_ = d;
    changed();
}
void CAShapeLayer::setStrokeStart(double v) {
    strokeStart_ = std::clamp(v, 0.0, 1.0);
    changed();
}
void CAShapeLayer::setStrokeEnd(double v) {
    strokeEnd_ = std::clamp(v, 0.0, 1.0);
    changed();
}

void CAShapeLayer::drawContent(CGContext& ctx) const {
    CALayer::drawContent(ctx);
    if (!path_) return;
    QPainter* p = ctx.painter();
    // The path is a copy, so setting the fill rule leaves the shared bezier path alone.
    QPainterPath path = path_->qPath();
    path.setFillRule(fillRule_ == kCAFillRuleEvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    if (fillColor_ && fillColor_->alpha() > 0) p->fillPath(path, qtbridge::qColor(fillColor_));
    if (strokeColor_ && lineWidth_ > 0) {
        const CALayerAnimatedState s = animatedState();
        // Animated stroke ends replace the model values for this drawing only; they are not
        // clamped, hence the clamp at pointAtPercent. The fill does not depend on them.
        const double from = s.strokeStart.value_or(strokeStart_);
        const double to = s.strokeEnd.value_or(strokeEnd_);
        if (to <= from) return;
        QPainterPath stroked = path;
        // A full outline is drawn as it is and keeps its true curves. Only a partial one is
        // rebuilt from 200 straight pieces: from 0.25 to 0.75, step 100 lands at 0.5.
        if (from > 0 || to < 1) {
            // Keep only the part of the outline between the two fractions.
            QPainterPath part;
            const int steps = 200;
            bool started = false;
            for (int i = 0; i <= steps; ++i) {
                const double t = from + (to - from) * i / steps;
                const QPointF pt = path.pointAtPercent(std::clamp(t, 0.0, 1.0));
                if (!started) {
                    part.moveTo(pt);
                    started = true;
                } else {
                    part.lineTo(pt);
                }
            }
            stroked = part;
        }
        QPen pen(qtbridge::qColor(strokeColor_));
        pen.setWidthF(lineWidth_);
        pen.setCapStyle(lineCap_ == kCALineCapRound ? Qt::RoundCap : lineCap_ == kCALineCapSquare ? Qt::SquareCap : Qt::FlatCap);
        if (!dash_.empty()) {
            QList<qreal> pattern;
            // Qt measures dashes in pen widths, not in points: a pattern of 6, 3 with a line width
            // of 2 becomes 3, 1.5. The width is above 0 here, as checked above.
            for (double d : dash_) pattern << d / lineWidth_;
            // Qt expects dash and gap in pairs, so an odd list repeats its last entry: a single 4
            // at width 2 becomes 2, 2.
            if (pattern.size() % 2) pattern << pattern.back();
            pen.setDashPattern(pattern);
        }
        p->save();
        p->setPen(pen);
        // Without this, drawPath would also fill the outline with whatever brush the painter had.
        p->setBrush(Qt::NoBrush);
        p->drawPath(stroked);
        p->restore();
    }
}

void CAGradientLayer::drawContent(CGContext& ctx) const {
    CALayer::drawContent(ctx);
    const CGRect b = bounds();
    // startPoint and endPoint are fractions of the bounds. In a 200 x 100 layer at the origin,
    // (0.5, 0) to (0.5, 1) runs from (100, 0) to (100, 100).
    const CGPoint s{b.origin.x + startPoint.x * b.size.width, b.origin.y + startPoint.y * b.size.height};
    const CGPoint e{b.origin.x + endPoint.x * b.size.width, b.origin.y + endPoint.y * b.size.height};
    std::vector<CGFloat> locs(locations.begin(), locations.end());
    ctx.drawLinearGradient(colors, locs, s, e, b);
}
