/*
 * Builds one row in code and keeps it laid out. The constructor makes the views and the four
 * buttons, and every button made by makeButton reports through click, which turns the button into
 * a type number for the delegate. Whoever fills the row hides the buttons that do not apply and
 * sets the two text distances. Frames are computed in layoutSubviews alone, so a change to either
 * needs a new layout pass to show.
 */
#include "Classes/menu/MCSetMealCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCSetMealCell::MCSetMealCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    image_ = std::make_shared<UIImageView>();
    name_ = std::make_shared<UILabel>();
    name_->setFont(UIFont::systemFontOfSize(15));
    price_ = std::make_shared<UILabel>();
    price_->setFont(UIFont::systemFontOfSize(14));
    price_->setTextColor(UIColor::colorWithRed(1, 0.4, 0, 1));
    oldPrice_ = std::make_shared<UILabel>();
    oldPrice_->setFont(UIFont::systemFontOfSize(12));
    oldPrice_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{image_, name_, price_, oldPrice_})
        contentView()->addSubview(v);
    deleteBtn_ = makeButton("删除");
    undercarriageBtn_ = makeButton("下架");
    groundingBtn_ = makeButton("上架");
    topBtn_ = makeButton("置顶");
}

std::shared_ptr<UIButton> MCSetMealCell::makeButton(const std::string& title) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::colorWithRed(21 / 255.0, 94 / 255.0, 181 / 255.0, 1), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    // The action captures the cell by plain pointer, so a button must not fire once its cell is
    // gone.
    button->addAction([this](UIControl& sender) { click(static_cast<UIButton&>(sender)); }, UIControlEventTouchUpInside);
    contentView()->addSubview(button);
    return button;
}

void MCSetMealCell::click(UIButton& button) {
    // The delegate is a plain pointer too: its owner has to outlive the cell or clear it. Without
    // one the tap is dropped.
    if (!delegate_) return;
    // Buttons are told apart by identity, not by title; 0 goes out for a button that is none of
    // the four.
    NSInteger type = 0;
    if (&button == deleteBtn_.get()) type = kDelete;
    else if (&button == undercarriageBtn_.get()) type = kUndercarriage;
    else if (&button == groundingBtn_.get()) type = kGrounding;
    else if (&button == topBtn_.get()) type = kTop;
    delegate_->clickBtn(button, type);
}

void MCSetMealCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGSize s = contentView()->bounds().size;
    image_->setFrame(CGRectMake(15, 10, 60, 60));
    // The 130 kept free on the right holds two buttons: 10 + 50 + 5 + 50 = 115.
    name_->setFrame(CGRectMake(leading, 10, s.width - leading - 130, 20));
    price_->setFrame(CGRectMake(selfleading, 32, s.width - selfleading - 130, 18));
    oldPrice_->setFrame(CGRectMake(selfleading, 52, s.width - selfleading - 130, 16));
    // The shown buttons line up from the right edge.
    double right = s.width - 10;
    // Hidden buttons take no room, so the others close up. At width 375 an off-sale row has 上架 at
    // x = 315 and 删除 at 260.
    for (const auto& b : {topBtn_, groundingBtn_, undercarriageBtn_, deleteBtn_}) {
        if (b->isHidden()) continue;
        b->setFrame(CGRectMake(right - 50, (s.height - 30) / 2, 50, 30));
        right -= 55;
    }
}
