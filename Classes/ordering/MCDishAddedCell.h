#pragma once
// A row of the added-dishes confirmation: a cart line (name with its
// combination, price per unit, minus, count, plus, and the edit button when
// the dish has something to choose) or one of a line's side dishes, indented
// on a grey background; a dish sold out says 售罄 beside its price. The
// buttons go to the delegate. A row is 56 pt high,
// or higher when the name with its combination wraps to more lines than fit:
// the name takes the lines it needs, the price stays on one line below it.

#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCDishAddedCell;

class MCDishAddedCellDelegate {
public:
    virtual ~MCDishAddedCellDelegate() = default;
    virtual void dishAddedCellDidChangeDishNum(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>&) {}
    virtual void dishAddedCellUpdateBtnClicke(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>&) {}
    virtual void dishAddedCellDidAddDish(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>&) {}
};

class MCDishAddedCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishAddedCell";
    static constexpr double kMinHeight = 56;

    // The height of the record's row in a table of that width.
    static double heightForDish(const std::shared_ptr<MCMerchantMenuDish>& dish, double rowWidth);

    MCDishAddedCell();

    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    MCDishAddedCellDelegate* delegate = nullptr;
    // A line of a dish sold out shows 售罄 beside its price (set before
    // setDish; not while choosing the members of a set meal).
    bool showsSoldOut = false;

    void btnClick(UIButton* sender);
    void editBtnClick();

    UILabel* dishName() const { return dishName_.get(); }
    UILabel* count() const { return count_.get(); }
    UILabel* price() const { return price_.get(); }
    UIButton* minusBtn() const { return minusBtn_.get(); }
    UIButton* addBtn() const { return addBtn_.get(); }
    UIButton* editBtn() const { return editBtn_.get(); }
    UIImageView* hasSubDishFlag() const { return hasSubDishFlag_.get(); }
    UIImageView* underLine() const { return underLine_.get(); }
    UILabel* soldOutFlag() const { return soldOutFlag_.get(); }
    double dishNameLabelMargin() const { return dishNameLabelMargin_; }
    double underLineLeftMargin() const { return underLineLeftMargin_; }

    void layoutSubviews() override;
    std::string className() const override { return "MCDishAddedCell"; }

private:
    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::shared_ptr<UILabel> dishName_;
    std::shared_ptr<UILabel> count_;
    std::shared_ptr<UILabel> price_;
    std::shared_ptr<UIButton> minusBtn_;
    std::shared_ptr<UIButton> addBtn_;
    std::shared_ptr<UIButton> editBtn_;
    std::shared_ptr<UIImageView> hasSubDishFlag_;
    std::shared_ptr<UIImageView> underLine_;
    std::shared_ptr<UILabel> soldOutFlag_;
    double dishNameLabelMargin_ = 15;
    double underLineLeftMargin_ = 15;
};
