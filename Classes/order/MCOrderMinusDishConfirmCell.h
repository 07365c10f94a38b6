#pragma once
// The table cell of an MCOrderMinusDishConfirmCellFrame: it copies the
// frame's texts and rectangles into its views (nothing is measured here),
// hides the top strip unless the frame shows it and the row line unless the
// frame asks for it.

#include "Classes/order/MCOrderMinusDishConfirmCellFrame.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCOrderMinusDishConfirmCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderMinusDishConfirmCell";

    MCOrderMinusDishConfirmCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused cell of the table, or a new one of the default style.
    static std::shared_ptr<MCOrderMinusDishConfirmCell> cellWithTable(UITableView& tableView);

    const std::shared_ptr<MCOrderMinusDishConfirmCellFrame>& dataFrame() const { return dataFrame_; }
    void setDataFrame(const std::shared_ptr<MCOrderMinusDishConfirmCellFrame>& frame);

    UIView* topWrapperView() const { return topWrapperView_.lock().get(); }
    UILabel* subDishFlagLabel() const { return subDishFlagLabel_.lock().get(); }
    UILabel* mainDishName() const { return mainDishName_.lock().get(); }
    UIView* topWrapperUnderLine() const { return topWrapperUnderLine_.lock().get(); }
    UILabel* dishNameLabel() const { return dishNameLabel_.lock().get(); }
    UILabel* dishPriceLabel() const { return dishPriceLabel_.lock().get(); }
    UILabel* dishCountLabel() const { return dishCountLabel_.lock().get(); }
    UILabel* dishSubDishLabel() const { return dishSubDishLabel_.lock().get(); }
    UIView* underLine() const { return underLine_.lock().get(); }

    std::string className() const override { return "MCOrderMinusDishConfirmCell"; }

private:
    void setup();

    std::shared_ptr<MCOrderMinusDishConfirmCellFrame> dataFrame_;
    std::weak_ptr<UIView> topWrapperView_, topWrapperUnderLine_, underLine_;
    std::weak_ptr<UILabel> subDishFlagLabel_, mainDishName_, dishNameLabel_, dishPriceLabel_, dishCountLabel_,
        dishSubDishLabel_;
};
