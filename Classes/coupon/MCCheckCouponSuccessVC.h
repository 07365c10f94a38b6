#pragma once
// "验券凭证" (scene "MCCheckCouponSuccessVC" of the storyboard "checkcoupon"):
// the receipt of an accepted verification that the staff show to the
// cashier: the success mark, the desk and "共使用N张券", one row per chosen
// coupon row, the diner's phone (the phone of the last of the diner's own
// rows) and the time. It has no back button; "继续验券" returns to the coupon
// entry screen: the root of an employee's tab, the second screen of the
// boss's stack.

#include "Classes/coupon/MCCouponChoice.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <cstdint>
#include <memory>
#include <string>

class MCCheckCouponSuccessVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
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

    void backToCheck();

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 34.0; }

    // ---- state, for tests ----
    const std::string& ownPhone() const { return ownPhone_; }
    UITableView* tableView() const { return tableView_.get(); }
    UILabel* deskLabel() const { return deskLabel_.get(); }
    UILabel* phoneLabel() const { return phoneLabel_.get(); }
    UILabel* timeLabel() const { return timeLabel_.get(); }
    UIButton* continueBtn() const { return continueBtn_.get(); }

private:
    std::shared_ptr<UIView> headerView();
    std::shared_ptr<UIView> footerView();

    std::string ownPhone_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UILabel> deskLabel_, phoneLabel_, timeLabel_;
    std::shared_ptr<UIButton> continueBtn_;
};
