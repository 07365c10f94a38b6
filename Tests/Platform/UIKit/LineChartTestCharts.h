#pragma once
// The charts the line chart tests draw and inspect: a week of two series, one
// with round markers and whole-number labels, one with triangles and labels
// of one decimal on a grey background.

#include "Platform/UIKit/LineChartView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline std::shared_ptr<LineChartData> series(const std::string& title, std::vector<double> values, std::uint32_t rgb) {
    auto s = std::make_shared<LineChartData>();
    s->dataTitle = title;
    s->color = UIColor::colorWithRGB(rgb);
    s->itemCount = values.size();
    s->getData = [values](std::size_t i) { return values[i]; };
    return s;
}

inline std::shared_ptr<LineChartView> weekChart() {
    auto chart = std::make_shared<LineChartView>(CGRectMake(0, 0, 375, 200));
    chart->xLabels = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    chart->yFixedValueMax = 12;
    chart->yLabelNum = 6;
    chart->showCoordinateAxis = true;
    auto a = series("近7天", {3, 5, 12, 0, 7, 9, 4}, 0x00ABF3);
    a->alpha = 0.4;
    a->inflexionPointStyle = LineChartPointStyle::Circle;
    a->showPointLabel = true;
    a->pointLabelFont = UIFont::systemFontOfSize(9);
    auto b = series("上7天", {1, 2, 2, 6, 8, 11, 10}, 0x4DC47A);
    b->inflexionPointStyle = LineChartPointStyle::Triangle;
    b->showPointLabel = true;
    b->pointLabelFormatter = [](CGFloat v) { return LineChartView::formatNumber("%.1f", v); };
    b->pointLabelBackgroundColor = UIColor::colorWithWhite(0.9, 1);
    chart->chartData = {a, b};
    chart->strokeChart();
    return chart;
}
