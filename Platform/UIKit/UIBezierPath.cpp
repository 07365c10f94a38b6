/*
 * Builds vector paths by translating UIKit-style calls into operations on an owned QPainterPath.
 * The factories start from an empty path and add one shape, and the instance methods extend or
 * query the same Qt path. The translation matters most for arcs, where units and direction differ,
 * and for curves, where the argument order differs. Drawing goes to the current CGContext, which
 * receives this object and reads its Qt path through qPath().
 */
#include "Platform/UIKit/UIBezierPath.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

UIBezierPath::UIBezierPath() : path_(std::make_unique<QPainterPath>()) {}
// Copies the Qt path itself, not the pointer, so that editing one path leaves the other unchanged.
UIBezierPath::UIBezierPath(const UIBezierPath& o)
    : path_(std::make_unique<QPainterPath>(*o.path_)), evenOdd_(o.evenOdd_), lineWidth_(o.lineWidth_) {}
UIBezierPath& UIBezierPath::operator=(const UIBezierPath& o) {
    if (this != &o) {
        *path_ = *o.path_;
        evenOdd_ = o.evenOdd_;
        lineWidth_ = o.lineWidth_;
    }
    return *this;
}
UIBezierPath::~UIBezierPath() = default;

UIBezierPathPtr UIBezierPath::bezierPath() { return std::make_shared<UIBezierPath>(); }

UIBezierPathPtr UIBezierPath::bezierPathWithRect(const CGRect& r) {
    auto p = bezierPath();
    p->path_->addRect(qtbridge::qRect(r));
    return p;
}

UIBezierPathPtr UIBezierPath::bezierPathWithOvalInRect(const CGRect& r) {
    auto p = bezierPath();
    p->path_->addEllipse(qtbridge::qRect(r));
    return p;
}

UIBezierPathPtr UIBezierPath::bezierPathWithRoundedRect(const CGRect& r, CGFloat radius) {
    auto p = bezierPath();
    // Half the shorter side is the largest radius at which opposite corners do not overlap: a 100
    // by 40 rectangle asked for radius 30 gets 20. The absolute values keep the upper limit from
    // going below zero for negative sizes, which std::clamp does not allow.
    const double maxR = std::min(std::fabs(r.size.width), std::fabs(r.size.height)) / 2;
    const double rr = std::clamp(radius, 0.0, maxR);
    p->path_->addRoundedRect(qtbridge::qRect(r), rr, rr);
    return p;
}

UIBezierPathPtr UIBezierPath::bezierPathWithRoundedRect(const CGRect& r, unsigned corners, const CGSize& radii) {
    auto p = bezierPath();
    const double maxR = std::min(std::fabs(r.size.width), std::fabs(r.size.height)) / 2;
    const double rx = std::clamp(radii.width, 0.0, maxR), ry = std::clamp(radii.height, 0.0, maxR);
    const double x0 = CGRectGetMinX(r), y0 = CGRectGetMinY(r), x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    QPainterPath& q = *p->path_;
    auto has = [corners](unsigned c) { return (corners & c) != 0; };
    // The outline runs clockwise on screen from the top edge. The top-left arc comes last and ends
    // at this point, so a rounded corner moves the start right by rx.
    q.moveTo(x0 + (has(UIRectCornerTopLeft) ? rx : 0), y0);
    if (has(UIRectCornerTopRight)) {
        q.lineTo(x1 - rx, y0);
        // arcTo takes the box of the whole ellipse, hence two radii each way, and a negative sweep
        // turns clockwise. With x1 = 100, y0 = 0 and both radii 10, the box is 20 by 20 at (80, 0)
        // and the arc goes from (90, 0) to (100, 10).
        q.arcTo(x1 - 2 * rx, y0, 2 * rx, 2 * ry, 90, -90);
    } else {
        q.lineTo(x1, y0);
    }
    if (has(UIRectCornerBottomRight)) {
        q.lineTo(x1, y1 - ry);
        q.arcTo(x1 - 2 * rx, y1 - 2 * ry, 2 * rx, 2 * ry, 0, -90);
    } else {
        q.lineTo(x1, y1);
    }
    if (has(UIRectCornerBottomLeft)) {
        q.lineTo(x0 + rx, y1);
        q.arcTo(x0, y1 - 2 * ry, 2 * rx, 2 * ry, 270, -90);
    } else {
        q.lineTo(x0, y1);
    }
    if (has(UIRectCornerTopLeft)) {
        q.lineTo(x0, y0 + ry);
        q.arcTo(x0, y0, 2 * rx, 2 * ry, 180, -90);
    } else {
        q.lineTo(x0, y0);
    }
    q.closeSubpath();
    return p;
}

