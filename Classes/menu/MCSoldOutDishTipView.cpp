/*
 * Builds the label and button once, in the constructor, and leaves their frames to layoutSubviews.
 * A tap goes through SoldOut to the delegate, which decides what to open.
 */
#include "Classes/menu/MCSoldOutDishTipView.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>

namespace {
constexpr double kButtonHeight = 40;
} // namespace

std::shared_ptr<MCSoldOutDishTipView> MCSoldOutDishTipView::loadFromNib() {
    return std::make_shared<MCSoldOutDishTipView>();
}

MCSoldOutDishTipView::MCSoldOutDishTipView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    tipLabel_ = std::make_shared<UILabel>();
    tipLabel_->setText(std::string("沽清的菜品在菜单中显示为已售罄，顾客暂时不能点。"));
    tipLabel_->setFont(UIFont::systemFontOfSize(13));
    tipLabel_->setTextColor(UIColor::colorWithWhite(0, 0.54));
    tipLabel_->setNumberOfLines(2);
    addSubview(tipLabel_);

    SoldOutBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    SoldOutBtn_->setTitle("选择沽清菜品", UIControlStateNormal);
    SoldOutBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    // As the panel wakes from its layout file.
    SoldOutBtn_->setBackgroundColor(rgb(31, 132, 254));
    SoldOutBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    SoldOutBtn_->layer()->setCornerRadius(4);
    // Capturing the raw pointer keeps the panel from owning itself through its own button.
    SoldOutBtn_->addTarget(this, [this](UIControl&) { SoldOut(*SoldOutBtn_); }, UIControlEventTouchUpInside);
    addSubview(SoldOutBtn_);
}

void MCSoldOutDishTipView::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    tipLabel_->setFrame(CGRectMake(15, 12, std::max(0.0, w - 30), 40));
    // Pinned to the bottom: at the default height of 121 the top is 121 - 40 - 17 = 64, 12 below
    // the label's end at 52. Under 57 high it stops at 0.
    SoldOutBtn_->setFrame(CGRectMake(15, std::max(0.0, h - kButtonHeight - 17), std::max(0.0, w - 30), kButtonHeight));
}

void MCSoldOutDishTipView::SoldOut(UIButton&) {
    // The delegate is held weakly, so a tap does nothing when none is set or it has gone.
    if (auto d = delegate_.lock()) d->MCSoldOutDishTipViewPushVC(*this);
}
