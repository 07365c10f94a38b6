#pragma once
// A line of coupons about to be returned, 103 high on the list's grey: a
// ticket with the coupon's value ("10元"), its validity ("15天内有效"), the
// period ("2026.12.15至2026.12.29") and how many ("x2", "99+" from 100 on).
// The returning screen fills it.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCReturnCouponCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCReturnCouponCell";
    static constexpr double kHeight = 103;

    MCReturnCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    // A cell waiting in the table's pool, else a new one.
    static std::shared_ptr<MCReturnCouponCell> cellWithTabelView(UITableView& tableView);

    UILabel* couponContent() const { return couponContent_.get(); }
    UILabel* deadlineDay() const { return deadlineDay_.get(); }
    UILabel* date() const { return date_.get(); }
    UIButton* couponCount() const { return couponCount_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCReturnCouponCell"; }

private:
    std::shared_ptr<UIView> ticket_, divider_;
    std::shared_ptr<UILabel> couponContent_, kind_, deadlineDay_, date_;
    std::shared_ptr<UIButton> couponCount_;
};
