/*
 * Runs a stack of screens, held as the child controllers with the last on top, and keeps the bar,
 * the shown view and the scroll insets in step with it. Push, pop and replacement share one path:
 * change the children, rebuild the bar's items in updateBar, let showTop swap or slide the views,
 * then refresh the tab bar. showTop must come after the change, because it reads the new top from
 * the children and is told only the old one. Layout of the container view leads back into
 * layoutContainer, which places the bar, its background and the top screen.
 */
#include "Platform/UIKit/UINavigationController.h"

#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITabBarController.h"

#include <algorithm>

namespace {
// The controller's root view: lays out the bar and the top screen.
class UINavigationContainerView : public UIView {
public:
    using UIView::UIView;
    void layoutSubviews() override {
        // Layout may run while the view has no controller, or one of another kind, so both lookups
        // are checked.
        if (auto* nav = viewController() ? viewController()->asNavigationController() : nullptr) nav->layoutContainer();
    }
    std::string className() const override { return "UINavigationContainerView"; }
};

// Draws the bar's background under the status bar and the bar.
class UINavigationBarBackgroundView : public UIView {
public:
    // Holds the bar weakly, since this view can stay in a view tree after the bar is gone; it then
    // draws nothing. Touches pass through it to what lies below.
    explicit UINavigationBarBackgroundView(UINavigationBar* bar) : UIView(CGRectZero), bar_(bar) {
        setUserInteractionEnabled(false);
        setOpaque(false);
    }
    void drawRect(const CGRect&) override {
        if (UINavigationBar* bar = bar_.get()) bar->drawBackgroundInRect(bounds());
    }
    std::string className() const override { return "UINavigationBarBackgroundView"; }

private:
    UIWeakView<UINavigationBar> bar_;
};
} // namespace

UINavigationController::UINavigationController(const Ptr& root) {
    navigationBar_ = std::make_shared<UINavigationBar>(
        CGRectMake(0, UINavigationBar::kStatusBarHeight, UIScreen::mainScreen().bounds().size.width,
                   UINavigationBar::kHeight));
    barBackground_ = std::make_shared<UINavigationBarBackgroundView>(navigationBar_.get());
    UINavigationController* me = this;
    std::weak_ptr<UINavigationBar> weakBar = navigationBar_;
    // The action is stored in the bar, which the controller owns, so a strong pointer to the
    // controller would form a cycle. The raw pointer is why the destructor has to clear the
    // action.
    navigationBar_->setBackAction([me, weakBar] {
        // The bar lives only as long as its controller holds it.
        if (weakBar.lock()) me->popViewControllerAnimated(true);
    });
    if (root) {
        // The tab item of a stack is its root screen's.
        setTabBarItem(root->tabBarItem());
        // Adds the root by hand instead of calling pushViewController, which uses
        // shared_from_this(); that does not work before a shared pointer owns the object.
        addChildViewController(root);
        root->didMoveToParentViewController(this);
        updateBar();
    }
}

// Others, such as the container view, may still hold the bar; without this a later tap would call
// into a destroyed controller.
UINavigationController::~UINavigationController() { navigationBar_->setBackAction({}); }

void UINavigationController::loadView() {
    auto v = std::make_shared<UINavigationContainerView>(UIScreen::mainScreen().bounds());
    v->setBackgroundColor(UIColor::whiteColor());
    // Set before layoutContainer below, which returns early as long as no view is loaded.
    setView(v);
    v->addSubview(barBackground_);
    v->addSubview(navigationBar_);
    if (auto top = topViewController()) {
        auto tv = top->view();
        tv->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        // From back to front the order is screen, bar background, bar, so a screen that extends
        // under the bar shows through its background instead of covering it.
        v->insertSubviewBelowSubview(tv, barBackground_.get());
    }
    layoutContainer();
    if (auto top = topViewController()) adjustScrollInsets(*top);
}

UIViewController::Ptr UINavigationController::topViewController() const {
    const auto& c = childViewControllers();
    return c.empty() ? nullptr : c.back();
}

UIViewController::Ptr UINavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    Ptr v = top;
    while (v->presentedViewController()) v = v->presentedViewController();
    return v;
}

