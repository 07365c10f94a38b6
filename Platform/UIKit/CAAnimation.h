#pragma once
// Layer animations on the run loop's clock: basic (from/to), key-frame and
// transition (fade, push, move, reveal) animations, added to a layer under a
// key. They change what is drawn only; the layer's and view's model values
// are never touched. An animation with a finite length is removed when the
// clock passes its end (unless removedOnCompletion is off); its delegate or
// stop block hears finished = true then, or false when it was removed early
// (replaced under the same key, removeAnimationForKey, removeAllAnimations).
//
// Supported key paths: "transform.scale", "transform.scale.x",
// "transform.scale.y", "transform.rotation", "transform.rotation.z",
// "transform.translation.x", "transform.translation.y", "opacity",
// "position", "position.x", "position.y", "strokeEnd", "strokeStart".

#include "Platform/UIKit/CGGeometry.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Cubic timing curve through (0,0), (c1x,c1y), (c2x,c2y), (1,1).
class CAMediaTimingFunction {
public:
    CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y);
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(const std::string& name);
    // Progress (0..1) at time fraction t (0..1).
    double solve(double t) const;

private:
    double c1x_, c1y_, c2x_, c2y_;
};
inline const char* const kCAMediaTimingFunctionLinear = "linear";
inline const char* const kCAMediaTimingFunctionEaseIn = "easeIn";
inline const char* const kCAMediaTimingFunctionEaseOut = "easeOut";
inline const char* const kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline const char* const kCAMediaTimingFunctionDefault = "default";

inline const char* const kCAFillModeRemoved = "removed";
inline const char* const kCAFillModeForwards = "forwards";
inline const char* const kCAFillModeBackwards = "backwards";
inline const char* const kCAFillModeBoth = "both";

inline const char* const kCATransitionFade = "fade";
inline const char* const kCATransitionMoveIn = "moveIn";
inline const char* const kCATransitionPush = "push";
inline const char* const kCATransitionReveal = "reveal";
inline const char* const kCATransitionFromRight = "fromRight";
inline const char* const kCATransitionFromLeft = "fromLeft";
inline const char* const kCATransitionFromTop = "fromTop";
inline const char* const kCATransitionFromBottom = "fromBottom";

// An animated value: a number or a point.
using CAValue = std::variant<double, CGPoint>;

class CAAnimation;
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(CAAnimation&) {}
    virtual void animationDidStop(CAAnimation&, bool /*finished*/) {}
};

class CAAnimation : public std::enable_shared_from_this<CAAnimation> {
public:
    virtual ~CAAnimation() = default;

    double duration = 0.25;  // 0 means 0.25 as on the phone
    double beginTime = 0;    // delay, seconds after being added
    double repeatCount = 0;  // HUGE_VAL / infinity repeats for ever
    bool autoreverses = false;
    bool removedOnCompletion = true;
    std::string fillMode = kCAFillModeRemoved;
    std::shared_ptr<CAMediaTimingFunction> timingFunction;  // nil: linear
    std::weak_ptr<CAAnimationDelegate> delegate;
    // Called like the delegate's animationDidStop (handy for blocks).
    std::function<void(CAAnimation&, bool finished)> onStop;

    // Total active length (duration x repeats, x2 when autoreversing);
    // infinity when endless.
    double activeLength() const;
    // Local progress 0..1 (after timing) at `elapsed` seconds since its start,
    // or nullopt when the animation is not in effect at that moment.
    std::optional<double> progressAt(double elapsed) const;

    virtual std::shared_ptr<CAAnimation> copy() const = 0;
};

class CAPropertyAnimation : public CAAnimation {
public:
    std::string keyPath;
    bool additive = false;
};

class CABasicAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(const std::string& keyPath);
    std::optional<CAValue> fromValue;  // nil: the model value
    std::optional<CAValue> toValue;    // nil: the model value
    std::optional<CAValue> byValue;
    std::shared_ptr<CAAnimation> copy() const override;
};

class CAKeyframeAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CAKeyframeAnimation> animationWithKeyPath(const std::string& keyPath);
    std::vector<CAValue> values;
    std::vector<double> keyTimes;  // empty: evenly spaced
    std::vector<std::shared_ptr<CAMediaTimingFunction>> timingFunctions;  // per segment
    std::shared_ptr<CAAnimation> copy() const override;
    // The value at progress p (0..1); nullopt without values.
    std::optional<CAValue> valueAt(double p) const;
};

class CATransition : public CAAnimation {
public:
    static std::shared_ptr<CATransition> animation();
    std::string type = kCATransitionFade;
    std::string subtype;
    std::shared_ptr<CAAnimation> copy() const override;
};

class CAAnimationGroup : public CAAnimation {
public:
    std::vector<std::shared_ptr<CAAnimation>> animations;
    std::shared_ptr<CAAnimation> copy() const override;
};

// Linear blend of two values of the same kind (else b).
CAValue CAValueInterpolate(const CAValue& a, const CAValue& b, double t);
double CAValueNumber(const CAValue& v);
