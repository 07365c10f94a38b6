#pragma once
// Gesture recognisers: tap, long press, pan, screen-edge pan, swipe.
//
// States follow the phone: Possible -> (Began -> Changed* -> Ended | Cancelled)
// for continuous gestures, Possible -> Ended (= Recognized) for discrete ones,
// or Possible -> Failed. The actions run on Began, Changed, Ended and
// Cancelled. When the touch sequence is over a recogniser returns to Possible.
// Before Began/Recognized the view (gestureRecognizerShouldBegin) and the
// delegate are asked; a NO fails the recogniser.
//
// Delegates are held weakly: pass a std::weak_ptr, or a plain pointer for a
// delegate that owns the recogniser (a view that is its own recogniser's
// delegate), which therefore outlives it.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/CGGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class UIView;
class UITouch;
class UIGestureRecognizer;

enum class UIGestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

enum UIRectEdge : unsigned {
    UIRectEdgeNone = 0,
    UIRectEdgeTop = 1 << 0,
    UIRectEdgeLeft = 1 << 1,
    UIRectEdgeBottom = 1 << 2,
    UIRectEdgeRight = 1 << 3,
    UIRectEdgeAll = 0xF,
};

class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer&, UIGestureRecognizer&) {
        return false;
    }
};

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    UIGestureRecognizer() = default;
    explicit UIGestureRecognizer(Action action);
    virtual ~UIGestureRecognizer();

    // target identifies the action for removeTarget (may be nullptr).
    void addTarget(const void* target, Action action);
    void addTarget(Action action) { addTarget(nullptr, std::move(action)); }
    void removeTarget(const void* target);

    UIGestureRecognizerState state() const { return state_; }
    UIView* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    // Switching off during a gesture cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool v) { cancelsTouchesInView_ = v; }

    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> d);
    void setDelegate(UIGestureRecognizerDelegate* unowned);
    UIGestureRecognizerDelegate* delegate() const;

    // Where the gesture is (its touch), in view's coordinates.
    CGPoint locationInView(const UIView* view) const;
    int numberOfTouches() const;
    // This recogniser waits for other to fail before it recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);

    virtual const char* kindName() const { return "UIGestureRecognizer"; }

    // ---- driven by the touch router ----
    virtual void touchesBegan(UITouch& touch);
    virtual void touchesMoved(UITouch& touch);
    virtual void touchesEnded(UITouch& touch);
    virtual void touchesCancelled(UITouch& touch);
    virtual void reset();
    // Called by the router when the touch sequence is over.
    void sequenceEnded();
    // Forced failure (another recogniser won).
    void fail();

protected:
    // Moves to a state, running the actions when the phone would. Began and
    // Ended-from-Possible ask shouldBegin first; returns false when refused.
    bool setState(UIGestureRecognizerState s);
    UITouch* touch() const { return touch_.lock().get(); }
    std::weak_ptr<UITouch> touch_;

private:
    friend class UIView;
    friend class UITouchRouter;
    bool shouldBegin();
    struct Target {
        const void* target;
        Action action;
    };
    std::vector<Target> targets_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
    UIView* view_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    WeakDelegate<UIGestureRecognizerDelegate> delegate_;
    std::weak_ptr<UIGestureRecognizer> requiredToFail_;
};

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    const char* kindName() const override { return "UITapGestureRecognizer"; }
    void touchesBegan(UITouch& t) override;
    void touchesMoved(UITouch& t) override;
    void touchesEnded(UITouch& t) override;
    void touchesCancelled(UITouch& t) override;

private:
    CGPoint start_{};
};

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    ~UILongPressGestureRecognizer() override;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    const char* kindName() const override { return "UILongPressGestureRecognizer"; }
    void touchesBegan(UITouch& t) override;
    void touchesMoved(UITouch& t) override;
    void touchesEnded(UITouch& t) override;
    void touchesCancelled(UITouch& t) override;
    void reset() override;

private:
    CGPoint start_{};
    std::uint64_t timer_ = 0;
};

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 1000;
    const char* kindName() const override { return "UIPanGestureRecognizer"; }
    // Movement since the touch went down (or since setTranslation), in the
    // coordinate system of view (nil: the root's).
    CGPoint translationInView(const UIView* view) const;
    void setTranslation(const CGPoint& translation, const UIView* view);
    // Points per second, from the last movements on the run loop's clock.
    CGPoint velocityInView(const UIView* view) const;
    void touchesBegan(UITouch& t) override;
    void touchesMoved(UITouch& t) override;
    void touchesEnded(UITouch& t) override;
    void touchesCancelled(UITouch& t) override;
    void reset() override;

protected:
    // Whether a touch starting at this root point may start the pan.
    virtual bool acceptsStart(const UITouch&) const { return true; }
    static constexpr double kHysteresis = 10;

private:
    CGPoint start_{};   // root coordinates; translation = current - start_
    CGPoint current_{};
    struct Sample {
        double t;
        CGPoint p;
    };
    std::vector<Sample> samples_;
    bool accepted_ = false;
};

class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    using UIPanGestureRecognizer::UIPanGestureRecognizer;
    unsigned edges = UIRectEdgeNone;
    // How far from the edge a touch may start.
    static constexpr double kEdgeWidth = 20;
    const char* kindName() const override { return "UIScreenEdgePanGestureRecognizer"; }

protected:
    bool acceptsStart(const UITouch& t) const override;
};

enum UISwipeGestureRecognizerDirection : unsigned {
    UISwipeGestureRecognizerDirectionRight = 1 << 0,
    UISwipeGestureRecognizerDirectionLeft = 1 << 1,
    UISwipeGestureRecognizerDirectionUp = 1 << 2,
    UISwipeGestureRecognizerDirectionDown = 1 << 3,
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    unsigned direction = UISwipeGestureRecognizerDirectionRight;
    const char* kindName() const override { return "UISwipeGestureRecognizer"; }
    void touchesBegan(UITouch& t) override;
    void touchesMoved(UITouch& t) override;
    void touchesEnded(UITouch& t) override;

private:
    CGPoint start_{};
};
