// Bitmap contexts draw into pixels kept from earlier pictures of their size
// and long lines through a layer kept from earlier lines: a picture still
// held must never be drawn over, and no picture may show what an earlier
// one drew.

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A picture of the size with a filled rectangle in the colour.
UIImagePtr pictureWithRect(const CGSize& size, const CGRect& rect, std::uint32_t rgb) {
    UIGraphicsBeginImageContextWithOptions(size, false, 2);
    CGContext* ctx = UIGraphicsGetCurrentContext();
    EXPECT_NE(ctx, nullptr);
    if (ctx) {
        ctx->setFillColor(UIColor::colorWithRGB(rgb));
        ctx->fillRect(rect);
    }
    return UIGraphicsEndImageContextTakingImage();
}

QRgb pixelAt(const UIImagePtr& image, double x, double y) {
    return image->qImage().pixel(static_cast<int>(x * image->scale()), static_cast<int>(y * image->scale()));
}

TEST(CGImageContext, TakenPicturesKeepTheirPixelsAndLaterOnesStartClear) {
    const CGSize size = CGSizeMake(40, 30);
    // Held while the next pictures of its size are drawn: stays as drawn.
    UIImagePtr red = pictureWithRect(size, CGRectMake(0, 0, 40, 30), 0xFF0000);
    ASSERT_TRUE(red);
    const UIImagePtr blue = pictureWithRect(size, CGRectMake(0, 0, 20, 30), 0x0000FF);
    ASSERT_TRUE(blue);
    EXPECT_EQ(pixelAt(red, 30, 15), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(red, 5, 15), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(blue, 5, 15), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(pixelAt(blue, 30, 15)), 0);

    // Given up, its pixels serve again: cleared, whatever they held.
    const void* redPixels = red->qImage().constBits();
    red.reset();
    const UIImagePtr green = pictureWithRect(size, CGRectMake(0, 0, 10, 30), 0x00FF00);
    ASSERT_TRUE(green);
    EXPECT_EQ(green->qImage().constBits(), redPixels) << "the given-up pixels were not drawn into again";
    EXPECT_EQ(pixelAt(green, 5, 15), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(pixelAt(green, 30, 15)), 0);
    EXPECT_EQ(pixelAt(blue, 5, 15), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(pixelAt(blue, 30, 15)), 0);

    // An image copied from a running context is its own, whatever is drawn after.
    UIGraphicsBeginImageContextWithOptions(size, false, 2);
    CGContext* ctx = UIGraphicsGetCurrentContext();
    ASSERT_NE(ctx, nullptr);
    const UIImagePtr empty = UIGraphicsGetImageFromCurrentImageContext();
    ctx->setFillColor(UIColor::colorWithRGB(0xFF0000));
    ctx->fillRect(CGRectMake(0, 0, 40, 30));
    const UIImagePtr full = UIGraphicsEndImageContextTakingImage();
    ASSERT_TRUE(empty && full);
    EXPECT_EQ(qAlpha(pixelAt(empty, 20, 15)), 0);
    EXPECT_EQ(pixelAt(full, 20, 15), qRgb(255, 0, 0));

    // Not a bitmap context: nothing to take, nothing ended.
    EXPECT_EQ(UIGraphicsEndImageContextTakingImage(), nullptr);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(0, 10), false, 1);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(UIGraphicsEndImageContextTakingImage(), nullptr);
    UIGraphicsEndImageContext();
}

// A see-through line of many points in a chart-sized picture.
QImage lineImage(const std::vector<CGPoint>& points) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(375, 200), false, 2);
    CGContext* ctx = UIGraphicsGetCurrentContext();
    EXPECT_NE(ctx, nullptr);
    if (!ctx) return {};
    ctx->setStrokeColor(UIColor::colorWithRGB(0x00ABF3)->colorWithAlphaComponent(0.4));
    ctx->setLineWidth(2);
    ctx->setLineCap(CGLineCap::Round);
    ctx->setLineJoin(CGLineJoin::Round);
    ctx->strokeLines(points);
    const UIImagePtr image = UIGraphicsEndImageContextTakingImage();
    return image ? image->qImage().copy() : QImage();
}

std::vector<CGPoint> zigZag(double left, double top, double width, double height, std::size_t count) {
    std::vector<CGPoint> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back(CGPointMake(left + width * i / (count - 1), top + (i % 2 ? height : 0)));
    return points;
}

TEST(CGImageContext, ALineAfterALargerOneShowsNothingOfIt) {
    const auto large = zigZag(10, 10, 350, 180, 60);
    const auto small = zigZag(200, 120, 80, 30, 40);
    // The small line drawn first on a thread of its own (its own layer).
    QImage alone;
    std::thread([&] { alone = lineImage(small); }).join();
    ASSERT_FALSE(alone.isNull());
    ASSERT_FALSE(lineImage(large).isNull());
    const QImage after = lineImage(small);
    ASSERT_EQ(after.size(), alone.size());
    EXPECT_TRUE(after == alone);
}

} // namespace
