/*
 * Turns elapsed time into animated values. progressAt folds the seconds into a single pass,
 * applies fill mode and autoreverse, and bends the result with the timing curve; that fraction
 * then goes to valueAt for key frames or to CAValueInterpolate for a from/to pair. No clock is
 * read and nothing is kept between calls, so the caller supplies the elapsed time.
 */
#include "Platform/UIKit/CAAnimation.h"

#include <algorithm>
#include <cmath>

CAMediaTimingFunction::CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
    : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(const std::string& name) {
    if (name == kCAMediaTimingFunctionEaseIn) return std::make_shared<CAMediaTimingFunction>(0.42, 0, 1, 1);
    if (name == kCAMediaTimingFunctionEaseOut) return std::make_shared<CAMediaTimingFunction>(0, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionEaseInEaseOut) return std::make_shared<CAMediaTimingFunction>(0.42, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionDefault) return std::make_shared<CAMediaTimingFunction>(0.25, 0.1, 0.25, 1);
    // Any other name, "linear" included, gets control points on the diagonal, where x and y follow
    // the same curve and progress equals time.
    return std::make_shared<CAMediaTimingFunction>(0, 0, 1, 1);
}

// Both x and y are cubics of a parameter s, so this searches for the s whose x matches and returns
// y there. For easeInEaseOut at 0.5 the first guess, s = 0.5, gives x = 0.1575 + 0.2175 + 0.125 =
// 0.5, and y = 0.375 + 0.125 = 0.5.
double CAMediaTimingFunction::solve(double x) const {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    auto bez = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Bisection on the x curve (monotonic for control x in [0, 1]).
    double lo = 0, hi = 1, s = x;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        const double bx = bez(c1x_, c2x_, s);
        if (std::fabs(bx - x) < 1e-10) break;
        if (bx < x) lo = s;
        else hi = s;
    }
    return bez(c1y_, c2y_, s);
}

double CAAnimation::activeLength() const {
    // The same fallback stands in progressAt; the two must agree, and it keeps the divisions by d
    // there away from zero. A duration of 0.5 with repeatCount 3 and autoreverses gives 0.5 * 3 *
    // 2 = 3 seconds.
    const double d = duration > 0 ? duration : 0.25;
    if (std::isinf(repeatCount)) return INFINITY;
    const double repeats = repeatCount > 0 ? repeatCount : 1;
    return d * repeats * (autoreverses ? 2 : 1);
}

std::optional<double> CAAnimation::progressAt(double elapsed) const {
    const double d = duration > 0 ? duration : 0.25;
    const double len = activeLength();
    const bool backwards = fillMode == kCAFillModeBackwards || fillMode == kCAFillModeBoth;
    const bool forwards = fillMode == kCAFillModeForwards || fillMode == kCAFillModeBoth;
    if (elapsed < 0) {
        if (!backwards) return std::nullopt;
        elapsed = 0;
    }
    double local;
    if (elapsed >= len) {
        if (!forwards || removedOnCompletion) return std::nullopt;
        // Held at the end value.
        const double cycles = len / d;
        // An even number of passes ends on a way back, so the held value is the start: duration
        // 0.5, one repeat and autoreverses give 1 / 0.5 = 2 passes and local = 0.
        const bool reversed = autoreverses && static_cast<long>(std::llround(cycles)) % 2 == 0;
        local = reversed ? 0 : 1;
    } else {
        const double cycle = elapsed / d;
        const double whole = std::floor(cycle);
        local = cycle - whole;
        // Odd passes run backwards. With duration 0.5 and elapsed 0.7, cycle is 1.4, so pass 1 is
        // at 0.4 and local becomes 0.6. The timing curve is applied afterwards, so the way back
        // retraces the same curve.
        if (autoreverses && static_cast<long>(whole) % 2 == 1) local = 1 - local;
    }
    return timingFunction ? timingFunction->solve(local) : local;
}

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(const std::string& keyPath) {
    auto a = std::make_shared<CABasicAnimation>();
    a->keyPath = keyPath;
    return a;
}

std::shared_ptr<CAKeyframeAnimation> CAKeyframeAnimation::animationWithKeyPath(const std::string& keyPath) {
    auto a = std::make_shared<CAKeyframeAnimation>();
    a->keyPath = keyPath;
    return a;
}

std::optional<CAValue> CAKeyframeAnimation::valueAt(double p) const {
    if (values.empty()) return std::nullopt;
    if (values.size() == 1) return values.front();
    const std::size_t n = values.size();
    std::vector<double> times = keyTimes;
    // A keyTimes list of the wrong length is ignored as a whole. Three values then sit at 0, 0.5
    // and 1, and p = 0.75 falls halfway between the second and third.
    if (times.size() != n) {
        times.clear();
        for (std::size_t i = 0; i < n; ++i) times.push_back(static_cast<double>(i) / (n - 1));
    }
    if (p <= times.front()) return values.front();
    if (p >= times.back()) return values.back();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (p >= times[i] && p <= times[i + 1]) {
            const double span = times[i + 1] - times[i];
            double t = span > 0 ? (p - times[i]) / span : 1;
            // A segment with no curve, or a null one, stays linear.
            if (i < timingFunctions.size() && timingFunctions[i]) t = timingFunctions[i]->solve(t);
            return CAValueInterpolate(values[i], values[i + 1], t);
        }
    }
    return values.back();
}

CAValue CAValueInterpolate(const CAValue& a, const CAValue& b, double t) {
    if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
        const double x = std::get<double>(a), y = std::get<double>(b);
        return x + (y - x) * t;
    }
    if (std::holds_alternative<CGPoint>(a) && std::holds_alternative<CGPoint>(b)) {
        const CGPoint x = std::get<CGPoint>(a), y = std::get<CGPoint>(b);
        return CGPoint{x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t};
    }
    return b;
}

// A point counts as 0, so callers must check the kind first where that matters.
double CAValueNumber(const CAValue& v) {
    if (std::holds_alternative<double>(v)) return std::get<double>(v);
    return 0;
}

// Out of line, so that each kind's vtable and copy are compiled here once,
// not in every source that includes the header.
std::shared_ptr<CAAnimation> CABasicAnimation::copy() const { return std::make_shared<CABasicAnimation>(*this); }
std::shared_ptr<CAAnimation> CAKeyframeAnimation::copy() const { return std::make_shared<CAKeyframeAnimation>(*this); }
std::shared_ptr<CAAnimation> CATransition::copy() const { return std::make_shared<CATransition>(*this); }
// The copied group points to the same child animations; they are not copied themselves.
std::shared_ptr<CAAnimation> CAAnimationGroup::copy() const { return std::make_shared<CAAnimationGroup>(*this); }
std::shared_ptr<CATransition> CATransition::animation() { return std::make_shared<CATransition>(); }
