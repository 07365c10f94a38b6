/*
 * Carries one history row from the screen that builds it to the cell that shows it. All three
 * texts arrive already formatted and labelled, so the cell has nothing to compute.
 */
#pragma once
// One row of the report history: the day as "yyyy-MM-dd" and its two figures
// as shown.

#include <memory>
#include <string>

class MCReportHistoryCellData {
public:
    MCReportHistoryCellData() = default;
    // initWithDateStr:infoMsg1:infoMsg2:
    MCReportHistoryCellData(std::string dateStr, std::string infoMsg1, std::string infoMsg2)
        : dateTime(std::move(dateStr)), infoMsg1(std::move(infoMsg1)), infoMsg2(std::move(infoMsg2)) {}
    // The texts are taken by value and moved through, so a caller's temporaries are not copied
    // again.
    static std::shared_ptr<MCReportHistoryCellData> historyCellDataWithDateStr(std::string dateStr,
                                                                             std::string infoMsg1,
                                                                             std::string infoMsg2) {
        return std::make_shared<MCReportHistoryCellData>(std::move(dateStr), std::move(infoMsg1), std::move(infoMsg2));
    }

    std::string dateTime;
    std::string infoMsg1;
    std::string infoMsg2;
};
