/*
 * Shows one finished verification: the desk with the number of coupons used, the customer's
 * phones, the time, and a table of the coupons. The public fields must be filled before the view
 * loads, because viewDidLoad copies them into the labels once. It fixes the heights and adds the
 * extra phone lines first, and updateViewConstraints then stacks the blocks from top to bottom
 * using those heights. The table reads its rows from rules directly.
 */
#include "Classes/coupon/MCVerifyCouponDetailVC.h"

#include "Classes/coupon/MCCouponRecordLayout.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/UILabel+KQAdd.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

// The layout's fixed parts: the desk line, the gaps and the time line.
constexpr double kDeskHeight = 60, kTimeHeight = 42;
} // namespace

void MCVerifyCouponDetailVC::registerStoryboard() {
    MCRegisterScreen<MCVerifyCouponDetailVC>(kStoryboardName, kStoryboardIdentifier);
}

// Creates the views without frames, apart from the root and the scroll view. The captions and
// values inside the two white blocks are placed relative to their block, not to the screen.
void MCVerifyCouponDetailVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(244, 244, 244));
    scroll_ = std::make_shared<UIScrollView>(root->bounds());
    scroll_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(scroll_);
    const auto dark = rgb(88, 88, 88), grey = rgb(146, 146, 146);
    desk_ = kq_addLabel(*scroll_, 15, dark);
    desk_->setBackgroundColor(UIColor::whiteColor());
    desk_->setTextAlignment(NSTextAlignment::Center);
    customerView_ = std::make_shared<UIView>();
    customerView_->setBackgroundColor(UIColor::whiteColor());
    scroll_->addSubview(customerView_);
    customerPhoneLabel_ = kq_addLabel(*customerView_, 14, grey);
    customerPhoneLabel_->setText(std::string("顾客手机"));
    phone_ = kq_addLabel(*customerView_, 14, dark);
    phone_->setTextAlignment(NSTextAlignment::Right);
    arrow_ = std::make_shared<UIImageView>(UIImage::imageNamed("down_arrow_blue"));
    customerView_->addSubview(arrow_);
    timeView_ = std::make_shared<UIView>();
    timeView_->setBackgroundColor(UIColor::whiteColor());
    scroll_->addSubview(timeView_);
    timeCaption_ = kq_addLabel(*timeView_, 14, grey);
    timeCaption_->setText(std::string("验券时间"));
    time_ = kq_addLabel(*timeView_, 14, dark);
    time_->setTextAlignment(NSTextAlignment::Right);
    tableview_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    scroll_->addSubview(tableview_);
    setView(root);
}

void MCVerifyCouponDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("验券详情"));
    customerPhonesCellHeight_ = 42;
    customerPhonesTrailing_ = 30;
    // Has to run before updateViewConstraints, since it settles the phone block's height and
    // trailing space and adds the extra phone labels.
    setTitleView();
    setContentView();
    tableview_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableview_->setDelegate(static_cast<UITableViewDelegate*>(this));
    updateViewConstraints();
}

void MCVerifyCouponDetailVC::setTitleView() {
    const std::string used = "共使用" + count.value_or("(null)") + "张券";
    // Without a desk number only the usage text is shown, in the label's own font.
    if (deskNo && !deskNo->empty()) {
        auto text = NSAttributedString::make(*deskNo + "  " + used);
        NSTextAttributes large, small;
        large.font = UIFont::systemFontOfSize(16);
        small.font = UIFont::systemFontOfSize(14);
        // Attribute ranges count UTF-16 units, so the byte length of the string would misplace
        // them for Chinese desk names. For "A12" the large font covers units 0 to 2, two spaces
        // follow, and the small font starts at 5.
        const std::size_t n = UTF16::length(*deskNo);
        text->addAttributes(large, NSRange{0, n});
        text->addAttributes(small, NSRange{n + 2, UTF16::length(used)});
        desk_->setAttributedText(text);
    } else {
        desk_->setText(used);
    }
    tableview_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // The table gets the full height of its rows, so the outer scroll view does the scrolling.
    tableview_->setBounces(false);
    customerPhonesTrailing_ = 10;
    if (phones.size() < 2) {
        arrow_->setHidden(true);
    } else {
        customerPhonesCellHeight_ = kPhoneLineHeight;
        showMorePhones();
    }
}

void MCVerifyCouponDetailVC::setContentView() {
    // The list is used only from two phones on; with one entry or none the single phoneNumber
    // field is shown instead.
    phone_->setText(phones.size() < 2 ? phoneNumber.value_or("") : phones.front());
    // A time too short for its minutes is shown as it came.
    time_->setText(UTF16::prefix(verifyTime.value_or(""), 16));
}

