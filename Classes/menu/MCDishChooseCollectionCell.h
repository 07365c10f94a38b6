#pragma once
// A tile of the dish grid of the single-choose screen: the dish's name only
// (no price, no sold-out mark, no attribute text).

#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

class MCDishChooseCollectionCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishChooseCollectionCell";

    explicit MCDishChooseCollectionCell(const CGRect& frame = CGRectZero);

    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    UILabel* dishNameLabel() const { return dishNameLabel_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCDishChooseCollectionCell"; }

private:
    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::weak_ptr<UILabel> dishNameLabel_;
    std::weak_ptr<UIView> underLine_;
    std::weak_ptr<UIView> rightLine_;
};
