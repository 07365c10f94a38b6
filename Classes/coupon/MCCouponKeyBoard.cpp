#include "Classes/coupon/MCCouponKeyBoard.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

namespace {

// Background images of the keys by tag - 1: normal, selected.
struct KeyImages {
    const char* normal;
    const char* selected;
};
constexpr KeyImages kKeyImages[12] = {
    {"one1", "one"},     {"two1", "two"},     {"three1", "three"}, {"four1", "four"},
    {"five1", "five"},   {"six1", "six"},     {"seven1", "seven"}, {"eight1", "eight"},
    {"nine1", "nine"},   {"keyboard_delete1", "keyboard_delete"},  {"zero1", "zero"},
    {"point1", "point"}, // the bottom-right key of type "4"
};

} // namespace

std::shared_ptr<MCCouponKeyBoard> MCCouponKeyBoard::initWithFrameType(const CGRect& frame, const std::string& type) {
    return std::make_shared<MCCouponKeyBoard>(frame, type);
}

MCCouponKeyBoard::MCCouponKeyBoard(const CGRect& frame, std::string type) : UIView(frame), type_(std::move(type)) {
    setup();
}

void MCCouponKeyBoard::setup() {
    setBackgroundColor(UIColor::whiteColor());
    for (auto& line : lines_) {
        line = std::make_shared<UIView>();
        line->setBackgroundColor(UIColor::colorWithRed(179 / 255.0, 179 / 255.0, 179 / 255.0, 1));
        addSubview(line);
    }
    for (NSInteger tag = 1; tag <= 12; ++tag) {
        auto btn = std::make_shared<UIButton>();
        const KeyImages& images = kKeyImages[tag - 1];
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

std::string MCCouponKeyBoard::textOfKey(NSInteger tag) {
    if (tag >= 1 && tag <= 9) return std::to_string(tag);
    if (tag == 10) return "-1";
    if (tag == 11) return "0";
    if (tag == 12) return ".";
    return "";
}

void MCCouponKeyBoard::btnClick(UIButton& btn) {
    if (type_ != "4" || !delegate_) return;
    delegate_->btnClick(*this, btn, textOfKey(btn.tag()));
}

void MCCouponKeyBoard::layoutSubviews() {
    UIView::layoutSubviews();
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    const double S = UIScreen::mainScreen().bounds().size.width;
    lines_[0]->setFrame(CGRectMake(0, 0, S, 0.5));
    const double h = H / 4;
    const double w = (W - 1) / 3;
    const double xs[3] = {0, w + 0.5, 2 * w + 1};
    // Rows top to bottom; the keys of each row by tag.
    const NSInteger rows[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    double y = 0.5;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) keys_[static_cast<std::size_t>(rows[r][c] - 1)]->setFrame(CGRectMake(xs[c], y, w, h));
        y += h;
        if (r < 3) lines_[static_cast<std::size_t>(r + 1)]->setFrame(CGRectMake(0, y, S, 0.5));
        y += 0.5;
    }
    lines_[4]->setFrame(CGRectMake(w, 0, 0.5, H));
    lines_[5]->setFrame(CGRectMake(2 * w + 0.5, 0, 0.5, H));
}
