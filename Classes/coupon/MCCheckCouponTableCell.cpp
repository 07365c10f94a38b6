/*
 * Turns a coupon into the marker, text and count of one line, and provides the table cell with the
 * views for them. The cell knows nothing of coupons: a screen calls MCCouponLineOf() and copies
 * the result into the cell's views, which layoutSubviews() places.
 */
#include "Classes/coupon/MCCheckCouponTableCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

// A missing kind gives no image at all, while a kind that is present but not listed gets the
// neutral marker.
std::optional<std::string> MCCouponMarkerOf(const std::optional<std::string>& couponType) {
    if (!couponType) return std::nullopt;
    if (*couponType == "1") return std::string("return_right_marker");
    if (*couponType == "2") return std::string("discount_marker");
    if (*couponType == "3") return std::string("entity_maker");
    if (*couponType == "4") return std::string("prize_marker");
    return std::string("no_type_marker");
}

MCCouponLine MCCouponLineOf(const MCCouponQueryResultBean& coupon) {
    MCCouponLine line;
    line.marker = MCCouponMarkerOf(coupon.couponType);
    const std::string detail = coupon.couponDetail.value_or("");
    const std::string kind = coupon.couponType.value_or("");
    // Kind "2" with detail "8" reads "8折券". A missing kind was turned into an empty text above and
    // so ends in the last branch, where the title counts only if there is no detail.
    if (kind == "1") line.content = detail + "元代金券";
    else if (kind == "2") line.content = detail + "折券";
    else if (kind == "3") line.content = detail + "券";
    else if (kind == "4") line.content = detail;
    else line.content = coupon.couponDetail ? detail + "券" : coupon.title.value_or("");
    // A line with no name of its own (a lottery coupon carries no detail)
    // names its kind rather than leave the marker and the count alone.
    if (line.content.empty()) line.content = MCCouponKindName(coupon.couponType);
    line.count = "x" + coupon.count.value_or("1");
    return line;
}

MCCheckCouponTableCell::MCCheckCouponTableCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    type_ = std::make_shared<UIImageView>();
    content_ = std::make_shared<UILabel>();
    content_->setFont(UIFont::systemFontOfSize(14));
    content_->setTextColor(UIColor::colorWithRed(88 / 255.0, 88 / 255.0, 88 / 255.0, 1));
    count_ = std::make_shared<UILabel>();
    count_->setFont(UIFont::systemFontOfSize(14));
    count_->setTextColor(UIColor::colorWithRed(88 / 255.0, 88 / 255.0, 88 / 255.0, 1));
    count_->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(type_);
    contentView()->addSubview(content_);
    contentView()->addSubview(count_);
}

std::shared_ptr<MCCheckCouponTableCell> MCCheckCouponTableCell::cellWithTabelView(UITableView& tableView) {
    // The cast yields null both for an empty pool and for a cell of another class, and either way
    // a new cell is made. A pooled cell still shows its former row, so the caller has to set
    // marker, text and count anew.
    if (auto cell = std::dynamic_pointer_cast<MCCheckCouponTableCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCCheckCouponTableCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

void MCCheckCouponTableCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    // With a content width of 375 the text spans 45 to 295 and the count 300 to 360, leaving 5
    // between them and 15 at the right.
    const CGSize size = contentView()->bounds().size;
    type_->setFrame(CGRectMake(15, (size.height - 20) / 2, 20, 20));
    content_->setFrame(CGRectMake(45, 0, size.width - 45 - 80, size.height));
    count_->setFrame(CGRectMake(size.width - 75, 0, 60, size.height));
}
