/*
 * Builds the four views of a receipt row once and places them anew at each layout pass from the
 * content view's current size. The texts and the marker image are set from outside through the
 * accessors.
 */
#include "Classes/coupon/MCReturnSuccessCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCReturnSuccessCell::MCReturnSuccessCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const auto grey = UIColor::colorWithRed(88 / 255.0, 88 / 255.0, 88 / 255.0, 1);
    type_ = std::make_shared<UIImageView>();
    couponContent_ = std::make_shared<UILabel>();
    couponContent_->setFont(UIFont::systemFontOfSize(13));
    couponContent_->setTextColor(grey);
    count_ = std::make_shared<UILabel>();
    count_->setFont(UIFont::systemFontOfSize(13));
    count_->setTextColor(grey);
    count_->setTextAlignment(NSTextAlignment::Right);
    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(UIColor::colorWithRed(224 / 255.0, 224 / 255.0, 224 / 255.0, 1));
    // The element type is spelled out because the four pointers have different types and are
    // converted to UIView pointers.
    for (const std::shared_ptr<UIView>& v : std::initializer_list<std::shared_ptr<UIView>>{type_, couponContent_, count_, line_})
        contentView()->addSubview(v);
}

std::shared_ptr<MCReturnSuccessCell> MCReturnSuccessCell::cellWithTabelView(UITableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<MCReturnSuccessCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCReturnSuccessCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

// The text takes the width the fixed parts leave. At 320 by 34 the marker sits at y 8, the text
// runs from 40 to 250, the count from 255 to 305, and the line starts at 33.5.
void MCReturnSuccessCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGSize size = contentView()->bounds().size;
    type_->setFrame(CGRectMake(15, (size.height - 18) / 2, 18, 18));
    couponContent_->setFrame(CGRectMake(40, 0, size.width - 40 - 70, size.height));
    count_->setFrame(CGRectMake(size.width - 65, 0, 50, size.height));
    line_->setFrame(CGRectMake(0, size.height - 0.5, size.width, 0.5));
}
