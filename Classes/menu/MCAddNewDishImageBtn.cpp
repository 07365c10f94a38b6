/*
 * Lays out a button by hand: the image is a square with the button's height as its side, and the
 * title starts at x 125.
 */
#include "Classes/menu/MCAddNewDishImageBtn.h"

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

MCAddNewDishImageBtn::MCAddNewDishImageBtn() : UIButton(CGRectZero) {
    titleLabel()->setTextAlignment(NSTextAlignment::Left);
}

void MCAddNewDishImageBtn::layoutSubviews() {
    UIButton::layoutSubviews();
    const CGSize s = bounds().size;
    imageView()->setFrame(CGRectMake(0, 0, s.height, s.height));
    titleLabel()->setFrame(CGRectMake(125, 0, s.width - 124, s.height));
}
