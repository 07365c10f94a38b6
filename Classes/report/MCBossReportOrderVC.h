#pragma once
// The statistics page "订单": orders and meal fees. The fees come as whole
// fen and show in yuan: the panel with exactly two decimals (the fraction in
// a smaller font), the chart's point labels without trailing zeros (12, 12.5,
// 12.34).

#include "Classes/report/MCBossOrderReportInfo.h"
#include "Classes/report/MCBossReportVC.h"
#include "Platform/UIKit/NSAttributedString.h"

#include <memory>
#include <string>
#include <vector>

class MCBossReportOrderVC : public MCBossReportVC {
public:
    MCBossReportOrderVC() = default;

    std::string className() const override { return "MCBossReportOrderVC"; }

    void setupSummaryView() override;
    void setupCharTitleLabel() override;
    void setupTableData() override;
    void loadReportData() override;
    // Shows the record; false (and nothing changed) when one of its figures
    // is past what a figure or the chart's axis can hold.
    bool updateReportData(const MCBossOrderReportInfo& info);
    // Both lists oldest first; false (and nothing changed) when an axis
    // cannot hold the largest value.
    bool refershLineChart(const std::vector<std::shared_ptr<MCOrderReportItemInfo>>& orders,
                          const std::vector<std::shared_ptr<MCConsumeAmountData>>& amounts);
    // "1234.50" -> "1234." in bold 20 and "50" in bold 14, white.
    static NSAttributedStringPtr summaryAmountString(const std::string& amount);
    // A fen text (its whole part) in yuan with exactly two decimals ("1500" ->
    // "15.00"; no number -> "0.00"), computed exactly at any size.
    static std::string yuanText(const std::optional<std::string>& fen);
    // A chart value in yuan as its point label: "%.2f", then ".00" dropped,
    // then one trailing "0" after the point dropped.
    static std::string amountLabel(CGFloat value);
};
