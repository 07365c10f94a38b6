// A line through many points stroked by the drawing context: it must look as
// the same line stroked as one path does, however it is rasterised, and a
// see-through line must be painted once where it meets or crosses itself.

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIImage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A saw-tooth of steep lines across a chart-sized area: every tooth crosses
// the one before it near its foot.
std::vector<CGPoint> sawTooth(std::size_t count) {
    std::vector<CGPoint> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back(CGPointMake(30 + 335.0 / count * (i + 0.5), 20 + 150 * (1 - ((i * 7) % 60) / 60.0)));
    return points;
}

struct LineCase {
    const char* name;
    std::size_t points;
    double scale;
    double colourAlpha;
    double contextAlpha;
    bool clipped;
};

// The line as one stroked path, straight through the painter.
QImage strokedAsOnePath(const LineCase& c, const std::vector<CGPoint>& points, const QColor& colour) {
    QImage image(static_cast<int>(375 * c.scale), static_cast<int>(200 * c.scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(c.scale, c.scale);
    if (c.clipped) p.setClipRect(QRectF(100, 40, 150, 100));
    p.setOpacity(c.contextAlpha);
    QPen pen(colour);
    pen.setWidthF(2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
    p.drawPath(path);
    return image;
}

QImage strokedByTheContext(const LineCase& c, const std::vector<CGPoint>& points) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(375, 200), false, c.scale);
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (c.clipped) ctx->clipToRect(CGRectMake(100, 40, 150, 100));
    ctx->setAlpha(c.contextAlpha);
    ctx->setStrokeColor(UIColor::colorWithRGB(0x00ABF3)->colorWithAlphaComponent(c.colourAlpha));
    ctx->setLineWidth(2);
    ctx->setLineCap(CGLineCap::Round);
    ctx->setLineJoin(CGLineJoin::Round);
    ctx->strokeLines(points);
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image->qImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(CGContextLines, ALongLineLooksAsOneStrokedPath) {
    const LineCase cases[] = {
        {"short, see-through", 7, 2, 0.4, 1, false},
        {"long, see-through, scale 2", 365, 2, 0.4, 1, false},
        {"long, see-through, scale 1", 200, 1, 0.4, 1, false},
        {"long, opaque", 200, 2, 1, 1, false},
        {"long, context alpha", 200, 2, 0.6, 0.5, false},
        {"long, clipped", 200, 2, 0.4, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = sawTooth(c.points);
        QColor colour(0x00, 0xAB, 0xF3);
        colour.setAlphaF(c.colourAlpha);
        const QImage want = strokedAsOnePath(c, points, colour);
        const QImage got = strokedByTheContext(c, points);
        ASSERT_EQ(got.size(), want.size());
        // Painted once: nowhere more opaque than the line's own alpha (a
        // second coat where pieces meet would be).
        const int lineAlpha = static_cast<int>(c.colourAlpha * c.contextAlpha * 255 + 0.5);
        long differing = 0, painted = 0, outsideClip = 0;
        int mostOpaque = 0;
        for (int y = 0; y < want.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(got.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
            for (int x = 0; x < want.width(); ++x) {
                mostOpaque = std::max(mostOpaque, qAlpha(a[x]));
                painted += qAlpha(a[x]) > 0;
                if (c.clipped && qAlpha(a[x]) > 0 &&
                    (x < 100 * c.scale - 1 || x > 250 * c.scale || y < 40 * c.scale - 1 || y > 140 * c.scale))
                    ++outsideClip;
                if (std::abs(qRed(a[x]) - qRed(b[x])) > 48 || std::abs(qGreen(a[x]) - qGreen(b[x])) > 48 ||
                    std::abs(qBlue(a[x]) - qBlue(b[x])) > 48 || std::abs(qAlpha(a[x]) - qAlpha(b[x])) > 48)
                    ++differing;
            }
        }
        EXPECT_LE(mostOpaque, lineAlpha + 2);
        EXPECT_GT(painted, static_cast<long>(c.points) * 4) << "the line was not drawn";
        EXPECT_EQ(outsideClip, 0);
        // As the reference pictures are compared: edge pixels of another
        // rasteriser may differ a little, a few of them by more than 48.
        EXPECT_LE(differing, static_cast<long>(want.width()) * want.height() * 3 / 1000) << differing << " pixels differ";
    }
}

TEST(CGContextLines, FewerThanTwoPointsDrawNothingAndThePathStays) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(20, 20), false, 1);
    CGContext* ctx = UIGraphicsGetCurrentContext();
    ctx->setStrokeColor(UIColor::blackColor());
    ctx->addRect(CGRectMake(2, 2, 5, 5));
    ctx->strokeLines({});
    ctx->strokeLines({CGPointMake(10, 10)});
    EXPECT_FALSE(ctx->isPathEmpty());
    ctx->strokeLines(sawTooth(40)); // far outside the 20 x 20 image
    EXPECT_FALSE(ctx->isPathEmpty());
    const QImage image = UIGraphicsGetImageFromCurrentImageContext()->qImage();
    UIGraphicsEndImageContext();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

} // namespace
