#include "Classes/report/MCTodayReturnSendCell.h"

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

MCTodayReturnSendCell::MCTodayReturnSendCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const auto dark = UIColor::colorWithWhite(0, 0.8), dim = UIColor::colorWithWhite(0, 0.56);
    phoneLabel = rowLabel(*contentView(), 15, dark, NSTextAlignment::Left);
    timeLabel = rowLabel(*contentView(), 13, dim, NSTextAlignment::Right);
    couponLabel = rowLabel(*contentView(), 13, dim, NSTextAlignment::Left);
    amountLabel = rowLabel(*contentView(), 13, dim, NSTextAlignment::Right);
    setSelectionStyle(UITableViewCellSelectionStyle::None);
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
    phoneLabel.lock()->setFrame(CGRectMake(10, 10, w - 130, 22));
    timeLabel.lock()->setFrame(CGRectMake(w - 110, 10, 100, 22));
    couponLabel.lock()->setFrame(CGRectMake(10, 38, w - 150, 20));
    amountLabel.lock()->setFrame(CGRectMake(w - 140, 38, 130, 20));
}
