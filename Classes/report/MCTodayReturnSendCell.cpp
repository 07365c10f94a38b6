/*
 * Builds and fills a two-line row: the constructor adds four labels through the base's addLabel,
 * setData writes a record's texts into them, and layoutSubviews places them by the content view's
 * width. The label members are weak; the content view owns the labels, so lock() holds while they
 * stay its subviews.
 */
#include "Classes/report/MCTodayReturnSendCell.h"

MCTodayReturnSendCell::MCTodayReturnSendCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCTodaySummaryCell(style, reuseIdentifier) {
    const auto dark = mainTextColor(), dim = detailTextColor();
    phoneLabel = addLabel(15, dark, NSTextAlignment::Left);
    timeLabel = addLabel(13, dim, NSTextAlignment::Right);
    couponLabel = addLabel(13, dim, NSTextAlignment::Left);
    amountLabel = addLabel(13, dim, NSTextAlignment::Right);
}

void MCTodayReturnSendCell::setData(const std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>& data) {
    data_ = data;
    if (!data) return;
    phoneLabel.lock()->setText(data->phone);
    timeLabel.lock()->setText(data->fSendTime());
    couponLabel.lock()->setText(data->fCouponDesc());
    amountLabel.lock()->setText("消费：￥" + (data->consumeAmount ? data->consumeAmount->stringValue() : std::string()));
}

void MCTodayReturnSendCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    // The right-hand labels hang on the right edge. At a width of 320 the phone spans 10 to 200
    // and the time 210 to 310.
    phoneLabel.lock()->setFrame(CGRectMake(10, 10, w - 130, 22));
    timeLabel.lock()->setFrame(CGRectMake(w - 110, 10, 100, 22));
    couponLabel.lock()->setFrame(CGRectMake(10, 38, w - 150, 20));
    amountLabel.lock()->setFrame(CGRectMake(w - 140, 38, 130, 20));
}
