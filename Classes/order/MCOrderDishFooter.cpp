/*
 * Creates the labels and separator lines of the totals footer in the constructor and fills them
 * from a precomputed frame in setFrameData. The content view owns the subviews and the footer
 * refers to them weakly, so the accessors, which are dereferenced unchecked, work only while the
 * subviews stay in place.
 */
#include "Classes/order/MCOrderDishFooter.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCOrderDishFooter::MCOrderDishFooter(const std::string& reuseIdentifier) : UITableViewHeaderFooterView(reuseIdentifier) {
    UIView& content = *contentView();
    content.setBackgroundColor(UIColor::whiteColor());
    for (auto* slot : {&totalAmountLabel_, &discountLabel_, &payLabel_, &refundLabel_, &couponLabel_}) {
        auto label = std::make_shared<UILabel>();
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
        label->setTextAlignment(NSTextAlignment::Right);
        content.addSubview(label);
        *slot = label;
    }
    // These settings must follow the loop, which gives each label right alignment; only the coupon
    // row departs from it.
    couponLabel()->setTextAlignment(NSTextAlignment::Left);
    couponLabel()->setNumberOfLines(1);
    couponLabel()->setLineBreakMode(NSLineBreakMode::ByClipping);
    for (auto* slot : {&bottomLine_, &couponLine_}) {
        auto line = std::make_shared<UIImageView>();
        line->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
        content.addSubview(line);
        *slot = line;
    }
}

std::shared_ptr<MCOrderDishFooter> MCOrderDishFooter::viewWithTableView(UITableView&) {
    return std::make_shared<MCOrderDishFooter>(kReuseIdentifier);
}

void MCOrderDishFooter::setFrameData(const std::shared_ptr<MCOrderDishFooterFrame>& frameData) {
    frameData_ = frameData;
    // A null frame is kept, yet the texts and positions already shown stay as they are.
    if (!frameData_) return;
    const MCOrderDishFooterFrame& f = *frameData_;
    totalAmountLabel()->setText(f.fTotalAmountText());
    totalAmountLabel()->setFrame(f.fTotalAmountRect());
    discountLabel()->setText(f.fDiscountAmountText());
    discountLabel()->setFrame(f.fDiscountAmountRect());
    payLabel()->setText(f.fPayAmountText());
    payLabel()->setFrame(f.fPayAmountRect());
    // The paid and refund rows take their colour from the frame on each fill, while the total and
    // discount rows keep the near-black set in the constructor.
    payLabel()->setTextColor(f.fPayAmountColor());
    refundLabel()->setText(f.fRefundAmountText());
    refundLabel()->setFrame(f.fRefundAmountRect());
    refundLabel()->setTextColor(f.fRefundAmountColor());
    couponLabel()->setAttributedText(f.fCouponText());
    couponLabel()->setFrame(f.fCouponRect());
    couponLine()->setFrame(f.fCouponLineRect());
    bottomLine()->setFrame(f.fBottomLineRect());
}
