#include "Classes/report/MCTodayCouponSendCell.h"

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

MCTodayCouponSendCell::MCTodayCouponSendCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const auto dark = UIColor::colorWithWhite(0, 0.8), dim = UIColor::colorWithWhite(0, 0.56);
    couponLabel = rowLabel(*contentView(), 15, dark, NSTextAlignment::Left);
    timeLabel = rowLabel(*contentView(), 13, dim, NSTextAlignment::Right);
    phoneLabel = rowLabel(*contentView(), 13, dim, NSTextAlignment::Left);
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void MCTodayCouponSendCell::setData(const std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>& data) {
    data_ = data;
    if (!data) return;
    couponLabel.lock()->setText(data->title.value_or("") + "x" + std::to_string(data->count()));
    timeLabel.lock()->setText(data->fSendTime());
    std::string phone = data->phone.value_or("");
    if (data->count() >= 2) phone += "等" + std::to_string(data->count()) + "个用户";
    phoneLabel.lock()->setText(phone);
}

void MCTodayCouponSendCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    couponLabel.lock()->setFrame(CGRectMake(10, 10, w - 130, 22));
    timeLabel.lock()->setFrame(CGRectMake(w - 110, 10, 100, 22));
    phoneLabel.lock()->setFrame(CGRectMake(10, 36, w - 20, 20));
}
