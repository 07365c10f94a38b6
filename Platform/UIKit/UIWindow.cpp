#include "Platform/UIKit/UIWindow.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"

UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}
UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {}
UIWindow::~UIWindow() = default;

namespace {
UIWindow::RootReplacedHandler& rootReplacedHandler() {
    static UIWindow::RootReplacedHandler handler;
    return handler;
}
} // namespace

void UIWindow::setRootReplacedHandler(RootReplacedHandler handler) { rootReplacedHandler() = std::move(handler); }

void UIWindow::setRootViewController(const UIViewController::Ptr& vc) {
    if (vc == root_) return;
    UIViewController::Ptr old = root_;
    if (old) {
        // The host's own windows over the old screens go first (a copy: the
        // handler may set another).
        if (auto handler = rootReplacedHandler()) handler(*this);
        // What the old root and its children presented goes with it, at once
        // and deepest first, so no screen of the old root stays on top of the
        // new one.
        old->tearDownPresentations();
        if (visible_) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
        if (visible_) old->endAppearanceTransition();
        // Whatever else the old root's screens put on the window (a HUD, a
        // dialog, a popup, a presentation whose presenter has gone) leaves
        // too, before the new root comes (which may put its own there).
        const std::vector<Ptr> leftovers = subviews();
        for (const auto& v : leftovers)
            if (!vc || !vc->isViewLoaded() || v != vc->view()) v->removeFromSuperview();
    }
    root_ = vc;
    if (vc) {
        auto v = vc->view();
        v->setFrame(bounds());
        v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        if (visible_) vc->beginAppearanceTransition(true, false);
        insertSubviewAtIndex(v, 0);
        if (visible_) vc->endAppearanceTransition();
    }
    UIApplication::sharedApplication().updateStatusBarAppearance();
}

void UIWindow::makeKeyWindow() {
    if (auto me = std::dynamic_pointer_cast<UIWindow>(self())) UIApplication::sharedApplication().setKeyWindow(me);
}

void UIWindow::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
    if (!visible_) {
        visible_ = true;
        if (root_) {
            root_->beginAppearanceTransition(true, false);
            root_->endAppearanceTransition();
        }
    }
    layoutIfNeeded();
    UIApplication::sharedApplication().updateStatusBarAppearance();
}

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication().keyWindow().get() == this; }

UIViewController* UIWindow::topViewController() const {
    UIViewController* vc = root_.get();
    while (vc) {
        if (auto p = vc->presentedViewController()) {
            vc = p.get();
            continue;
        }
        if (auto* c = vc->childViewControllerForStatusBarStyle()) {
            vc = c;
            continue;
        }
        break;
    }
    return vc;
}
