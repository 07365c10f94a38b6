/*
 * Splits a side-dish row into an item, which holds the dish with its ready-made display strings,
 * and a cell, which shows an item and reports button taps. The owner fills the item through
 * setDish, passes it to the cell's setItem and sets buttonClickHandler to receive the taps.
 */
#pragma once
// A row of the side-dish list: the name, the price per portion ("￥3.00/份")
// and two buttons, edit (tag 1) and delete (tag 2).

#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class MCDishEditSubDishCellItem {
public:
    std::shared_ptr<MCMerchantMenuDish> dish() const { return dish_; }
    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    // Both strings are derived by setDish and stay empty until it runs; writing them directly puts
    // them out of step with dish_.
    NSAttributedStringPtr priceStr;
    std::string nameStr;

private:
    std::shared_ptr<MCMerchantMenuDish> dish_;
};

class MCDishEditSubDishCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishEditSubDishCell";
    static constexpr NSInteger kEditTag = 1;
    static constexpr NSInteger kDeleteTag = 2;
    using ButtonClickHandler = std::function<void(MCDishEditSubDishCell& cell, NSInteger tag)>;

    explicit MCDishEditSubDishCell(const std::string& reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<MCDishEditSubDishCellItem> item() const { return item_; }
    void setItem(const std::shared_ptr<MCDishEditSubDishCellItem>& item);
    // Receives the cell and kEditTag or kDeleteTag. While it is unset, taps do nothing. The dish
    // concerned is reached through the cell's item(), which may be null.
    ButtonClickHandler buttonClickHandler;

    UILabel* nameLabel() const { return nameLabel_.get(); }
    UILabel* priceLabel() const { return priceLabel_.get(); }
    UIButton* editButton() const { return editButton_.get(); }
    UIButton* deleteButton() const { return deleteButton_.get(); }

    void btnClick(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "MCDishEditSubDishCell"; }

private:
    std::shared_ptr<MCDishEditSubDishCellItem> item_;
    std::shared_ptr<UILabel> nameLabel_, priceLabel_;
    std::shared_ptr<UIButton> editButton_, deleteButton_;
};
