/*
 * Requests the order report and shows order counts and meal fees in the panel and the charts. Fees
 * arrive in fen and are converted by decimal arithmetic: yuanText and summaryAmountString make the
 * panel's two-size text, while the chart takes doubles and labels its points through amountLabel.
 * updateReportData filters and reverses both daily lists, lets the charts accept or refuse them,
 * and writes the panel last.
 */
#include "Classes/report/MCBossReportOrderVC.h"

#include "Classes/kits/MCFigure.h"

#include "Classes/report/MCReportManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void MCBossReportOrderVC::setupSummaryView() {
    setPanelTitles("bg_boss_order_statistics", "订单", "餐费（元）");
    // Until an answer arrives the fee labels show "0.00", built by the same function as real
    // amounts so that the fonts do not change later.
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
                answer(code, [this, info] { return !info || updateReportData(*info); });
            });
    });
}

std::string MCBossReportOrderVC::yuanText(const std::optional<std::string>& fen) {
    NSDecimalNumber value;
    if (fen) {
        if (auto n = NSNumber::numberFromString(*fen)) {
            const NSDecimalNumber d = n->decimalValue();
            // The mode follows the sign so that a fraction is cut toward zero: 150.7 fen becomes
            // 150, and -150.7 becomes -150.
            value = d.rounding(0, d.isNegative() ? NSRoundingMode::Up : NSRoundingMode::Down); // the whole fen
        }
    }
    std::string text = value.multiplyingByPowerOf10(-2).stringValue();
    // The decimal's text may have no, one or two decimals after the shift: "15" gains ".00",
    // "12.5" becomes "12.50" and "12.34" stays as it is.
    const auto point = text.find('.');
    if (point == std::string::npos) return text + ".00";
    if (text.size() - point - 1 < 2) text += '0';
    return text;
}

// Splits the amount at its dots. One part keeps the default fraction, so "0" gives "0." and "00";
// two parts are used as they stand; with three or more, as in "1.2.3", both defaults stay and the
// text reads "0.00".
NSAttributedStringPtr MCBossReportOrderVC::summaryAmountString(const std::string& amount) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = amount.find('.', start);
        // The piece after the last dot is pushed too, even when empty, so parts has at least one
        // element and "5." counts as two parts.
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
    // The search for a point protects whole numbers: 100 prints as "100.00", is cut to "100" and
    // must keep its zeros, while "12.50" loses one and becomes "12.5".
    if (text.find('.') != std::string::npos && !text.empty() && text.back() == '0') text.pop_back();
    return text;
}

bool MCBossReportOrderVC::updateReportData(const MCBossOrderReportInfo& info) {
    if (!checkedFigure(info.todayOrderCount) || !checkedFigure(info.thisWeekOrderCount)) return false;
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
    // Must precede the panel update, since a refusal has to leave the old amounts standing next to
    // the old charts.
    if (!refershLineChart(orders, amounts)) return false;
    if (auto* s = summaryView()) {
        s->topLeftAmountLabel()->setText(std::to_string(info.todayOrderCount));
        s->bottomLeftAmountLabel()->setText(std::to_string(info.thisWeekOrderCount));
        s->topRightAmountLabel()->setAttributedText(summaryAmountString(yuanText(info.todayConsumeAmountByFen)));
        s->bottomRightAmountLabel()->setAttributedText(summaryAmountString(yuanText(info.thisWeekConsumeAmountByFen)));
    }
    return true;
}

bool MCBossReportOrderVC::refershLineChart(const std::vector<std::shared_ptr<MCOrderReportItemInfo>>& orders,
                                           const std::vector<std::shared_ptr<MCConsumeAmountData>>& amounts) {
    ChartInput input;
    NSInteger firstMax = 0;
    for (const auto& o : orders) {
        if (!checkedFigure(o->orderCount)) return false;
        // The dates come from the orders alone and label both charts, so the fee list is expected
        // to cover the same days in the same order.
        input.dates.push_back(o->statisticsDate.value_or(""));
        input.first.push_back(static_cast<double>(o->orderCount));
        firstMax = std::max(firstMax, o->orderCount);
    }
    // Starting from 0 means that negative fees alone do not move the maximum; the axis then ends
    // at 6.
    double largest = 0;
    for (const auto& a : amounts) {
        // Yuan exactly from the fen number; anything that is no number is 0.
        const NSDecimalNumber yuan =
            a->consumeAmountByFen ? a->consumeAmountByFen->decimalValue().multiplyingByPowerOf10(-2) : NSDecimalNumber();
        const double v = yuan.doubleValue();
        input.second.push_back(v);
        largest = std::max(largest, v);
    }
    const auto first = maxYValue(firstMax, 6);
    // maxYValue works on integers, so the largest fee is converted first. If it does not fit,
    // second stays empty and the page is refused before anything is drawn.
    const auto cut = checkedInteger(largest);
    const auto second = cut ? maxYValue(*cut, 6) : std::nullopt;
    if (!first || !second) return false;
    input.firstMax = *first;
    input.secondMax = *second;
    // Only the fee chart gets a formatter; refreshCharts passes none for the order counts.
    input.secondFormatter = &MCBossReportOrderVC::amountLabel;
    refreshCharts(input);
    return true;
}
