/*
 * Builds a ticket card inside the cell, with the coupon's value on the left of a divider, its
 * validity in the middle and the count on the right. Only the kind's text is set here; the others
 * are written from outside through the accessors, so a reused cell keeps its old texts until they
 * are filled again.
 */
#include "Classes/returncoupon/MCReturnCouponCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
} // namespace

MCReturnCouponCell::MCReturnCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const auto orange = rgb(240, 116, 62);
    const auto grey = rgb(146, 146, 146);
    ticket_ = std::make_shared<UIView>();
    ticket_->setBackgroundColor(UIColor::whiteColor());
    ticket_->layer()->setCornerRadius(4);
    divider_ = std::make_shared<UIView>();
    divider_->setBackgroundColor(rgb(230, 230, 230));

    couponContent_ = std::make_shared<UILabel>();
    couponContent_->setFont(UIFont::boldSystemFontOfSize(26));
    couponContent_->setTextColor(orange);
    couponContent_->setTextAlignment(NSTextAlignment::Center);
    // A long amount shrinks to fit the 90 points the layout gives it.
    couponContent_->setAdjustsFontSizeToFitWidth(true);
    kind_ = std::make_shared<UILabel>();
    kind_->setText(std::string("代金券"));
    kind_->setFont(UIFont::systemFontOfSize(12));
    kind_->setTextColor(orange);
    kind_->setTextAlignment(NSTextAlignment::Center);
    deadlineDay_ = std::make_shared<UILabel>();
    deadlineDay_->setFont(UIFont::systemFontOfSize(15));
    deadlineDay_->setTextColor(rgb(88, 88, 88));
    date_ = std::make_shared<UILabel>();
    date_->setFont(UIFont::systemFontOfSize(12));
    date_->setTextColor(grey);
    couponCount_ = UIButton::buttonWithType(UIButtonType::Custom);
    // The button only displays the count; without interaction a touch on it reaches the row.
    couponCount_->setUserInteractionEnabled(false);
    couponCount_->setTitleColor(orange, UIControlStateNormal);
    couponCount_->titleLabel()->setFont(UIFont::systemFontOfSize(16));

    contentView()->addSubview(ticket_);
    // The element type is spelled out because the members point to different view classes.
    for (const std::shared_ptr<UIView>& v : std::initializer_list<std::shared_ptr<UIView>>{
             divider_, couponContent_, kind_, deadlineDay_, date_, couponCount_})
        ticket_->addSubview(v);
}

std::shared_ptr<MCReturnCouponCell> MCReturnCouponCell::cellWithTabelView(UITableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<MCReturnCouponCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCReturnCouponCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

void MCReturnCouponCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGSize size = contentView()->bounds().size;
    ticket_->setFrame(CGRectMake(12, 10, size.width - 24, size.height - 20));
    // Read after the ticket's frame is set, since the children are placed in its coordinates: a
    // 320 by 103 cell gives 296 by 83.
    const CGSize t = ticket_->bounds().size;
    const double left = 100;
    couponContent_->setFrame(CGRectMake(5, 12, left - 10, 34));
    kind_->setFrame(CGRectMake(5, 48, left - 10, 18));
    divider_->setFrame(CGRectMake(left, 10, 0.5, t.height - 20));
    // With a 296 wide ticket the texts run from 114 to 236, exactly where the count's column
    // starts.
    deadlineDay_->setFrame(CGRectMake(left + 14, 16, t.width - left - 14 - 60, 20));
    date_->setFrame(CGRectMake(left + 14, 44, t.width - left - 14 - 60, 18));
    couponCount_->setFrame(CGRectMake(t.width - 60, (t.height - 30) / 2, 50, 30));
}
