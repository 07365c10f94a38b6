/*
 * Replaces the platform's push and pop animations with slides of its own. Each push beyond the
 * root stores a picture of the window in snapshots_; a pop or a left-edge swipe lays the latest
 * picture beneath the navigation view and slides that view away to reveal it. The platform's stack
 * is changed without animation, before the slide for a push and after it for an animated pop.
 * pushing_ and the number in pushSlide_ tell a running push slide from one that a pop has already
 * ended.
 */
#include "Classes/kits/KQNavigationController.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBezierPath.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

KQNavigationController::KQNavigationController(const Ptr& root) : UINavigationController(root) { initialize(); }

// The pictures are inserted into the key window rather than into this controller's view, so they
// would not leave the screen along with it.
KQNavigationController::~KQNavigationController() {
    for (auto& s : snapshots_) s->removeFromSuperview();
    snapshots_.clear();
}

void KQNavigationController::initialize() {
    setupNavigationBarBackgroundStyle();
    setupNavigationBarItemStyle();
}

// The appearance object is shared, so these settings are not limited to this controller's own bar.
void KQNavigationController::setupNavigationBarBackgroundStyle() {
    auto& ap = UINavigationBar::appearance();
    ap.tintColor = UIColor::whiteColor();
    ap.backgroundImage = imageWithColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1), CGSize{1, 64});
    NSTextAttributes title;
    title.foregroundColor = UIColor::whiteColor();
    title.font = UIFont::boldSystemFontOfSize(18);
    ap.titleTextAttributes = title;
    ap.shadowImage = imageWithColor(UIColor::clearColor(), CGSize{1, 0.5});
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
}

void KQNavigationController::setupNavigationBarItemStyle() {
    auto& ap = UIBarButtonItemAppearance::shared();
    NSTextAttributes a;
    a.foregroundColor = UIColor::whiteColor();
    a.font = UIFont::systemFontOfSize(15);
    ap.normal = a;
    ap.highlighted = a;
}

void KQNavigationController::viewDidLoad() {
    UINavigationController::viewDidLoad();
    pushing_ = false;
    // Remembered so that pushViewController() can give the bar this height again before each
    // slide.
    navBarOriginHeight = navigationBar()->frame().size.height;
    pan_ = std::make_shared<UIScreenEdgePanGestureRecognizer>(
        KQWhileAlive(this, [](const auto& self, UIGestureRecognizer& g) {
            self->edgePanHandler(static_cast<UIScreenEdgePanGestureRecognizer&>(g));
        }));
    pan_->edges = UIRectEdgeLeft;
    // The delegate pointer shares ownership with the controller but is stored weakly, so the
    // recognizer does not keep the controller alive. Without an owning shared_ptr no delegate is
    // set.
    if (auto self = std::static_pointer_cast<KQNavigationController>(weak_from_this().lock()))
        pan_->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(
            std::shared_ptr<UIGestureRecognizerDelegate>(self, static_cast<UIGestureRecognizerDelegate*>(self.get()))));
    navigationBar()->setTranslucent(false);
    view()->addGestureRecognizer(pan_);
}

