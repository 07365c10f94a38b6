/*
 * Builds the row's label once inside the content view and refits it on each layout pass.
 */
#include "Classes/print/MCOrderPrintTypeChooseCell.h"

MCOrderPrintTypeChooseCell::MCOrderPrintTypeChooseCell()
    : UITableViewCell(UITableViewCellStyle::Default, kMCOrderPrintTypeChooseCellIdentifier) {
    auto label = std::make_shared<UILabel>(contentView()->bounds());
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    label->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(label);
    contentLabel_ = label;
}

void MCOrderPrintTypeChooseCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    // The bounds seen at construction need not be the final ones, so the frame is taken anew here.
    if (auto* l = contentLabel()) l->setFrame(contentView()->bounds());
}
