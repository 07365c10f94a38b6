#include "Platform/UIKit/CGContext.h"

#include "Platform/UIKit/QtBridge.h"
#include "Platform/UIKit/UIBezierPath.h"
#include "Platform/UIKit/UIImage.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

struct CGContext::State {
    UIColorPtr fill, stroke;
    CGFloat lineWidth;
    CGLineCap cap;
    CGLineJoin join;
    std::vector<CGFloat> dash;
    CGFloat dashPhase;
};

CGContext::CGContext(QPainter* painter) : painter_(painter), path_(std::make_unique<QPainterPath>()) {
    fill_ = UIColor::blackColor();
    stroke_ = UIColor::blackColor();
}
CGContext::~CGContext() = default;

void CGContext::saveGState() {
    painter_->save();
    stack_.push_back(std::make_shared<State>(State{fill_, stroke_, lineWidth_, cap_, join_, dash_, dashPhase_}));
}
void CGContext::restoreGState() {
    if (stack_.empty()) return;
    painter_->restore();
    const State s = *stack_.back();
    stack_.pop_back();
    fill_ = s.fill;
    stroke_ = s.stroke;
    lineWidth_ = s.lineWidth;
    cap_ = s.cap;
    join_ = s.join;
    dash_ = s.dash;
    dashPhase_ = s.dashPhase;
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty) { painter_->translate(tx, ty); }
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) { painter_->scale(sx, sy); }
void CGContext::rotateCTM(CGFloat angle) { painter_->rotate(angle * 180.0 / std::numbers::pi); }
void CGContext::concatCTM(const CGAffineTransform& t) { painter_->setTransform(qtbridge::qTransform(t), true); }
CGAffineTransform CGContext::getCTM() const {
    const QTransform t = painter_->transform();
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

void CGContext::setFillColor(const UIColorPtr& c) { fill_ = c; }
void CGContext::setStrokeColor(const UIColorPtr& c) { stroke_ = c; }
void CGContext::setLineWidth(CGFloat w) { lineWidth_ = w; }
void CGContext::setLineCap(CGLineCap cap) { cap_ = cap; }
void CGContext::setLineJoin(CGLineJoin join) { join_ = join; }
void CGContext::setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths) {
    dashPhase_ = phase;
    dash_ = lengths;
}
void CGContext::setAlpha(CGFloat alpha) { painter_->setOpacity(std::clamp(alpha, 0.0, 1.0)); }
void CGContext::setShouldAntialias(bool aa) { painter_->setRenderHint(QPainter::Antialiasing, aa); }
void CGContext::setInterpolationQualityNone(bool none) { painter_->setRenderHint(QPainter::SmoothPixmapTransform, !none); }
void CGContext::setBlendMode(CGBlendMode mode) {
    switch (mode) {
    case CGBlendMode::Normal: painter_->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case CGBlendMode::Clear: painter_->setCompositionMode(QPainter::CompositionMode_Clear); break;
    case CGBlendMode::Copy: painter_->setCompositionMode(QPainter::CompositionMode_Source); break;
    }
}

void CGContext::applyPen() {
    QPen pen(qtbridge::qColor(stroke_));
    pen.setWidthF(lineWidth_);
    pen.setCapStyle(cap_ == CGLineCap::Butt ? Qt::FlatCap : cap_ == CGLineCap::Round ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(join_ == CGLineJoin::Miter ? Qt::MiterJoin : join_ == CGLineJoin::Round ? Qt::RoundJoin : Qt::BevelJoin);
    if (!dash_.empty() && lineWidth_ > 0) {
        QList<qreal> pattern;
        for (CGFloat d : dash_) pattern << d / lineWidth_;
        if (pattern.size() % 2) pattern << pattern.back();
        pen.setDashPattern(pattern);
        pen.setDashOffset(dashPhase_ / lineWidth_);
    }
    painter_->setPen(pen);
}

void CGContext::beginPath() { *path_ = QPainterPath(); }
void CGContext::moveToPoint(CGFloat x, CGFloat y) { path_->moveTo(x, y); }
void CGContext::addLineToPoint(CGFloat x, CGFloat y) { path_->lineTo(x, y); }
void CGContext::addCurveToPoint(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y) {
    path_->cubicTo(c1x, c1y, c2x, c2y, x, y);
}
void CGContext::addQuadCurveToPoint(CGFloat cx, CGFloat cy, CGFloat x, CGFloat y) { path_->quadTo(cx, cy, x, y); }
void CGContext::addRect(const CGRect& r) { path_->addRect(qtbridge::qRect(r)); }
void CGContext::addEllipseInRect(const CGRect& r) { path_->addEllipse(qtbridge::qRect(r)); }
void CGContext::addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat a0, CGFloat a1, bool clockwise) {
    UIBezierPath p;
    if (path_->elementCount() > 0) p.moveToPoint({path_->currentPosition().x(), path_->currentPosition().y()});
    p.addArcWithCenter({x, y}, radius, a0, a1, clockwise);
    path_->connectPath(p.qPath());
}
void CGContext::addPath(const UIBezierPath& path) { path_->addPath(path.qPath()); }
void CGContext::closePath() { path_->closeSubpath(); }
bool CGContext::isPathEmpty() const { return path_->elementCount() == 0; }