void KQNavigationController::pushViewController(const Ptr& vc, bool animated) {
    if (!vc) return;
    // The root gets no picture, so snapshots_[i] shows screen i as it looked when screen i + 1 was
    // pushed. popToViewController() relies on this match.
    if (viewControllers().empty()) {
        // The root: the platform's push, nothing more.
        UINavigationController::pushViewController(vc, animated);
        return;
    }
    if (pushing_) return;  // a push while one slides is dropped
    auto keep = std::static_pointer_cast<KQNavigationController>(shared_from_this());
    pushing_ = true;
    // Identifies this slide, so its completion can tell whether it is still the current one.
    const unsigned slide = ++pushSlide_;

    vc->hidesBottomBarWhenPushed = true;
    auto fixed = UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem::FixedSpace);
    fixed->setWidth(-10);
    auto backItem = kt_barButtonWithImageNameNormal(
        "back_btn", "back_btn", this,
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->back(); }));
    vc->navigationItem()->setLeftBarButtonItems({fixed, backItem});
    vc->edgesForExtendedLayout = UIRectEdgeNone;

    // Older pictures leave the window but stay in snapshots_ for later pops; only the newest
    // belongs beneath the view.
    for (auto& s : snapshots_)
        if (s->superview()) s->removeFromSuperview();
    // Taken before the platform's push, while the window still shows the screen being left.
    UIWindow* window = isViewLoaded() ? view()->window() : nullptr;
    std::shared_ptr<UIView> snap = window ? window->snapshotViewAfterScreenUpdates(false) : nullptr;
    if (!snap) {
        // No picture: a blank of the screen's size stands in.
        snap = std::make_shared<UIView>(CGRect{CGPointZero, UIScreen::mainScreen().bounds().size});
    }
    snapshots_.push_back(snap);

    CGRect bar = navigationBar()->frame();
    bar.size.height = navBarOriginHeight;
    navigationBar()->setFrame(bar);
    getSnapshotInWindowWithInitTransitionX(0);

    // The stack changes at once and only the view's transform is animated. With w = 390 the view
    // runs from 390 to 0 while the picture runs from 0 to -390.
    UINavigationController::pushViewController(vc, false);
    auto v = view();
    const double w = v->bounds().size.width;
    UIView::performWithoutAnimation([&] { v->setTransform(CGAffineTransformMakeTranslation(w, 0)); });
    showViewShadow(true);
    std::weak_ptr<UIView> weakSnap = snap;
    UIView::animateWithDuration(kPushDuration, [v, snap, w] {
        snap->setTransform(CGAffineTransformMakeTranslation(-w, 0));
        v->setTransform(CGAffineTransformIdentity);
    }, KQWhileAlive(this, [weakSnap, slide](const auto& self, bool) {
        // Only taken out of the window: snapshots_ keeps the picture for the pop back to that
        // screen.
        if (auto s = weakSnap.lock()) {
            s->removeFromSuperview();
            s->setTransform(CGAffineTransformIdentity);
        }
        // A pop during the slide ended it already (and a new push may slide now).
        if (self->pushSlide_ != slide) return;
        self->showViewShadow(false);
        self->pushing_ = false;
    }));
}

// A top screen that implements KQBackHandling decides for itself what going back means; nothing is
// popped here in that case.
void KQNavigationController::back() {
    auto top = topViewController();
    if (auto* handler = dynamic_cast<KQBackHandling*>(top.get())) {
        handler->back();
        return;
    }
    popViewControllerAnimated(true);
}

UIViewController::Ptr KQNavigationController::popViewControllerAnimated(bool animated) {
    return customPopAnimation(animated);
}

void KQNavigationController::removeSnapshot(const std::shared_ptr<UIView>& snap) {
    if (!snap) return;
    snap->removeFromSuperview();
    // Searches from the newest picture, where a match is likeliest. erase() needs a forward
    // iterator, and std::next(it).base() points at the same element as `it`.
    auto it = std::find(snapshots_.rbegin(), snapshots_.rend(), snap);
    if (it != snapshots_.rend()) snapshots_.erase(std::next(it).base());
}

