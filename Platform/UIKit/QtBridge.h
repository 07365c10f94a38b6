#pragma once
// Conversions between the platform's values and Qt's drawing classes. Used by
// Platform/UIKit's own sources and by the drawing backend (Platform/Qt);
// never by the app's code.

#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

class UIImage;
class UIBezierPath;
class CGContext;
class QPainter;

namespace qtbridge {

QFont qFont(const UIFont& font);
QFont qFont(const UIFontPtr& font);  // nil: system font 17
QColor qColor(const UIColorPtr& color);  // nil: transparent
QColor qColor(const UIColor& color);
inline QRectF qRect(const CGRect& r) { return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height); }
inline QPointF qPoint(const CGPoint& p) { return QPointF(p.x, p.y); }
inline CGRect cgRect(const QRectF& r) { return CGRectMake(r.x(), r.y(), r.width(), r.height()); }
inline QTransform qTransform(const CGAffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }
// The image's pixels (device pixels; size() of the UIImage is in points).
const QImage& qImage(const UIImage& image);
const QPainterPath& qPath(const UIBezierPath& path);
// The painter a context draws with.
QPainter* qPainter(CGContext& ctx);

} // namespace qtbridge
