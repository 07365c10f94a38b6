#pragma once
// "返券成功" (scene "MCReturnCouponSuccessVC" of the storyboard
// "returncoupon"): the receipt of returned coupons: the success mark and
// "返券成功，共返N张优惠券", one row per line ("30元代金券", "x2"), the diner's
// phone, the amount ("￥ 480") and the time of the send without its seconds.
// It has no back button; "继续返券" goes back to the entry screen: the root
// of an employee's tab, the second screen of the boss's stack.

#include "Classes/coupon/MCCouponReceiptVC.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"

#include <memory>
#include <string>
#include <vector>

class MCReturnCouponSuccessVC : public MCCouponReceiptVC {
public:
    static constexpr const char* kStoryboardName = "returncoupon";
    static constexpr const char* kStoryboardIdentifier = "MCReturnCouponSuccessVC";

    // Registers "MCReturnCouponSuccessVC" in the storyboard "returncoupon" (once).
    static void registerStoryboard();

    std::string phone;
    std::string cost;       // the amount as typed
    std::string totalCount; // coupons in all
    std::vector<std::shared_ptr<MCSendCouponInfo>> sendCoupons;

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCReturnCouponSuccessVC"; }

    void backToReturn() { backToEntry(); }

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 44.0; }

    // ---- state, for tests ----
    // tableView(), phoneLabel(), timeLabel(), continueBtn(): MCCouponReceiptVC.
    UILabel* totalLabel() const { return totalLabel_.get(); }
    UILabel* costLabel() const { return costLabel_.get(); }

private:
    std::shared_ptr<UIView> headerView() override;
    std::shared_ptr<UIView> footerView() override;

    std::shared_ptr<UILabel> totalLabel_, costLabel_;
};