void CGContext::drawPath(CGPathDrawingMode mode) {
    const bool eo = mode == CGPathDrawingMode::EOFill || mode == CGPathDrawingMode::EOFillStroke;
    path_->setFillRule(eo ? Qt::OddEvenFill : Qt::WindingFill);
    if (mode != CGPathDrawingMode::Stroke) painter_->fillPath(*path_, qtbridge::qColor(fill_));
    if (mode == CGPathDrawingMode::Stroke || mode == CGPathDrawingMode::FillStroke ||
        mode == CGPathDrawingMode::EOFillStroke) {
        applyPen();
        painter_->setBrush(Qt::NoBrush);
        painter_->drawPath(*path_);
    }
    beginPath();
}
void CGContext::fillPath() { drawPath(CGPathDrawingMode::Fill); }
void CGContext::eoFillPath() { drawPath(CGPathDrawingMode::EOFill); }
void CGContext::strokePath() { drawPath(CGPathDrawingMode::Stroke); }
void CGContext::clip() {
    painter_->setClipPath(*path_, Qt::IntersectClip);
    beginPath();
}
void CGContext::clipToRect(const CGRect& r) { painter_->setClipRect(qtbridge::qRect(r), Qt::IntersectClip); }

void CGContext::fillRect(const CGRect& r) { painter_->fillRect(qtbridge::qRect(r), qtbridge::qColor(fill_)); }
void CGContext::strokeRect(const CGRect& r) {
    applyPen();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(qtbridge::qRect(r));
}
void CGContext::clearRect(const CGRect& r) {
    const auto mode = painter_->compositionMode();
    painter_->setCompositionMode(QPainter::CompositionMode_Clear);
    painter_->fillRect(qtbridge::qRect(r), Qt::transparent);
    painter_->setCompositionMode(mode);
}
void CGContext::fillEllipseInRect(const CGRect& r) {
    QPainterPath p;
    p.addEllipse(qtbridge::qRect(r));
    painter_->fillPath(p, qtbridge::qColor(fill_));
}
void CGContext::strokeEllipseInRect(const CGRect& r) {
    applyPen();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawEllipse(qtbridge::qRect(r));
}
void CGContext::strokeLineSegments(const std::vector<CGPoint>& pts) {
    applyPen();
    for (std::size_t i = 0; i + 1 < pts.size(); i += 2)
        painter_->drawLine(QPointF(pts[i].x, pts[i].y), QPointF(pts[i + 1].x, pts[i + 1].y));
}

