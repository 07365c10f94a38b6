/*
 * Stacks three views, the on track at the back, the off track over it and the thumb on top, and
 * moves between two looks by fading the first, scaling the second and sliding the third. State
 * changes by two routes: setOn() stores it and applies the look at once, while taps and drags go
 * through animateToDestination(), which calls updateSwitch() when the slide has finished. Until
 * then on_ keeps its old value. Both routes take the thumb's resting places from offCenterX() and
 * onCenterX().
 */
#include "Classes/core/MCColorSwitch.h"
#include "Classes/kits/KQWhileAlive.h"

#include "Platform/UIKit/UIScreen.h"

MCColorSwitch::MCColorSwitch(const CGRect& frame) : UIControl(frame) { setupUI(); }

// Sizes come from the frame at construction. The default colours go straight onto the views, so
// the tint getters do not report them.
void MCColorSwitch::setupUI() {
    setShape(0);  // before the views exist: only stored
    setBackgroundColor(UIColor::clearColor());
    const double W = frame().size.width, h = frame().size.height;
    const double scale = UIScreen::mainScreen().scale();

    onBackgroundView_ = std::make_shared<UIView>(CGRectMake(0, 0, W, h));
    onBackgroundView_->setBackgroundColor(UIColor::colorWithRed(19 / 255.0, 121 / 255.0, 208 / 255.0, 1));
    onBackgroundView_->layer()->setCornerRadius(h / 2);
    onBackgroundView_->layer()->setShouldRasterize(true);
    // A rasterized layer is drawn at scale 1 unless told otherwise, which would look blurred on a
    // high-density screen.
    onBackgroundView_->layer()->setRasterizationScale(scale);
    addSubview(onBackgroundView_);

    // Added after the on track and of the same size, so at full scale it hides that track
    // completely.
    offBackgroundView_ = std::make_shared<UIView>(CGRectMake(0, 0, W, h));
    offBackgroundView_->setBackgroundColor(UIColor::whiteColor());
    offBackgroundView_->layer()->setCornerRadius(h / 2);
    offBackgroundView_->layer()->setShouldRasterize(true);
    offBackgroundView_->layer()->setRasterizationScale(scale);
    addSubview(offBackgroundView_);

    // The thumb is 3 points smaller than the track's height: a height of 30 gives a diameter of
    // 27.
    thumbView_ = std::make_shared<UIView>(CGRectMake(0, 0, h - 3, h - 3));
    thumbView_->setBackgroundColor(UIColor::whiteColor());
    thumbView_->setUserInteractionEnabled(true);
    thumbView_->layer()->setCornerRadius((h - 3) / 2);
    thumbView_->layer()->setShadowOffset(CGSizeMake(0, 1));
    thumbView_->layer()->setShouldRasterize(true);
    thumbView_->layer()->setShadowOpacity(0.3);
    thumbView_->layer()->setRasterizationScale(scale);
    addSubview(thumbView_);
    // Sets shadow_ to match the look and adds the blur radius, which the lines above leave out.
    setShadow(true);
    // The y set here is the one that lasts, since applyLook() keeps it. The x is replaced by
    // setOn(false) below.
    thumbView_->setCenter(CGPointMake(thumbView_->frame().size.width / 2, h / 2));

    // The thumb has its own tap recognizer besides the one on the whole control; both end in
    // handleSwitchTap().
    auto thumbTap = std::make_shared<UITapGestureRecognizer>();
    thumbTap->addTarget(this, [this](UIGestureRecognizer& g) { handleSwitchTap(g); });
    thumbTap->setDelegate(static_cast<UIGestureRecognizerDelegate*>(this));
    thumbView_->addGestureRecognizer(thumbTap);

    auto bgTap = std::make_shared<UITapGestureRecognizer>();
    bgTap->addTarget(this, [this](UIGestureRecognizer& g) { handleBgTap(g); });
    bgTap->setDelegate(static_cast<UIGestureRecognizerDelegate*>(this));
    addGestureRecognizer(bgTap);

    auto pan = std::make_shared<UIPanGestureRecognizer>();
    pan->addTarget(this, [this](UIGestureRecognizer& g) { handlePan(static_cast<UIPanGestureRecognizer&>(g)); });
    pan->setDelegate(static_cast<UIGestureRecognizerDelegate*>(this));
    thumbView_->addGestureRecognizer(pan);

    // Must come last, because applyLook() uses all three views without checking them.
    setOn(false);
}