UIViewController* UINavigationController::childViewControllerForStatusBarStyle() const {
    // The navigation controller's own style counts (it owns the bar).
    return nullptr;
}

UIStatusBarStyle UINavigationController::preferredStatusBarStyle() const { return UIViewController::preferredStatusBarStyle(); }

// Gives the top screen's frame in the container. With the bar shown, a screen starts at 0 only if
// it extends its top edge and the bar is translucent or the screen accepts opaque bars; otherwise
// it starts at the bar's bottom. In a container 480 high with the bar ending at 64, that is y = 64
// and height 416.
CGRect UINavigationController::contentFrameFor(const UIViewController& vc) const {
    // Checking isViewLoaded() first keeps a mere question about the frame from loading the view;
    // until then the screen's size stands in.
    const CGRect b = isViewLoaded() ? const_cast<UINavigationController*>(this)->view()->bounds()
                                    : UIScreen::mainScreen().bounds();
    double top = 0;
    if (!barHidden_) {
        const bool under = navigationBar_->isTranslucent() ? (vc.edgesForExtendedLayout & UIRectEdgeTop) != 0
                                                           : vc.extendedLayoutIncludesOpaqueBars &&
                                                                 (vc.edgesForExtendedLayout & UIRectEdgeTop) != 0;
        if (!under) top = CGRectGetMaxY(navigationBar_->frame());
    }
    return CGRectMake(0, top, b.size.width, std::max(0.0, b.size.height - top));
}

void UINavigationController::layoutContainer() {
    if (!isViewLoaded()) return;
    const CGRect b = view()->bounds();
    CGRect bf = navigationBar_->frame();
    navigationBar_->setFrame(CGRectMake(0, bf.origin.y, b.size.width, bf.size.height));
    // Reaches from the top of the container to the bar's bottom, so it covers the status bar as
    // well.
    barBackground_->setFrame(CGRectMake(0, 0, b.size.width, CGRectGetMaxY(navigationBar_->frame())));
    barBackground_->setHidden(barHidden_);
    navigationBar_->setHidden(barHidden_);
    // Asks isViewLoaded() before view(), so that layout does not load a screen, and leaves alone a
    // view that is not in this container.
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view().get()) {
        auto tv = top->view();
        const CGRect f = contentFrameFor(*top);
        // During a slide the view carries a translation, and a frame is not meaningful under a
        // transform; setting the bounds changes the size without disturbing the movement.
        if (CGAffineTransformIsIdentity(tv->transform())) tv->setFrame(f);
        else tv->setBounds(CGRect{tv->bounds().origin, f.size});
        adjustScrollInsets(*top);
    }
}

void UINavigationController::adjustScrollInsets(UIViewController& vc) {
    if (!vc.isViewLoaded()) return;
    UIScrollView* sv = dynamic_cast<UIScrollView*>(vc.view().get());
    // Only the screen's root view or its first subview is considered; a scroll view placed
    // elsewhere keeps its insets.
    if (!sv && !vc.view()->subviews().empty()) sv = dynamic_cast<UIScrollView*>(vc.view()->subviews().front().get());
    if (!sv) return;
    // The content goes below the bar when the screen lies under it; the part
    // added for the bar is taken away again once the screen starts below the
    // bar (the bar made opaque, hidden, or the screen's own choice).
    const bool under = vc.automaticallyAdjustsScrollViewInsets && !barHidden_ && contentFrameFor(vc).origin.y <= 0;
    const double want = under ? CGRectGetMaxY(navigationBar_->frame()) : 0;
    // The scroll view remembers how much of its inset came from the bar, so only the difference is
    // applied and the screen's own inset survives. With its own 10 and a bar ending at 64, the top
    // inset becomes 10 + 64 - 0 = 74, and after hiding the bar 74 + 0 - 64 = 10. Repeated calls
    // change nothing.
    const double added = sv->topInsetForBars();
    if (want == added) return;
    UIEdgeInsets in = sv->contentInset();
    // Must be read before the inset changes. Content resting at the top is moved along, from
    // offset 0 to -64 when 64 is added, so its first rows do not end up under the bar; content
    // scrolled further down stays put.
    const bool atTop = sv->contentOffset().y <= -in.top;
    in.top += want - added;
    sv->setTopInsetForBars(want);
    sv->setContentInset(in);
    if (atTop) sv->setContentOffset(CGPoint{sv->contentOffset().x, -in.top});
}

