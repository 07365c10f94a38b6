/*
 * Implements the rectangle sums, the affine matrix sums and the debug texts as pure functions on
 * values, with no shared state. Impossible rectangles are reported as a null rectangle, marked by
 * an infinite origin, which the combining functions test for before they calculate. Rectangles
 * with a negative size are read through the Min and Max helpers or standardised first where the
 * edges matter. The transform helpers all build on one concatenation, so its order of operands
 * decides what translating, scaling and rotating mean.
 */
#include "Platform/UIKit/CGGeometry.h"

#include <cmath>
#include <cstdio>
#include <limits>

CGRect CGRectStandardize(const CGRect& r) {
    CGRect s = r;
    if (s.size.width < 0) {
        s.origin.x += s.size.width;
        s.size.width = -s.size.width;
    }
    if (s.size.height < 0) {
        s.origin.y += s.size.height;
        s.size.height = -s.size.height;
    }
    return s;
}

CGRect CGRectNull() {
    const double inf = std::numeric_limits<double>::infinity();
    return CGRect{{inf, inf}, {0, 0}};
}

// One infinite origin coordinate is enough, whatever the size is.
bool CGRectIsNull(const CGRect& r) { return std::isinf(r.origin.x) || std::isinf(r.origin.y); }

// A negative size is not empty: it describes an area that extends the other way from the origin.
bool CGRectIsEmpty(const CGRect& r) { return CGRectIsNull(r) || r.size.width == 0 || r.size.height == 0; }

bool CGRectContainsPoint(const CGRect& r, const CGPoint& p) {
    if (CGRectIsNull(r)) return false;
    // The near edges belong to the rectangle and the far ones do not: {0, 0, 10, 10} holds (0, 0)
    // but not (10, 10), so two rectangles side by side never both claim a point on their shared
    // edge.
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

bool CGRectContainsRect(const CGRect& outer, const CGRect& inner) {
    if (CGRectIsNull(outer) || CGRectIsNull(inner)) return false;
    // Edges are inclusive here, so a rectangle contains itself.
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
    if (CGRectIsNull(a) || CGRectIsNull(b)) return CGRectNull();
    const double x0 = std::fmax(CGRectGetMinX(a), CGRectGetMinX(b));
    const double x1 = std::fmin(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const double y0 = std::fmax(CGRectGetMinY(a), CGRectGetMinY(b));
    const double y1 = std::fmin(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Only a real gap gives null. Spans 0..10 and 10..20 meet at x0 = x1 = 10 and yield a
    // rectangle of width 0, which CGRectIntersectsRect() must then rule out by its size.
    if (x1 < x0 || y1 < y0) return CGRectNull();
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) {
    const CGRect i = CGRectIntersection(a, b);
    return !CGRectIsNull(i) && i.size.width > 0 && i.size.height > 0;
}

CGRect CGRectUnion(const CGRect& a, const CGRect& b) {
    // Null is the neutral element, so a union can be built up from CGRectNull(). An empty
    // rectangle that is not null still counts with its position.
    if (CGRectIsNull(a)) return CGRectStandardize(b);
    if (CGRectIsNull(b)) return CGRectStandardize(a);
    const double x0 = std::fmin(CGRectGetMinX(a), CGRectGetMinX(b));
    const double x1 = std::fmax(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const double y0 = std::fmin(CGRectGetMinY(a), CGRectGetMinY(b));
    const double y1 = std::fmax(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRectInset(const CGRect& r, CGFloat dx, CGFloat dy) {
    // Standardised first, so that a positive inset shrinks the rectangle whatever the sign of its
    // size.
    CGRect s = CGRectStandardize(r);
    s.origin.x += dx;
    s.origin.y += dy;
    s.size.width -= 2 * dx;
    s.size.height -= 2 * dy;
    // {0, 0, 10, 10} inset by 5 is an empty rectangle at (5, 5); inset by 6 the size would be -2,
    // so the result is null.
    if (s.size.width < 0 || s.size.height < 0) return CGRectNull();
    return s;
}

CGRect CGRectOffset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

CGRect CGRectIntegral(const CGRect& r) {
    if (CGRectIsNull(r)) return r;
    const CGRect s = CGRectStandardize(r);
    const double x0 = std::floor(s.origin.x), y0 = std::floor(s.origin.y);
    // The far edge is rounded up from the unrounded origin: x 0.5 with width 1 ends at 1.5 and
    // gives 0..2. Rounding origin and width separately would give 0..1 and cut off a part.
    const double x1 = std::ceil(s.origin.x + s.size.width), y1 = std::ceil(s.origin.y + s.size.height);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2) {
    // The translation of t1 passes through the matrix of t2: moving by 10 and then scaling by 2
    // gives tx = 20, while the reverse order gives tx = 10.
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty) {
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat angle) {
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t) {
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0) return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // Chosen so that the inverse takes (tx, ty) back to the origin: for scale 2 and tx 10, det is
    // 4 and r.tx is -20 / 4 = -5.
    r.tx = (t.c * t.ty - t.d * t.tx) / det;
    r.ty = (t.b * t.tx - t.a * t.ty) / det;
    return r;
}

CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CGSize CGSizeApplyAffineTransform(const CGSize& s, const CGAffineTransform& t) {
    // A size has no position, so the translation is left out.
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

CGRect CGRectApplyAffineTransform(const CGRect& r, const CGAffineTransform& t) {
    // Returned early because infinity times a zero matrix entry would be NaN.
    if (CGRectIsNull(r)) return r;
    const CGRect s = CGRectStandardize(r);
    const CGPoint pts[4] = {
        CGPointApplyAffineTransform({s.origin.x, s.origin.y}, t),
        CGPointApplyAffineTransform({s.origin.x + s.size.width, s.origin.y}, t),
        CGPointApplyAffineTransform({s.origin.x, s.origin.y + s.size.height}, t),
        CGPointApplyAffineTransform({s.origin.x + s.size.width, s.origin.y + s.size.height}, t),
    };
    // All four corners are compared, since a rotation can make any of them the extreme one: a 10
    // by 10 square turned by 45 degrees needs a box about 14.14 wide.
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGFloat CGAffineTransformGetRotation(const CGAffineTransform& t) { return std::atan2(t.b, t.a); }
// The length of the transformed x axis, which rotation does not change. The sign is lost: a scale
// of -1 in x reads back as scale 1 with a rotation of pi.
CGFloat CGAffineTransformGetScaleX(const CGAffineTransform& t) { return std::sqrt(t.a * t.a + t.b * t.b); }
CGFloat CGAffineTransformGetScaleY(const CGAffineTransform& t) { return std::sqrt(t.c * t.c + t.d * t.d); }

CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& i) {
    // The size is not clamped: insets of 6 on both sides of a width of 10 leave -2.
    return CGRectMake(r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
                      r.size.height - i.top - i.bottom);
}

namespace {
std::string num(double v) {
    char buf[64];
    // Six significant digits without trailing zeros: 100 prints as "100" and 0.5 as "0.5".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
} // namespace

std::string NSStringFromCGPoint(const CGPoint& p) { return "{" + num(p.x) + ", " + num(p.y) + "}"; }
std::string NSStringFromCGSize(const CGSize& s) { return "{" + num(s.width) + ", " + num(s.height) + "}"; }
std::string NSStringFromCGRect(const CGRect& r) {
    return "{" + NSStringFromCGPoint(r.origin) + ", " + NSStringFromCGSize(r.size) + "}";
}
