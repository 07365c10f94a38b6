#pragma once
// A row of the menu search in the batch selection modes: the dish's list name
// and, on the right, a tick mark filled exactly when the dish is ticked
// (isSelect). The mark only shows the state; the row itself is tapped.

#include "Classes/ordering/MCDishSearchRow.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCDishSearchCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishSearchCell";
    static constexpr double kSideInset = MCDishSearchRow::kNameInset;
    static constexpr double kButtonSide = 17;

    MCDishSearchCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                     const std::string& reuseIdentifier = kReuseIdentifier);
    // A reused row of the table, or a new one.
    static std::shared_ptr<MCDishSearchCell> cellWithTableView(UITableView& tableView);

    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }

    UILabel* dishNameLabel() const { return row_.dishNameLabel.lock().get(); }
    UIButton* dishSelectBtn() const { return dishSelectBtn_.lock().get(); }
    UIImageView* underLine() const { return row_.underLine.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCDishSearchCell"; }

private:
    void setup();

    std::shared_ptr<MCMerchantMenuDish> dish_;
    MCDishSearchRow row_;
    std::weak_ptr<UIButton> dishSelectBtn_;
};
