#pragma once
// A row of the coupons that cannot be used now: value, kind, number, the
// validity text and the corner of the reason, laid out as a grey ticket 103
// high. The result screen fills the outlets.

#include "Classes/coupon/MCCouponCornerView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCUnusableCouponCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCUnusableCouponCell";
    MCUnusableCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    UILabel* amount() const { return amount_.get(); }
    UILabel* coupon_type() const { return couponType_.get(); }
    UILabel* coupon_count() const { return couponCount_.get(); }
    UILabel* deadLine() const { return deadLine_.get(); }
    MCCouponCornerView* verify_type() const { return verifyType_.get(); }
    // Sizes the value and the validity to the texts the screen filled in.
    void fitTexts();
    std::string className() const override { return "MCUnusableCouponCell"; }

private:
    std::shared_ptr<UILabel> amount_, couponType_, couponCount_, deadLine_;
    std::shared_ptr<MCCouponCornerView> verifyType_;
    CGRect ticket_{}, valueColumn_{}, validityBox_{};
};
