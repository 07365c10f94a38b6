/*
 * Creates the row's label and keeps it in place. The text arrives after construction, so the label
 * is fitted and positioned again in every layout pass; whoever changes the text has to request one
 * with setNeedsLayout().
 */
#include "Classes/coupon/MCReturnAndCheckRecordCell.h"

MCReturnAndCheckRecordCell::MCReturnAndCheckRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCBaseCell(style, reuseIdentifier) {
    tmpLabel_ = std::make_shared<UILabel>(CGRectMake(0, 0, 200, 30));
    tmpLabel_->setText(std::string());
    tmpLabel_->setTextColor(UIColor::blackColor());
    tmpLabel_->setFont(UIFont::systemFontOfSize(17));
    tmpLabel_->setTextAlignment(NSTextAlignment::Center);
    tmpLabel_->sizeToFit();
    addSubview(tmpLabel_);
}

void MCReturnAndCheckRecordCell::layoutSubviews() {
    MCBaseCell::layoutSubviews();
    // Fitted to its text, centred vertically and 8 pt left of the centre.
    tmpLabel_->sizeToFit();
    const CGRect b = bounds();
    // In a row 320 wide the label's centre is at x 152.
    tmpLabel_->setCenter(CGPointMake(b.size.width / 2 - 8, b.size.height / 2));
}
