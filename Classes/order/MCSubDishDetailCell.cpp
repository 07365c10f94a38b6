/*
 * Lays out a side dish row as three labels, each as high as the row. The content view owns the
 * labels and the cell keeps only weak pointers, so they must stay in it: layoutSubviews uses the
 * accessors without a null check.
 */
#include "Classes/order/MCSubDishDetailCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCSubDishDetailCell::MCSubDishDetailCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIView& content = *contentView();
    auto make = [&](double size, double alpha, NSTextAlignment alignment) {
        auto label = std::make_shared<UILabel>();
        label->setFont(UIFont::systemFontOfSize(size));
        label->setTextColor(UIColor::colorWithRed(0, 0, 0, alpha));
        label->setTextAlignment(alignment);
        content.addSubview(label);
        return label;
    };
    dishName_ = make(14, 0.95, NSTextAlignment::Left);
    count_ = make(13, 0.56, NSTextAlignment::Right);
    price_ = make(14, 0.95, NSTextAlignment::Right);
}

// At a width of 375 the name runs from 15 to 220, the count from 230 to 265 and the price from 285
// to 360, leaving 15 at the right.
void MCSubDishDetailCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double W = b.size.width, H = b.size.height;
    // Name, then the count column 20 left of the price column (as the dish rows).
    dishName()->setFrame(CGRectMake(15, 0, W - 170, H));
    count()->setFrame(CGRectMake(W - 145, 0, 35, H));
    price()->setFrame(CGRectMake(W - 90, 0, 75, H));
}
