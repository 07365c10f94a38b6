/*
 * Draws the grey ticket and its labels. A row calls addBackground() first, since it returns the
 * left edge from which the labels are placed and views added later lie above the image.
 */
#include "Classes/coupon/MCGreyCouponTicket.h"

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIScreen.h"

namespace MCGreyCouponTicket {

double addBackground(UIView& contentView) {
    // Measured on the main screen, not on contentView: 320 wide gives 20.
    const double x0 = (UIScreen::mainScreen().bounds().size.width - 280) / 2;
    auto bg = std::make_shared<UIImageView>(CGRectMake(x0, 10, 280, 93));
    bg->setImage(UIImage::imageNamed("grey_coupon_bg"));
    contentView.addSubview(bg);
    return x0;
}

std::shared_ptr<UILabel> addLabel(UIView& parent, const CGRect& frame, double size) {
    auto l = std::make_shared<UILabel>(frame);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(UIColor::grayColor());
    parent.addSubview(l);
    return l;
}

} // namespace MCGreyCouponTicket
