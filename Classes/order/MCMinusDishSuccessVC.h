#pragma once
// The closing page of a dish reduction (type 1: "退菜" / "退菜成功") or of a
// cancelled order (type 2: "取消成功" / "订单已取消"). It names the amount:
// "餐费%@将退还至顾客的账户" with the refund when there is one, else, for a
// reduction, "餐费%@已从订单中扣除" with the reduced lines' total (cancellNum
// x portion price); a cancelled order without refund shows no amount. A
// reduction without money lists its lines under the header "退菜". A
// reduction found out after its answer was lost also names the order and the
// time of the reduction found ("订单号：…", "退菜时间：…"), since another
// device's reduction of the same dishes looks the same.
//
// The page cannot be left by the back control or the edge swipe (switched
// off while it shows); its button goes back to the order detail (the swipe
// works again there), or to the root of the stack when no order detail is in
// it, so nobody is left stuck on the page.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCMinusDishSuccessInput.h"
#include "Classes/order/MCOrderMinusDishConfirmCellFrame.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMinusDishSuccessVC : public MCBaseVC,
                             public MCMinusDishSuccessInput,
                             public UITableViewDataSource,
                             public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCMinusDishSuccessVC";

    MCMinusDishSuccessVC() = default;

    // ---- inputs (before the push) ----
    NSInteger type() const { return type_; }
    void setType(NSInteger type) override { type_ = type; }
    const std::optional<MCOrderDetailDishListArray>& minusedDishes() const { return minusedDishes_; }
    void setMinusedDishes(const MCOrderDetailDishListArray& lines) override { minusedDishes_ = lines; }
    const std::optional<NSNumber>& refundMoney() const { return refundMoney_; }
    void setRefundMoney(const std::optional<NSNumber>& fen) override { refundMoney_ = fen; }
    const std::optional<MCFoundReduction>& foundReduction() const { return foundReduction_; }
    void setFoundReduction(const MCFoundReduction& found) override { foundReduction_ = found; }

    // ---- outlets and rows ----
    UILabel* mainTitleLabel() const { return mainTitleLabel_.get(); }
    UILabel* subTitleLabel() const { return subTitleLabel_.get(); }
    UITableView* tableView() const { return tableView_.get(); }
    UIButton* backBtn() const { return backBtn_.get(); }
    const std::vector<std::shared_ptr<MCOrderMinusDishConfirmCellFrame>>& dataSource() const { return dataSource_; }

    // ---- actions ----
    void backToOrder();
    void triggerNaviPan(bool enabled);

    // ---- screen ----
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "MCMinusDishSuccessVC"; }

    // ---- table ----
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override;
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 0.0; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

private:
    NSInteger type_ = 0;
    std::optional<MCOrderDetailDishListArray> minusedDishes_;
    std::optional<NSNumber> refundMoney_;
    std::optional<MCFoundReduction> foundReduction_;
    std::vector<std::shared_ptr<MCOrderMinusDishConfirmCellFrame>> dataSource_;
    std::shared_ptr<UILabel> mainTitleLabel_, subTitleLabel_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIButton> backBtn_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
