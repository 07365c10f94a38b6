/*
 * Builds the receipt of a finished coupon return as one table: the header carries the success mark
 * and the total, the rows list the coupons sent, and the footer repeats the sale with the button
 * to go on. headerView and footerView copy phone, cost, totalCount and the send time into labels
 * as they are built, so these fields must be set before then. The rows read sendCoupons whenever
 * the table asks for a cell.
 */
#include "Classes/returncoupon/MCReturnCouponSuccessVC.h"

#include "Classes/coupon/MCReturnSuccessCell.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

std::shared_ptr<UIView> hairline(double y, double width) {
    auto line = std::make_shared<UIView>(CGRectMake(0, y, width, 0.5));
    line->setBackgroundColor(rgb(179, 179, 179));
    return line;
}

std::shared_ptr<UILabel> footerLabel(const CGRect& frame, const std::string& text, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(rgb(88, 88, 88));
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

// The time of a send less its last three characters (the seconds).
std::string withoutSeconds(const std::string& time) {
    // "12:30:45" becomes "12:30". The length test comes first because the count is unsigned: with
    // fewer than three units, units - 3 would wrap to a huge length.
    const std::size_t units = UTF16::length(time);
    return units >= 3 ? UTF16::substring(time, 0, units - 3).value_or(std::string()) : std::string();
}
} // namespace

void MCReturnCouponSuccessVC::registerStoryboard() {
    MCRegisterScreen<MCReturnCouponSuccessVC>(kStoryboardName, kStoryboardIdentifier);
}

void MCReturnCouponSuccessVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    // The table starts at the size of the root, and its flexible width and height make it follow
    // when the root is resized later.
    tableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(tableView_);
    setView(root);
}

void MCReturnCouponSuccessVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("返券成功"));
    view()->setBackgroundColor(UIColor::whiteColor());
    tableView_->setBackgroundColor(UIColor::whiteColor());
    showReceipt();
}

std::shared_ptr<UIView> MCReturnCouponSuccessVC::headerView() {
    // The width is read once and the subviews get fixed frames, so the table must have its width
    // before the header is built.
    const double W = tableView_->bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, W, 120));
    header->setBackgroundColor(UIColor::whiteColor());
    header->addSubview(successMark(W));
    totalLabel_ = std::make_shared<UILabel>(CGRectMake(0, 84, W, 20));
    totalLabel_->setText("返券成功，共返" + totalCount + "张优惠券");
    totalLabel_->setFont(UIFont::systemFontOfSize(14));
    totalLabel_->setTextColor(rgb(88, 88, 88));
    totalLabel_->setTextAlignment(NSTextAlignment::Center);
    header->addSubview(totalLabel_);
    header->addSubview(hairline(120 - 0.5, W));
    return header;
}

std::shared_ptr<UIView> MCReturnCouponSuccessVC::footerView() {
    const double W = tableView_->bounds().size.width;
    // Two equal columns between margins of 15: at a width of 320 each is 145, so titles span 15 to
    // 160 and values 160 to 305.
    const double half = (W - 30) / 2;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, W, 185));
    footer->setBackgroundColor(UIColor::whiteColor());
    footer->addSubview(hairline(15, W));

    // The first line's time stands for the whole send. An empty list, a null first line or a
    // missing time leaves the value blank.
    const std::string time = sendCoupons.empty() || !sendCoupons.front()
                                 ? std::string()
                                 : withoutSeconds(sendCoupons.front()->create_time.value_or(""));
    // Each row carries the address of the field that keeps its value label, so the loop can fill
    // phoneLabel_, costLabel_ and timeLabel_ alike. The title labels are held by the footer alone.
    const struct {
        const char* title;
        std::string value;
        std::shared_ptr<UILabel>* label;
    } pairs[] = {
        {"顾客手机号", phone, &phoneLabel_},
        {"消费金额", "￥ " + cost, &costLabel_},
        {"返券时间", time, &timeLabel_},
    };
    // The rows start at 25, 50 and 75 and leave y at 100, which puts the line at 105 and the
    // button from 130 to 174, within the height of 185. Another row needs a taller footer.
    double y = 25;
    for (const auto& p : pairs) {
        footer->addSubview(footerLabel(CGRectMake(15, y, half, 20), p.title, NSTextAlignment::Left));
        *p.label = footerLabel(CGRectMake(15 + half, y, half, 20), p.value, NSTextAlignment::Right);
        footer->addSubview(*p.label);
        y += 25;
    }
    footer->addSubview(hairline(y + 5, W));

    // This has to precede the next statement, which adds continueBtn_ to the footer.
    makeContinueButton(CGRectMake(15, y + 30, W - 30, 44), "继续返券");
    footer->addSubview(continueBtn_);
    return footer;
}

NSInteger MCReturnCouponSuccessVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(sendCoupons.size());
}

std::shared_ptr<UITableViewCell> MCReturnCouponSuccessVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
    auto cell = MCReturnSuccessCell::cellWithTabelView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->type()->setImage(UIImage::imageNamed("return_right_marker"));
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A null entry still counts as a row, so it gets a cell but no texts from here.
    if (row < sendCoupons.size() && sendCoupons[row]) {
        const auto& line = *sendCoupons[row];
        cell->couponContent()->setText(line.coupon_content.value_or("") + "元代金券");
        cell->count()->setText("x" + line.count.value_or(""));
    }
    return cell;
}