void MCVerifyCouponDetailVC::showMorePhones() {
    if (phones.size() < 2) {
        customerPhonesCellHeight_ = 42;
        return;
    }
    // Three phones at 30 each make the block 90 high.
    customerPhonesCellHeight_ = kPhoneLineHeight * static_cast<double>(phones.size());
    // Lines from an earlier call are taken out first, so calling this again does not stack labels
    // on top of each other.
    for (const auto& line : morePhones_) line->removeFromSuperview();
    morePhones_.clear();
    // Starts at 1 because phone_ already shows the first number. Font and colour are copied from
    // that label so all the lines look alike.
    for (std::size_t i = 1; i < phones.size(); ++i) {
        auto line = std::make_shared<UILabel>();
        line->setFont(phone_->font());
        line->setTextColor(phone_->textColor());
        line->setText(phones[i]);
        line->setTextAlignment(NSTextAlignment::Right);
        customerView_->addSubview(line);
        morePhones_.push_back(line);
    }
}

// Places everything from the current heights, so it must be called again after rules, the phones
// or their block's height change.
void MCVerifyCouponDetailVC::updateViewConstraints() {
    const double n = static_cast<double>(rules.size());
    scrollerViewHeight_ = MCCheckCouponTableCell::kRowHeight * n + 162;
    tableViewHeight_ = MCCheckCouponTableCell::kRowHeight * n;

    const double W = view()->bounds().size.width;
    desk_->setFrame(CGRectMake(0, 0, W, kDeskHeight));
    customerView_->setFrame(CGRectMake(0, kDeskHeight + 10, W, customerPhonesCellHeight_));
    // A single phone is centred in the whole block, while several take one line of 30 each, with
    // the caption beside the first.
    const double rowH = phones.size() < 2 ? customerPhonesCellHeight_ : kPhoneLineHeight;
    customerPhoneLabel_->setFrame(CGRectMake(10, 0, 100, rowH));
    // The right edge lies at W - 10 minus the trailing space: with W = 320 and a trailing space of
    // 10, the width is 190 and the text ends at 300.
    const double phoneW = W - 120 - customerPhonesTrailing_;
    phone_->setFrame(CGRectMake(110, 0, phoneW, rowH));
    for (std::size_t i = 0; i < morePhones_.size(); ++i) // bottoms 30 x (i + 2) below the row's top
        morePhones_[i]->setFrame(CGRectMake(110, kPhoneLineHeight * static_cast<double>(i + 1), phoneW,
                                            kPhoneLineHeight));
    arrow_->setFrame(CGRectMake(W - 22, (rowH - 12) / 2, 12, 12));
    timeView_->setFrame(CGRectMake(0, CGRectGetMaxY(customerView_->frame()) + 1, W, kTimeHeight));
    timeCaption_->setFrame(CGRectMake(10, 0, 100, kTimeHeight));
    time_->setFrame(CGRectMake(110, 0, W - 120, kTimeHeight));
    // Its top follows from the blocks above: with one phone 60 + 10 + 42 + 1 + 42 + 10 = 165, with
    // three phones the block of 90 moves it to 213.
    tableview_->setFrame(CGRectMake(0, CGRectGetMaxY(timeView_->frame()) + 10, W, tableViewHeight_));
    // The larger value is taken, so a tall phone block cannot push the last rows out of the
    // scrollable area.
    scroll_->setContentSize(CGSizeMake(W, std::max(scrollerViewHeight_, CGRectGetMaxY(tableview_->frame()))));
}

NSInteger MCVerifyCouponDetailVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(rules.size());
}

std::shared_ptr<UITableViewCell> MCVerifyCouponDetailVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = MCCheckCouponTableCell::cellWithTabelView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rules.size()) {
        if (const auto& rule = rules[static_cast<std::size_t>(indexPath.row)]) {
            const auto marker = MCCouponMarkerOf(rule->couponType);
            // A kind without a marker sets a null image, which clears the one a reused cell may
            // still hold.
            cell->type()->setImage(marker ? UIImage::imageNamed(*marker) : nullptr);
            const std::string title = rule->title.value_or("");
            // A missing title and an empty one are treated alike: the name of the coupon's kind is
            // shown instead.
            cell->content()->setText(title.empty() ? MCCouponKindName(rule->couponType) : title);
            cell->count()->setText("x" + rule->count.value_or(""));
        }
    }
    return cell;
}
