#pragma once
// A row of the dish search: the dish's list name, "已售完" for a sold-out
// dish (unless the row is told not to show it), and a round badge with the
// dish's count that follows every change of the count at once.

#include "Classes/kits/NSObject+KTKeyValueObserving.h"
#include "Classes/ordering/MCDishSearchRow.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCMerchantMenuSeachCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "menuSearchCell";

    MCMerchantMenuSeachCell();
    ~MCMerchantMenuSeachCell() override;
    static std::shared_ptr<MCMerchantMenuSeachCell> cellWithTableView(UITableView& tableView);

    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    bool notShowSoldOutLabel = false;
    void setNotShowSoldOutLabel(bool v) { notShowSoldOutLabel = v; }

    UILabel* dishNameLabel() const { return row_.dishNameLabel.lock().get(); }
    UILabel* dishCountLabel() const { return dishCountLabel_.lock().get(); }
    UILabel* dishSoldOutLabel() const { return dishSoldOutLabel_.lock().get(); }

    void layoutSubviews() override;

private:
    void refreshCount();

    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::unique_ptr<KTKeyValueObservation> observation_;
    MCDishSearchRow row_;
    std::weak_ptr<UILabel> dishCountLabel_;
    std::weak_ptr<UILabel> dishSoldOutLabel_;
};
