#pragma once
// One verification row of today's summary, laid out by its cell frame: desk,
// time, phone and the coupons used, each in 15-point grey text, over a grey
// underline.

#include "Classes/report/MCTodayReturnCheckCellFrame.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCTodayReturnCheckCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCTodayReturnCheckCell";
    // A reused cell of the table, or a new one.
    static std::shared_ptr<MCTodayReturnCheckCell> cellWithTableView(UITableView& tableView);

    MCTodayReturnCheckCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    std::weak_ptr<UILabel> deskLabel, timeLabel, phoneLabel, couponLabel;
    std::weak_ptr<UIImageView> underLine;

    const std::shared_ptr<MCTodayReturnCheckCellFrame>& dataFrame() const { return dataFrame_; }
    void setDataFrame(const std::shared_ptr<MCTodayReturnCheckCellFrame>& frame);

    std::string className() const override { return "MCTodayReturnCheckCell"; }

private:
    std::shared_ptr<MCTodayReturnCheckCellFrame> dataFrame_;
};
