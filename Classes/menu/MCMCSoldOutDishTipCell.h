#pragma once
// A row of the sold-out list: the dish's name, a recover button that puts the
// dish back on sale (through the delegate) and a line under the row.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCMCSoldOutDishTipCell;

class MCMCSoldOutDishTipCellDelegate {
public:
    virtual ~MCMCSoldOutDishTipCellDelegate() = default;
    virtual void recoverSoldOutDishesForCell(MCMCSoldOutDishTipCell& cell) = 0;
};

class MCMCSoldOutDishTipCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCMCSoldOutDishTipCell";
    MCMCSoldOutDishTipCell();

    void setDelegate(std::weak_ptr<MCMCSoldOutDishTipCellDelegate> d) { delegate_ = std::move(d); }
    UILabel* disheName() const { return disheName_.get(); }
    UIView* line() const { return line_.get(); }
    UIButton* recoverBtn() const { return recoverBtn_.get(); }

    // The recover button's action.
    void soldOut(UIButton& sender);

    // The row never shows a selection.
    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCMCSoldOutDishTipCell"; }

private:
    std::weak_ptr<MCMCSoldOutDishTipCellDelegate> delegate_;
    std::shared_ptr<UIView> line_;
    std::shared_ptr<UILabel> disheName_;
    std::shared_ptr<UIButton> recoverBtn_;
};
