#pragma once
// One dish row of the order detail and of the member price-change screen:
// subviews built once, then filled from an MCOrderDishCellFrame by copying its
// texts and rectangles (nothing is measured here). All subviews sit in a
// white container at the content view's top-left corner, as large as the
// frame's content.
//
//   auto cell = MCOrderDishCell::cellWithTableView(table);
//   cell->setFrameData(frame);            // row height: frame->height()

#include "Classes/order/MCOrderDishCellFrame.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCOrderDishCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderDishCell";

    MCOrderDishCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused cell of the table, or a new one in the default style.
    static std::shared_ptr<MCOrderDishCell> cellWithTableView(UITableView& tableView);

    const std::shared_ptr<MCOrderDishCellFrame>& frameData() const { return frameData_; }
    // Keeps the frame and shows it: texts, rectangles, strike and bottom line.
    void setFrameData(const std::shared_ptr<MCOrderDishCellFrame>& frameData);

    UIImageView* wrapperView() const { return wrapperView_.lock().get(); }
    UILabel* dishNameLabel() const { return dishNameLabel_.lock().get(); }
    UILabel* dishPriceLabel() const { return dishPriceLabel_.lock().get(); }
    UILabel* dishCountLabel() const { return dishCountLabel_.lock().get(); }
    UIView* cancelLine() const { return cancelLine_.lock().get(); }
    UILabel* subDishLabel() const { return subDishLabel_.lock().get(); }
    UIView* bottomLine() const { return bottomLine_.lock().get(); }

    std::string className() const override { return "MCOrderDishCell"; }

private:
    void setup();

    std::shared_ptr<MCOrderDishCellFrame> frameData_;
    std::weak_ptr<UIImageView> wrapperView_;
    std::weak_ptr<UILabel> dishNameLabel_, dishPriceLabel_, dishCountLabel_, subDishLabel_;
    std::weak_ptr<UIView> cancelLine_, bottomLine_;
};
