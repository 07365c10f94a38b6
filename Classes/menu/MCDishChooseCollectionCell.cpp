/*
 * Builds a white grid tile with a centred name of at most two lines and two grey hairlines. The
 * constructor creates the subviews without frames, setDish fills in the name, and layoutSubviews
 * places everything from the content view's current size. The content view owns the subviews; the
 * cell keeps weak references and locks them before use.
 */
#include "Classes/menu/MCDishChooseCollectionCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCDishChooseCollectionCell::MCDishChooseCollectionCell(const CGRect& frame) : UICollectionViewCell(frame) {
    contentView()->setBackgroundColor(UIColor::whiteColor());
    auto name = std::make_shared<UILabel>(CGRectZero);
    name->setFont(UIFont::systemFontOfSize(15));
    name->setTextColor(UIColor::colorWithWhite(0, 0.95));
    name->setTextAlignment(NSTextAlignment::Center);
    name->setNumberOfLines(2);
    contentView()->addSubview(name);
    dishNameLabel_ = name;
    for (auto* slot : {&underLine_, &rightLine_}) {
        auto line = std::make_shared<UIView>(CGRectZero);
        line->setBackgroundColor(UIColor::colorWithRed(230 / 255.0, 230 / 255.0, 230 / 255.0, 1));
        contentView()->addSubview(line);
        *slot = line;
    }
}

void MCDishChooseCollectionCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    // A null dish clears the text, so a reused tile does not keep the previous name.
    if (auto name = dishNameLabel_.lock()) name->setText(dish_ ? dish_->dishName() : std::nullopt);
}

void MCDishChooseCollectionCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    // Insets of 10 on both sides: a 100 wide tile gives an 80 wide label. The max keeps the width
    // from going negative in a tile narrower than 20.
    if (auto name = dishNameLabel_.lock()) name->setFrame(CGRectMake(10, 0, std::max(0.0, b.size.width - 20), b.size.height));
    if (auto line = underLine_.lock()) line->setFrame(CGRectMake(0, b.size.height - 0.5, b.size.width, 0.5));
    if (auto line = rightLine_.lock()) line->setFrame(CGRectMake(b.size.width - 0.5, 0, 0.5, b.size.height));
}