void UINavigationController::updateBar() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (const auto& c : childViewControllers()) items.push_back(c->navigationItem());
    navigationBar_->setItems(items);
}

void UINavigationController::updateBottomBar() {
    if (UITabBarController* tbc = tabBarController()) tbc->updateTabBarVisibility();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    if (barHidden_ == hidden) return;
    // Before the view is loaded only the flag is kept; loadView applies it through
    // layoutContainer.
    barHidden_ = hidden;
    if (isViewLoaded()) {
        view()->setNeedsLayout();
        layoutContainer();
    }
}

// Replaces the view of the old top with that of the current one, sliding if asked and if both
// views exist. Without a loaded view there is nothing to swap, and loadView later inserts
// whichever screen is then on top.
void UINavigationController::showTop(const Ptr& from, bool animated, bool forward) {
    if (!isViewLoaded()) return;
    // Appearance callbacks and the delegate run below and could drop the last outside reference to
    // this controller.
    auto keep = shared_from_this();
    auto container = view();
    Ptr to = topViewController();
    // Read once and also used by finish, so the begin and end appearance calls stay paired even if
    // the container enters or leaves a window meanwhile.
    const bool visible = container->window() != nullptr;
    if (from == to) return;
    if (visible) {
        if (to) to->beginAppearanceTransition(true, animated);
        if (from) from->beginAppearanceTransition(false, animated);
    }
    if (to)
        if (auto* d = delegate()) d->willShowViewController(*this, *to, animated);
    std::shared_ptr<UIView> tv = to ? to->view() : nullptr;
    std::shared_ptr<UIView> fv = from && from->isViewLoaded() ? from->view() : nullptr;
    if (tv) {
        // The start position must take effect at once, even when the caller is inside an animation
        // block. A transform left from an earlier slide is cleared before the frame is set.
        UIView::performWithoutAnimation([&] {
            tv->removeAllViewAnimations();
            tv->setTransform(CGAffineTransformIdentity);
            tv->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            tv->setFrame(contentFrameFor(*to));
            if (tv->superview() != container.get()) container->insertSubviewBelowSubview(tv, barBackground_.get());
        });
        adjustScrollInsets(*to);
    }
    std::weak_ptr<UIViewController> weakFrom = from, weakTo = to;
    std::weak_ptr<UIViewController> weakSelf = keep;
    // Ends the transition for both the sliding and the immediate case. It holds the controllers
    // weakly, so a running slide does not prolong their lives, and each use checks that its object
    // is still there.
    auto finish = [weakSelf, weakFrom, weakTo, visible, animated](bool) {
        auto self = std::static_pointer_cast<UINavigationController>(weakSelf.lock());
        auto f = weakFrom.lock();
        auto t = weakTo.lock();
        if (self && animated) --self->transitions_;
        if (f && f->isViewLoaded()) {
            auto v = f->view();
            v->setTransform(CGAffineTransformIdentity);
            // The old view goes only if it still sits in this container and its screen is not on
            // top again; a quick pop and push of the same screen would otherwise remove the view
            // being shown.
            if (self && self->isViewLoaded() && v->superview() == self->view().get() && self->topViewController() != f)
                v->removeFromSuperview();
        }
        if (visible) {
            if (t) t->endAppearanceTransition();
            if (f) f->endAppearanceTransition();
        }
        if (self && t)
            if (auto* d = self->delegate()) d->didShowViewController(*self, *t, animated);
    };
    // With no slide to wait for, the transition completes before this call returns.
    if (!animated || !fv || !tv) {
        finish(true);
        return;
    }
    ++transitions_;
    const double w = container->bounds().size.width;
    UIView::performWithoutAnimation([&] {
        fv->removeAllViewAnimations();
        if (forward) {
            // With a width of 320, a push brings the new screen from x = 320 to 0 while the old
            // one drifts to about -107; a pop runs the same path backwards.
            tv->setTransform(CGAffineTransformMakeTranslation(w, 0));
        } else {
            // The leaving screen slides over the one coming back.
            container->insertSubviewAboveSubview(fv, tv.get());
            tv->setTransform(CGAffineTransformMakeTranslation(-w / 3, 0));
        }
    });
    UIView::animateWithDuration(kPushDuration, 0, UIViewAnimationOptionCurveEaseInOut, [tv, fv, w, forward] {
        tv->setTransform(CGAffineTransformIdentity);
        fv->setTransform(CGAffineTransformMakeTranslation(forward ? -w / 3 : w, 0));
    }, finish);
}

