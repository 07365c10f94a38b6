#include "Classes/coupon/MCReturnRecordCell.h"

#include "Classes/coupon/MCCouponRecordLayout.h"

namespace {
std::shared_ptr<UILabel> addLabel(UIView& parent, double fontSize) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(MCCouponRecordLayout::textColor());
    parent.addSubview(label);
    return label;
}
} // namespace

MCReturnRecordCell::MCReturnRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& parent = *contentView();
    phone_ = addLabel(parent, 13);
    time_ = addLabel(parent, 13);
    cost_ = addLabel(parent, 12);
    auto content = addLabel(parent, 13);
    content->setNumberOfLines(5);
    content_ = content;
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(MCCouponRecordLayout::lineColor());
    parent.addSubview(line);
    line_ = line;
}

std::shared_ptr<MCReturnRecordCell> MCReturnRecordCell::cellWithTabelView(UITableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<MCReturnRecordCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCReturnRecordCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

void MCReturnRecordCell::setDataFrame(const std::shared_ptr<MCReturnRecordFrame>& dataFrame) {
    dataFrame_ = dataFrame;
    if (!dataFrame) return;
    const auto& info = dataFrame->info();
    if (UILabel* l = phone()) {
        l->setText(info ? info->linkmanTel : std::nullopt);
        l->setFrame(dataFrame->phoneF());
    }
    if (UILabel* l = cost()) {
        l->setText("消费: ￥" + (info ? info->consumeCount.value_or("") : std::string()));
        l->setFrame(dataFrame->costF());
    }
    if (UILabel* l = time()) {
        l->setText(dataFrame->time());
        l->setFrame(dataFrame->timeF());
    }
    if (UILabel* l = content()) {
        l->setText(dataFrame->content());
        l->setFrame(dataFrame->contentF());
    }
    if (UIView* v = line()) v->setFrame(dataFrame->lineF());
}
