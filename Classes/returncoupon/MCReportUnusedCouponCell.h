#pragma once
// A row of the unused returned coupons, 70 high: the coupon's kind and, when
// it expires within 3 days, "n天后到期" on the first line; the diner's phone
// and the last day of validity on the second.

#include "Classes/returncoupon/MCUnusedReturnCoupon.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>

class MCReportUnusedCouponCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCReportUnusedCouponCell";
    static constexpr double kHeight = 70;

    MCReportUnusedCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCReportUnusedCouponCell> cellWithTableView(UITableView& tableView);

    void setData(const std::shared_ptr<MCUnusedReturnCoupon>& data);
    const std::shared_ptr<MCUnusedReturnCoupon>& data() const { return data_; }
    std::string formatCouponTypeString() const;

    UILabel* couponType() const { return couponType_.lock().get(); }
    UILabel* invalidDateTime() const { return invalidDateTime_.lock().get(); }
    UILabel* customerPhoneLabel() const { return customerPhoneLabel_.lock().get(); }
    UILabel* validDate() const { return validDate_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCReportUnusedCouponCell"; }

private:
    std::weak_ptr<UILabel> couponType_, invalidDateTime_, customerPhoneLabel_, validDate_;
    std::weak_ptr<UIView> line_;
    std::shared_ptr<MCUnusedReturnCoupon> data_;
};