// An animated pop returns the leaving screen immediately, but the stack still contains it until
// the completion runs. Code that reads viewControllers() right after the call sees the old stack.
UIViewController::Ptr KQNavigationController::customPopAnimation(bool animated) {
    // The root never leaves: no slide that would end with nothing popped.
    if (viewControllers().size() < 2) return nullptr;
    auto keep = std::static_pointer_cast<KQNavigationController>(shared_from_this());
    auto v = view();
    endPushSlide();
    if (!animated) {
        showViewShadow(false);
        if (auto snap = getSnapshotInWindowWithInitTransitionX(0)) removeSnapshot(snap);
        return UINavigationController::popViewControllerAnimated(false);
    }
    const double w = v->bounds().size.width;
    const double d = w / 3;
    showViewShadow(true);
    // The picture starts a third of the width to the left, -130 for w = 390, and drifts to 0 as
    // the view leaves. After an edge swipe it is already in the window and goes on from where the
    // finger left it.
    auto snap = getSnapshotInWindowWithInitTransitionX(-d);
    v->setUserInteractionEnabled(false);
    ++popSlides_;
    Ptr leaving = topViewController();
    std::weak_ptr<UIView> weakSnap = snap;
    UIView::animateWithDuration(kPopDuration, [v, snap, w] {
        if (snap) snap->setTransform(CGAffineTransformIdentity);
        v->setTransform(CGAffineTransformMakeTranslation(w, 0));
    }, KQWhileAlive(this, [weakSnap](const auto& self, bool) {
        --self->popSlides_;
        auto view = self->view();
        view->setUserInteractionEnabled(true);
        self->showViewShadow(false);
        UIView::performWithoutAnimation([&] { view->setTransform(CGAffineTransformIdentity); });
        // The qualified call goes straight to the platform's pop; the override would start another
        // slide. The transform is reset first, so the screen below appears in its normal place.
        self->UINavigationController::popViewControllerAnimated(false);
        if (auto s = weakSnap.lock()) self->removeSnapshot(s);
    }));
    return leaving;
}

void KQNavigationController::endPushSlide() {
    if (!pushing_) return;
    // The screen still sliding in leaves (a scanner that read a code at once):
    // its slide ends here, so the screen pushed next is taken rather than
    // dropped as a push during a slide.
    pushing_ = false;
    // Changed before the animations are removed: a completion that this removal triggers then sees
    // another number and leaves the shadow and pushing_ alone.
    ++pushSlide_;
    view()->layer()->removeAllAnimations();
}

