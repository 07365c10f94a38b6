/*
 * Draws one desk as a centred label in a thin grey frame. setDeskInfo() supplies the text, and
 * layoutSubviews() sizes the label, which is created without a frame.
 */
#include "Classes/order/MCChooseTableCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCChooseTableCell::MCChooseTableCell(const CGRect& frame) : UICollectionViewCell(frame) {
    setBackgroundColor(UIColor::whiteColor());
    contentView()->setBackgroundColor(UIColor::whiteColor());
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    tableNameLabel_ = std::make_shared<UILabel>();
    tableNameLabel_->setFont(UIFont::systemFontOfSize(14));
    tableNameLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    tableNameLabel_->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(tableNameLabel_);
}

void MCChooseTableCell::setDeskInfo(const std::shared_ptr<MCDeskInfo>& desk) {
    deskInfo_ = desk;
    // A null desk or a missing deskNo clears the label, so a reused cell does not keep the
    // previous desk's name.
    tableNameLabel_->setText(desk ? desk->deskNo.value_or("") : std::string());
}

void MCChooseTableCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    // Runs after the base layout so that the label takes the content view's current bounds.
    tableNameLabel_->setFrame(contentView()->bounds());
}
