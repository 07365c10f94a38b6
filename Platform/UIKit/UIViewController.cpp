/*
 * Gives a view controller its working life: it builds the root view on first use, passes
 * appearance callbacks down to contained children, and shows other controllers modally. The parent
 * and presenter links are plain back pointers, while children and the presented controller are
 * held by shared pointers, so each change to ownership also updates the matching back pointer.
 * Appearance is a small state machine in which a begin call must be followed by an end call.
 * Presenting and dismissing both make the begin calls up front and leave the end calls to a
 * closure that runs after the animation or on the next run loop turn.
 */
#include "Platform/UIKit/UIViewController.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

UIViewController::UIViewController()
    : navigationItem_(std::make_shared<UINavigationItem>()), tabBarItem_(std::make_shared<UITabBarItem>()) {}

// Children, the presented controller and the view may be held elsewhere and outlive this object,
// so their plain pointers back to it are cleared here.
UIViewController::~UIViewController() {
    if (view_) view_->setViewController(nullptr);
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

const std::shared_ptr<UIView>& UIViewController::view() {
    // The flag stops recursion: if loadView() itself calls view(), it gets the still empty pointer
    // instead of loading again. It is cleared before viewDidLoad(), which already sees the
    // finished view. Setting the view to null makes the next call load afresh and run
    // viewDidLoad() again.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds()));
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
    if (view_ == view) return;
    // The old view must lose its link first, or its responder chain would still lead to a
    // controller that no longer owns it.
    if (view_) view_->setViewController(nullptr);
    view_ = view;
    if (view_) view_->setViewController(this);
}

void UIViewController::loadView() { setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds())); }

void UIViewController::viewWillBeDestroyed(UIView* view) {
    if (view_.get() == view) view_ = nullptr;
}

void UIViewController::setTitle(const std::optional<std::string>& title) {
    title_ = title;
    // Both items take the title, so one set directly on an item lasts only until the next call
    // here.
    navigationItem_->setTitle(title);
    tabBarItem_->setTitle(title);
}

void UIViewController::forwardAppearance(bool begin, bool appearing, bool animated) {
    if (!shouldAutomaticallyForwardAppearanceMethods()) return;
    // Iterates over a copy because the callbacks may add or remove children. A child whose view is
    // not loaded, or sits outside this controller's view, is skipped, as it does not appear or
    // disappear with it.
    for (const auto& c : std::vector<Ptr>(children_)) {
        if (!c->isViewLoaded() || !view_ || !c->view_->isDescendantOfView(view_.get())) continue;
        if (begin) c->beginAppearanceTransition(appearing, animated);
        else c->endAppearanceTransition();
    }
}

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Repeating the current direction does nothing, so viewWillAppear() is not sent twice.
    // Reversing is allowed: begin(false) while Appearing moves to Disappearing, and
    // viewDidAppear() is then not sent for the abandoned half.
    if (appearing && (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)) return;
    if (!appearing && (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing)) return;
    pendingAppearing_ = appearing;
    pendingAnimated_ = animated;
    // Keeps the controller alive if a callback drops its last outside owner. The lock yields null
    // for one not managed by a shared pointer.
    auto keep = weak_from_this().lock();
    if (appearing) {
        appearance_ = Appearance::Appearing;
        // Forces the view to load, so viewDidLoad() comes before viewWillAppear().
        view();
        viewWillAppear(animated);
    } else {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    forwardAppearance(true, appearing, animated);
}

void UIViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(pendingAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(pendingAnimated_);
    } else {
        // An end without an open begin is ignored, so the children get no stray callbacks.
        return;
    }
    forwardAppearance(false, pendingAppearing_, pendingAnimated_);
}

void UIViewController::setNeedsStatusBarAppearanceUpdate() { UIApplication::sharedApplication().updateStatusBarAppearance(); }

void UIViewController::addChildViewController(const Ptr& child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    // A controller has one parent at a time, so it leaves the old one first. Only the "will move"
    // callback is sent here; didMoveToParentViewController() is not called.
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(child);
}

