#pragma once
// A row of a receipt (verified or returned coupons), 34 high: the kind
// marker, the coupon's text, "x<count>" and a line at the bottom. It does
// nothing of its own; the receipt fills it.

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCReturnSuccessCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCReturnSuccessCell";

    MCReturnSuccessCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCReturnSuccessCell> cellWithTabelView(UITableView& tableView);

    UIImageView* type() const { return type_.get(); }
    UILabel* couponContent() const { return couponContent_.get(); }
    UILabel* count() const { return count_.get(); }
    UIView* line() const { return line_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCReturnSuccessCell"; }

private:
    std::shared_ptr<UIImageView> type_;
    std::shared_ptr<UILabel> couponContent_, count_;
    std::shared_ptr<UIView> line_;
};
