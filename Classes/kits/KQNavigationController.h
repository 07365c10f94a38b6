#pragma once
// The navigation controller of every stack in the app. Its push and pop
// slide pictures of the whole window instead of the platform's transition:
//
// - before each push (after the root) a picture of the window is taken and
//   kept; the pushed screen (the whole navigation view) slides in from the
//   right over 0.35 s while the picture slides out to the left, even when the
//   caller asked for no animation; a push made while one runs is dropped;
// - a pop slides the navigation view out to the right over 0.3 s while the
//   kept picture of the screen below comes back from a third of the width;
// - a swipe from the left edge follows the finger with the same pictures and
//   pops when let go past half the width (exactly half springs back).
//
// A picture is in the key window's tree (at index 0, under everything) only
// while a slide or swipe uses it. Every pushed screen hides the bottom bar and
// gets the shared back button; a screen implementing KQBackHandling receives
// the back button's tap instead of being popped. Screens that must not be
// swiped away switch panGestireRecognizer() off while they show.
//
// Making the first one sets the app-wide bar look (opaque blue RGB 22/94/181
// bars with white tint, white bold 18-point titles, white 15-point bar button
// texts, no hairline, the light status bar).

#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UINavigationController.h"

#include <memory>
#include <vector>

// A screen that handles its own back button (its parameterless `back`).
class KQBackHandling {
public:
    virtual ~KQBackHandling() = default;
    virtual void back() = 0;
};

class KQNavigationController : public UINavigationController, public UIGestureRecognizerDelegate {
public:
    explicit KQNavigationController(const Ptr& rootViewController = nullptr);
    ~KQNavigationController() override;

    // The app-wide bar look (appearance values only: running again changes
    // nothing).
    static void initialize();
    static void setupNavigationBarBackgroundStyle();
    static void setupNavigationBarItemStyle();

    std::vector<std::shared_ptr<UIView>>& snapshots() { return snapshots_; }
    bool isPushing() const { return pushing_; }
    // An animated pop slides: the top screen leaves when it ends.
    bool isPopping() const { return popSlides_ > 0; }
    const std::shared_ptr<UIScreenEdgePanGestureRecognizer>& panGestireRecognizer() const { return pan_; }
    double navBarOriginHeight = 0;

    void viewDidLoad() override;
    void pushViewController(const Ptr& vc, bool animated) override;
    // The back button's action.
    void back();
    bool prefersStatusBarHidden() const override { return false; }
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::LightContent; }
    Ptr popViewControllerAnimated(bool animated) override;
    std::vector<Ptr> popToViewController(const Ptr& vc, bool animated) override;
    std::vector<Ptr> popToRootViewControllerAnimated(bool animated) override;

    // Steps of the transitions (public for the screens' tests).
    Ptr customPopAnimation(bool animated);
    std::shared_ptr<UIView> getSnapshotInWindowWithInitTransitionX(double x);
    void showViewShadow(bool show);
    void edgePanHandler(UIScreenEdgePanGestureRecognizer& gesture);
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& gesture) override;

    std::string className() const override { return "KQNavigationController"; }

    static constexpr double kPushDuration = 0.35;
    static constexpr double kPopDuration = 0.3;

private:
    void removeSnapshot(const std::shared_ptr<UIView>& snap);
    void endPushSlide();
    bool pushing_ = false;
    unsigned pushSlide_ = 0;   // which push slide is running (a pop during one ends it)
    int popSlides_ = 0;        // animated pops sliding now
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> pan_;
    std::vector<std::shared_ptr<UIView>> snapshots_;
};

// Turns the edge swipe back of the navigation controller (when it is a
// KQNavigationController) on or off.
void setEdgeSwipeEnabled(const std::weak_ptr<UIViewController>& navigation, bool enabled);
