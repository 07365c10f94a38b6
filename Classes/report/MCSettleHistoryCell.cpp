/*
 * Shows one settlement: amount and time on the first line, the account below. Subviews are created
 * once in the constructor, while setSettleInfo fills the texts and sets every frame from the width
 * it is given, so it must be called again when the width changes.
 */
#include "Classes/report/MCSettleHistoryCell.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/UILabel+KQAdd.h"
#include "Classes/report/NSString+MCAmount.h"

#include <algorithm>

MCSettleHistoryCell::MCSettleHistoryCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& parent = *contentView();
    amount_ = kq_addLabel(parent, 16, rgb(51, 51, 51));
    time_ = kq_addLabel(parent, 13, rgb(150, 150, 150));
    account_ = kq_addLabel(parent, 14, rgb(102, 102, 102));
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(rgb(230, 230, 230));
    parent.addSubview(line);
    line_ = line;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

std::shared_ptr<MCSettleHistoryCell> MCSettleHistoryCell::cellWithTableView(UITableView& tableView) {
    // The cast yields null both when nothing can be reused and when the cell is of another class;
    // either way a new one is made.
    if (auto cell =
            std::dynamic_pointer_cast<MCSettleHistoryCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCSettleHistoryCell>(UITableViewCellStyle::Subtitle, kReuseIdentifier);
}

std::string MCSettleHistoryCell::amountText(const MCSettleInfo& info) {
    return "提现金额: " + mc_yuanTextFromFenText(info.settleAmount);
}

std::string MCSettleHistoryCell::accountText(const MCSettleInfo& info) {
    return info.thirdAccountType.value_or("") + "账号: " + info.thirdAccountNumber.value_or("");
}

void MCSettleHistoryCell::setSettleInfo(const std::shared_ptr<MCSettleInfo>& info, double width) {
    info_ = info;
    // A null info shows the texts of a default record, so a reused cell keeps nothing of its
    // former row.
    const MCSettleInfo empty{};
    const MCSettleInfo& s = info ? *info : empty;
    const std::string timeText = s.createTime.value_or("");
    // Measured first because the amount gets what the time leaves over. With width 320 and a time
    // 120 wide, the time starts at 190 and the amount runs from 10 to 180, a gap of 10.
    const double timeWidth = kt_sizeWithFont(timeText, time()->font()).width;
    time()->setText(timeText);
    time()->setFrame(CGRectMake(width - 10 - timeWidth, 14, timeWidth, 20));
    amount()->setText(amountText(s));
    // The lower bound of 0 prevents a negative width in a narrow cell.
    amount()->setFrame(CGRectMake(10, 14, std::max(0.0, width - 30 - timeWidth), 20));
    account()->setText(accountText(s));
    account()->setFrame(CGRectMake(10, 46, std::max(0.0, width - 20), 20));
    line_.lock()->setFrame(CGRectMake(0, kHeight - 0.5, width, 0.5));
}
