#pragma once
// Views: the tree that is the truth of what is on screen.
//
// Ownership. A superview holds its subviews by std::shared_ptr, in drawing
// order (last on top); a subview knows its superview by a plain pointer that
// the superview clears when the subview leaves or the superview dies, so it
// is a weak link that never dangles. superview() and window() are therefore
// raw pointers, valid while the tree holds them. Make views with
// std::make_shared<T>(frame). A view controller holds its root view; the view
// points back to it (nextResponder()) the same way.
//
// Geometry. The model is center + bounds + transform, as on the phone: frame()
// is derived (the bounding box of the transformed bounds around the centre);
// setFrame() with an identity transform sets centre and bounds size; under
// any other transform it moves the centre only and keeps the bounds. A bounds
// size change lays out subviews with their autoresizing masks and marks the
// view as needing layout.
//
// Layout. setNeedsLayout() marks the view and schedules one layout pass on the
// run loop (a zero-delay entry), which runs layoutSubviews() top-down on every
// marked tree (and viewWillLayoutSubviews / viewDidLayoutSubviews of the view's
// controller); layoutIfNeeded() runs it at once for a subtree.
//
// Drawing backend. Nothing here draws on a screen. Every visual change bumps
// the view's displayVersion() and the process-wide displayGeneration(), and
// calls the display change handler once per bump (the backend coalesces and
// repaints; renderers compare versions to repaint only what changed). Tree
// changes bump the superview's version. The hooks willMoveToWindow() and
// didMoveToWindow() run for a whole subtree when it joins or leaves a window.
// UIRenderer.h draws a view tree into a graphics context, for snapshots, for
// the backend and for tests.
//
// Animations. animateWithDuration() runs its block at once: the model values
// change immediately (frame(), alpha() read back the end values). Each changed
// animatable property (centre, bounds, transform, alpha, background colour)
// remembers where it was drawn at that moment and interpolates from there to
// the model value on the run loop's clock, with the chosen curve or spring;
// the presentation*() accessors give the drawn values. The completion runs
// when the clock passes delay + duration, with finished = true; an animation
// whose property is animated again or set without animation before its end
// is interrupted: its completion runs at once (on the next run loop turn) with
// finished = false. Layer animations (CAAnimation.h) add on top of these.
//
// Touches. hitTest() finds the deepest view under a point as the phone does:
// hidden views, views with user interaction off and views with alpha < 0.01
// take no touches, and neither do points outside a view's bounds, nor views
// being animated (unless the animation allows user interaction). UITouch.h
// routes touches to gesture recognisers and views.

#include "Platform/Foundation/NSInteger.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIResponder.h"
#include "Platform/UIKit/UIWeakView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class UIViewController;
class UIWindow;
class UIGestureRecognizer;
class UIImage;
class CGContext;

enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class UIViewContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionNone = 0,
    UIViewAnimationOptionLayoutSubviews = 1 << 0,
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionRepeat = 1 << 3,
    UIViewAnimationOptionAutoreverse = 1 << 4,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
    UIViewAnimationOptionTransitionNone = 0 << 20,
    UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20,
    UIViewAnimationOptionTransitionFlipFromRight = 2 << 20,
    UIViewAnimationOptionTransitionCurlUp = 3 << 20,
    UIViewAnimationOptionTransitionCurlDown = 4 << 20,
    UIViewAnimationOptionTransitionCrossDissolve = 5 << 20,
    UIViewAnimationOptionTransitionFlipFromTop = 6 << 20,
    UIViewAnimationOptionTransitionFlipFromBottom = 7 << 20,
};

enum class UIViewAnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

class UIView : public UIResponder, public std::enable_shared_from_this<UIView> {
public:
    using Ptr = std::shared_ptr<UIView>;

    UIView();
    explicit UIView(const CGRect& frame);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // ---- geometry ----------------------------------------------------------
    CGRect frame() const;
    virtual void setFrame(const CGRect& frame);
    CGRect bounds() const { return bounds_; }
    virtual void setBounds(const CGRect& bounds);
    CGPoint center() const { return center_; }
    virtual void setCenter(const CGPoint& center);
    CGAffineTransform transform() const { return transform_; }
    virtual void setTransform(const CGAffineTransform& t);

