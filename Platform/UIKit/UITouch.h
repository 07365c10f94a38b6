#pragma once
// Touches and their routing. The drawing backend (mouse events) and the tests
// (Tests/support/UITestDriver.h) feed one-finger touch sequences through
// UITouchRouter: begin at a point of a root view (a window, or any view tree
// without one), move, end or cancel. The router hit-tests, hands the touch to
// the gesture recognisers of the hit view and its ancestors (innermost first)
// and to the hit view's touch methods; a recogniser that recognises with
// cancelsTouchesInView makes the view's touch cancelled instead of ended.

#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIWeakView.h"

#include <memory>
#include <vector>

class UIView;
class UIWindow;
class UIGestureRecognizer;

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class UITouch {
public:
    UITouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    // The view first hit (nullptr once it is gone).
    UIView* view() const;
    UIWindow* window() const;
    UIView* rootView() const;
    // nil view: the root's coordinates.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class UITouchRouter;
    friend class UIGestureRecognizer;
    UITouchPhase phase_ = UITouchPhase::Began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    UIWeakView<UIView> root_;
    UIWeakView<UIView> view_;
    std::shared_ptr<UIView> rootKeep_;
    std::shared_ptr<UIView> viewKeep_;
    CGPoint location_{};  // root coordinates
    CGPoint previous_{};
    CGPoint start_{};
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    bool viewCancelled_ = false;
    bool delivered_ = false;  // the view got touchesBegan
};

class UIEvent {
public:
    double timestamp() const { return timestamp_; }
    const std::vector<std::shared_ptr<UITouch>>& allTouches() const { return touches_; }

private:
    friend class UITouchRouter;
    double timestamp_ = 0;
    std::vector<std::shared_ptr<UITouch>> touches_;
};

class UITouchRouter {
public:
    // Starts a touch at a point of root's coordinates; returns it even when
    // nothing was hit (then later calls do nothing).
    static std::shared_ptr<UITouch> begin(UIView* root, const CGPoint& pointInRoot);
    static void move(const std::shared_ptr<UITouch>& touch, const CGPoint& pointInRoot);
    static void end(const std::shared_ptr<UITouch>& touch, const CGPoint& pointInRoot);
    static void cancel(const std::shared_ptr<UITouch>& touch);
    // A recogniser began or recognised: the view's touch is cancelled when the
    // recogniser asks for it, and the touch's other recognisers fail.
    static void recognizerDidBegin(UITouch& touch, UIGestureRecognizer& g);
    // Whether interaction is ignored (UIApplication's begin/endIgnoring).
    static bool ignoringEvents();
    static void setIgnoringEvents(bool ignoring);
    static void resetForTesting();
};
