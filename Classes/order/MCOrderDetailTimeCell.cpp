/*
 * Builds the row with the order's times and fills it from a finished frame object. The constructor
 * creates the labels and lines once; setFrameData then only copies rectangles and texts, so a
 * reused cell can show another order. Wording and measuring stay in the frame object.
 */
#include "Classes/order/MCOrderDetailTimeCell.h"

#include "Platform/UIKit/UIColor.h"

MCOrderDetailTimeCell::MCOrderDetailTimeCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIView& content = *contentView();
    // The members are weak, so each label must be added to the content view, which keeps it alive,
    // before the local pointer ends.
    for (auto* slot : {&orderNoLabel_, &orderingTimeLabel_, &inMerchantTimeLabel_, &finishTimeLabel_, &orderTypeLabel_}) {
        auto label = std::make_shared<UILabel>();
        label->setFont(MCOrderDetailTimeCellFrame::font());
        label->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
        content.addSubview(label);
        *slot = label;
    }
    for (auto* slot : {&topLine_, &bottomLine_}) {
        auto line = std::make_shared<UIView>();
        line->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
        content.addSubview(line);
        *slot = line;
    }
}

std::shared_ptr<MCOrderDetailTimeCell> MCOrderDetailTimeCell::cellWithTableView(UITableView& tableView) {
    // A dequeued cell of another class casts to null and is replaced by a new one.
    auto cell =
        std::dynamic_pointer_cast<MCOrderDetailTimeCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCOrderDetailTimeCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void MCOrderDetailTimeCell::setFrameData(const std::shared_ptr<MCOrderDetailTimeCellFrame>& frameData) {
    frameData_ = frameData;
    if (!frameData) return;
    const auto& f = *frameData;
    topLine()->setFrame(f.topLineFrame());
    bottomLine()->setFrame(f.bottomLineFrame());
    orderNoLabel()->setFrame(f.orderNoLabelFrame());
    orderingTimeLabel()->setFrame(f.orderingTimeLabelFrame());
    inMerchantTimeLabel()->setFrame(f.inMerchantLabelFrame());
    finishTimeLabel()->setFrame(f.finishLabelFrame());
    orderTypeLabel()->setFrame(f.orderTypeFrame());
    // An absent text is written as an empty one; skipping it would leave the previous order's line
    // in a reused cell.
    orderNoLabel()->setText(f.fOrderNoStr().value_or(""));
    orderingTimeLabel()->setText(f.fOrderingTimeStr().value_or(""));
    inMerchantTimeLabel()->setText(f.finMerchantStr().value_or(""));
    finishTimeLabel()->setText(f.fFinishTimeStr().value_or(""));
    orderTypeLabel()->setText(f.fOrderTypeStr().value_or(""));
}
