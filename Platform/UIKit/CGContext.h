#pragma once
// A drawing context: what drawRect() and image contexts draw into. It wraps
// the raster engine's painter; coordinates are points with y pointing down.
//
// UIGraphicsBeginImageContextWithOptions() pushes a context that draws into a
// cleared bitmap of its own; UIGraphicsGetImageFromCurrentImageContext() makes
// an image of it (a copy), UIGraphicsEndImageContextTakingImage() ends it and
// hands its pixels to the image. Views draw into the context the renderer pushes around drawRect().

#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIColor.h"

#include <memory>
#include <vector>

class QPainter;
class QImage;
class UIBezierPath;
class UIImage;
using UIImagePtr = std::shared_ptr<UIImage>;

enum class CGLineCap { Butt, Round, Square };
enum class CGLineJoin { Miter, Round, Bevel };
enum class CGPathDrawingMode { Fill, EOFill, Stroke, FillStroke, EOFillStroke };
enum class CGBlendMode { Normal, Clear, Copy };

class CGContext {
public:
    // Draws with an existing painter (owned by the caller).
    explicit CGContext(QPainter* painter);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    QPainter* painter() const { return painter_; }

    void saveGState();
    void restoreGState();
    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void rotateCTM(CGFloat angle);
    void concatCTM(const CGAffineTransform& t);
    CGAffineTransform getCTM() const;

    void setFillColor(const UIColorPtr& c);
    void setStrokeColor(const UIColorPtr& c);
    void setLineWidth(CGFloat w);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    void setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths);
    void setAlpha(CGFloat alpha);
    void setShouldAntialias(bool aa);
    void setInterpolationQualityNone(bool none);
    void setBlendMode(CGBlendMode mode);
    UIColorPtr fillColor() const { return fill_; }
    UIColorPtr strokeColor() const { return stroke_; }
    CGFloat lineWidth() const { return lineWidth_; }

    // The current path.
    void beginPath();
    void moveToPoint(CGFloat x, CGFloat y);
    void addLineToPoint(CGFloat x, CGFloat y);
    void addCurveToPoint(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y);
    void addQuadCurveToPoint(CGFloat cx, CGFloat cy, CGFloat x, CGFloat y);
    void addRect(const CGRect& r);
    void addEllipseInRect(const CGRect& r);
    void addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addPath(const UIBezierPath& path);
    void closePath();
    bool isPathEmpty() const;
    void drawPath(CGPathDrawingMode mode);
    void fillPath();    // nonzero rule; clears the current path
    void eoFillPath();  // even-odd rule
    void strokePath();
    void clip();        // intersects the clip with the current path
    void clipToRect(const CGRect& r);

    void fillRect(const CGRect& r);
    void strokeRect(const CGRect& r);
    void clearRect(const CGRect& r);
    void fillEllipseInRect(const CGRect& r);
    void strokeEllipseInRect(const CGRect& r);
    // Pairs of points: (p0, p1), (p2, p3), ...
    void strokeLineSegments(const std::vector<CGPoint>& points);
    // The open line through the points, stroked with the current stroke
    // settings as one shape (where it meets or crosses itself it is painted
    // once, as strokePath() paints it); the current path is left alone. A
    // line with round joins and caps (a chart's) is drawn as its straight
    // parts and a disk at every point, opaque in a layer of its own that is
    // laid on with the colour's alpha: the raster engine strokes one outline
    // of hundreds of turns far more slowly than it draws those.
    void strokeLines(const std::vector<CGPoint>& points);

    // Path objects (their own fill rule; stroke width given).
    void fillPath(const UIBezierPath& path);
    void strokePath(const UIBezierPath& path, CGFloat lineWidth);

    // Draws the image into the rectangle (nine-part stretch for resizable
    // images), with the current alpha.
    void drawImage(const CGRect& rect, const UIImage& image);
    // Linear gradient between two points, colours spread evenly unless
    // locations are given; extended with the end colours past both ends.
    void drawLinearGradient(const std::vector<UIColorPtr>& colors, const std::vector<CGFloat>& locations,
                            const CGPoint& start, const CGPoint& end, const CGRect& area);

private:
    struct State;
    void applyPen();
    QPainter* painter_;
    std::unique_ptr<class QPainterPath> path_;
    UIColorPtr fill_;
    UIColorPtr stroke_;
    CGFloat lineWidth_ = 1.0;
    CGLineCap cap_ = CGLineCap::Butt;
    CGLineJoin join_ = CGLineJoin::Miter;
    std::vector<CGFloat> dash_;
    CGFloat dashPhase_ = 0;
    std::vector<std::shared_ptr<State>> stack_;
};

using CGContextRef = CGContext*;

// The context on top of the drawing stack, or nullptr.
CGContext* UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContext* ctx);
void UIGraphicsPopContext();

// Bitmap contexts. scale 0 means the main screen's scale (1).
void UIGraphicsBeginImageContextWithOptions(const CGSize& size, bool opaque, CGFloat scale);
void UIGraphicsBeginImageContext(const CGSize& size);
// An image of what was drawn so far in the current bitmap context, or nullptr
// when the current context is not a bitmap context.
UIImagePtr UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();
// Ends the current bitmap context and makes an image of what was drawn, the
// context's own pixels handed over instead of copied; nullptr (and nothing
// ended) when the current context is not a bitmap context. Once that image
// is gone, its pixels serve a later bitmap context of the same size.
UIImagePtr UIGraphicsEndImageContextTakingImage();
