#pragma once
// View controllers: a lazily loaded root view (loadView, then viewDidLoad on
// first use of view()), appearance callbacks, layout callbacks, the
// navigation and tab items, the status bar style, child controllers and modal
// presentation.
//
// Appearance: containers call beginAppearanceTransition(appearing, animated)
// and endAppearanceTransition() on a child they show or hide; the calls are
// forwarded to the child's own children (whose views are inside its view)
// unless shouldAutomaticallyForwardAppearanceMethods() says no. A window
// calls them on its root controller; modal presentation on the presented and
// presenting controllers.
//
// Modal presentation: the presented controller's view covers the presenter's
// window (sliding up over 0.35 s when animated); the completion runs when it
// is in place (after the animation, or on the next run loop turn).

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIResponder.h"
#include "Platform/UIKit/UIView.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UINavigationController;
class UITabBarController;
class UIStoryboard;
class UIStoryboardSegue;

enum class UIStatusBarStyle { Default = 0, LightContent = 1 };
enum class UIModalPresentationStyle { FullScreen = 0, PageSheet = 1, FormSheet = 2, CurrentContext = 3, Custom = 4,
                                      OverFullScreen = 5, OverCurrentContext = 6 };
enum class UIModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

class UIViewController : public UIResponder, public std::enable_shared_from_this<UIViewController> {
public:
    using Ptr = std::shared_ptr<UIViewController>;

    UIViewController();
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // ---- the view ----
    // Loads the view on first use (loadView, then viewDidLoad).
    const std::shared_ptr<UIView>& view();
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    void setView(const std::shared_ptr<UIView>& view);
    // Makes the root view: a plain view of the main screen's bounds.
    virtual void loadView();
    virtual void viewDidLoad() {}
    void loadViewIfNeeded() { view(); }

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }
    // Between viewDidAppear and viewWillDisappear.
    bool isVisible() const { return appearance_ == Appearance::Appeared; }

    // ---- items and looks ----
    const std::optional<std::string>& title() const { return title_; }
    // Also the navigation item's title and the tab item's title.
    virtual void setTitle(const std::optional<std::string>& title);
    const std::shared_ptr<UINavigationItem>& navigationItem() const { return navigationItem_; }
    const std::shared_ptr<UITabBarItem>& tabBarItem() const { return tabBarItem_; }
    void setTabBarItem(const std::shared_ptr<UITabBarItem>& item) { tabBarItem_ = item; }
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // The controller whose status bar style counts instead (containers: the
    // child on top).
    virtual UIViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    void setNeedsStatusBarAppearanceUpdate();
    bool hidesBottomBarWhenPushed = false;
    unsigned edgesForExtendedLayout = UIRectEdgeAll;
    bool automaticallyAdjustsScrollViewInsets = true;
    bool extendedLayoutIncludesOpaqueBars = false;

    // ---- children ----
    UIViewController* parentViewController() const { return parent_; }
    const std::vector<Ptr>& childViewControllers() const { return children_; }
    void addChildViewController(const Ptr& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(UIViewController* /*parent*/) {}
    // Overridden by the navigation and tab bar controllers.
    virtual UINavigationController* asNavigationController() { return nullptr; }
    virtual UITabBarController* asTabBarController() { return nullptr; }
    // The nearest ancestor (or presenter's ancestor) of that kind.
    UINavigationController* navigationController() const;
    UITabBarController* tabBarController() const;

    // ---- modal presentation ----
    void presentViewController(const Ptr& vc, bool animated, std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    Ptr presentedViewController() const { return presented_; }
    UIViewController* presentingViewController() const { return presenting_; }
    UIModalPresentationStyle modalPresentationStyle = UIModalPresentationStyle::FullScreen;
    UIModalTransitionStyle modalTransitionStyle = UIModalTransitionStyle::CoverVertical;
    bool definesPresentationContext = false;
    // Ends every presentation made from this controller or its children, at
    // once and deepest first: each presented view leaves its window (its
    // disappearance callbacks run) and the presented controller is let go.
    // For a screen whose whole session ends (a new root of the window).
    void tearDownPresentations();
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // Storyboard identifier this controller was made from ("" otherwise).
    std::string storyboardIdentifier;

    // ---- storyboards and segues (UIStoryboard.h) ----
    // The storyboard that made this controller (nullptr otherwise).
    std::shared_ptr<UIStoryboard> storyboard() const { return storyboard_; }
    void performSegueWithIdentifier(const std::string& identifier, const std::any& sender);
    virtual bool shouldPerformSegueWithIdentifier(const std::string& /*identifier*/, const std::any& /*sender*/) {
        return true;
    }
    virtual void prepareForSegue(UIStoryboardSegue& /*segue*/, const std::any& /*sender*/) {}

    UIResponder* nextResponder() const override;
    virtual std::string className() const { return "UIViewController"; }
    // Called by a view being destroyed while this controller points at it.
    void viewWillBeDestroyed(UIView* view);

    static constexpr double kPresentationDuration = 0.35;

private:
    friend class UIStoryboard;
    std::shared_ptr<UIStoryboard> storyboard_;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void forwardAppearance(bool begin, bool appearing, bool animated);
    std::shared_ptr<UIView> view_;
    bool loadingView_ = false;
    std::optional<std::string> title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    UIViewController* parent_ = nullptr;
    std::vector<Ptr> children_;
    Ptr presented_;
    UIViewController* presenting_ = nullptr;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool pendingAppearing_ = false;
    bool pendingAnimated_ = false;
};
