#pragma once
// A row of the group chooser: the group's name on the left and a tick box on
// the right, whose selected state is the tick. The box takes no touches of
// its own: the row is tapped.

#include "Classes/menu/MCDishCategoryCheckboxCellItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCDishCategoryCheckboxCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishCategoryCheckboxCell";
    MCDishCategoryCheckboxCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<MCDishCategoryCheckboxCellItem>& item() const { return item_; }
    // Ticks the box exactly when the item is checked and shows the group's name.
    void setItem(const std::shared_ptr<MCDishCategoryCheckboxCellItem>& item);

    UILabel* dishCategoryNameLabel() const { return dishCategoryNameLabel_.get(); }
    UIButton* checkBox() const { return checkBox_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCDishCategoryCheckboxCell"; }

private:
    std::shared_ptr<MCDishCategoryCheckboxCellItem> item_;
    std::shared_ptr<UILabel> dishCategoryNameLabel_;
    std::shared_ptr<UIButton> checkBox_;
    std::shared_ptr<UIView> separator_;
};