namespace {

// Subpixel places of a round end: a disk lands within 1/16 pixel of its point.
constexpr int kDiskPhases = 8;
// Lines of more points than this go through a layer (a short one strokes as
// quickly as one path).
constexpr std::size_t kMostPointsStrokedAsPath = 16;

QPainterPath polylinePath(const std::vector<CGPoint>& points) {
    QPainterPath path;
    path.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
    return path;
}

// One disk picture per subpixel place, the disk's centre at
// (half + i / phases, half + j / phases). Kept for the next lines of the same
// width and colour (a chart's series draw again at every drawing).
const std::vector<QImage>& diskPictures(double diameter, int half, const QColor& solid,
                                        QPainter::RenderHints hints) {
    struct Disks {
        double diameter;
        QRgb color;
        QPainter::RenderHints hints;
        std::vector<QImage> pictures;
    };
    thread_local std::vector<Disks> made;
    for (const auto& d : made)
        if (d.diameter == diameter && d.color == solid.rgba() && d.hints == hints) return d.pictures;
    constexpr std::size_t kMostKept = 8;
    if (made.size() >= kMostKept) made.erase(made.begin());
    Disks d{diameter, solid.rgba(), hints, {}};
    d.pictures.reserve(kDiskPhases * kDiskPhases);
    for (int j = 0; j < kDiskPhases; ++j) {
        for (int i = 0; i < kDiskPhases; ++i) {
            QImage disk(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
            disk.fill(Qt::transparent);
            QPainter p(&disk);
            p.setRenderHints(hints);
            p.setPen(Qt::NoPen);
            p.setBrush(solid);
            p.drawEllipse(QPointF(half + static_cast<double>(i) / kDiskPhases, half + static_cast<double>(j) / kDiskPhases),
                          diameter / 2, diameter / 2);
            p.end();
            d.pictures.push_back(std::move(disk));
        }
    }
    made.push_back(std::move(d));
    return made.back().pictures;
}

} // namespace

void CGContext::strokeLines(const std::vector<CGPoint>& points) {
    if (points.size() < 2) return;
    applyPen();
    painter_->save();
    painter_->setBrush(Qt::NoBrush);
    const QColor color = painter_->pen().color();
    const QTransform toDevice = painter_->combinedTransform();
    QPaintDevice* device = painter_->device();
    // A line with round joins and caps is its straight parts with a disk on
    // every point. Those the raster engine draws quickly: the parts as lines
    // with flat ends, the disks as small ready-drawn pictures. Drawn opaque
    // into a layer of their own, where overlaps do not show, and laid on
    // with the colour's alpha, the result is the one stroked path. Only a
    // transform that keeps disks round and lines straight-edged allows it.
    const double scale = std::abs(toDevice.m11());
    const bool throughLayer = points.size() > kMostPointsStrokedAsPath && cap_ == CGLineCap::Round &&
                              join_ == CGLineJoin::Round && dash_.empty() && lineWidth_ > 0 && device != nullptr &&
                              toDevice.type() <= QTransform::TxScale && scale > 0 &&
                              std::abs(std::abs(toDevice.m22()) - scale) < 1e-9;
    if (!throughLayer) {
        painter_->drawPath(polylinePath(points));
        painter_->restore();
        return;
    }
    // The line's box in device pixels, clipped to the device.
    double left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (const auto& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const double margin = lineWidth_ / 2 + 1;
    const QRect box =
        toDevice.mapRect(QRectF(QPointF(left - margin, top - margin), QPointF(right + margin, bottom + margin)))
            .toAlignedRect() &
        QRect(0, 0, device->width(), device->height());
    if (box.isEmpty()) {
        painter_->restore();
        return;
    }
    const qreal ratio = device->devicePixelRatio();
    // The layer's pixels are kept for the next lines (a chart draws its
    // series, and draws again): a new picture of a million pixels each time
    // costs more in fresh memory than the drawing does. It grows to the
    // largest line drawn; a line uses its top left part, cleared first.
    thread_local QImage layer;
    const QSize used(static_cast<int>(std::ceil(box.width() * ratio)), static_cast<int>(std::ceil(box.height() * ratio)));
    if (layer.width() < used.width() || layer.height() < used.height())
        layer = QImage(layer.size().expandedTo(used), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(1);
    for (int y = 0; y < used.height(); ++y)
        std::memset(layer.scanLine(y), 0, static_cast<std::size_t>(used.width()) * sizeof(QRgb));
    QColor solid = color;
    solid.setAlphaF(1);
    {
        // In the layer's own pixels.
        const QTransform toLayer = toDevice * QTransform::fromTranslate(-box.x(), -box.y()) *
                                   QTransform::fromScale(ratio, ratio);
        QPainter parts(&layer);
        parts.setRenderHints(painter_->renderHints());
        parts.setTransform(toLayer);
        QPen flat(solid);
        flat.setWidthF(lineWidth_);
        flat.setCapStyle(Qt::FlatCap);
        parts.setPen(flat);
        std::vector<QLineF> lines;
        lines.reserve(points.size() - 1);
        for (std::size_t i = 1; i < points.size(); ++i)
            lines.emplace_back(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        parts.drawLines(lines.data(), static_cast<int>(lines.size()));

        const double diameter = lineWidth_ * scale * ratio;
        const int half = static_cast<int>(std::ceil(diameter / 2)) + 2;
        const std::vector<QImage>& disks = diskPictures(diameter, half, solid, painter_->renderHints());
        parts.resetTransform();
        for (const auto& p : points) {
            // The point in eighths of a pixel: the whole pixel and the place within it.
            const QPointF at = toLayer.map(QPointF(p.x, p.y));
            const double qx = std::floor(at.x() * kDiskPhases + 0.5), qy = std::floor(at.y() * kDiskPhases + 0.5);
            const double wx = std::floor(qx / kDiskPhases), wy = std::floor(qy / kDiskPhases);
            if (!(std::abs(wx) < 1e6 && std::abs(wy) < 1e6)) continue; // far outside the layer (or not a number)
            const auto i = static_cast<std::size_t>(qx - wx * kDiskPhases);
            const auto j = static_cast<std::size_t>(qy - wy * kDiskPhases);
            parts.drawImage(QPoint(static_cast<int>(wx) - half, static_cast<int>(wy) - half),
                            disks[j * kDiskPhases + i]);
        }
    }
    layer.setDevicePixelRatio(ratio);
    painter_->resetTransform();
    painter_->setOpacity(painter_->opacity() * color.alphaF());
    painter_->drawImage(QPointF(box.topLeft()), layer, QRectF(QPointF(0, 0), QSizeF(used)));
    painter_->restore();
}

void CGContext::fillPath(const UIBezierPath& path) { painter_->fillPath(path.qPath(), qtbridge::qColor(fill_)); }
void CGContext::strokePath(const UIBezierPath& path, CGFloat lineWidth) {
    const CGFloat saved = lineWidth_;
    lineWidth_ = lineWidth;
    applyPen();
    lineWidth_ = saved;
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(path.qPath());
}

void CGContext::drawImage(const CGRect& rect, const UIImage& image) {
    const QImage& px = image.qImage();
    if (px.isNull() || rect.size.width <= 0 || rect.size.height <= 0) return;
    const QRectF target = qtbridge::qRect(rect);
    if (!image.isResizable() || image.capInsets() == UIEdgeInsetsZero) {
        painter_->drawImage(target, px, QRectF(0, 0, px.width(), px.height()));
        return;
    }
    // Nine parts: the corners keep their size, the edges and the centre
    // stretch between the caps. Cap edges fall on whole pixels (a cap of
    // 10.5 points at scale 1 leaves one column to stretch) and the parts are
    // drawn without smoothing, so nothing bleeds in from the image's edge.
    const double s = image.scale();
    const UIEdgeInsets c = image.capInsets();
    const int pw = px.width(), ph = px.height();
    int sx1 = std::clamp(static_cast<int>(std::lround(c.left * s)), 0, pw);
    int sx2 = std::clamp(static_cast<int>(std::lround(pw - c.right * s)), 0, pw);
    if (sx2 <= sx1) sx2 = std::min(pw, sx1 + 1);
    int sy1 = std::clamp(static_cast<int>(std::lround(c.top * s)), 0, ph);
    int sy2 = std::clamp(static_cast<int>(std::lround(ph - c.bottom * s)), 0, ph);
    if (sy2 <= sy1) sy2 = std::min(ph, sy1 + 1);
    const double sx[4] = {0, double(sx1), double(sx2), double(pw)};
    const double sy[4] = {0, double(sy1), double(sy2), double(ph)};
    double left = sx1 / s, right = (pw - sx2) / s, top = sy1 / s, bottom = (ph - sy2) / s;
    if (left + right > rect.size.width) {
        const double k = rect.size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > rect.size.height) {
        const double k = rect.size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const double dx[4] = {target.left(), target.left() + left, target.right() - right, target.right()};
    const double dy[4] = {target.top(), target.top() + top, target.bottom() - bottom, target.bottom()};
    painter_->save();
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const QRectF src(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            const QRectF dst(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) continue;
            painter_->drawImage(dst, px, src);
        }
    }
    painter_->restore();
}

void CGContext::drawLinearGradient(const std::vector<UIColorPtr>& colors, const std::vector<CGFloat>& locations,
                                   const CGPoint& start, const CGPoint& end, const CGRect& area) {
    if (colors.empty()) return;
    QLinearGradient g(start.x, start.y, end.x, end.y);
    g.setSpread(QGradient::PadSpread);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        double at = locations.size() == colors.size() ? locations[i]
                    : colors.size() == 1              ? 0.0
                                                      : static_cast<double>(i) / (colors.size() - 1);
        g.setColorAt(std::clamp(at, 0.0, 1.0), qtbridge::qColor(colors[i]));
    }
    painter_->fillRect(qtbridge::qRect(area), g);
}

// ---- the context stack ---------------------------------------------------
namespace {
struct ImageContext {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CGContext> ctx;
    double scale = 1;
};
// Each thread draws into contexts of its own, so pictures can be made off the main thread.
std::vector<CGContext*>& contextStack() {
    thread_local std::vector<CGContext*> s;
    return s;
}
std::vector<std::unique_ptr<ImageContext>>& imageContexts() {
    thread_local std::vector<std::unique_ptr<ImageContext>> s;
    return s;
}

// Bitmaps handed over with the images of finished contexts (see
// UIGraphicsEndImageContextTakingImage). Each is kept, shared with its image;
// once the image is gone the bitmap is ours alone and the next context of its
// size draws into it, so a picture drawn again and again (a chart, a
// snapshot) does not take fresh memory and copy it every time. A bitmap still
// shared is never drawn into. Bounded in number and in bytes; the oldest goes
// first.
class SpareBitmaps {
public:
    static SpareBitmaps& current() {
        thread_local SpareBitmaps spare;
        return spare;
    }
    // A bitmap of the size no image holds any more, or a null image.
    QImage take(const QSize& size) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->size() == size && it->isDetached()) {
                QImage bitmap = std::move(*it);
                kept_.erase(it);
                return bitmap;
            }
        }
        return QImage();
    }
    void keep(const QImage& bitmap) {
        if (bitmap.isNull() || bitmap.sizeInBytes() > kMostBytes) return;
        kept_.push_back(bitmap);
        qsizetype bytes = 0;
        for (const auto& b : kept_) bytes += b.sizeInBytes();
        while (kept_.size() > kMostKept || bytes > kMostBytes) {
            bytes -= kept_.front().sizeInBytes();
            kept_.erase(kept_.begin());
        }
    }

private:
    static constexpr std::size_t kMostKept = 4;
    static constexpr qsizetype kMostBytes = 16 << 20;
    std::vector<QImage> kept_;
};
} // namespace

