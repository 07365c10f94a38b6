#pragma once
// "验券凭证" (scene "MCCheckCouponSuccessVC" of the storyboard "checkcoupon"):
// the receipt of an accepted verification that the staff show to the
// cashier: the success mark, the desk and "共使用N张券", one row per chosen
// coupon row, the diner's phone (the phone of the last of the diner's own
// rows) and the time. It has no back button; "继续验券" returns to the coupon
// entry screen: the root of an employee's tab, the second screen of the
// boss's stack.

#include "Classes/coupon/MCCouponChoice.h"
#include "Classes/coupon/MCCouponReceiptVC.h"

#include <cstdint>
#include <memory>
#include <string>

class MCCheckCouponSuccessVC : public MCCouponReceiptVC {
public:
    static constexpr const char* kStoryboardName = "checkcoupon";
    static constexpr const char* kStoryboardIdentifier = "MCCheckCouponSuccessVC";

    static void registerStoryboard();

    std::int32_t count = 0;
    MCCouponChoice::Coupons ShowBeans;
    std::string time;     // "yyyy-MM-dd HH:mm"
    std::string deskName; // empty without a desk

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCCheckCouponSuccessVC"; }

    void backToCheck() { backToEntry(); }

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 34.0; }

    // ---- state, for tests ----
    // tableView(), phoneLabel(), timeLabel(), continueBtn(): MCCouponReceiptVC.
    const std::string& ownPhone() const { return ownPhone_; }
    UILabel* deskLabel() const { return deskLabel_.get(); }

private:
    std::shared_ptr<UIView> headerView() override;
    std::shared_ptr<UIView> footerView() override;

    std::string ownPhone_;
    std::shared_ptr<UILabel> deskLabel_;
};
