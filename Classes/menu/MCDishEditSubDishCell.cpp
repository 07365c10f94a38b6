/*
 * Prepares and shows one side dish with its edit and delete buttons. The item turns the dish into
 * display strings once, in setDish; the cell's setItem only copies those strings into its labels.
 * Taps on either button go through btnClick to the owner's handler, which tells them apart by tag.
 */
#include "Classes/menu/MCDishEditSubDishCell.h"

#include "Classes/kits/KQTextAttributes.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

// The strings are a snapshot: after the dish's name or price changes, setDish must run again, and
// then the cell's setItem, before the row shows it.
void MCDishEditSubDishCellItem::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    nameStr = dish && dish->dishName() ? *dish->dishName() : std::string();
    const NSTextAttributes grey = KQTextAttributes(UIFont::systemFontOfSize(14), UIColor::colorWithRed(0, 0, 0, 0.56));
    const NSTextAttributes dark = KQTextAttributes(UIFont::systemFontOfSize(15), UIColor::colorWithRed(0, 0, 0, 0.95));
    // The price is held in fen, and a missing dish or price counts as zero. Shifting the decimal
    // point two places gives yuan without floating-point error: 350 fen becomes 3.5.
    const NSDecimalNumber fen = dish && dish->dishPrice ? dish->dishPrice->decimalValue() : NSDecimalNumber::zero();
    auto text = NSAttributedString::make("￥", grey);
    text->appendString(kq_toDecimalString(NSNumber(fen.multiplyingByPowerOf10(-2))), dark);
    text->appendString("/份", grey);
    priceStr = text;
}

MCDishEditSubDishCell::MCDishEditSubDishCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    nameLabel_ = std::make_shared<UILabel>();
    nameLabel_->setFont(UIFont::systemFontOfSize(15));
    nameLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    contentView()->addSubview(nameLabel_);
    priceLabel_ = std::make_shared<UILabel>();
    contentView()->addSubview(priceLabel_);
    auto makeButton = [this](const char* title, NSInteger tag) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setTitle(std::string(title), UIControlStateNormal);
        b->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.56), UIControlStateNormal);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        b->setTag(tag);
        // The action captures the bare cell pointer, so it must not run once the cell is
        // destroyed.
        b->addAction([this](UIControl& sender) { btnClick(static_cast<UIButton&>(sender)); },
                     UIControlEventTouchUpInside);
        contentView()->addSubview(b);
        return b;
    };
    editButton_ = makeButton("编辑", kEditTag);
    deleteButton_ = makeButton("删除", kDeleteTag);
}

void MCDishEditSubDishCell::setItem(const std::shared_ptr<MCDishEditSubDishCellItem>& item) {
    item_ = item;
    nameLabel_->setText(item ? item->nameStr : std::string());
    priceLabel_->setAttributedText(item ? item->priceStr : nullptr);
}

void MCDishEditSubDishCell::btnClick(UIButton& sender) {
    if (!buttonClickHandler) return;
    // The handler is called through a copy, so it may replace or clear buttonClickHandler while
    // running without destroying the function being executed.
    auto handler = buttonClickHandler;
    handler(*this, sender.tag());
}

void MCDishEditSubDishCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGSize s = contentView()->bounds().size;
    // At a width of 320 the labels span 15 to 200, the edit button 210 to 260 and the delete
    // button 265 to 315; changing one offset means checking the others for overlap.
    nameLabel_->setFrame(CGRectMake(15, 8, s.width - 135, 20));
    priceLabel_->setFrame(CGRectMake(15, 30, s.width - 135, 20));
    editButton_->setFrame(CGRectMake(s.width - 110, 0, 50, s.height));
    deleteButton_->setFrame(CGRectMake(s.width - 55, 0, 50, s.height));
}
