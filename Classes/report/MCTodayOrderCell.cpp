#include "Classes/report/MCTodayOrderCell.h"

#include "Platform/UIKit/UIFont.h"

namespace {
std::shared_ptr<UILabel> rowLabel(UIView& content, double size, const UIColorPtr& colour, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    content.addSubview(label);
    return label;
}
} // namespace

MCTodayOrderCell::MCTodayOrderCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const auto dark = UIColor::colorWithWhite(0, 0.8), dim = UIColor::colorWithWhite(0, 0.56);
    deskNoLabel = rowLabel(*contentView(), 15, dark, NSTextAlignment::Left);
    timeLabel = rowLabel(*contentView(), 13, dim, NSTextAlignment::Right);
    phoneLabel = rowLabel(*contentView(), 13, dim, NSTextAlignment::Left);
    amountLabel = rowLabel(*contentView(), 15, UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1),
                           NSTextAlignment::Right);
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void MCTodayOrderCell::setData(const std::shared_ptr<MCSummaryDetailOrderRecordInfo>& data) {
    data_ = data;
    if (!data) return;
    deskNoLabel.lock()->setText(data->deskNo);
    timeLabel.lock()->setText(data->orderTime);
    amountLabel.lock()->setText(data->fConsumeAmount());
    phoneLabel.lock()->setText(data->phone);
}

void MCTodayOrderCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    deskNoLabel.lock()->setFrame(CGRectMake(10, 10, w - 190, 22));
    timeLabel.lock()->setFrame(CGRectMake(w - 170, 10, 160, 22));
    phoneLabel.lock()->setFrame(CGRectMake(10, 36, w - 140, 20));
    amountLabel.lock()->setFrame(CGRectMake(w - 130, 36, 120, 20));
}
