/*
 * Lays a label over a badge image and picks its words from the image's name whenever the image is
 * set. The label follows the badge's bounds on each frame change and layout.
 */
#include "Classes/coupon/MCCouponCornerView.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCCouponCornerView::MCCouponCornerView(const CGRect& frame) : UIImageView(frame) {
    words_ = std::make_shared<UILabel>();
    words_->setFont(UIFont::systemFontOfSize(10));
    words_->setTextColor(UIColor::whiteColor());
    words_->setTextAlignment(NSTextAlignment::Center);
    // A badge narrower than its words shrinks them rather than cut them.
    words_->setAdjustsFontSizeToFitWidth(true);
    // At 10 points this lets the words shrink to 7 points at the smallest.
    words_->setMinimumScaleFactor(0.7);
    words_->setHidden(true);
    words_->setFrame(bounds());
    addSubview(words_);
}

// Names must match exactly, so a renamed image loses its words until its entry here is changed
// too.
std::string MCCouponCornerView::wordsOfCorner(const std::string& imageName) {
    struct Entry {
        const char* image;
        const char* words;
    };
    static constexpr Entry kWords[] = {
        {"already_use_corner", "已使用"},          {"no_start_corner", "未开始"},
        {"peridod_pass_corner", "已过期"},         {"reject_corner", "已拒绝"},
        {"use_limit_corner", "限用"},              {"verify_coupon_net", "网络券"},
        {"verify_coupon_net_same_desk", "同桌券"},
    };
    for (const auto& e : kWords)
        if (imageName == e.image) return e.words;
    return {};
}

// Words are replaced on each call, so a reused badge given no image, or one without an entry,
// drops its old text and hides the label.
void MCCouponCornerView::setImage(const UIImagePtr& image) {
    UIImageView::setImage(image);
    const std::string words = image ? wordsOfCorner(image->name()) : std::string();
    words_->setText(words);
    words_->setHidden(words.empty());
    words_->setFrame(bounds());
}

void MCCouponCornerView::setFrame(const CGRect& frame) {
    UIImageView::setFrame(frame);
    words_->setFrame(bounds()); // the words fill the badge
}

void MCCouponCornerView::layoutSubviews() {
    UIImageView::layoutSubviews();
    words_->setFrame(bounds());
}
