/*
 * Builds and lays out one cell of a horizontal strip of groups. The constructor creates the three
 * subviews once, with the badge and the line hidden; after that the chosen count drives the badge
 * and the selection state drives the line, independently of each other. Frames are set only in the
 * layout pass, from the content view's current size.
 */
#include "Classes/menu/MCSoldOutDisheCategoryCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
} // namespace

MCSoldOutDisheCategoryCell::MCSoldOutDisheCategoryCell(const CGRect& frame) : UICollectionViewCell(frame) {
    contentView()->setBackgroundColor(UIColor::whiteColor());
    categoryName_ = std::make_shared<UILabel>();
    categoryName_->setFont(UIFont::systemFontOfSize(14));
    categoryName_->setTextColor(UIColor::colorWithWhite(0, 0.87));
    categoryName_->setTextAlignment(NSTextAlignment::Center);
    categoryName_->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(categoryName_);

    // Added after the name so that it draws on top: at a width of 80 the name spans 6 to 74 and
    // the badge 60 to 78.
    takeCategory_ = std::make_shared<UILabel>();
    takeCategory_->setFont(UIFont::systemFontOfSize(11));
    takeCategory_->setTextColor(UIColor::whiteColor());
    takeCategory_->setTextAlignment(NSTextAlignment::Center);
    takeCategory_->setBackgroundColor(rgb(250, 60, 60));
    takeCategory_->setAdjustsFontSizeToFitWidth(true);
    takeCategory_->setAlpha(1);
    takeCategory_->layer()->setCornerRadius(kBadgeSize / 2);
    // The corner radius rounds the label's background only with clipping on; half of 18 gives a
    // circle.
    takeCategory_->setClipsToBounds(true);
    takeCategory_->setText(std::string("0"));
    takeCategory_->setHidden(true);
    contentView()->addSubview(takeCategory_);

    underLine_ = std::make_shared<UIView>();
    underLine_->setBackgroundColor(rgb(31, 132, 254));
    underLine_->setHidden(true);
    contentView()->addSubview(underLine_);
}

void MCSoldOutDisheCategoryCell::setChosenCount(long count) {
    const std::string text = std::to_string(count);
    takeCategory_->setText(text);
    // The text is written even when hidden, so 3 shows "3", and going back to 0 leaves "0" in the
    // hidden label.
    takeCategory_->setHidden(text == "0");
}

void MCSoldOutDisheCategoryCell::setSelected(bool selected) {
    UICollectionViewCell::setSelected(selected);
    underLine_->setHidden(!selected);
}

void MCSoldOutDisheCategoryCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    categoryName_->setFrame(CGRectMake(6, 0, b.size.width - 12, b.size.height - 4));
    takeCategory_->setFrame(CGRectMake(b.size.width - kBadgeSize - 2, 3, kBadgeSize, kBadgeSize));
    // Above the strip's last two points, which the pages overlap.
    underLine_->setFrame(CGRectMake(12, b.size.height - 6, b.size.width - 24, 2));
}
