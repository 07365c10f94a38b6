#include "Classes/report/MCBossReportOrderVC.h"

#include "Classes/report/MCReportManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void MCBossReportOrderVC::setupSummaryView() {
    setPanelTitles("bg_boss_order_statistics", "订单", "餐费（元）");
    if (auto* s = summaryView()) {
        s->topRightAmountLabel()->setAttributedText(summaryAmountString("0"));
        s->bottomRightAmountLabel()->setAttributedText(summaryAmountString("0"));
    }
}

void MCBossReportOrderVC::setupCharTitleLabel() { setChartCaptions("近14天订单数比较", "近14天收到餐费比较"); }

void MCBossReportOrderVC::setupTableData() { addLinkRow("查看历史", "MCReportHistoryVC", NSInteger(3)); }

void MCBossReportOrderVC::loadReportData() {
    loadReport([this](ReportAnswer answer) {
        return MCReportManager::sharedInstance()->loadOrderReport(
            [this, answer](const std::string& code, const std::shared_ptr<MCBossOrderReportInfo>& info) {
                answer(code, [this, info] {
                    if (info) updateReportData(*info);
                });
            });
    });
}

std::string MCBossReportOrderVC::yuanText(const std::optional<std::string>& fen) {
    std::int64_t value = 0;
    if (fen) {
        if (auto n = NSNumber::numberFromString(*fen)) value = n->longLongValue();
    }
    const bool negative = value < 0;
    // Magnitude without overflow for the smallest 64-bit value.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
    return buf;
}

NSAttributedStringPtr MCBossReportOrderVC::summaryAmountString(const std::string& amount) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = amount.find('.', start);
        parts.push_back(amount.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    std::string integer = "0", fraction = "00";
    if (parts.size() == 1) integer = parts[0];
    else if (parts.size() == 2) {
        integer = parts[0];
        fraction = parts[1];
    }
    NSTextAttributes big;
    big.font = UIFont::boldSystemFontOfSize(20);
    big.foregroundColor = UIColor::whiteColor();
    NSTextAttributes small;
    small.font = UIFont::boldSystemFontOfSize(14);
    small.foregroundColor = UIColor::whiteColor();
    auto text = std::make_shared<NSAttributedString>(integer + ".", big);
    text->appendAttributedString(NSAttributedString(fraction, small));
    return text;
}

std::string MCBossReportOrderVC::amountLabel(CGFloat value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    std::string text = buf;
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, ".00") == 0) text.resize(text.size() - 3);
    if (text.find('.') != std::string::npos && !text.empty() && text.back() == '0') text.pop_back();
    return text;
}

void MCBossReportOrderVC::updateReportData(const MCBossOrderReportInfo& info) {
    if (auto* s = summaryView()) {
        s->topLeftAmountLabel()->setText(std::to_string(info.todayOrderCount));
        s->bottomLeftAmountLabel()->setText(std::to_string(info.thisWeekOrderCount));
        s->topRightAmountLabel()->setAttributedText(summaryAmountString(yuanText(info.todayConsumeAmountByFen)));
        s->bottomRightAmountLabel()->setAttributedText(summaryAmountString(yuanText(info.thisWeekConsumeAmountByFen)));
    }
    std::vector<std::shared_ptr<MCOrderReportItemInfo>> orders;
    if (info.orderData)
        for (const auto& d : *info.orderData)
            if (d) orders.push_back(d);
    std::vector<std::shared_ptr<MCConsumeAmountData>> amounts;
    if (info.consumeAmountData)
        for (const auto& d : *info.consumeAmountData)
            if (d) amounts.push_back(d);
    std::reverse(orders.begin(), orders.end()); // the server lists the newest day first
    std::reverse(amounts.begin(), amounts.end());
    refershLineChart(orders, amounts);
}

void MCBossReportOrderVC::refershLineChart(const std::vector<std::shared_ptr<MCOrderReportItemInfo>>& orders,
                                           const std::vector<std::shared_ptr<MCConsumeAmountData>>& amounts) {
    ChartInput input;
    NSInteger firstMax = 0;
    for (const auto& o : orders) {
        input.dates.push_back(o->statisticsDate.value_or(""));
        input.first.push_back(static_cast<double>(o->orderCount));
        firstMax = std::max(firstMax, o->orderCount);
    }
    double largest = 0;
    for (const auto& a : amounts) {
        // Yuan exactly from the fen number; anything that is no number is 0.
        const NSDecimalNumber yuan =
            a->consumeAmountByFen ? a->consumeAmountByFen->decimalValue().multiplyingByPowerOf10(-2) : NSDecimalNumber();
        const double v = yuan.doubleValue();
        input.second.push_back(v);
        largest = std::max(largest, v);
    }
    input.firstMax = maxYValue(firstMax, 6);
    const double cut = std::trunc(largest);
    input.secondMax = maxYValue(cut >= 9.0e15 ? static_cast<NSInteger>(9.0e15) : static_cast<NSInteger>(cut), 6);
    input.secondFormatter = &MCBossReportOrderVC::amountLabel;
    refreshCharts(input);
}