    // ---- look and behaviour ---------------------------------------------------
    double alpha() const { return alpha_; }
    virtual void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool v) { userInteraction_ = v; }
    // nil until set (the view draws no background).
    UIColorPtr backgroundColor() const { return background_; }
    virtual void setBackgroundColor(const UIColorPtr& color);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool v);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool v) { opaque_ = v; }
    NSInteger tag() const { return tag_; }
    void setTag(NSInteger tag) { tag_ = tag; }
    // The view itself or the first descendant (depth first) with the tag.
    UIView* viewWithTag(NSInteger tag) const;
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool v) { autoresizesSubviews_ = v; }
    UIViewContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(UIViewContentMode mode);
    // Inherited from the superview when unset; the system blue at the root.
    UIColorPtr tintColor() const;
    virtual void setTintColor(const UIColorPtr& color);
    virtual void tintColorDidChange() {}
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool v) { multipleTouch_ = v; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool v) { exclusiveTouch_ = v; }
    const std::shared_ptr<CALayer>& layer() const { return layer_; }

    // For tests and debugging: a name to find the view by.
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(const std::string& id) { accessibilityIdentifier_ = id; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& l) { accessibilityLabel_ = l; }

    // ---- the tree --------------------------------------------------------------
    UIView* superview() const { return superview_; }
    const std::vector<Ptr>& subviews() const { return subviews_; }
    // The window at the root of this view's tree, if the root is a window.
    UIWindow* window() const;
    // The top-most ancestor (the view itself when it has no superview).
    UIView* rootView() const;
    void addSubview(const Ptr& view);
    void insertSubviewAtIndex(const Ptr& view, std::size_t index);
    void insertSubviewAboveSubview(const Ptr& view, const UIView* sibling);
    void insertSubviewBelowSubview(const Ptr& view, const UIView* sibling);
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    // The shared pointer the superview holds (or one made from this view).
    Ptr self() const;
    // A token that lives exactly as long as this view (see UIWeakView).
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

    virtual void didAddSubview(UIView* /*subview*/) {}
    virtual void willRemoveSubview(UIView* /*subview*/) {}
    virtual void willMoveToSuperview(UIView* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* /*newWindow*/) {}
    virtual void didMoveToWindow() {}

    // ---- layout ------------------------------------------------------------
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    virtual void layoutSubviews() {}
    virtual CGSize sizeThatFits(const CGSize& size) const;
    void sizeToFit();
    // Runs one layout pass over every tree with views marked for layout.
    static void runLayoutPass();

    // ---- drawing -----------------------------------------------------------
    void setNeedsDisplay();
    // Custom drawing in the current graphics context, in bounds coordinates.
    virtual void drawRect(const CGRect& rect);
    std::uint64_t displayVersion() const { return displayVersion_; }
    static std::uint64_t displayGeneration();
    // Called (on the main thread) after each visual change anywhere.
    static void setDisplayChangeHandler(std::function<void()> handler);

    // ---- converting points and rectangles ----------------------------------------
    // nil view: the root of this view's tree (the window).
    CGPoint convertPointToView(const CGPoint& p, const UIView* view) const;
    CGPoint convertPointFromView(const CGPoint& p, const UIView* view) const;
    CGRect convertRectToView(const CGRect& r, const UIView* view) const;
    CGRect convertRectFromView(const CGRect& r, const UIView* view) const;

    // ---- touches -------------------------------------------------------------
    virtual UIView* hitTest(const CGPoint& point, UIEvent* event);
    virtual bool pointInside(const CGPoint& point, UIEvent* event) const;
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& g);
    void removeGestureRecognizer(const UIGestureRecognizer* g);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestures_; }
    // Asked before a recogniser attached to this view or an ancestor begins.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& g);
    // Resigns the first responder inside this subtree (force: even if it
    // refuses). Returns whether none is left.
    bool endEditing(bool force);

    // ---- identity ------------------------------------------------------------
    // Moves on whenever the view stops being the same thing on screen: it
    // leaves its superview, is hidden or shown, is taken again from a reuse
    // pool, or (a control) gets other actions or (a button) another title.
    // The window host gives the second press of a double click only to the
    // view that took the first, while neither it nor an ancestor moved on.
    std::uint64_t identityGeneration() const { return identity_; }
    void renewIdentity() { ++identity_; }

    // ---- dialogs -------------------------------------------------------------
    // Whether the view is a dialog shown over the views beneath it (an alert,
    // a popup with its dimmed cover). A message or busy HUD shown in a view
    // that a dialog covers goes above the dialog (ProgressHud::show).
    virtual bool isDialog() const { return false; }
    // The top-most shown dialog laid over this view: one that comes after
    // this view or one of its ancestors among its superview's subviews
    // (nullptr when none).
    UIView* dialogCoveringView() const;

    UIResponder* nextResponder() const override;
    // The controller whose root view this is.
    UIViewController* viewController() const { return controller_; }

    // ---- animations ------------------------------------------------------------
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animateWithDuration(double duration, Block animations, Completion completion = {});
    static void animateWithDuration(double duration, double delay, unsigned options, Block animations,
                                    Completion completion = {});
    // Damped spring: damping ratio 0..1 (1 = no overshoot), initial velocity
    // in distances per second.
    static void animateWithDuration(double duration, double delay, double dampingRatio, double velocity,
                                    unsigned options, Block animations, Completion completion = {});
    // Cross-dissolve (or other) transition of a view's content while the
    // block changes it.
    static void transitionWithView(const Ptr& view, double duration, unsigned options, Block animations,
                                   Completion completion = {});
    static void performWithoutAnimation(const Block& block);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // Whether any view or layer animation is running (the backend redraws
    // every frame while this holds).
    static bool isAnyAnimationRunning();

    // The drawn (presentation) values: model values when nothing animates.
    CGPoint presentationCenter() const;
    CGRect presentationBounds() const;
    // View animation of the transform, with layer animations on top.
    CGAffineTransform presentationTransform() const;
    double presentationAlpha() const;
    UIColorPtr presentationBackgroundColor() const;
    CGRect presentationFrame() const;
    bool hasRunningAnimations() const { return !anims_.empty() || layer_->hasAnimations(); }
    // Interrupts this view's running property animations (finished = false).
    void removeAllViewAnimations();
    // Whether a running view animation without AllowUserInteraction keeps
    // touches away from this view (and its subtree) now.
    bool isInteractionBlockedByAnimation() const;

    // ---- pictures --------------------------------------------------------------
    // An image of the view and its subtree as drawn now (presentation values),
    // at scale 1 unless given.
    std::shared_ptr<UIImage> renderImage(double scale = 1.0) const;
    // A plain view showing that picture (afterUpdates is accepted and ignored:
    // the model is always current). Returns nullptr for an empty view.
    Ptr snapshotViewAfterScreenUpdates(bool afterUpdates) const;
    bool drawViewHierarchyInRect(const CGRect& rect, bool afterUpdates) const;

    // ---- key-value observation ----
    // Blocks run after a property is set through its setter (as key-value
    // observing sees it): "frame" (setFrame), "bounds", "center",
    // "transform", "alpha", "hidden", "backgroundColor"; subclasses add their
    // own ("text" for labels, text fields and text views). The owner removes
    // its blocks before it goes away.
    using KeyObserver = std::function<void(UIView& view, const std::string& key)>;
    void addObserver(const void* owner, const std::string& key, KeyObserver block);
    // Empty key: every key of that owner.
    void removeObserver(const void* owner, const std::string& key = "");

    // Debug description of the subtree, one view per line.
    std::string recursiveDescription() const;
    virtual std::string className() const { return "UIView"; }

    // Test-only: drops scheduled layout passes and view animations.
    static void resetForTesting();

