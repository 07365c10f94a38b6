/*
 * Adds a summary label to the base button and places the title, summary and image at fixed offsets
 * on each layout pass.
 */
#include "Classes/order/MCOrderConfirmRemarkBtn.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"

#include <algorithm>

MCOrderConfirmRemarkBtn::MCOrderConfirmRemarkBtn(const CGRect& frame) : MCRightImageBtn(frame) {
    subTitleLabel_ = std::make_shared<UILabel>();
    subTitleLabel_->setFont(UIFont::systemFontOfSize(14));
    subTitleLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    addSubview(subTitleLabel_);
}

void MCOrderConfirmRemarkBtn::layoutSubviews() {
    MCRightImageBtn::layoutSubviews();
    const double h = bounds().size.height;
    CGRect image = imageView()->frame();
    // The shift starts from the frame the base layout has just left, so the base call must come
    // first.
    image.origin.x -= 10;
    imageView()->setFrame(image);
    titleLabel()->setFrame(CGRectMake(15, 0, 135, h));
    const double x = CGRectGetMaxX(titleLabel()->frame()) + 10;
    // With the image moved to x 300 the summary runs from 160 and is 130 wide; the max stops a
    // narrow row from giving a negative width.
    subTitleLabel_->setFrame(CGRectMake(x, 0, std::max(0.0, image.origin.x - x - 10), h));
}
