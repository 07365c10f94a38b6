/*
 * Displays a verification row whose texts and geometry were worked out beforehand by its cell
 * frame object. The cell measures nothing itself: setDataFrame copies rectangles and strings into
 * the labels, so the frame must have been given its data first.
 */
#include "Classes/report/MCTodayReturnCheckCell.h"

#include "Platform/UIKit/UIFont.h"

std::shared_ptr<MCTodayReturnCheckCell> MCTodayReturnCheckCell::cellWithTableView(UITableView& tableView) {
    // A dequeued cell of another type fails the cast and a new one is made instead.
    if (auto reused = std::dynamic_pointer_cast<MCTodayReturnCheckCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return reused;
    return std::make_shared<MCTodayReturnCheckCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

MCTodayReturnCheckCell::MCTodayReturnCheckCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    auto make = [this](std::weak_ptr<UILabel>& slot) {
        auto label = std::make_shared<UILabel>();
        // The same size the cell frame measures with; a different one would clip or misplace the
        // texts.
        label->setFont(UIFont::systemFontOfSize(MCTodayReturnCheckCellFrame::kFontSize));
        label->setTextColor(UIColor::colorWithWhite(0, 0.56));
        contentView()->addSubview(label);
        // The slot is weak: the content view keeps the label alive once this function's own
        // pointer is gone.
        slot = label;
        return label;
    };
    make(deskLabel);
    make(timeLabel);
    make(phoneLabel);
    // Zero lines means no limit, which lets the text wrap into the height measured for it.
    make(couponLabel)->setNumberOfLines(0);
    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    contentView()->addSubview(line);
    underLine = line;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void MCTodayReturnCheckCell::setDataFrame(const std::shared_ptr<MCTodayReturnCheckCellFrame>& frame) {
    dataFrame_ = frame;
    // A null frame leaves the old texts and positions in place.
    if (!frame) return;
    auto desk = deskLabel.lock(), time = timeLabel.lock(), phone = phoneLabel.lock(), coupon = couponLabel.lock();
    auto line = underLine.lock();
    desk->setFrame(frame->fDeskLabelFrame());
    time->setFrame(frame->fTimeLabelFrame());
    phone->setFrame(frame->fPhoneLabelFrame());
    coupon->setFrame(frame->fCouponLabelFrame());
    line->setFrame(frame->fUnderLineFrame());
    desk->setText(frame->data() ? frame->data()->deskNo : std::nullopt);
    time->setText(frame->fTimeLabelText());
    phone->setText(frame->fPhoneLabelText());
    coupon->setText(frame->fCouponLabelText());
}