void UIViewController::removeFromParentViewController() {
    UIViewController* p = parent_;
    if (!p) return;
    Ptr keep;
    auto it = std::find_if(p->children_.begin(), p->children_.end(), [this](const Ptr& c) { return c.get() == this; });
    if (it != p->children_.end()) {
        // The parent may hold the last reference, so this copy keeps the object alive through the
        // erase and the callback below.
        keep = *it;
        p->children_.erase(it);
    }
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

UINavigationController* UIViewController::navigationController() const {
    for (UIViewController* p = parent_; p; p = p->parent_)
        if (auto* n = p->asNavigationController()) return n;
    return nullptr;
}

UITabBarController* UIViewController::tabBarController() const {
    for (UIViewController* p = parent_; p; p = p->parent_)
        if (auto* t = p->asTabBarController()) return t;
    // With no tab bar controller among its ancestors, a presented controller looks at its
    // presenter, then recursively at the presenter's own ancestors and presenter.
    if (presenting_) {
        if (auto* t = const_cast<UIViewController*>(presenting_)->asTabBarController()) return t;
        return presenting_->tabBarController();
    }
    return nullptr;
}

UIResponder* UIViewController::nextResponder() const {
    // The chain goes from the root view to this controller and on to that view's superview;
    // returning the view itself would make a loop.
    if (view_ && view_->superview()) return view_->superview();
    return parent_;
}

// ---- modal presentation -------------------------------------------------------------
void UIViewController::presentViewController(const Ptr& vc, bool animated, std::function<void()> completion) {
    if (!vc || vc.get() == this) return;
    if (presented_) {
        // The phone refuses a second presentation from the same controller.
        return;
    }
    // The host is the presenter's own window, else the key window, else the root of the
    // presenter's view tree.
    UIWindow* window = isViewLoaded() ? view_->window() : nullptr;
    std::shared_ptr<UIView> host;
    if (window) host = window->self();
    if (!host) {
        if (auto key = UIApplication::sharedApplication().keyWindow()) host = key;
    }
    if (!host) {
        // No window: the presented view joins the presenter's view tree root.
        host = view()->rootView()->self();
    }
    presented_ = vc;
    vc->presenting_ = this;
    vc->beingPresented_ = true;
    // Over-style and custom presentations leave the presenter showing, so it gets no disappearance
    // callbacks. Dismissal repeats the same test to keep the two symmetrical.
    const bool coversPresenter = vc->modalPresentationStyle != UIModalPresentationStyle::OverFullScreen &&
                                 vc->modalPresentationStyle != UIModalPresentationStyle::OverCurrentContext &&
                                 vc->modalPresentationStyle != UIModalPresentationStyle::Custom;
    auto v = vc->view();
    // The frame is set before the slide transform below, because under a non-identity transform
    // setFrame() would move only the centre and keep the old size.
    v->setFrame(host ? host->bounds() : UIScreen::mainScreen().bounds());
    v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    const bool visible = host && host->window();
    if (visible) {
        vc->beginAppearanceTransition(true, animated);
        if (coversPresenter) beginAppearanceTransition(false, animated);
    }
    if (host) host->addSubview(v);
    // Weak references let either controller go away during the animation; the completion still
    // runs. The finished flag is ignored, so an interrupted animation closes the transitions too.
    std::weak_ptr<UIViewController> weakVC = vc;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    auto done = [weakVC, weakSelf, visible, coversPresenter, completion](bool) {
        auto p = weakVC.lock();
        if (p) p->beingPresented_ = false;
        if (visible) {
            if (p) p->endAppearanceTransition();
            if (coversPresenter)
                if (auto s = weakSelf.lock()) s->endAppearanceTransition();
        }
        if (completion) completion();
    };
    if (animated) {
        if (vc->modalTransitionStyle == UIModalTransitionStyle::CrossDissolve) {
            v->setAlpha(0);
            UIView::animateWithDuration(kPresentationDuration, 0, UIViewAnimationOptionCurveEaseOut,
                                        [v] { v->setAlpha(1); }, done);
        } else {
            // Set outside the animation block, this is the starting point: a view 480 high starts
            // 480 points down and slides to offset 0.
            v->setTransform(CGAffineTransformMakeTranslation(0, v->bounds().size.height));
            UIView::animateWithDuration(kPresentationDuration, 0, UIViewAnimationOptionCurveEaseOut,
                                        [v] { v->setTransform(CGAffineTransformIdentity); }, done);
        }
    } else {
        // Deferred even without animation, so the completion does not run inside this call.
        RunLoop::main().after(0, [done] { done(true); });
    }
    UIApplication::sharedApplication().updateStatusBarAppearance();
}

void UIViewController::tearDownPresentations() {
    // Works from the deepest presentation outwards, children first, and finishes at once: no
    // animation, no completion, and no appearance callbacks to the presenter.
    const std::vector<Ptr> children = children_;
    for (const auto& c : children) c->tearDownPresentations();
    if (!presented_) return;
    Ptr vc = std::move(presented_);
    presented_ = nullptr;
    vc->tearDownPresentations();
    // Checks isViewLoaded() first, since view() would otherwise build a view just to remove it.
    const bool visible = vc->isViewLoaded() && vc->view()->window() != nullptr;
    if (visible) vc->beginAppearanceTransition(false, false);
    if (vc->isViewLoaded()) {
        vc->view()->removeFromSuperview();
        vc->view()->setTransform(CGAffineTransformIdentity);
    }
    if (visible) vc->endAppearanceTransition();
    vc->presenting_ = nullptr;
    vc->beingPresented_ = false;
    vc->beingDismissed_ = false;
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // Called on the presented controller itself: its presenter dismisses it.
    if (!presented_) {
        // If A presents B and B presents C, C's call is handed to B, which dismisses C. B's own
        // call also dismisses C, and A's call dismisses both. With nothing to dismiss, the
        // completion still runs on the next turn.
        if (presenting_) presenting_->dismissViewControllerAnimated(animated, std::move(completion));
        else if (completion) RunLoop::main().after(0, completion);
        return;
    }
    Ptr vc = presented_;
    // Anything the presented controller presented goes first, at once.
    if (vc->presented_) vc->dismissViewControllerAnimated(false);
    vc->beingDismissed_ = true;
    auto v = vc->view();
    const bool visible = v->window() != nullptr;
    const bool coversPresenter = vc->modalPresentationStyle != UIModalPresentationStyle::OverFullScreen &&
                                 vc->modalPresentationStyle != UIModalPresentationStyle::OverCurrentContext &&
                                 vc->modalPresentationStyle != UIModalPresentationStyle::Custom;
    if (visible) {
        vc->beginAppearanceTransition(false, animated);
        if (coversPresenter) beginAppearanceTransition(true, animated);
    }
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    // Holds the presented controller strongly, since clearing presented_ may drop its last other
    // owner before the callbacks have been sent.
    auto done = [vc, weakSelf, visible, coversPresenter, completion](bool) {
        vc->view()->removeFromSuperview();
        // Undoes the slide, so that a later presentation can size the view through setFrame()
        // again.
        vc->view()->setTransform(CGAffineTransformIdentity);
        vc->beingDismissed_ = false;
        if (visible) vc->endAppearanceTransition();
        auto s = weakSelf.lock();
        // After an unanimated dismissal presented_ is already empty and may hold a new controller
        // by now; the comparison leaves that one in place.
        if (s && s->presented_ == vc) s->presented_ = nullptr;
        vc->presenting_ = nullptr;
        if (visible && coversPresenter && s) s->endAppearanceTransition();
        UIApplication::sharedApplication().updateStatusBarAppearance();
        if (completion) completion();
    };
    // A view outside a window has nothing to animate and takes the immediate path. In the animated
    // path presented_ stays set until the closure runs, so a new presentation is refused until
    // then.
    if (animated && visible) {
        if (vc->modalTransitionStyle == UIModalTransitionStyle::CrossDissolve) {
            UIView::animateWithDuration(kPresentationDuration, 0, UIViewAnimationOptionCurveEaseIn,
                                        [v] { v->setAlpha(0); }, done);
        } else {
            UIView::animateWithDuration(kPresentationDuration, 0, UIViewAnimationOptionCurveEaseIn,
                                        [v] { v->setTransform(CGAffineTransformMakeTranslation(0, v->bounds().size.height)); },
                                        done);
        }
    } else {
        // The presented view leaves at once; the completion follows on the
        // next turn, as on the phone.
        v->removeFromSuperview();
        // Cleared at once, so the presenter can present again straight after this call.
        presented_ = nullptr;
        RunLoop::main().after(0, [done] { done(true); });
    }
}
