/*
 * Builds a row for one unused coupon, fills it from a record and lays it out by the cell's width.
 * The content view owns the labels while the cell holds them weakly. A cell comes from the table's
 * pool or is made new, so setting the data has to overwrite whatever an earlier coupon left
 * behind.
 */
#include "Classes/returncoupon/MCReportUnusedCouponCell.h"

#include "Classes/kits/UILabel+KQAdd.h"
#include "Classes/report/MCCheckCouponStatisicsCell.h"

namespace {


} // namespace

MCReportUnusedCouponCell::MCReportUnusedCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& parent = *contentView();
    couponType_ = kq_addLabel(parent, 16, UIColor::colorWithWhite(0, 0.95));
    invalidDateTime_ = kq_addLabel(parent, 13, rgb(207, 17, 45), NSTextAlignment::Right);
    customerPhoneLabel_ = kq_addLabel(parent, 13, UIColor::colorWithWhite(0, 0.56));
    validDate_ = kq_addLabel(parent, 13, UIColor::colorWithWhite(0, 0.56), NSTextAlignment::Right);
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(rgb(230, 230, 230));
    parent.addSubview(line);
    // The parent already owns the line here, so the weak reference outlives the local pointer.
    line_ = line;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

std::shared_ptr<MCReportUnusedCouponCell> MCReportUnusedCouponCell::cellWithTableView(UITableView& tableView) {
    // A pooled cell of another class casts to null and a new one is made.
    if (auto cell = std::dynamic_pointer_cast<MCReportUnusedCouponCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCReportUnusedCouponCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

std::string MCReportUnusedCouponCell::formatCouponTypeString() const {
    return data_ ? mc_couponTypeText(data_->couponType, data_->couponDetail) : "优惠券";
}

void MCReportUnusedCouponCell::setData(const std::shared_ptr<MCUnusedReturnCoupon>& data) {
    data_ = data;
    // Stands in for a null record, so clearing the data also clears the old phone and date.
    const MCUnusedReturnCoupon empty{};
    const MCUnusedReturnCoupon& c = data ? *data : empty;
    couponType()->setText(formatCouponTypeString());
    if (c.expiredDays > 3) {
        invalidDateTime()->setHidden(true);
    } else {
        // Shown again explicitly, as a reused cell may have been hidden: 4 days hides the label, 3
        // gives "3天后到期".
        invalidDateTime()->setHidden(false);
        invalidDateTime()->setText(std::to_string(c.expiredDays) + "天后到期");
    }
    customerPhoneLabel()->setText("顾客手机号 " + c.phone.value_or(""));
    validDate()->setText("有效期至 " + c.validityPeriod.value_or(""));
}

void MCReportUnusedCouponCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    // For a width of 320 the kind spans 15 to 195, where the expiry label begins.
    couponType()->setFrame(CGRectMake(15, 12, w - 30 - 110, 22));
    invalidDateTime()->setFrame(CGRectMake(w - 15 - 110, 12, 110, 22));
    customerPhoneLabel()->setFrame(CGRectMake(15, 40, (w - 30) / 2, 20));
    validDate()->setFrame(CGRectMake(15 + (w - 30) / 2, 40, (w - 30) / 2, 20));
    if (auto line = line_.lock()) line->setFrame(CGRectMake(0, kHeight - 0.5, w, 0.5));
}