protected:
    // Subclasses call this when what they draw changed.
    void markDisplayChanged();
    // Runs the observers of a key.
    void didChangeValueForKey(const std::string& key);
    // Controller link (set by UIViewController).
    friend class UIViewController;
    void setViewController(UIViewController* vc) { controller_ = vc; }

private:
    friend class UIViewAnimationEngine;
    friend class CALayer;
    enum class Prop { Center, Bounds, Transform, Alpha, Background };
    using Value = std::variant<CGPoint, CGRect, CGAffineTransform, double, UIColorPtr>;
    struct PropAnim {
        Prop prop;
        Value from, to;
        std::shared_ptr<struct UIViewAnimationGroup> group;
    };
    void animateProp(Prop prop, Value from, Value to);
    void cancelPropAnim(Prop prop);
    Value presentationValue(Prop prop, const Value& model) const;
    void resizeSubviews(const CGSize& oldSize);
    void moveToWindow(UIWindow* oldWindow, UIWindow* newWindow);
    void removeSubview(UIView* view);
    void insertAt(const Ptr& view, std::size_t index);
    void describe(std::string& out, int depth) const;

    CGPoint center_{};
    CGRect bounds_{};
    CGAffineTransform transform_{};
    double alpha_ = 1;
    bool hidden_ = false;
    bool userInteraction_ = true;
    UIColorPtr background_;
    bool clips_ = false;
    bool opaque_ = true;
    NSInteger tag_ = 0;
    unsigned autoresizing_ = UIViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
    UIColorPtr tint_;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    bool needsLayout_ = false;
    std::string accessibilityIdentifier_, accessibilityLabel_;

    UIView* superview_ = nullptr;
    std::vector<Ptr> subviews_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestures_;
    std::shared_ptr<CALayer> layer_;
    UIViewController* controller_ = nullptr;
    std::vector<PropAnim> anims_;
    std::uint64_t displayVersion_ = 1;
    std::uint64_t identity_ = 0;
    struct Observer {
        const void* owner;
        std::string key;
        KeyObserver block;
    };
    std::vector<Observer> observers_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

