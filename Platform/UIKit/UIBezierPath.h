/*
 * Wraps a Qt painter path behind an interface of geometry types, so that users of this header need
 * no Qt headers. Each object owns its path exclusively and copies it by value, while the factories
 * hand out shared pointers. Shapes are built with the factories or the add calls, then drawn,
 * tested or passed on through qPath().
 */
#pragma once
// Vector paths (lines, arcs, curves, rectangles, rounded rectangles, ovals)
// for shape layers, shadow paths and custom drawing.

#include "Platform/UIKit/CGGeometry.h"

#include <memory>

class QPainterPath;
class UIBezierPath;
using UIBezierPathPtr = std::shared_ptr<UIBezierPath>;

// Bits to be combined in the corners argument: top left with top right is 1 | 2 = 3 and rounds
// only the top.
enum UIRectCorner : unsigned {
    UIRectCornerTopLeft = 1 << 0,
    UIRectCornerTopRight = 1 << 1,
    UIRectCornerBottomLeft = 1 << 2,
    UIRectCornerBottomRight = 1 << 3,
    UIRectCornerAllCorners = 0xF,
};

class UIBezierPath {
public:
    UIBezierPath();
    UIBezierPath(const UIBezierPath& other);
    UIBezierPath& operator=(const UIBezierPath& other);
    // Defined in the source file, because std::unique_ptr needs the complete QPainterPath to
    // delete it.
    ~UIBezierPath();

    static UIBezierPathPtr bezierPath();
    static UIBezierPathPtr bezierPathWithRect(const CGRect& rect);
    static UIBezierPathPtr bezierPathWithOvalInRect(const CGRect& rect);
    static UIBezierPathPtr bezierPathWithRoundedRect(const CGRect& rect, CGFloat cornerRadius);
    static UIBezierPathPtr bezierPathWithRoundedRect(const CGRect& rect, unsigned corners, const CGSize& radii);
    // Angles in radians, 0 pointing right, growing clockwise on screen.
    static UIBezierPathPtr bezierPathWithArcCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle,
                                                   CGFloat endAngle, bool clockwise);

    void moveToPoint(const CGPoint& p);
    void addLineToPoint(const CGPoint& p);
    void addQuadCurveToPoint(const CGPoint& p, const CGPoint& control);
    void addCurveToPoint(const CGPoint& p, const CGPoint& control1, const CGPoint& control2);
    void addArcWithCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closePath();
    void appendPath(const UIBezierPath& other);
    void removeAllPoints();
    void applyTransform(const CGAffineTransform& t);

    bool isEmpty() const;
    CGRect bounds() const;
    CGPoint currentPoint() const;
    // Fill-rule aware containment test.
    bool containsPoint(const CGPoint& p) const;

    bool usesEvenOddFillRule() const { return evenOdd_; }
    void setUsesEvenOddFillRule(bool v);
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat w) { lineWidth_ = w; }

    // Fills / strokes in the current graphics context.
    void fill() const;
    void stroke() const;

    // The reference stays tied to this object: it shows later edits and ends with it.
    const QPainterPath& qPath() const { return *path_; }

private:
    // Never null: every constructor fills it, and because the declared copy operations suppress
    // moves, std::move on a path copies as well.
    std::unique_ptr<QPainterPath> path_;
    bool evenOdd_ = false;
    CGFloat lineWidth_ = 1.0;
};
