#include "Classes/coupon/MCCheckRecordCell.h"

#include "Classes/coupon/MCCouponRecordLayout.h"

namespace {
std::shared_ptr<UILabel> addLabel(UIView& parent) {
    auto label = std::make_shared<UILabel>();
    label->setFont(MCCouponRecordLayout::textFont());
    label->setTextColor(MCCouponRecordLayout::textColor());
    parent.addSubview(label);
    return label;
}
} // namespace

MCCheckRecordCell::MCCheckRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& parent = *contentView();
    desk_ = addLabel(parent);
    phone_ = addLabel(parent);
    time_ = addLabel(parent);
    auto content = addLabel(parent);
    content->setNumberOfLines(5);
    content_ = content;
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(MCCouponRecordLayout::lineColor());
    parent.addSubview(line);
    line_ = line;
}

std::shared_ptr<MCCheckRecordCell> MCCheckRecordCell::cellWithTabelView(UITableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<MCCheckRecordCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCCheckRecordCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

void MCCheckRecordCell::setDataFrame(const std::shared_ptr<MCCheckRecordFrame>& dataFrame) {
    dataFrame_ = dataFrame;
    if (!dataFrame || !dataFrame->info()) return;
    const auto& info = *dataFrame->info();
    const std::string phone = info.phone.value_or("");
    const std::size_t diners = info.phoneList ? info.phoneList->size() : 0;
    if (info.deskNo && !info.deskNo->empty()) {
        desk()->setText(*info.deskNo);
        phone_.lock()->setText(diners >= 2 ? phone + "等" + std::to_string(diners) + "位顾客" : phone);
        phone_.lock()->setFrame(dataFrame->phoneF());
    } else {
        desk()->setText(phone);
        phone_.lock()->setText(std::string());
        phone_.lock()->setFrame(CGRectZero);
    }
    desk()->setFrame(dataFrame->deskF());
    time()->setText(dataFrame->time());
    time()->setFrame(dataFrame->timeF());
    content()->setText(dataFrame->content());
    content()->setFrame(dataFrame->contentF());
    line()->setFrame(dataFrame->lineF());
}