// Ignores null and a screen already in the stack, so each pushed screen is there once. The first
// screen on an empty stack appears without a slide and supplies the tab item.
void UINavigationController::pushViewController(const Ptr& vc, bool animated) {
    if (!vc) return;
    const auto& children = childViewControllers();
    if (std::find(children.begin(), children.end(), vc) != children.end()) return;
    auto keep = shared_from_this();
    Ptr from = topViewController();
    if (!from) setTabBarItem(vc->tabBarItem());
    addChildViewController(vc);
    updateBar();
    showTop(from, animated && from != nullptr, true);
    vc->didMoveToParentViewController(this);
    updateBottomBar();
}

UIViewController::Ptr UINavigationController::popViewControllerAnimated(bool animated) {
    // A copy, because removal changes the child list, and it keeps the leaving screen alive. The
    // root is never popped: fewer than two children returns null.
    const auto children = childViewControllers();
    if (children.size() < 2) return nullptr;
    auto keep = shared_from_this();
    Ptr from = children.back();
    from->willMoveToParentViewController(nullptr);
    from->removeFromParentViewController();
    updateBar();
    showTop(from, animated, false);
    updateBottomBar();
    return from;
}

// With A, B, C, D and target B, D and then C are removed and {C, D} is returned, lowest first.
// Only D slides away; the view of C is taken out directly. An unknown target, or one already on
// top, returns an empty list and changes nothing.
std::vector<UIViewController::Ptr> UINavigationController::popToViewController(const Ptr& vc, bool animated) {
    const auto children = childViewControllers();
    auto it = std::find(children.begin(), children.end(), vc);
    if (it == children.end() || it + 1 == children.end()) return {};
    auto keep = shared_from_this();
    std::vector<Ptr> popped(it + 1, children.end());
    Ptr from = children.back();
    for (auto p = popped.rbegin(); p != popped.rend(); ++p) {
        (*p)->willMoveToParentViewController(nullptr);
        (*p)->removeFromParentViewController();
    }
    // Screens between leave without ever showing again.
    for (const auto& p : popped)
        if (p != from && p->isViewLoaded()) p->view()->removeFromSuperview();
    updateBar();
    showTop(from, animated, false);
    updateBottomBar();
    return popped;
}

std::vector<UIViewController::Ptr> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    const auto children = childViewControllers();
    if (children.empty()) return {};
    return popToViewController(children.front(), animated);
}

void UINavigationController::setViewControllers(const std::vector<Ptr>& controllers, bool animated) {
    auto keep = shared_from_this();
    Ptr from = topViewController();
    // Copies: removing a child changes the list being walked.
    const std::vector<Ptr> previous = childViewControllers();
    for (const auto& c : previous) {
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            c->willMoveToParentViewController(nullptr);
            c->removeFromParentViewController();
            // The old top's view is spared here because showTop still needs it for the slide; its
            // finish step removes it.
            if (c != from && c->isViewLoaded()) c->view()->removeFromSuperview();
        }
    }
    // Re-add in the new order (those kept included).
    for (const auto& c : previous) c->removeFromParentViewController();
    for (const auto& c : controllers) {
        if (!c) continue;
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    updateBar();
    // If the top stays the same no view moves, but updateBar has already run, as the back button
    // may now lead to another screen. An empty new list leaves no top, and showTop then just
    // removes the old view.
    if (topViewController() != from) showTop(from, animated && from != nullptr, true);
    updateBottomBar();
}
