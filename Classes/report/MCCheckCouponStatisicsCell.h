#pragma once
// A row of the marketing coupon effect list, 100 high: the activity's name
// with its coupon kind, the last day of validity, the coupons sent and
// verified, and the verify rate.

#include "Classes/report/MCCouponEffectStatisticsItem.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>

class MCCheckCouponStatisicsCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCCheckCouponStatisicsCell";
    static constexpr double kHeight = 100;

    MCCheckCouponStatisicsCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCCheckCouponStatisicsCell> cellWithTableView(UITableView& tableView);

    void setItem(const std::shared_ptr<MCCouponEffectStatisticsItem>& item);
    const std::shared_ptr<MCCouponEffectStatisticsItem>& item() const { return item_; }
    // The coupon's kind: "20元代金券", "8.8折券", "沙茶面券", "奖券", else "优惠券".
    std::string formatCouponTypeString() const;
    // "验券率：" and the rate as percent, one fraction digit unless it is 0.
    static std::string percentText(const std::optional<NSDecimalNumber>& verifyRate);

    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    UILabel* typeLabel() const { return typeLabel_.lock().get(); }
    UILabel* valideDateLabel() const { return valideDateLabel_.lock().get(); }
    UILabel* sendCouponLabel() const { return sendCouponLabel_.lock().get(); }
    UILabel* checkCouponLabel() const { return checkCouponLabel_.lock().get(); }
    UILabel* percentLabel() const { return percentLabel_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCCheckCouponStatisicsCell"; }

private:
    std::weak_ptr<UILabel> titleLabel_, typeLabel_, valideDateLabel_, sendCouponLabel_, checkCouponLabel_, percentLabel_;
    std::weak_ptr<UIView> line_;
    std::shared_ptr<MCCouponEffectStatisticsItem> item_;
};

// The text of a coupon's kind, shared by the coupon lists of the reports:
// kind 1, 2 or 3 with a detail gives "%@元代金券", "%@折券", "%@券"; 4 "奖券";
// anything else (1 to 3 without detail included) "优惠券".
std::string mc_couponTypeText(NSInteger couponType, const std::optional<std::string>& couponDetail);
