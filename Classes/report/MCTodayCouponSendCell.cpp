/*
 * Fills and places the three labels of a handed-out coupon row. The constructor creates them,
 * setData writes their texts, and layoutSubviews positions them from the current content width.
 */
#include "Classes/report/MCTodayCouponSendCell.h"

#include "Classes/kits/MCFigure.h"

MCTodayCouponSendCell::MCTodayCouponSendCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCTodaySummaryCell(style, reuseIdentifier) {
    const auto dark = mainTextColor(), dim = detailTextColor();
    couponLabel = addLabel(15, dark, NSTextAlignment::Left);
    timeLabel = addLabel(13, dim, NSTextAlignment::Right);
    phoneLabel = addLabel(13, dim, NSTextAlignment::Left);
}

void MCTodayCouponSendCell::setData(const std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>& data) {
    data_ = data;
    // Null data is stored, but the labels keep their previous texts.
    if (!data) return;
    couponLabel.lock()->setText(data->title.value_or("") + "x" + figureText(data->count()));
    timeLabel.lock()->setText(data->fSendTime());
    std::string phone = data->phone.value_or("");
    // A count of 3 appends "等3个用户" to the phone; a count of 1 leaves it alone.
    if (data->count() >= 2) phone += "等" + figureText(data->count()) + "个用户";
    phoneLabel.lock()->setText(phone);
}

void MCTodayCouponSendCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    // At width 320 the coupon spans 10 to 200 and the time 210 to 310, leaving a gap of 10.
    couponLabel.lock()->setFrame(CGRectMake(10, 10, w - 130, 22));
    timeLabel.lock()->setFrame(CGRectMake(w - 110, 10, 100, 22));
    phoneLabel.lock()->setFrame(CGRectMake(10, 36, w - 20, 20));
}
