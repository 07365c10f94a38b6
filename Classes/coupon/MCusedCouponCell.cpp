#include "Classes/coupon/MCusedCouponCell.h"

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

MCusedCouponCell::MCusedCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const double x0 = (UIScreen::mainScreen().bounds().size.width - 280) / 2;
    auto bg = std::make_shared<UIImageView>(CGRectMake(x0, 10, 280, 93));
    bg->setImage(UIImage::imageNamed("grey_coupon_bg"));
    contentView()->addSubview(bg);
    auto corner = std::make_shared<UIImageView>(CGRectMake(x0 + 233, 18, 43, 14));
    corner->setImage(UIImage::imageNamed("already_use_corner"));
    contentView()->addSubview(corner);
    content_ = addLabel(*contentView(), CGRectMake(x0 + 10, 32, 83, 29), 24);
    contentType_ = addLabel(*contentView(), CGRectMake(x0 + 124, 28, 156, 22), 17);
    contentCount_ = addLabel(*contentView(), CGRectMake(x0 + 124, 54, 156, 16), 13);
}
