/*
 * Draws a twelve-key pad and, for types "1" to "3", a caption and entry line above it. Whether
 * input_ exists separates the two modes: with it, key taps edit the field and the bottom-right key
 * hands the text to the delegate; without it, type "4" passes each key's text straight to the
 * delegate. setup() builds the views once, and layoutSubviews() places them by tag.
 */
#include "Classes/coupon/MCCouponKeyBoard.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"

namespace {

// Background images of the keys by tag - 1: normal, selected.
struct KeyImages {
    const char* normal;
    const char* selected;
};
// The index is the tag minus one, so the order here has to follow the tags: ten is delete, eleven
// is zero.
constexpr KeyImages kKeyImages[12] = {
    {"one1", "one"},     {"two1", "two"},     {"three1", "three"}, {"four1", "four"},
    {"five1", "five"},   {"six1", "six"},     {"seven1", "seven"}, {"eight1", "eight"},
    {"nine1", "nine"},   {"keyboard_delete1", "keyboard_delete"},  {"zero1", "zero"},
    {"point1", "point"}, // the bottom-right key of type "4"
};

// The bottom-right key of the types with an entry line.
KeyImages nextKeyImages(const std::string& type) {
    if (type == "3") return {"send_coupon_keyboard", "send_coupon_keyboard_pressed"};
    return {"keyboard_next1", "keyboard_next"};
}

// Null means the type has no entry line; setup() then leaves the field, its title and the clear
// button unmade.
const char* captionOf(const std::string& type) {
    if (type == "1") return "消费金额";
    if (type == "2") return "券码或手机号";
    if (type == "3") return "手机号码";
    return nullptr;
}

// The height of the caption and entry line above the keys (types "1" to "3").
constexpr double kEntryHeight = 70;

} // namespace

std::shared_ptr<MCCouponKeyBoard> MCCouponKeyBoard::initWithFrameType(const CGRect& frame, const std::string& type) {
    return std::make_shared<MCCouponKeyBoard>(frame, type);
}

MCCouponKeyBoard::MCCouponKeyBoard(const CGRect& frame, std::string type) : UIView(frame), type_(std::move(type)) {
    setup();
}

void MCCouponKeyBoard::setup() {
    setBackgroundColor(UIColor::whiteColor());
    if (const char* caption = captionOf(type_)) {
        title_ = std::make_shared<UILabel>();
        title_->setText(std::string(caption));
        title_->setFont(UIFont::systemFontOfSize(13));
        title_->setTextColor(UIColor::colorWithRed(99 / 255.0, 99 / 255.0, 99 / 255.0, 1));
        addSubview(title_);
        if (type_ == "1") {
            lable_ = std::make_shared<UILabel>();
            lable_->setText(std::string("￥"));
            lable_->setFont(UIFont::systemFontOfSize(18));
            addSubview(lable_);
        }
        input_ = std::make_shared<UITextField>();
        input_->setFont(UIFont::systemFontOfSize(25));
        // Has to be set before becomeFirstResponder() below, or the system keyboard would come up
        // with the focus.
        input_->inputView = std::make_shared<UIView>(); // never the system keyboard
        addSubview(input_);
        input_->becomeFirstResponder();
        deleteBtn_ = std::make_shared<UIButton>();
        deleteBtn_->setImage(UIImage::imageNamed("input_delete"), UIControlStateNormal);
        deleteBtn_->addTarget(this, [this](UIControl&) { deleteBtnClick(); }, UIControlEventTouchUpInside);
        addSubview(deleteBtn_);
    }
    for (auto& line : lines_) {
        line = std::make_shared<UIView>();
        line->setBackgroundColor(UIColor::colorWithRed(179 / 255.0, 179 / 255.0, 179 / 255.0, 1));
        addSubview(line);
    }
    for (NSInteger tag = 1; tag <= 12; ++tag) {
        auto btn = std::make_shared<UIButton>();
        // Relies on input_ having been made above: with an entry line, tag 12 is the next or send
        // key, otherwise the point.
        const KeyImages images = tag == 12 && input_ ? nextKeyImages(type_) : kKeyImages[tag - 1];
        btn->setBackgroundImage(UIImage::imageNamed(images.normal), UIControlStateNormal);
        btn->setBackgroundImage(UIImage::imageNamed(images.selected), UIControlStateSelected);
        btn->setTag(tag);
        btn->addTarget(this, [this](UIControl& c) { btnClick(static_cast<UIButton&>(c)); }, UIControlEventTouchUpInside);
        addSubview(btn);
        keys_[static_cast<std::size_t>(tag - 1)] = btn;
    }
}

