// The line chart drawn: compared with reference pictures, and a picture that
// must change when the data does.

#include "Platform/Foundation/BuildPaths.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/LineChartView.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Tests/Platform/UIKit/LineChartTestCharts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// ---- drawing -------------------------------------------------------------------------

std::filesystem::path referencePath(const std::string& name) {
    return std::filesystem::path(buildpaths::sourceDir()) / "Tests/Platform/UIKit/images" / name;
}

// Compares with the reference picture: a pixel differs when a channel is off
// by more than 48; at most 0.3 % of the pixels may differ (antialiasing of
// text and curves varies a little between library versions). With
// MC_WRITE_REFERENCE_IMAGES=1 the picture is written instead.
void expectLooksLike(const QImage& got, const std::string& name) {
    const auto path = referencePath(name);
    if (std::getenv("MC_WRITE_REFERENCE_IMAGES")) {
        ASSERT_TRUE(got.save(QString::fromStdString(path.string())));
        GTEST_SKIP() << "wrote " << path;
    }
    QImage want(QString::fromStdString(path.string()));
    ASSERT_FALSE(want.isNull()) << path;
    want = want.convertToFormat(QImage::Format_ARGB32);
    const QImage have = got.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(have.size(), want.size());
    long differing = 0;
    for (int y = 0; y < want.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(have.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < want.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) > 48 || std::abs(qGreen(a[x]) - qGreen(b[x])) > 48 ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) > 48 || std::abs(qAlpha(a[x]) - qAlpha(b[x])) > 48)
                ++differing;
        }
    }
    EXPECT_LE(differing, static_cast<long>(want.width()) * want.height() * 3 / 1000) << differing << " pixels differ";
}

QImage onWhite(const UIView& view, double scale) {
    const QImage drawn = UIRenderer::renderView(view, scale, false)->qImage();
    QImage out(drawn.size(), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, drawn);
    return out;
}

TEST(LineChartView, DrawsLikeTheReferencePicture) {
    auto chart = weekChart();
    expectLooksLike(onWhite(*chart, 2), "line-chart-week@2x.png");
    auto legend = chart->getLegendWithMaxWidth(120);
    expectLooksLike(onWhite(*legend, 2), "line-chart-legend@2x.png");
}

TEST(LineChartView, AChangedSeriesDrawsDifferently) {
    // The comparison would catch a chart that draws nothing or ignores its data.
    auto chart = weekChart();
    const QImage before = onWhite(*chart, 1);
    chart->chartData[0]->getData = [](std::size_t) { return 6.0; };
    chart->strokeChart();
    const QImage after = onWhite(*chart, 1);
    long changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_GT(changed, 300);
    // An unstroked chart draws nothing but its (clear) background.
    auto blank = std::make_shared<LineChartView>(CGRectMake(0, 0, 50, 50));
    const QImage empty = UIRenderer::renderView(*blank, 1, false)->qImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0);
}

} // namespace
