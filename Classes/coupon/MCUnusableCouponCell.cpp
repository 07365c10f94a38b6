#include "Classes/coupon/MCUnusableCouponCell.h"

#include "Classes/coupon/MCGreyCouponTicket.h"

using MCGreyCouponTicket::addLabel;

MCUnusableCouponCell::MCUnusableCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const double x0 = MCGreyCouponTicket::addBackground(*contentView());
    verifyType_ = std::make_shared<UIImageView>(CGRectMake(x0 + 233, 18, 43, 14));
    contentView()->addSubview(verifyType_);
    amount_ = addLabel(*contentView(), CGRectMake(x0 + 10, 32, 83, 29), 24);
    couponType_ = addLabel(*contentView(), CGRectMake(x0 + 124, 22, 156, 20), 17);
    couponCount_ = addLabel(*contentView(), CGRectMake(x0 + 124, 44, 156, 16), 13);
    deadLine_ = addLabel(*contentView(), CGRectMake(x0 + 124, 64, 156, 14), 11);
}
