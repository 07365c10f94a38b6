#pragma once
// A row of the used coupons: value, kind and number ("No.%@"), laid out as
// a grey ticket 103 high. The result screen fills the labels.

#include "Classes/coupon/MCCouponCornerView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCusedCouponCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCusedCouponCell";
    MCusedCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    UILabel* content() const { return content_.get(); }
    UILabel* content_type() const { return contentType_.get(); }
    UILabel* content_count() const { return contentCount_.get(); }
    // The "已使用" badge.
    MCCouponCornerView* corner() const { return corner_.get(); }
    // Sizes the value to the text the screen filled in.
    void fitTexts();
    std::string className() const override { return "MCusedCouponCell"; }

private:
    std::shared_ptr<UILabel> content_, contentType_, contentCount_;
    std::shared_ptr<MCCouponCornerView> corner_;
    CGRect ticket_{}, valueColumn_{};
};
