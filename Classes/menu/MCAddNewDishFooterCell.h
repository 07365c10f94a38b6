#pragma once
// One member of a set meal in the set-meal editor: its name with the chosen
// combination, "￥price/unit" below it and "x count" on the right; a member
// with side dishes gets a line "名称x2 " per side dish whose count is not 0
// below, and cellHeight grows to hold it.

#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCAddNewDishFooterCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCAddNewDishFooterCell";
    static constexpr double kContentHeight = 60; // the row without side dishes

    explicit MCAddNewDishFooterCell(const std::string& reuseIdentifier = kReuseIdentifier);
    static std::shared_ptr<MCAddNewDishFooterCell> cellFromNib();
    // A reused cell of the table, else a new one.
    static std::shared_ptr<MCAddNewDishFooterCell> cellWithTable(UITableView& table);

    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    double cellHeight() const { return cellHeight_; }
    // The price of one portion in fen: the combination price plus the side
    // dishes' price times their counts.
    static NSDecimalNumber portionPrice(const MCMerchantMenuDish& dish);

    UILabel* dishName() const { return dishName_.get(); }
    UILabel* dishDesc() const { return dishDesc_.get(); }
    UILabel* addNum() const { return addNum_.get(); }
    UILabel* subDishLabel() const { return subDishLabel_.get(); }

    void setSelected(bool selected, bool animated) override { UITableViewCell::setSelected(selected, animated); }
    void layoutSubviews() override;
    std::string className() const override { return "MCAddNewDishFooterCell"; }

private:
    std::shared_ptr<UILabel> dishName_, dishDesc_, addNum_, subDishLabel_;
    std::shared_ptr<MCMerchantMenuDish> dish_;
    double cellHeight_ = kContentHeight;
};
