/*
 * Shows and hides an overlay with one content view through a chain of animations, each started by
 * the end of the one before. isShow_ covers the whole time from showInView to the end of hiding,
 * while appeared_ is true only between the end of the entrance and the start of hiding, which is
 * when a tap may close the popup. Both directions call runStage at fixed points, so a custom
 * contentViewAnimation replaces the default fade of the content. The animation blocks hold the
 * popup strongly and the content weakly.
 */
#include "Classes/kits/KQPopupView.h"

#include "Classes/kits/UIView+KTAniamtion.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>

KQPopupView::KQPopupView(const CGRect& frame) : UIView(frame) {
    tap_ = std::make_shared<UITapGestureRecognizer>();
    tap_->addTarget(this, [this](UIGestureRecognizer& g) { tapHandler(g); });
    // The popup owns its recogniser, so it outlives it as its delegate.
    tap_->setDelegate(static_cast<UIGestureRecognizerDelegate*>(this));
    addGestureRecognizer(tap_);
    setBackgroundColor(UIColor::clearColor());
    NSNotificationCenter::defaultCenter().addObserver(
        this, kHideAllAlertNotification, nullptr,
        [this](const NSNotification& n) { notificationHandler(n.name); });
}

KQPopupView::~KQPopupView() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void KQPopupView::initWithContentView(const std::shared_ptr<UIView>& content, const ConfigBlock& config) {
    if (!content) return;
    addSubview(content);
    // Only a weak reference, so the content has to be in the view tree first. The config block
    // runs last and finds it already there.
    contentView_ = content;
    if (config) config(content.get());
}

bool KQPopupView::hasClearBackground() const {
    return UIColorEqual(backgroundColor(), UIColor::clearColor());
}

// Stage 0 prepares the entrance, 1 runs inside its animation and 2 after it; 3, 4 and 5 do the
// same for the exit. A custom animation takes over all six and may be given a null content. The
// default only sets alpha, in stages 0, 1 and 4.
void KQPopupView::runStage(int stage, UIView* content) {
    if (contentViewAnimation_) {
        contentViewAnimation_(stage, content, bounds());
        return;
    }
    if (!content) return;
    if (stage == 0) content->setAlpha(0);
    else if (stage == 1) content->setAlpha(1);
    else if (stage == 4) content->setAlpha(0);
}

void KQPopupView::showInView(UIView* target, bool needBobble) {
    if (isShow_ || !target) return;
    if (superview()) {
        isShow_ = false;
        return;
    }
    auto keep = std::static_pointer_cast<KQPopupView>(self());
    isShow_ = true;
    appeared_ = false;
    setFrame(target->bounds());

    auto content = contentView_.lock();
    runStage(0, content.get());
    if (content) content->setHidden(false);

    // A clear background has nothing to fade, so the overlay starts at full alpha and its step
    // takes no time.
    const bool clear = hasClearBackground();
    setAlpha(clear ? 1 : 0);
    const double fade = clear ? 0.0 : kFadeDuration;
    setHidden(false);
    target->addSubview(keep);

    // The popup blocks the screen from the moment it is shown: its fade-in
    // takes touches (a second tap of a double click must not reach the
    // button under it), and a tap on it closes it only once it has appeared.
    std::weak_ptr<UIView> weakContent = contentView_;
    UIView::animateWithDuration(fade, 0, UIViewAnimationOptionAllowUserInteraction, [this] { setAlpha(1); },
                                [keep, weakContent, needBobble](bool) {
        UIView::animateWithDuration(
            kContentDuration, [keep, weakContent] { keep->runStage(1, weakContent.lock().get()); },
            [keep, weakContent, needBobble](bool) {
                auto c = weakContent.lock();
                // A popup closed without animation during its entrance still gets here; the check
                // keeps it from counting as appeared.
                if (keep->isShow_) keep->appeared_ = true;
                keep->runStage(2, c.get());
                if (needBobble && c) kt_bubbleAnimationWithScale(*c, {1.0, 1.2, 1.0}, kBubbleDuration);
            });
    });
}

void KQPopupView::hideAnimation(bool animated, HideCompletion complate) {
    auto keep = std::static_pointer_cast<KQPopupView>(self());
    auto content = contentView_.lock();
    // Cleared first, so that further taps on a closing popup are not accepted.
    appeared_ = false;
    // Also the way out for a popup that is not shown: it is detached and the completion still
    // called. The transform is reset so a later show starts from an unchanged content.
    if (!animated || !isShow_) {
        isShow_ = false;
        if (content) content->setTransform(CGAffineTransformIdentity);
        removeFromSuperview();
        if (complate) complate(*this);
        return;
    }
    runStage(3, content.get());
    std::weak_ptr<UIView> weakContent = contentView_;
    UIView::animateWithDuration(
        kContentDuration, [keep, weakContent] { keep->runStage(4, weakContent.lock().get()); },
        [keep, weakContent, complate](bool) {
            auto c = weakContent.lock();
            keep->runStage(5, c.get());
            if (c) {
                c->setHidden(true);
                c->setTransform(CGAffineTransformIdentity);
            }
            // Without a dimmed background there is nothing left to fade, so the popup leaves as
            // soon as the content is gone. In both endings isShow_ is already false when the
            // completion runs, so it may show the popup again.
            if (keep->hasClearBackground()) {
                keep->removeFromSuperview();
                keep->isShow_ = false;
                if (complate) complate(*keep);
                return;
            }
            UIView::animateWithDuration(kFadeDuration, [keep] { keep->setAlpha(0); }, [keep, complate](bool) {
                keep->setHidden(true);
                keep->isShow_ = false;
                keep->removeFromSuperview();
                if (complate) complate(*keep);
            });
        });
}

void KQPopupView::tapHandler(UIGestureRecognizer&) { hide(); }

void KQPopupView::notificationHandler(const std::string& name) {
    if (name == kHideAllAlertNotification) hideAnimation(false);
}

bool KQPopupView::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch& touch) {
    // The touched view must be the overlay itself; a touch on the content or its subviews does not
    // close the popup.
    return touch.view() == this && touchHide_ && appeared_;
}

void KQPopupView::setFrame(const CGRect& frame) {
    UIView::setFrame(frame);
    // Read back from the view, so observers get the frame it really has.
    const CGRect now = this->frame();
    // Observers may remove themselves while being told.
    const auto observers = frameObservers_;
    for (const auto& [key, fn] : observers)
        if (fn) fn(now);
}

void KQPopupView::addFrameObserver(const void* observer, FrameObserver fn) {
    // One entry per observer: adding again replaces the earlier callback.
    removeFrameObserver(observer);
    frameObservers_.emplace_back(observer, std::move(fn));
}

void KQPopupView::removeFrameObserver(const void* observer) {
    frameObservers_.erase(std::remove_if(frameObservers_.begin(), frameObservers_.end(),
                                         [observer](const auto& e) { return e.first == observer; }),
                          frameObservers_.end());
}

// Only the container's size counts, not its origin: content of 200 x 100 in 320 x 480 goes to (60,
// 190).
void KQPopupView::centerContent(UIView& content, const CGRect& containerFrame) {
    CGRect f = content.frame();
    f.origin.x = (containerFrame.size.width - f.size.width) * 0.5;
    f.origin.y = (containerFrame.size.height - f.size.height) * 0.5;
    content.setFrame(f);
}
