/*
 * Builds the row's fixed views once in the constructor, all placed from the left edge x0 that
 * addBackground() returns. Texts come later, so fitTexts() must run after content() is filled.
 */
#include "Classes/coupon/MCusedCouponCell.h"

#include "Classes/coupon/MCCouponTicketLayout.h"
#include "Classes/coupon/MCGreyCouponTicket.h"
#include "Platform/UIKit/UIImage.h"

using MCGreyCouponTicket::addLabel;

MCusedCouponCell::MCusedCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const double x0 = MCGreyCouponTicket::addBackground(*contentView());
    corner_ = std::make_shared<MCCouponCornerView>(CGRectMake(x0 + 233, 18, 43, 14));
    corner_->setImage(UIImage::imageNamed("already_use_corner"));
    contentView()->addSubview(corner_);
    // Both rectangles are kept because fitTexts() needs the original column and the ticket's
    // limits each time, not the label's current frame.
    ticket_ = CGRectMake(x0, 10, 280, 93);
    valueColumn_ = CGRectMake(x0 + 10, 32, 83, 29);
    content_ = addLabel(*contentView(), valueColumn_, 24);
    contentType_ = addLabel(*contentView(), CGRectMake(x0 + 124, 28, 156, 22), 17);
    contentCount_ = addLabel(*contentView(), CGRectMake(x0 + 124, 54, 156, 16), 13);
}

void MCusedCouponCell::fitTexts() { MCCouponTicketLayout::fitValue(*content_, valueColumn_, ticket_); }
