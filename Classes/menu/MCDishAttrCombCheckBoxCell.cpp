/*
 * Shows one attribute option as a row and passes taps on its delete button to whoever set the
 * handler. setItem copies the option's state into the views and keeps the item, so a later change
 * to the option shows only after setItem runs again. The row never changes the option itself.
 */
#include "Classes/menu/MCDishAttrCombCheckBoxCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>

MCDishAttrCombCheckBoxCell::MCDishAttrCombCheckBoxCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    checkBox_ = UIButton::buttonWithType(UIButtonType::Custom);
    checkBox_->setImage(UIImage::imageNamed("check_false"), UIControlStateNormal);
    checkBox_->setImage(UIImage::imageNamed("check_true"), UIControlStateSelected);
    checkBox_->setUserInteractionEnabled(false); // the row's tap toggles
    contentView()->addSubview(checkBox_);
    dishAttrNameLabel_ = std::make_shared<UILabel>();
    dishAttrNameLabel_->setFont(UIFont::systemFontOfSize(15));
    dishAttrNameLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    contentView()->addSubview(dishAttrNameLabel_);
    deleteBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    deleteBtn_->setImage(UIImage::imageNamed("dish_unit_delete"), UIControlStateNormal);
    // The tap goes through deleteBtnClick, which reads the handler at that moment, so one set
    // after construction is still called.
    deleteBtn_->addAction([this](UIControl&) { deleteBtnClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(deleteBtn_);
    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
    contentView()->addSubview(line_);
}

// A null item, or one without an option, leaves the name unset and the box unticked, so a reused
// row keeps nothing of its previous option.
void MCDishAttrCombCheckBoxCell::setItem(const std::shared_ptr<MCDishAttrCombCheckBoxCellItem>& item) {
    item_ = item;
    const auto& option = item ? item->settingAttr : nullptr;
    dishAttrNameLabel_->setText(option ? option->optionName : std::nullopt);
    // The flag reads backwards: false is an option the dish offers.
    checkBox_->setSelected(option && !option->isAvailable);
    deleteBtn_->setHidden(!item || !item->showDeleteButton);
}

void MCDishAttrCombCheckBoxCell::deleteBtnClick() {
    if (!deleteButtonClickHandler) return;
    // The copy keeps the callable alive while it runs, even if the callback replaces or clears
    // deleteButtonClickHandler.
    auto handler = deleteButtonClickHandler;
    handler(*this);
}

void MCDishAttrCombCheckBoxCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGSize s = contentView()->bounds().size;
    checkBox_->setFrame(CGRectMake(10, (s.height - 30) / 2, 30, 30));
    deleteBtn_->setFrame(CGRectMake(s.width - 50, 0, 50, s.height));
    // For a width of 375 the name spans 50 to 315, ending 10 before the delete button at 325.
    dishAttrNameLabel_->setFrame(CGRectMake(50, 0, std::max(0.0, s.width - 110), s.height));
    line_->setFrame(CGRectMake(15, s.height - 0.5, std::max(0.0, s.width - 15), 0.5));
}