std::vector<UIViewController::Ptr> KQNavigationController::popToViewController(const Ptr& vc, bool animated) {
    const auto stack = viewControllers();
    auto it = std::find(stack.begin(), stack.end(), vc);
    if (it != stack.end()) {
        // Popping to the screen already on top removes nothing, so a running push slide may
        // finish.
        if (it + 1 != stack.end()) endPushSlide();
        // For screens A, B, C, D and a pop to B, k is 1: pictures 2 and 1 go, and picture 0,
        // showing A, stays for the pop from B. An unknown screen leaves the pictures alone.
        const std::size_t k = static_cast<std::size_t>(it - stack.begin());
        // The pictures of the screens that leave go (all of them for the root).
        for (std::size_t i = snapshots_.size(); i-- > 0;) {
            if (i < k) break;
            snapshots_[i]->removeFromSuperview();
            snapshots_.erase(snapshots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return UINavigationController::popToViewController(vc, animated);
}

std::vector<UIViewController::Ptr> KQNavigationController::popToRootViewControllerAnimated(bool animated) {
    if (viewControllers().size() > 1) endPushSlide();
    auto popped = UINavigationController::popToRootViewControllerAnimated(animated);
    if (UITabBarController* tbc = tabBarController()) {
        // Walks a copy, because removeFromSuperview() changes the bar's list of subviews.
        for (const auto& sub : std::vector<std::shared_ptr<UIView>>(tbc->tabBar()->subviews()))
            if (dynamic_cast<UIControl*>(sub.get())) sub->removeFromSuperview();
    }
    for (auto& s : snapshots_) s->removeFromSuperview();
    snapshots_.clear();
    return popped;
}

// Returns the newest picture, or null when there is none. `x` applies only when the picture is
// being inserted; one already in the key window keeps its position, so repeated calls during a
// swipe do not make it jump. Index 0 puts it beneath the window's other views.
std::shared_ptr<UIView> KQNavigationController::getSnapshotInWindowWithInitTransitionX(double x) {
    if (snapshots_.empty()) return nullptr;
    auto snap = snapshots_.back();
    auto key = UIApplication::sharedApplication().keyWindow();
    if (key && snap->superview() != key.get()) {
        UIView::performWithoutAnimation([&] { snap->setTransform(CGAffineTransformMakeTranslation(x, 0)); });
        key->insertSubviewAtIndex(snap, 0);
    }
    return snap;
}

void KQNavigationController::showViewShadow(bool show) {
    auto layer = view()->layer();
    if (show) {
        // A non-zero opacity means the shadow is already up, as when a swipe turns into a pop.
        if (layer->shadowOpacity() != 0) return;
        layer->setShadowColor(UIColor::blackColor());
        layer->setShadowOffset(CGSize{-3, 0});
        layer->setShadowRadius(3);
        layer->setShadowOpacity(0.3);
        layer->setShadowPath(UIBezierPath::bezierPathWithRect(view()->bounds()));
    } else {
        layer->setShadowOpacity(0);
    }
}

void KQNavigationController::edgePanHandler(UIScreenEdgePanGestureRecognizer& g) {
    const auto state = g.state();
    // A cancelled swipe settles to one side just like a released one.
    const bool ending = state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled;
    double tx = g.translationInView(g.view()).x;
    if (tx < 0) {
        // Left of the start: nothing moves; a swipe let go there springs back
        // rather than leaving the screen where the finger last pulled it.
        if (!ending) return;
        tx = 0;
    }
    auto keep = std::static_pointer_cast<KQNavigationController>(shared_from_this());
    auto v = view();
    const double width = g.view() ? g.view()->bounds().size.width : v->bounds().size.width;
    const double d = v->bounds().size.width / 3;
    auto snap = getSnapshotInWindowWithInitTransitionX(-d);
    if (state == UIGestureRecognizerState::Began) {
        showViewShadow(true);
        return;
    }
    // Share of the width covered, kept within 0 to 1; a zero width counts as no progress. At a
    // width of 390, letting go at 195 gives exactly 0.5 and springs back, while 196 pops.
    const double p = std::clamp(width > 0 ? tx / width : 0.0, 0.0, 1.0);
    if (ending) {
        // Touches stay off while the view settles; the completion of either slide turns them on
        // again.
        v->setUserInteractionEnabled(false);
        if (p > 0.5) {
            customPopAnimation(true);
            return;
        }
        UIView::animateWithDuration(kPopDuration, [v, snap, d] {
            v->setTransform(CGAffineTransformIdentity);
            if (snap) snap->setTransform(CGAffineTransformMakeTranslation(-d, 0));
        }, KQWhileAlive(this, [](const auto& self, bool) {
            self->showViewShadow(false);
            self->view()->setUserInteractionEnabled(true);
        }));
        return;
    }
    UIView::performWithoutAnimation([&] {
        v->setTransform(CGAffineTransformMakeTranslation(tx, 0));
        // The picture follows at a third of the finger's speed when both widths agree: with d =
        // 130 and p = 0.25 it stands at 32.5 - 130 = -97.5, and it would reach 0 at p = 1.
        if (snap) snap->setTransform(CGAffineTransformMakeTranslation(p * d - d, 0));
    });
}

// With only the root on the stack a swipe must not start: customPopAnimation() would return early,
// after edgePanHandler() had turned touches off and with no completion to restore them.
bool KQNavigationController::gestureRecognizerShouldBegin(UIGestureRecognizer&) {
    return viewControllers().size() > 1;
}

// Does nothing when the controller is gone, is of another class or has no recognizer yet.
void setEdgeSwipeEnabled(const std::weak_ptr<UIViewController>& navigation, bool enabled) {
    if (auto nav = std::dynamic_pointer_cast<KQNavigationController>(navigation.lock()))
        if (const auto& pan = nav->panGestireRecognizer()) pan->setEnabled(enabled);
}
