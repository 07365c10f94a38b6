/*
 * Builds the receipt of an accepted verification from values the caller puts into the public
 * fields. Those fields have to be filled before the view loads, since viewDidLoad() derives the
 * diner's phone from the coupon rows and then has the receipt shown. The header carries the notice
 * and the desk line, the footer the phone, the time and the button, and between them stands one
 * table row for each entry of ShowBeans. Nothing here asks the server: the texts come from the
 * fields as they were handed over.
 */
#include "Classes/coupon/MCCheckCouponSuccessVC.h"

#include "Classes/coupon/MCCheckCouponTableCell.h"
#include "Classes/coupon/MCReturnSuccessCell.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

std::shared_ptr<UILabel> footerLabel(const CGRect& frame, const std::string& text, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(rgb(146, 146, 146));
    label->setBackgroundColor(UIColor::whiteColor());
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}
} // namespace

void MCCheckCouponSuccessVC::registerStoryboard() {
    MCRegisterScreen<MCCheckCouponSuccessVC>(kStoryboardName, kStoryboardIdentifier);
}

void MCCheckCouponSuccessVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    // The table is inset by 20 on both sides, so on a 320 wide screen it is 280 wide; the desk
    // line and the button subtract the same 40 from the screen width to match it.
    tableView_ = std::make_shared<UITableView>(CGRectMake(20, 0, root->bounds().size.width - 40,
                                                          root->bounds().size.height),
                                               UITableViewStyle::Plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleHeight);
    root->addSubview(tableView_);
    setView(root);
}

void MCCheckCouponSuccessVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("验券凭证"));
    tableView_->setShowsVerticalScrollIndicator(false);
    view()->setBackgroundColor(rgb(244, 244, 244));
    tableView_->setBackgroundColor(rgb(244, 244, 244));

    // The phone is settled before showReceipt() because footerView() copies it into its label and
    // nothing here updates that label later. The last own coupon decides, even one without a
    // phone, which leaves the text empty.
    ownPhone_.clear();
    for (const auto& bean : ShowBeans)
        if (bean && bean->isMyOwnCoupon()) ownPhone_ = bean->phone.value_or("");
    showReceipt();
}

std::shared_ptr<UIView> MCCheckCouponSuccessVC::headerView() {
    const double T = tableView_->bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, T, 168));
    header->setBackgroundColor(rgb(244, 244, 244));
    header->addSubview(successMark(T));
    auto notice = std::make_shared<UILabel>(CGRectMake((T - 200) / 2, 88, 200, 20));
    notice->setText(std::string("验券成功，请将本页出示给收银员"));
    notice->setFont(UIFont::systemFontOfSize(12));
    notice->setTextColor(rgb(88, 88, 88));
    notice->setTextAlignment(NSTextAlignment::Center);
    header->addSubview(notice);

    deskLabel_ = std::make_shared<UILabel>(CGRectMake(0, 128, UIScreen::mainScreen().bounds().size.width - 40, 40));
    deskLabel_->setBackgroundColor(UIColor::whiteColor());
    deskLabel_->setTextColor(rgb(88, 88, 88));
    deskLabel_->setFont(UIFont::systemFontOfSize(13));
    deskLabel_->setTextAlignment(NSTextAlignment::Center);
    // `count` is the number of coupons, not of rows: a single row standing for three coupons still
    // reads "共使用3张券".
    const std::string used = "共使用" + std::to_string(count) + "张券";
    if (!deskName.empty()) {
        NSTextAttributes own;
        own.font = UIFont::systemFontOfSize(13);
        auto text = NSAttributedString::make(deskName + "  " + used, own);
        NSTextAttributes large, small;
        large.font = UIFont::systemFontOfSize(16);
        small.font = UIFont::systemFontOfSize(14);
        // Attribute ranges count UTF-16 units, not the bytes of the std::string. For the desk "A1"
        // and three coupons the name is {0, 2} and the used text {4, 6}; the 2 added skips the two
        // spaces, which keep the 13 point font.
        const std::size_t deskLength = UTF16::length(deskName);
        text->addAttributes(large, NSRange{0, deskLength});
        text->addAttributes(small, NSRange{deskLength + 2, UTF16::length(used)});
        deskLabel_->setAttributedText(text);
    } else {
        deskLabel_->setText(used);
    }
    header->addSubview(deskLabel_);
    return header;
}

std::shared_ptr<UIView> MCCheckCouponSuccessVC::footerView() {
    const double T = tableView_->bounds().size.width;
    // Two equal columns with a margin of 10 at each side: a table 280 wide gives h = 130, so the
    // captions span 10 to 140 and the values 140 to 270.
    const double h = (T - 20) / 2;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, T, 164));
    footer->setBackgroundColor(rgb(244, 244, 244));
    auto box = std::make_shared<UIView>(CGRectMake(0, 0, T, 70));
    box->setBackgroundColor(UIColor::whiteColor());
    footer->addSubview(box);
    footer->addSubview(footerLabel(CGRectMake(10, 0, h, 30), "手机号码", NSTextAlignment::Natural));
    phoneLabel_ = footerLabel(CGRectMake(10 + h, 0, h, 30), ownPhone_, NSTextAlignment::Right);
    footer->addSubview(phoneLabel_);
    footer->addSubview(footerLabel(CGRectMake(10, 30, h, 20), "验券时间", NSTextAlignment::Natural));
    timeLabel_ = footerLabel(CGRectMake(10 + h, 30, h, 20), time, NSTextAlignment::Right);
    footer->addSubview(timeLabel_);

    // The button starts 25 below the white box (70) and ends at 139, inside the footer's height of
    // 164.
    makeContinueButton(CGRectMake(0, 95, UIScreen::mainScreen().bounds().size.width - 40, 44), "继续验券");
    footer->addSubview(continueBtn_);
    return footer;
}

NSInteger MCCheckCouponSuccessVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(ShowBeans.size());
}

std::shared_ptr<UITableViewCell> MCCheckCouponSuccessVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = MCReturnSuccessCell::cellWithTabelView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->line()->setHidden(true);
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < ShowBeans.size()) {
        if (const auto& coupon = ShowBeans[static_cast<std::size_t>(indexPath.row)]) {
            const MCCouponLine line = MCCouponLineOf(*coupon);
            // Without a marker the image is set to null explicitly, so that a cell used before
            // does not keep its old one.
            cell->type()->setImage(line.marker ? UIImage::imageNamed(*line.marker) : nullptr);
            cell->couponContent()->setText(line.content);
            cell->count()->setText(line.count);
        }
    }
    return cell;
}