UIBezierPathPtr UIBezierPath::bezierPathWithArcCenter(const CGPoint& c, CGFloat radius, CGFloat a0, CGFloat a1,
                                                      bool clockwise) {
    auto p = bezierPath();
    p->addArcWithCenter(c, radius, a0, a1, clockwise);
    return p;
}

void UIBezierPath::moveToPoint(const CGPoint& p) { path_->moveTo(p.x, p.y); }
void UIBezierPath::addLineToPoint(const CGPoint& p) { path_->lineTo(p.x, p.y); }
// Qt takes the control points first and the end point last, the reverse of the parameter order
// here and in addCurveToPoint().
void UIBezierPath::addQuadCurveToPoint(const CGPoint& p, const CGPoint& c) { path_->quadTo(c.x, c.y, p.x, p.y); }
void UIBezierPath::addCurveToPoint(const CGPoint& p, const CGPoint& c1, const CGPoint& c2) {
    path_->cubicTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
}

void UIBezierPath::addArcWithCenter(const CGPoint& c, CGFloat radius, CGFloat a0, CGFloat a1, bool clockwise) {
    // Screen angles grow clockwise (y points down); Qt's arcTo angles grow
    // counter-clockwise in degrees.
    double sweep = a1 - a0;
    const double twoPi = 2 * std::numbers::pi;
    // The sign of the sweep must match the asked direction, so whole turns are added or subtracted
    // until it does. From 0 to -pi/2 clockwise, the sweep becomes 3pi/2: the long way through the
    // bottom and left to the top.
    if (clockwise) {
        while (sweep < 0) sweep += twoPi;
        if (sweep > twoPi) sweep = std::fmod(sweep, twoPi);
    } else {
        while (sweep > 0) sweep -= twoPi;
        if (sweep < -twoPi) sweep = std::fmod(sweep, twoPi);
    }
    const QPointF start(c.x + radius * std::cos(a0), c.y + radius * std::sin(a0));
    // An arc added to a path that has elements is joined to it by a straight line from the current
    // point.
    if (path_->elementCount() == 0)
        path_->moveTo(start);
    else
        path_->lineTo(start);
    // Both values are negated to turn clockwise angles into Qt's counter-clockwise ones: a start
    // of pi/2, at the bottom of the circle, becomes -90 degrees.
    const double startDeg = -a0 * 180.0 / std::numbers::pi;
    const double sweepDeg = -sweep * 180.0 / std::numbers::pi;
    path_->arcTo(QRectF(c.x - radius, c.y - radius, 2 * radius, 2 * radius), startDeg, sweepDeg);
}

void UIBezierPath::closePath() { path_->closeSubpath(); }
void UIBezierPath::appendPath(const UIBezierPath& o) { path_->addPath(*o.path_); }
void UIBezierPath::removeAllPoints() { *path_ = QPainterPath(); path_->setFillRule(evenOdd_ ? Qt::OddEvenFill : Qt::WindingFill); }
// Maps the points only; the line width is not scaled.
void UIBezierPath::applyTransform(const CGAffineTransform& t) { *path_ = qtbridge::qTransform(t).map(*path_); }
bool UIBezierPath::isEmpty() const { return path_->elementCount() == 0; }
// Covers the geometry alone, without the width that stroke() would add.
CGRect UIBezierPath::bounds() const { return qtbridge::cgRect(path_->boundingRect()); }
CGPoint UIBezierPath::currentPoint() const {
    const QPointF p = path_->currentPosition();
    return {p.x(), p.y()};
}
bool UIBezierPath::containsPoint(const CGPoint& p) const { return path_->contains(QPointF(p.x, p.y)); }
// The rule is stored twice: the flag answers the getter, while the Qt path's own copy decides
// containsPoint(). Both have to change together.
void UIBezierPath::setUsesEvenOddFillRule(bool v) {
    evenOdd_ = v;
    path_->setFillRule(v ? Qt::OddEvenFill : Qt::WindingFill);
}

// Without a current context, fill() and stroke() do nothing.
void UIBezierPath::fill() const {
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) ctx->fillPath(*this);
}
void UIBezierPath::stroke() const {
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) ctx->strokePath(*this, lineWidth_);
}

namespace qtbridge {
const QPainterPath& qPath(const UIBezierPath& path) { return path.qPath(); }
}