// Leaves a gap of 1.5 points at the end: a 27-point thumb is centred at (27 + 3) / 2 = 15, so its
// left edge is at 1.5.
double MCColorSwitch::offCenterX() const { return (thumbView_->frame().size.width + 3) / 2; }

// Mirrors offCenterX() from the right end: a 60-point track with a 27-point thumb gives 60 - 15 =
// 45. The width is read from the on track because applyLook() scales the off track to nothing.
double MCColorSwitch::onCenterX() const {
    return onBackgroundView_->frame().size.width - (thumbView_->frame().size.width + 3) / 2;
}

// The same end state that animateToDestination() reaches, set without animation; the thumb's y is
// left as it is.
void MCColorSwitch::applyLook(bool on) {
    const double y = thumbView_->center().y;
    if (on) {
        onBackgroundView_->setAlpha(1);
        offBackgroundView_->setTransform(CGAffineTransformMakeScale(0, 0));
        thumbView_->setCenter(CGPointMake(onCenterX(), y));
    } else {
        onBackgroundView_->setAlpha(0);
        offBackgroundView_->setTransform(CGAffineTransformIdentity);
        thumbView_->setCenter(CGPointMake(offCenterX(), y));
    }
}

void MCColorSwitch::setOn(bool on) {
    on_ = on;
    applyLook(on);
}

void MCColorSwitch::setOnTintColor(const UIColorPtr& c) {
    onTintColor_ = c;
    if (onBackgroundView_) onBackgroundView_->setBackgroundColor(c);
}

void MCColorSwitch::setTintColor(const UIColorPtr& c) {
    tintColor_ = c;
    if (offBackgroundView_) offBackgroundView_->setBackgroundColor(c);
}

void MCColorSwitch::setThumbTintColor(const UIColorPtr& c) {
    thumbTintColor_ = c;
    if (thumbView_) thumbView_->setBackgroundColor(c);
}

// A null colour removes the border by setting its width to 0. The colour is stored even before the
// view exists.
void MCColorSwitch::setOnTintBorderColor(const UIColorPtr& c) {
    onTintBorderColor_ = c;
    if (!onBackgroundView_) return;
    onBackgroundView_->layer()->setBorderColor(c);
    onBackgroundView_->layer()->setBorderWidth(c ? kBorderWidth : 0);
}

void MCColorSwitch::setTintBorderColor(const UIColorPtr& c) {
    tintBorderColor_ = c;
    if (!offBackgroundView_) return;
    offBackgroundView_->layer()->setBorderColor(c);
    offBackgroundView_->layer()->setBorderWidth(c ? kBorderWidth : 0);
}

void MCColorSwitch::setShape(std::int32_t shape) {
    shape_ = shape;
    // The radii need all three views; the first call from setupUI() stops here.
    if (!onBackgroundView_ || !offBackgroundView_ || !thumbView_) return;
    double track, thumb;
    switch (shape) {
    // Fully round, from the current height: 30 gives 15 for the tracks and 13.5 for the thumb.
    case 0: {
        const double h = frame().size.height;
        track = h / 2;
        thumb = (h - 3) / 2;
        break;
    }
    case 1: track = thumb = 4.0; break;
    case 2: track = thumb = 0; break;
    // An unknown shape is still stored in shape_, but the corners keep their previous radii.
    default: return;
    }
    onBackgroundView_->layer()->setCornerRadius(track);
    offBackgroundView_->layer()->setCornerRadius(track);
    thumbView_->layer()->setCornerRadius(thumb);
}

