/*
 * Builds, fills and lays out a table row that shows one coupon's figures. The constructor creates
 * the subviews once, setItem rewrites the texts for each record, and layoutSubviews places the
 * subviews from the current width. The content view owns the labels and the line, while the cell
 * holds only weak pointers to them. The kind text comes from a free function, so other lists can
 * use it without a cell.
 */
#include "Classes/report/MCCheckCouponStatisicsCell.h"

#include "Classes/kits/MCFigure.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/UILabel+KQAdd.h"

namespace {


} // namespace

// An empty detail counts as a missing one, so kind 1 with "" gives "优惠券" and not a bare "元代金券".
// Kind 4 ignores the detail.
std::string mc_couponTypeText(NSInteger couponType, const std::optional<std::string>& couponDetail) {
    const bool hasDetail = couponDetail && !couponDetail->empty();
    switch (couponType) {
    case 1: return hasDetail ? *couponDetail + "元代金券" : "优惠券";
    case 2: return hasDetail ? *couponDetail + "折券" : "优惠券";
    case 3: return hasDetail ? *couponDetail + "券" : "优惠券";
    case 4: return "奖券";
    default: return "优惠券";
    }
}

MCCheckCouponStatisicsCell::MCCheckCouponStatisicsCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& parent = *contentView();
    titleLabel_ = kq_addLabel(parent, 16, UIColor::colorWithWhite(0, 0.95));
    typeLabel_ = kq_addLabel(parent, 13, rgb(50, 177, 108), NSTextAlignment::Right);
    valideDateLabel_ = kq_addLabel(parent, 13, UIColor::colorWithWhite(0, 0.56));
    sendCouponLabel_ = kq_addLabel(parent, 14, UIColor::colorWithWhite(0, 0.8));
    checkCouponLabel_ = kq_addLabel(parent, 14, UIColor::colorWithWhite(0, 0.8), NSTextAlignment::Center);
    percentLabel_ = kq_addLabel(parent, 14, rgb(207, 17, 45), NSTextAlignment::Right);
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(rgb(230, 230, 230));
    // The line must be added before the local pointer goes out of scope, because line_ is weak and
    // would expire otherwise.
    parent.addSubview(line);
    line_ = line;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

std::shared_ptr<MCCheckCouponStatisicsCell> MCCheckCouponStatisicsCell::cellWithTableView(UITableView& tableView) {
    // The cast yields null both when nothing can be reused and when the dequeued cell is of
    // another class; either way a new cell is made.
    if (auto cell = std::dynamic_pointer_cast<MCCheckCouponStatisicsCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCCheckCouponStatisicsCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

std::string MCCheckCouponStatisicsCell::formatCouponTypeString() const {
    return item_ ? mc_couponTypeText(item_->couponType, item_->couponDetail) : "优惠券";
}

std::string MCCheckCouponStatisicsCell::percentText(const std::optional<NSDecimalNumber>& verifyRate) {
    const NSDecimalNumber rate = verifyRate.value_or(NSDecimalNumber());
    return "验券率：" + kq_toPercentStringMinFloatCount(NSNumber(rate), rate.isZero() ? 0 : 1);
}

// Each text is written even for a null item, so a reused cell keeps nothing of its former row.
// item_ is set first because formatCouponTypeString reads it.
void MCCheckCouponStatisicsCell::setItem(const std::shared_ptr<MCCouponEffectStatisticsItem>& item) {
    item_ = item;
    const MCCouponEffectStatisticsItem empty{};
    const MCCouponEffectStatisticsItem& i = item ? *item : empty;
    titleLabel()->setText(i.activityName.value_or(""));
    typeLabel()->setText(formatCouponTypeString());
    valideDateLabel()->setText("有效期至：" + i.expiredDate.value_or(""));
    sendCouponLabel()->setText("发券数：" + figureText(i.sendNum));
    checkCouponLabel()->setText("验券数：" + figureText(i.verifyNum));
    percentLabel()->setText(percentText(i.verifyRate));
}

void MCCheckCouponStatisicsCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    // With w = 320 a column is about 96.7 wide and the third ends at 305, leaving the same margin
    // of 15 as on the left.
    const double third = (w - 30) / 3;
    titleLabel()->setFrame(CGRectMake(15, 12, w - 30 - 120, 22));
    typeLabel()->setFrame(CGRectMake(w - 15 - 120, 12, 120, 22));
    valideDateLabel()->setFrame(CGRectMake(15, 38, w - 30, 20));
    sendCouponLabel()->setFrame(CGRectMake(15, 66, third, 22));
    checkCouponLabel()->setFrame(CGRectMake(15 + third, 66, third, 22));
    percentLabel()->setFrame(CGRectMake(15 + 2 * third, 66, third, 22));
    if (auto line = line_.lock()) line->setFrame(CGRectMake(0, kHeight - 0.5, w, 0.5));
}
