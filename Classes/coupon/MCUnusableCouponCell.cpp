#include "Classes/coupon/MCUnusableCouponCell.h"

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

namespace {
std::shared_ptr<UILabel> addLabel(UIView& parent, const CGRect& frame, double size) {
    auto l = std::make_shared<UILabel>(frame);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(UIColor::grayColor());
    parent.addSubview(l);
    return l;
}
} // namespace

MCUnusableCouponCell::MCUnusableCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const double x0 = (UIScreen::mainScreen().bounds().size.width - 280) / 2;
    auto bg = std::make_shared<UIImageView>(CGRectMake(x0, 10, 280, 93));
    bg->setImage(UIImage::imageNamed("grey_coupon_bg"));
    contentView()->addSubview(bg);
    verifyType_ = std::make_shared<UIImageView>(CGRectMake(x0 + 233, 18, 43, 14));
    contentView()->addSubview(verifyType_);
    amount_ = addLabel(*contentView(), CGRectMake(x0 + 10, 32, 83, 29), 24);
    couponType_ = addLabel(*contentView(), CGRectMake(x0 + 124, 22, 156, 20), 17);
    couponCount_ = addLabel(*contentView(), CGRectMake(x0 + 124, 44, 156, 16), 13);
    deadLine_ = addLabel(*contentView(), CGRectMake(x0 + 124, 64, 156, 14), 11);
}
