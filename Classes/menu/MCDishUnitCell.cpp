/*
 * Builds the three subviews of a unit row once and refills them whenever the cell gets an item.
 * Data runs one way, from the item into label, radio box and delete button; a press on delete goes
 * out through onDeleteBtnClick with the item held at that moment.
 */
#include "Classes/menu/MCDishUnitCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

MCDishUnitCell::MCDishUnitCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    radioBox_ = UIButton::buttonWithType(UIButtonType::Custom);
    radioBox_->setImage(UIImage::imageNamed("check_false"), UIControlStateNormal);
    radioBox_->setImage(UIImage::imageNamed("check_true"), UIControlStateSelected);
    radioBox_->setUserInteractionEnabled(false); // the row's tap chooses
    contentView()->addSubview(radioBox_);
    dishUnitLabel_ = std::make_shared<UILabel>();
    dishUnitLabel_->setFont(UIFont::systemFontOfSize(15));
    dishUnitLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    contentView()->addSubview(dishUnitLabel_);
    deleteBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    deleteBtn_->setImage(UIImage::imageNamed("dish_unit_delete"), UIControlStateNormal);
    deleteBtn_->addAction([this](UIControl&) { deleteBtnClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(deleteBtn_);
}

// A null item is allowed: the label empties, the box is unchecked and the delete button hides. The
// flags are read once, so a later change to them shows only after another setItem().
void MCDishUnitCell::setItem(const std::shared_ptr<MCDishUnitCellItem>& item) {
    item_ = item;
    const auto unit = item ? item->dishUnit() : nullptr;
    dishUnitLabel_->setText(unit ? unit->dishUnitName : std::nullopt);
    radioBox_->setSelected(item && item->checked);
    deleteBtn_->setHidden(!item || !item->needShowDeleteButton);
}

void MCDishUnitCell::deleteBtnClick() {
    if (!onDeleteBtnClick) return;
    // Calling a copy lets the handler replace or clear onDeleteBtnClick while it runs.
    auto handler = onDeleteBtnClick;
    handler(*this, item_);
}

void MCDishUnitCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGSize s = contentView()->bounds().size;
    radioBox_->setFrame(CGRectMake(10, (s.height - 30) / 2, 30, 30));
    deleteBtn_->setFrame(CGRectMake(s.width - 50, 0, 50, s.height));
    // At a width of 320 the label spans 50 to 260 and the delete button starts at 270, 10 points
    // further.
    dishUnitLabel_->setFrame(CGRectMake(50, 0, s.width - 110, s.height));
}
