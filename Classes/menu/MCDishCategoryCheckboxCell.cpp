/*
 * Draws one row of the group chooser from its item. The constructor builds the views once, setItem
 * fills them for each row the cell is reused for, and layoutSubviews places them from the current
 * size. The tick is only displayed here; a changed item shows after the next setItem.
 */
#include "Classes/menu/MCDishCategoryCheckboxCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>

namespace {
constexpr double kMargin = 15;
constexpr double kBoxSide = 22;
} // namespace

MCDishCategoryCheckboxCell::MCDishCategoryCheckboxCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIView& content = *contentView();

    dishCategoryNameLabel_ = std::make_shared<UILabel>();
    dishCategoryNameLabel_->setFont(UIFont::systemFontOfSize(15));
    dishCategoryNameLabel_->setTextColor(UIColor::colorWithRed(68 / 255.0, 68 / 255.0, 68 / 255.0, 1));
    content.addSubview(dishCategoryNameLabel_);

    checkBox_ = std::make_shared<UIButton>();
    checkBox_->setImage(UIImage::imageNamed("check_false"), UIControlStateNormal);
    // Both images are set up front, so setSelected alone switches the picture.
    checkBox_->setImage(UIImage::imageNamed("check_true"), UIControlStateSelected);
    checkBox_->setUserInteractionEnabled(false);
    content.addSubview(checkBox_);

    separator_ = std::make_shared<UIView>();
    separator_->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
    content.addSubview(separator_);
}

void MCDishCategoryCheckboxCell::setItem(const std::shared_ptr<MCDishCategoryCheckboxCellItem>& item) {
    item_ = item;
    checkBox_->setSelected(item && item->checked);
    // A missing item or group clears the text, which keeps a reused cell from showing the previous
    // name.
    dishCategoryNameLabel_->setText(item && item->groupInfo ? item->groupInfo->dishGroupName : std::nullopt);
}

void MCDishCategoryCheckboxCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    checkBox_->setFrame(CGRectMake(w - kMargin - kBoxSide, (h - kBoxSide) / 2, kBoxSide, kBoxSide));
    // Three margins: left edge, gap before the box, right edge. At width 320 the label is 253 wide
    // and ends at 268, and the box starts at 283. The lower bound of 0 covers cells narrower than
    // that sum.
    dishCategoryNameLabel_->setFrame(CGRectMake(kMargin, 0, std::max(0.0, w - 3 * kMargin - kBoxSide), h));
    separator_->setFrame(CGRectMake(kMargin, h - 0.5, std::max(0.0, w - kMargin), 0.5));
}
