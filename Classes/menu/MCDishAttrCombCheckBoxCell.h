#pragma once
// A row of the attribute setting screen: a tick box (ticked when the dish
// offers the option), the option's name and, for options that are not
// built-in, a delete button.

#include "Classes/ordering/MCMerchantMenuDishSubPropertyItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class MCDishAttrCombCheckBoxCellItem {
public:
    // The option itself, shared with the group's list.
    std::shared_ptr<MCMerchantMenuDishSubPropertyItem> settingAttr;
    bool showDeleteButton = false;
};

class MCDishAttrCombCheckBoxCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishAttrCombCheckBoxCell";
    static constexpr double kRowHeight = 50;

    explicit MCDishAttrCombCheckBoxCell(const std::string& reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<MCDishAttrCombCheckBoxCellItem>& item() const { return item_; }
    void setItem(const std::shared_ptr<MCDishAttrCombCheckBoxCellItem>& item);
    std::function<void(MCDishAttrCombCheckBoxCell& cell)> deleteButtonClickHandler;

    UILabel* dishAttrNameLabel() const { return dishAttrNameLabel_.get(); }
    UIButton* deleteBtn() const { return deleteBtn_.get(); }
    UIButton* checkBox() const { return checkBox_.get(); }

    void deleteBtnClick();
    void layoutSubviews() override;
    std::string className() const override { return "MCDishAttrCombCheckBoxCell"; }

private:
    std::shared_ptr<MCDishAttrCombCheckBoxCellItem> item_;
    std::shared_ptr<UILabel> dishAttrNameLabel_;
    std::shared_ptr<UIButton> deleteBtn_;
    std::shared_ptr<UIButton> checkBox_;
    std::shared_ptr<UIView> line_;
};
