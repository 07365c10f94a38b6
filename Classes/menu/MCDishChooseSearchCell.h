#pragma once
// A row of the dish search chooser: the dish's list name (with its attribute
// combination and the staple or seat mark where it has them).

#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCDishChooseSearchCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishChooseSearchCell";
    static constexpr double kRowHeight = 50;

    MCDishChooseSearchCell();

    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    UILabel* dishNameLabel() const { return dishNameLabel_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCDishChooseSearchCell"; }

private:
    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::weak_ptr<UILabel> dishNameLabel_;
    std::weak_ptr<UIView> underLine_;
};
