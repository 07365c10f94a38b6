#pragma once
// The side-dish detail page ("菜品详情"): read-only. The order detail opens it
// by the segue "toSubDishDetailVC" when a dish row whose line has side dishes
// is tapped, and hands it the line (setDish) in its segue preparation.
//
// One section: the header shows the dish's name (attributes in "(…)" as
// stored), its price with its current side dishes (mainAndCurrentSubPrice,
// one portion) and the caption "配菜"; one row per side dish with its name,
// "xN" and its mainAndCurrentSubPrice (the price of one portion of it); the
// footer shows "小计: " with the side dishes' total, each side dish's price
// times its count, so that the dish's own price and the subtotal make up the
// price in the header. Nothing is asked of the server and nothing changes.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>

class MCSubDishDetailVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCSubDishDetailVC";
    static constexpr const char* kSegueIdentifier = "toSubDishDetailVC";

    MCSubDishDetailVC() = default;

    // Registers the screen in the storyboard "Order" as "MCSubDishDetailVC",
    // the destination of the order detail's segue "toSubDishDetailVC" (once).
    static void registerStoryboard();

    const std::shared_ptr<MCOrderDetailDishList>& dish() const { return dish_; }
    // The line to show; set before the screen is shown.
    void setDish(const std::shared_ptr<MCOrderDetailDishList>& dish);

    // The side dishes' total in fen: each side dish's mainAndCurrentSubPrice
    // (whole fen) times its num.
    NSDecimalNumber subtotal() const;

    UITableView* tableView() const { return tableView_.lock().get(); }

    void loadView() override;
    void viewDidLoad() override;

    // ---- table ----
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 44; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 115; }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 36; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, NSInteger section) override;
    // Rows cannot be chosen.
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return std::nullopt;
    }

    std::string className() const override { return "MCSubDishDetailVC"; }

private:
    void setupTableView();
    const MCOrderDetailDishListArray& sideDishes() const;

    std::shared_ptr<MCOrderDetailDishList> dish_;
    std::weak_ptr<UITableView> tableView_;
};
