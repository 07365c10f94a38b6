/*
 * Shows a dish name with a "恢复" button beside it and a line along the bottom. The constructor
 * builds the views once and layoutSubviews places them for the current size. A tap goes through
 * soldOut to the delegate; the cell itself changes no dish.
 */
#include "Classes/menu/MCMCSoldOutDishTipCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>

namespace {
constexpr double kButtonWidth = 64;
constexpr double kTipButtonHeight = 28;
} // namespace

MCMCSoldOutDishTipCell::MCMCSoldOutDishTipCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::whiteColor());
    disheName_ = std::make_shared<UILabel>();
    disheName_->setFont(UIFont::systemFontOfSize(15));
    disheName_->setTextColor(UIColor::colorWithWhite(0, 0.87));
    contentView()->addSubview(disheName_);

    recoverBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    recoverBtn_->setTitle("恢复", UIControlStateNormal);
    recoverBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    recoverBtn_->setTitleColor(rgb(50, 177, 108), UIControlStateNormal);
    recoverBtn_->layer()->setBorderWidth(1);
    recoverBtn_->layer()->setBorderColor(rgb(50, 177, 108));
    recoverBtn_->layer()->setCornerRadius(4);
    recoverBtn_->addTarget(this, [this](UIControl&) { soldOut(*recoverBtn_); }, UIControlEventTouchUpInside);
    contentView()->addSubview(recoverBtn_);

    line_ = std::make_shared<UIView>();
    contentView()->addSubview(line_);
}

void MCMCSoldOutDishTipCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    // Set again after the base class has run, so selecting the row does not bring a highlight
    // back.
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void MCMCSoldOutDishTipCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    recoverBtn_->setFrame(CGRectMake(b.size.width - 15 - kButtonWidth, (b.size.height - kTipButtonHeight) / 2, kButtonWidth,
                                     kTipButtonHeight));
    // The 45 is three gaps of 15: left edge, between name and button, right edge. At width 320 the
    // button starts at 241 and the name runs from 15 to 226. Below 109 the width is held at 0.
    disheName_->setFrame(CGRectMake(15, 0, std::max(0.0, b.size.width - 45 - kButtonWidth), b.size.height));
    line_->setFrame(CGRectMake(0, b.size.height - 1, b.size.width, 1));
}

void MCMCSoldOutDishTipCell::soldOut(UIButton&) {
    // The delegate is held weakly, so once it is gone a tap does nothing. It is given the cell to
    // tell which row was tapped.
    if (auto d = delegate_.lock()) d->recoverSoldOutDishesForCell(*this);
}
