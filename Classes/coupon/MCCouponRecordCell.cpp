/*
 * Creates the parts a record row shares and refills them from a frame. The cell's own pointers are
 * weak: the parts live on through the content view they are added to. showFrame() leaves the phone
 * label alone, so its text and place are up to the subclass.
 */
#include "Classes/coupon/MCCouponRecordCell.h"

#include "Classes/coupon/MCCouponRecordLayout.h"

std::shared_ptr<UILabel> MCCouponRecordCell::addLabel(double fontSize) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(MCCouponRecordLayout::textColor());
    contentView()->addSubview(label);
    return label;
}

void MCCouponRecordCell::addContentAndLine() {
    auto content = addLabel();
    content->setNumberOfLines(5);
    content_ = content;
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(MCCouponRecordLayout::lineColor());
    contentView()->addSubview(line);
    line_ = line;
}

void MCCouponRecordCell::showFrame(const MCCouponRecordFrame& frame) {
    // Each part is tested by itself, so a row that lacks one still gets the others.
    if (UILabel* l = time()) {
        l->setText(frame.time());
        l->setFrame(frame.timeF());
    }
    if (UILabel* l = content()) {
        l->setText(frame.content());
        l->setFrame(frame.contentF());
    }
    if (UIView* v = line()) v->setFrame(frame.lineF());
}
