/*
 * Shows one balance record in a reusable table cell. The constructor creates the labels and the
 * divider once, without frames; setDataFrame then fills them from an MCAccountBalanceCellFrame,
 * which supplies the texts as well as the positions. The cell therefore computes no layout of its
 * own, and a change of layout belongs in the frame class.
 */
#include "Classes/report/MCAccountBalanceCell.h"

namespace {

// The label is added to the parent here, before it is returned.
std::shared_ptr<UILabel> addLabel(UIView& parent, const UIFontPtr& font, const UIColorPtr& color) {
    auto label = std::make_shared<UILabel>();
    label->setFont(font);
    label->setTextColor(color);
    parent.addSubview(label);
    return label;
}

} // namespace

MCAccountBalanceCell::MCAccountBalanceCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    using F = MCAccountBalanceCellFrame;
    UIView& parent = *contentView();
    phoneOrPay_ = addLabel(parent, F::descFont(), F::descColor());
    // Red is only the starting colour; setDataFrame replaces it with the record's own.
    money_ = addLabel(parent, F::moneyFont(), UIColor::redColor());
    brokerage_ = addLabel(parent, F::detailFont(), F::detailColor());
    refundStatus_ = addLabel(parent, F::detailFont(), F::detailColor());
    time_ = addLabel(parent, F::detailFont(), F::detailColor());
    accountAmount_ = addLabel(parent, F::detailFont(), F::detailColor());
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(F::lineColor());
    parent.addSubview(line);
    line_ = line;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

// Reuses a queued cell when it has the right type. A failed cast gives null and leads to a new
// cell, just like an empty queue.
std::shared_ptr<MCAccountBalanceCell> MCAccountBalanceCell::cellWithTableView(UITableView& tableView) {
    if (auto cell =
            std::dynamic_pointer_cast<MCAccountBalanceCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCAccountBalanceCell>(UITableViewCellStyle::Subtitle, kReuseIdentifier);
}

void MCAccountBalanceCell::setDataFrame(const std::shared_ptr<MCAccountBalanceCellFrame>& dataFrame) {
    dataFrame_ = dataFrame;
    // A null frame is stored, but the labels keep what they had.
    if (!dataFrame) return;
    const auto& f = *dataFrame;
    phoneOrPay()->setText(f.descText());
    phoneOrPay()->setFrame(f.descF());
    money()->setText(f.moneyText());
    money()->setTextColor(f.moneyColor());
    money()->setFrame(f.moneyF());
    // Set both ways on each call, because a reused cell may last have shown the other kind of
    // record: after a withdrawal, a row of another kind must hide this label and the refund status
    // again.
    brokerage()->setHidden(!f.isWithdrawal());
    brokerage()->setText(f.brokerageText());
    brokerage()->setFrame(f.brokerageF());
    refundStatus()->setHidden(!f.isWithdrawal());
    refundStatus()->setText(f.refundStatusText());
    refundStatus()->setFrame(f.refundStatusF());
    timeConstant_ = f.timeConstant();
    accountAmountConstant_ = f.accountAmountConstant();
    time()->setText(f.timeText());
    time()->setFrame(f.timeF());
    accountAmount()->setText(f.accountAmountText());
    accountAmount()->setFrame(f.accountAmountF());
    line()->setFrame(f.lineF());
}