void MCColorSwitch::setShadow(bool shadow) {
    shadow_ = shadow;
    if (!thumbView_) return;
    auto layer = thumbView_->layer();
    if (shadow) {
        layer->setShadowOffset(CGSizeMake(0, 1));
        layer->setShadowRadius(0.5);
        layer->setShadowOpacity(0.3);
    } else {
        // The offset can stay, since a shadow with opacity 0 is not drawn.
        layer->setShadowRadius(0);
        layer->setShadowOpacity(0);
    }
}

// Runs two animations at once: the thumb with the on track's fade, and the off track's scaling,
// which starts kOffTrackDelay later. The caller must pass a destination that matches toOn, as
// nothing here compares them.
void MCColorSwitch::animateToDestination(const CGPoint& destination, double duration, bool toOn) {
    UIView::animateWithDuration(
        duration, 0, UIViewAnimationOptionCurveEaseOut,
        [this, destination, toOn] {
            thumbView_->setCenter(destination);
            onBackgroundView_->setAlpha(toOn ? 1 : 0);
        },
        KQWhileAlive(this, [toOn](const auto& self, bool finished) {
            // An interrupted slide reports finished as false, so it neither changes on_ nor sends
            // an event.
            if (finished) self->updateSwitch(toOn);
        }));
    UIView::animateWithDuration(duration, kOffTrackDelay, UIViewAnimationOptionCurveEaseOut, [this, toOn] {
        offBackgroundView_->setTransform(toOn ? CGAffineTransformMakeScale(0, 0) : CGAffineTransformIdentity);
    });
}

// Leaves the views alone; the slide that leads here has already put them in place.
void MCColorSwitch::updateSwitch(bool on) {
    on_ = on;
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void MCColorSwitch::handleSwitchTap(UIGestureRecognizer& g) {
    if (g.state() != UIGestureRecognizerState::Ended) return;
    const double y = thumbView_->center().y;
    if (on_) animateToDestination(CGPointMake(offCenterX(), y), kToggleDuration, false);
    else animateToDestination(CGPointMake(onCenterX(), y), kToggleDuration, true);
}

void MCColorSwitch::handleBgTap(UIGestureRecognizer& g) { handleSwitchTap(g); }

// Follows the finger while the thumb's next centre lies between the two ends, and otherwise
// finishes the move with a slide. With ends at 15 and 45, a thumb at 30 dragged by 8 goes to 38;
// one at 40 dragged by 8 would reach 48, so it slides to an end chosen by the direction of the
// velocity.
void MCColorSwitch::handlePan(UIPanGestureRecognizer& pan) {
    const double tx = pan.translationInView(thumbView_.get()).x;
    const double candidate = tx + thumbView_->center().x;
    const double lo = offCenterX(), hi = onCenterX();
    const double vx = pan.velocityInView(thumbView_.get()).x;
    const double y = thumbView_->center().y;
    const auto state = pan.state();
    if (candidate >= lo && candidate <= hi) {
        thumbView_->setCenter(CGPointMake(candidate, y));
        // Resetting the translation makes the next one a step from the new centre. Without it the
        // distance already covered would be added again at each event.
        pan.setTranslation(CGPointZero, thumbView_.get());
        if (state == UIGestureRecognizerState::Ended) {
            // On release the direction decides, not the position: moving left goes to off, and
            // moving right or standing still goes to on.
            if (vx < 0) animateToDestination(CGPointMake(lo, y), kToggleDuration, false);
            else if (thumbView_->center().x < hi) animateToDestination(CGPointMake(hi, y), kToggleDuration, true);
        }
        return;
    }
    if (state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed) {
        if (vx < 0) animateToDestination(CGPointMake(lo, y), kToggleDuration, false);
        else animateToDestination(CGPointMake(hi, y), kToggleDuration, true);
    }
}
