/*
 * Shows one dish line in a row and edits that line in place when the minus button is tapped.
 * setDish writes the texts and picks margins, colours and visibility, while layoutSubviews later
 * turns the stored margins into frames. The line is shared with whoever passed it in, so a tap
 * changes the object they hold as well, and the delegate is told afterwards.
 */
#include "Classes/order/MCOrderMinusDishCell.h"

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

namespace {


NSTextAttributes attrs(double size, double alpha) {
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(size);
    a.foregroundColor = UIColor::colorWithRed(0, 0, 0, alpha);
    return a;
}

} // namespace

MCOrderMinusDishCell::MCOrderMinusDishCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIView& box = *contentView();
    dishNameLabel_ = std::make_shared<UILabel>();
    dishNameLabel_->setFont(UIFont::systemFontOfSize(15));
    box.addSubview(dishNameLabel_);
    hasSubDishFlag_ = std::make_shared<UIImageView>(UIImage::imageNamed("sub_dish_flag"));
    box.addSubview(hasSubDishFlag_);
    countLabel_ = std::make_shared<UILabel>();
    countLabel_->setFont(UIFont::systemFontOfSize(14));
    countLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    countLabel_->setTextAlignment(NSTextAlignment::Right);
    box.addSubview(countLabel_);
    minusBtn_ = std::make_shared<UIButton>();
    minusBtn_->setImage(UIImage::imageNamed("minus_dish"), UIControlStateNormal);
    // The handler keeps a bare this: the cell owns the button, so an owning pointer back to the
    // cell would form a cycle that is never released.
    minusBtn_->addTarget(this, [this](UIControl& sender) {
        if (auto* b = dynamic_cast<UIButton*>(&sender)) minusBtnClick(*b);
    }, UIControlEventTouchUpInside);
    box.addSubview(minusBtn_);
    underLine_ = std::make_shared<UIView>();
    underLine_->setBackgroundColor(rgb(214, 214, 214));
    box.addSubview(underLine_);
}

std::shared_ptr<MCOrderMinusDishCell> MCOrderMinusDishCell::cellWithTableView(UITableView& tableView) {
    auto cell =
        std::dynamic_pointer_cast<MCOrderMinusDishCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    // The cast gives null both when the table has no cell to reuse and when the reused cell is of
    // another class; either way a new cell is made.
    if (!cell) cell = std::make_shared<MCOrderMinusDishCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

bool MCOrderMinusDishCell::isSideLine(const MCOrderDetailDishList& line) {
    // A missing id and an empty one count the same, and the parent link counts only while the main
    // line is still alive.
    return !line.orderDishListId.value_or("").empty() || static_cast<bool>(line.parentDishList.lock());
}

void MCOrderMinusDishCell::setDish(const std::shared_ptr<MCOrderDetailDishList>& dish) {
    dish_ = dish;
    // A null line is still stored, which makes minusBtnClick ignore taps; the views are left as
    // they are.
    if (!dish_) return;
    const MCOrderDetailDishList& d = *dish_;
    auto name = std::make_shared<NSAttributedString>();
    std::string text = d.dishName.value_or("");
    const std::string combo = d.formatAttrComboWithSeparator(" ");
    if (!combo.empty()) text += "（" + combo + "）";
    name->appendString(text, attrs(15, 0.95));
    if (!d.groupTypeFormatStr().empty()) name->appendString(" [" + d.groupTypeFormatStr() + "]", attrs(13, 0.56));
    dishNameLabel_->setAttributedText(name);
    showCount();

    const bool side = isSideLine(d);
    // Both outcomes are written each time, since a reused cell still carries the margins, colour
    // and hidden flags of its former line.
    dishNameLeftMargin_ = side ? 30 : 15;
    underLineLeftMargin_ = side ? 30 : 15;
    minusBtn_->setHidden(side);
    contentView()->setBackgroundColor(side ? rgb(245, 245, 245) : UIColor::whiteColor());
    hasSubDishFlag_->setHidden(side || !d.subDishList || d.subDishList->empty());
    // The margins and the width of the new name take effect only in layoutSubviews, so a layout
    // pass has to be requested.
    setNeedsLayout();
}

void MCOrderMinusDishCell::showCount() {
    countLabel_->setText(dish_ && dish_->num >= 2 ? "x" + std::to_string(dish_->num) : std::string());
}

void MCOrderMinusDishCell::minusBtnClick(UIButton& sender) {
    // This check keeps the count from going below zero.
    if (!dish_ || dish_->num <= 0) return;
    dish_->num -= 1;
    // The label is refreshed before the delegate runs, so the delegate finds both the line and the
    // row up to date. Going from 2 to 1 blanks the label.
    showCount();
    if (auto* d = delegate()) d->orderMinusDishCell(*this, sender);
}

void MCOrderMinusDishCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double W = b.size.width, H = b.size.height;
    minusBtn_->setFrame(CGRectMake(W - 50, (H - 40) / 2, 40, 40));
    countLabel_->setFrame(CGRectMake(W - 105, 0, 50, H));
    const double flag = 16;
    // What is left of the count label after the margin, the flag and two gaps of 5: at W 320 and
    // margin 15 this is 320 - 105 - 15 - 16 - 10 = 174. The floor of zero covers a row that is
    // still narrower than its fixed parts.
    const double nameWidth = std::max(0.0, W - 105 - dishNameLeftMargin_ - flag - 10);
    const CGSize fits = dishNameLabel_->sizeThatFits(CGSize{nameWidth, H});
    // The label is only as wide as its text, so the flag follows right after the name; a long name
    // is cut at nameWidth and the flag then ends 5 points before the count.
    const double shown = std::min(fits.width, nameWidth);
    dishNameLabel_->setFrame(CGRectMake(dishNameLeftMargin_, 0, shown, H));
    hasSubDishFlag_->setFrame(CGRectMake(dishNameLeftMargin_ + shown + 5, (H - flag) / 2, flag, flag));
    underLine_->setFrame(CGRectMake(underLineLeftMargin_, H - 0.5, W - underLineLeftMargin_, 0.5));
}
