#pragma once
// A dish of the batch selection grid: its name and a tick. In the sold-out
// mode ("9") a dish sold out already shows "已沽清" instead of the tick. The
// cell follows its dish's count, so a tick made elsewhere (the dish search,
// the review) shows here at once.

#include "Classes/kits/NSObject+KTKeyValueObserving.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <optional>
#include <string>

class MCSelectDishCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSelectDishCell";
    static constexpr const char* kSoldOutText = "已沽清";

    explicit MCSelectDishCell(const CGRect& frame = CGRectZero);
    ~MCSelectDishCell() override;

    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish, const std::optional<std::string>& type);
    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    // The tick from the dish's isSelect; in mode "9" a sold-out dish shows
    // the sold-out label and no tick.
    void adjusctCountLabel();

    UILabel* titleLabel() const { return titleLabel_.get(); }
    UIButton* selectBtn() const { return selectBtn_.get(); }
    UILabel* soldOutLabel() const { return soldOutLabel_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCSelectDishCell"; }

private:
    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::optional<std::string> type_;
    std::unique_ptr<KTKeyValueObservation> observation_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> selectBtn_;
    std::shared_ptr<UILabel> soldOutLabel_;
    std::shared_ptr<UIView> line_;
};