CGContext* UIGraphicsGetCurrentContext() { return contextStack().empty() ? nullptr : contextStack().back(); }
void UIGraphicsPushContext(CGContext* ctx) { contextStack().push_back(ctx); }
void UIGraphicsPopContext() {
    if (!contextStack().empty()) contextStack().pop_back();
}

void UIGraphicsBeginImageContextWithOptions(const CGSize& size, bool opaque, CGFloat scale) {
    if (scale <= 0) scale = 1;
    auto ic = std::make_unique<ImageContext>();
    // Partial pixels round up (a 1 x 0.5 point image has one pixel row).
    const int w = size.width > 0 ? static_cast<int>(std::ceil(size.width * scale - 1e-9)) : 0;
    const int h = size.height > 0 ? static_cast<int>(std::ceil(size.height * scale - 1e-9)) : 0;
    if (w > 0 && h > 0) {
        ic->image = SpareBitmaps::current().take(QSize(w, h));
        if (ic->image.isNull()) ic->image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        ic->image.fill(opaque ? Qt::black : Qt::transparent);
    }
    ic->scale = scale;
    if (!ic->image.isNull()) {
        ic->painter = std::make_unique<QPainter>(&ic->image);
        ic->painter->setRenderHint(QPainter::Antialiasing, true);
        ic->painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        ic->painter->setRenderHint(QPainter::TextAntialiasing, true);
        ic->painter->scale(scale, scale);
        ic->ctx = std::make_unique<CGContext>(ic->painter.get());
    } else {
        ic->ctx = nullptr;
    }
    UIGraphicsPushContext(ic->ctx.get());
    imageContexts().push_back(std::move(ic));
}