UIButton* MCCouponKeyBoard::keyWithTag(NSInteger tag) const {
    if (tag < 1 || tag > 12) return nullptr;
    return keys_[static_cast<std::size_t>(tag - 1)].get();
}

// "-1" stands for delete and reaches the delegate of a type "4" pad; with an entry line,
// btnClick() handles tags 10 and 12 itself.
std::string MCCouponKeyBoard::textOfKey(NSInteger tag) {
    if (tag >= 1 && tag <= 9) return std::to_string(tag);
    if (tag == 10) return "-1";
    if (tag == 11) return "0";
    if (tag == 12) return ".";
    return "";
}

bool MCCouponKeyBoard::isAddNumber(const std::string& text) const {
    // Tested before a digit is appended, so the text can grow one past the limit: to 8 characters
    // for type "1" and 11 for the others.
    return UTF16::length(text) <= (type_ == "1" ? 7u : 10u);
}

void MCCouponKeyBoard::deleteBtnClick() {
    if (input_) input_->setText("");
}

void MCCouponKeyBoard::btnClick(UIButton& btn) {
    const NSInteger tag = btn.tag();
    if (!input_) {
        if (type_ == "4" && delegate_ && delegate_->implementsBtnClick())
            delegate_->btnClick(*this, btn, textOfKey(tag));
        return;
    }
    const std::string text = input_->text();
    if ((tag >= 1 && tag <= 9) || tag == 11) {
        if (isAddNumber(text)) input_->setText(text + textOfKey(tag));
    } else if (tag == 10) {
        // The check for empty text keeps the length from going below zero.
        if (!text.empty()) input_->setText(UTF16::prefix(text, UTF16::length(text) - 1));
    } else if (tag == 12) {
        if (!delegate_ || !delegate_->implementsNextClick()) return;
        // The field is cleared before the delegate is called, which gets the copy taken above. If
        // the delegate does not take the next key, the text stays.
        input_->setText("");
        delegate_->nextClick(*this, btn, text);
    }
}

void MCCouponKeyBoard::layoutSubviews() {
    UIView::layoutSubviews();
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    const double S = UIScreen::mainScreen().bounds().size.width;
    double top = 0;
    if (input_) {
        top = kEntryHeight;
        const double x = type_ == "1" ? 40 : 20;
        // The 37 is the 17-point clear button plus a 20-point margin. On a 320-point screen, type
        // "1" gets a field from 40 to 283 and the button from 283 to 300.
        const double inputW = type_ == "1" ? S - 40 - 37 : S - 20 - 37;
        title_->setFrame(CGRectMake(20, 0, 100, 20));
        if (lable_) lable_->setFrame(CGRectMake(20, 20, 20, 40));
        input_->setFrame(CGRectMake(x, 20, inputW, 40));
        deleteBtn_->setFrame(CGRectMake(x + inputW, 32, 17, 17));
    }
    lines_[0]->setFrame(CGRectMake(0, top, S, 0.5));
    // The 2 makes room for four half-point lines: a height of 272 leaves 200 for the keys, 50 for
    // each row.
    const double h = input_ ? (H - kEntryHeight - 2) / 4 : H / 4;
    // The 1 is the two half-point column lines: a width of 301 gives keys of 100 at 0, 100.5 and
    // 201.
    const double w = (W - 1) / 3;
    const double xs[3] = {0, w + 0.5, 2 * w + 1};
    // Rows top to bottom; the keys of each row by tag.
    const NSInteger rows[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    double y = top + 0.5;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) keys_[static_cast<std::size_t>(rows[r][c] - 1)]->setFrame(CGRectMake(xs[c], y, w, h));
        y += h;
        // No line follows the last row; index 4 already belongs to the first column line.
        if (r < 3) lines_[static_cast<std::size_t>(r + 1)]->setFrame(CGRectMake(0, y, S, 0.5));
        y += 0.5;
    }
    const double lineTop = input_ ? top : 0;
    // With an entry line the column lines span the keys and row lines only: for a height of 272,
    // that is 202 points starting at 70.
    const double lineH = input_ ? 4 * h + 2 : H;
    lines_[4]->setFrame(CGRectMake(w, lineTop, 0.5, lineH));
    lines_[5]->setFrame(CGRectMake(2 * w + 0.5, lineTop, 0.5, lineH));
}
