/*
 * Builds a grid cell whose whole look comes from one button: the constructor gives it a background
 * and title colour for both the normal and the selected state, and later only the selected flag is
 * switched. Whoever fills the cell sets the title through button().
 */
#include "Classes/order/MCOrderRemrakLabelCell.h"

#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {


} // namespace

MCOrderRemrakLabelCell::MCOrderRemrakLabelCell(const CGRect& frame) : UICollectionViewCell(frame) {
    button_ = std::make_shared<UIButton>();
    button_->setUserInteractionEnabled(false);
    button_->layer()->setBorderColor(rgb(214, 214, 214));
    button_->layer()->setBorderWidth(0.4);
    // One-pixel images serve as plain fills, because a button takes a background per state as an
    // image, not as a colour.
    button_->setBackgroundImage(imageWithColor(UIColor::whiteColor(), CGSizeMake(1, 1)), UIControlStateNormal);
    button_->setBackgroundImage(imageWithColor(rgb(20, 177, 108), CGSizeMake(1, 1)), UIControlStateSelected);
    button_->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.95), UIControlStateNormal);
    button_->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
    button_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    contentView()->addSubview(button_);
}

void MCOrderRemrakLabelCell::setSelected(bool selected) {
    UICollectionViewCell::setSelected(selected);
    button_->setSelected(selected);
}

void MCOrderRemrakLabelCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    // The button gets its size here, since the constructor gives it none.
    button_->setFrame(contentView()->bounds());
}