void UIGraphicsBeginImageContext(const CGSize& size) { UIGraphicsBeginImageContextWithOptions(size, false, 1.0); }

UIImagePtr UIGraphicsGetImageFromCurrentImageContext() {
    if (imageContexts().empty()) return nullptr;
    auto& ic = imageContexts().back();
    if (!ic->ctx || UIGraphicsGetCurrentContext() != ic->ctx.get()) return nullptr;
    // Copy while the painter is still active: QImage::copy() is safe here.
    return std::make_shared<UIImage>(std::make_shared<const QImage>(ic->image.copy()), ic->scale);
}

void UIGraphicsEndImageContext() {
    if (imageContexts().empty()) return;
    auto& ic = imageContexts().back();
    if (UIGraphicsGetCurrentContext() == ic->ctx.get()) UIGraphicsPopContext();
    if (ic->painter) ic->painter->end();
    imageContexts().pop_back();
}

UIImagePtr UIGraphicsEndImageContextTakingImage() {
    if (imageContexts().empty()) return nullptr;
    auto& ic = imageContexts().back();
    if (!ic->ctx || UIGraphicsGetCurrentContext() != ic->ctx.get()) return nullptr;
    UIGraphicsPopContext();
    ic->painter->end();
    auto image = std::make_shared<UIImage>(std::make_shared<const QImage>(ic->image), ic->scale);
    SpareBitmaps::current().keep(ic->image);
    imageContexts().pop_back();
    return image;
}

namespace qtbridge {
QPainter* qPainter(CGContext& ctx) { return ctx.painter(); }
} // namespace qtbridge
