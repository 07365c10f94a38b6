/*
 * Shows one order in four labels created by the constructor. setData copies the record's texts as
 * they are, the fee having been formatted by the record, and layoutSubviews places the labels for
 * the current width.
 */
#include "Classes/report/MCTodayOrderCell.h"

MCTodayOrderCell::MCTodayOrderCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCTodaySummaryCell(style, reuseIdentifier) {
    const auto dark = mainTextColor(), dim = detailTextColor();
    deskNoLabel = addLabel(15, dark, NSTextAlignment::Left);
    timeLabel = addLabel(13, dim, NSTextAlignment::Right);
    phoneLabel = addLabel(13, dim, NSTextAlignment::Left);
    amountLabel = addLabel(15, UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1), NSTextAlignment::Right);
}

void MCTodayOrderCell::setData(const std::shared_ptr<MCSummaryDetailOrderRecordInfo>& data) {
    data_ = data;
    // Null data leaves the previous texts on the labels.
    if (!data) return;
    deskNoLabel.lock()->setText(data->deskNo);
    timeLabel.lock()->setText(data->orderTime);
    amountLabel.lock()->setText(data->fConsumeAmount());
    phoneLabel.lock()->setText(data->phone);
}

void MCTodayOrderCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    // At width 320 the desk spans 10 to 140 and the time 150 to 310.
    deskNoLabel.lock()->setFrame(CGRectMake(10, 10, w - 190, 22));
    timeLabel.lock()->setFrame(CGRectMake(w - 170, 10, 160, 22));
    // On the second line the phone ends at 190, exactly where the amount begins, so widening
    // either makes them overlap.
    phoneLabel.lock()->setFrame(CGRectMake(10, 36, w - 140, 20));
    amountLabel.lock()->setFrame(CGRectMake(w - 130, 36, 120, 20));
}
