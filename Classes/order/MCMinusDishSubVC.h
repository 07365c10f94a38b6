#pragma once
// The confirm list of a reduction: the popup the reduce-dishes screen raises
// at the first press of its submit button. One section per group of the
// reduced lines ("餐位", "主食", "菜品", "餐具"), one row per line with its
// reduce count and portion price; side-dish lines of one main line follow a
// strip naming it. The bar under the list counts what is reduced per group
// ("退菜2道，1份主食") and gives the total ("合计：¥24.00", the sum of
// cancellNum x portion price). It sends nothing and never changes the lines.

#include "Classes/core/MCListPopVC.h"
#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/order/MCReducedDishTable.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class MCMinusDishSubVC : public MCReducedDishTable<MCListPopVC> {
public:
    static constexpr const char* kStoryboardIdentifier = "MCMinusDishSubVC";
    static constexpr double kSummaryBarHeight = 44;

    MCMinusDishSubVC() = default;

    const MCOrderDetailDishListArray& cancelDishs() const { return cancelDishs_; }
    // Keeps the lines and rebuilds the sections and both summary texts.
    void setCancelDishs(const MCOrderDetailDishListArray& lines);

    UILabel* minusDishCountLabel() const;
    UILabel* nimusDishTotalPriceLabel() const;
    // The sections (groupAt) hold MCOrderMinusDishConfirmCellFrame records.

    void loadView() override;
    void viewDidLoad() override;
    // Reloads, asks for the list's height plus the summary bar, then shows.
    void showUsePopMode() override;

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    std::string className() const override { return "MCMinusDishSubVC"; }

private:
    MCOrderDetailDishListArray cancelDishs_;
    std::weak_ptr<UILabel> countLabel_, totalLabel_;
};
