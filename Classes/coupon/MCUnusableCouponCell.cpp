/*
 * Builds a grey ticket row once, in the constructor, and keeps the rectangles that fitTexts
 * measures against. The texts must be filled in before fitTexts is called, since the fit depends
 * on them.
 */
#include "Classes/coupon/MCUnusableCouponCell.h"

#include "Classes/coupon/MCCouponTicketLayout.h"
#include "Classes/coupon/MCGreyCouponTicket.h"

using MCGreyCouponTicket::addLabel;

MCUnusableCouponCell::MCUnusableCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const double x0 = MCGreyCouponTicket::addBackground(*contentView());
    verifyType_ = std::make_shared<MCCouponCornerView>(CGRectMake(x0 + 233, 18, 43, 14));
    contentView()->addSubview(verifyType_);
    ticket_ = CGRectMake(x0, 10, 280, 93);
    valueColumn_ = CGRectMake(x0 + 10, 32, 83, 29);
    validityBox_ = CGRectMake(x0 + 124, 64, 156, 14);
    amount_ = addLabel(*contentView(), valueColumn_, 24);
    couponType_ = addLabel(*contentView(), CGRectMake(x0 + 124, 22, 156, 20), 17);
    couponCount_ = addLabel(*contentView(), CGRectMake(x0 + 124, 44, 156, 16), 13);
    deadLine_ = addLabel(*contentView(), validityBox_, 11);
}

// Passes the stored boxes, not the labels' current frames, so a reused row is measured from the
// same starting boxes. The ticket ends at 10 + 93 = 103, which limits the validity text to 99.
void MCUnusableCouponCell::fitTexts() {
    MCCouponTicketLayout::fitValue(*amount_, valueColumn_, ticket_);
    // A validity with both dates runs over two lines within the ticket.
    MCCouponTicketLayout::fitLines(*deadLine_, validityBox_, CGRectGetMaxY(ticket_) - 4);
}
