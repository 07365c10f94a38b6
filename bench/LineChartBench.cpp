// Drawing one line chart into an image at scale 2: two series of 7 points with
// round markers and point labels (the statistics pages' charts), and two
// series of 365 points (a year of days). Each iteration lays the chart out
// again (strokeChart) and draws it whole into a new image.
// Target: under 2 ms for 2 x 7 points and under 8 ms for 2 x 365.

#include "Platform/UIKit/LineChartView.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIRenderer.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<LineChartView> makeChart(std::size_t points, bool labels) {
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 375, 200));
    chart->xLabels = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    chart->yFixedValueMax = 66;
    chart->yLabelNum = 6;
    chart->showCoordinateAxis = true;
    const std::uint32_t colours[] = {0x00ABF3, 0x4DC47A};
    for (int s = 0; s < 2; ++s) {
        auto data = std::make_shared<LineChartData>();
        data->dataTitle = s == 0 ? "近7天12/08-12/14" : "上7天12/01-12/07";
        data->color = UIColor::colorWithRGB(colours[s]);
        data->alpha = 0.4;
        data->itemCount = points;
        data->getData = [s](std::size_t i) { return static_cast<CGFloat>((i * 7 + static_cast<std::size_t>(s) * 13) % 60); };
        data->inflexionPointStyle = labels ? LineChartPointStyle::Circle : LineChartPointStyle::None;
        data->showPointLabel = labels;
        data->pointLabelFont = UIFont::systemFontOfSize(9);
        data->pointLabelColor = UIColor::colorWithWhite(0, 0.95);
        data->pointLabelFormatter = [](CGFloat v) { return LineChartView::formatNumber("%.0f", v); };
        chart->chartData.push_back(data);
    }
    return chart;
}

void drawChart(benchmark::State& state, std::size_t points, bool labels) {
    auto chart = makeChart(points, labels);
    for (auto _ : state) {
        chart->strokeChart();
        benchmark::DoNotOptimize(UIRenderer::renderView(*chart, 2, false));
    }
}

void BM_Chart2x7WithLabels(benchmark::State& state) { drawChart(state, 7, true); }
BENCHMARK(BM_Chart2x7WithLabels)->Unit(benchmark::kMillisecond);

void BM_Chart2x365(benchmark::State& state) { drawChart(state, 365, false); }
BENCHMARK(BM_Chart2x365)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
