#pragma once
// "验券详情": one verification of today: the desk and how many coupons were
// used in the header, one row per coupon with its kind's marker and count,
// then the diners' phone numbers and the time of the verification.

#include "Classes/kits/KTBaseSettingVC.h"
#include "Classes/report/MCVerifyCouponRecordInfoSummaryDetail.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

class MCTodaySummaryCheckDetailVC : public KTBaseSettingVC {
public:
    // Set by the list before the screen shows.
    std::shared_ptr<MCVerifyCouponRecordInfoSummaryDetail> data;
    double phoneLabelHeight = 44;

    void viewDidLoad() override;
    void setup();
    UILabel* headerLabel() const { return headerLabel_.lock().get(); }
    // The marker image of a coupon kind.
    static std::string markerOfCouponType(NSInteger couponType);

    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::string className() const override { return "MCTodaySummaryCheckDetailVC"; }

private:
    std::weak_ptr<UILabel> headerLabel_;
};
