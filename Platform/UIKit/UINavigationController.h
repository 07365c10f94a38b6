#pragma once
// The navigation controller: a stack of screens, the top one shown under a
// navigation bar.
//
// The controller's view holds the bar's background (64 points, under the
// status bar), the bar, and the top screen's view below the bar (or under it,
// when the bar is translucent and the screen extends its layout under the
// top edge). Push and pop change the stack at once (viewControllers(),
// topViewController() read the new stack immediately); when animated, the
// views slide (0.35 s: the new screen in from the right edge, the old one a
// third of the way out to the left; pop the other way) and the appearance
// callbacks end when the slide does. Without animation the views swap at once.
//
// A screen's hidesBottomBarWhenPushed hides the tab bar of the enclosing tab
// bar controller while that screen is in the stack.
//
// Subclasses override the push and pop operations (they are virtual) and
// build on the plain, unanimated forms.

#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>
#include <vector>

class UINavigationController;

class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShowViewController(UINavigationController&, UIViewController&, bool /*animated*/) {}
    virtual void didShowViewController(UINavigationController&, UIViewController&, bool /*animated*/) {}
};

class UINavigationController : public UIViewController {
public:
    // With a root screen (nullptr: an empty stack).
    explicit UINavigationController(const Ptr& rootViewController = nullptr);
    ~UINavigationController() override;

    // ---- the stack ----
    std::vector<Ptr> viewControllers() const { return childViewControllers(); }
    void setViewControllers(const std::vector<Ptr>& controllers, bool animated);
    Ptr topViewController() const;
    // The top screen, or what it presents.
    Ptr visibleViewController() const;

    // Ignores nullptr and a controller already in the stack.
    virtual void pushViewController(const Ptr& vc, bool animated);
    // The controller that left, or nullptr when only the root is left.
    virtual Ptr popViewControllerAnimated(bool animated);
    // The controllers that left (empty when vc is not in the stack).
    virtual std::vector<Ptr> popToViewController(const Ptr& vc, bool animated);
    virtual std::vector<Ptr> popToRootViewControllerAnimated(bool animated);

    // Whether a push or pop slide is running.
    bool isTransitioning() const { return transitions_ > 0; }
    static constexpr double kPushDuration = 0.35;

    // ---- the bar ----
    const std::shared_ptr<UINavigationBar>& navigationBar() const { return navigationBar_; }
    // The view that draws the bar's background under the status bar.
    const std::shared_ptr<UIView>& navigationBarBackgroundView() const { return barBackground_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void setDelegate(std::weak_ptr<UINavigationControllerDelegate> d) { delegate_ = std::move(d); }
    UINavigationControllerDelegate* delegate() const { return delegate_.lock().get(); }

    // The frame the top screen's view gets now.
    CGRect contentFrameFor(const UIViewController& vc) const;
    // Places the bar and the top screen's view (run by the view's layout).
    void layoutContainer();

    void loadView() override;
    UINavigationController* asNavigationController() override { return this; }
    UIViewController* childViewControllerForStatusBarStyle() const override;
    UIStatusBarStyle preferredStatusBarStyle() const override;
    std::string className() const override { return "UINavigationController"; }

protected:
    // The plain operations: change the stack and the shown view without
    // animation or with the standard slide. Subclasses' transitions call them.
    void showTop(const Ptr& from, bool animated, bool forward);

private:
    void updateBar();
    void updateBottomBar();
    void adjustScrollInsets(UIViewController& vc);

    std::shared_ptr<UINavigationBar> navigationBar_;
    std::shared_ptr<UIView> barBackground_;
    bool barHidden_ = false;
    int transitions_ = 0;
    std::weak_ptr<UINavigationControllerDelegate> delegate_;
};
