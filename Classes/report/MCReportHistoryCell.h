#pragma once
// A row of the report history, 44 high: the day at the left, the two figures
// in the middle and at the right, a hairline at the bottom.

#include "Classes/report/MCReportHistoryCellData.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCReportHistoryCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCReportHistoryCell";
    static constexpr double kHeight = 44;

    MCReportHistoryCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCReportHistoryCell> cellWithTableView(UITableView& tableView);

    void setCellData(const std::shared_ptr<MCReportHistoryCellData>& data);
    const std::shared_ptr<MCReportHistoryCellData>& cellData() const { return cellData_; }

    UILabel* dateLabel() const { return dateLabel_.lock().get(); }
    UILabel* infoLabel1() const { return infoLabel1_.lock().get(); }
    UILabel* infoLabel2() const { return infoLabel2_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCReportHistoryCell"; }

private:
    std::weak_ptr<UILabel> dateLabel_, infoLabel1_, infoLabel2_;
    std::weak_ptr<UIView> line_;
    std::shared_ptr<MCReportHistoryCellData> cellData_;
};
