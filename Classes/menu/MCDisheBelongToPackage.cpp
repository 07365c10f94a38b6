/*
 * Builds the tip's text and two buttons in code and sets them side by side along the bottom edge.
 * Mind the names when changing it: soldOutCancelBtn_ carries "沽清套餐" and leads to the delegate,
 * while soldOutPackageBtn_ carries "不沽清套餐" and just closes the tip.
 */
#include "Classes/menu/MCDisheBelongToPackage.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
constexpr double kDisheBelongToPackageButtonHeight = 44;
} // namespace

// No nib is read. The tip starts with a zero frame, so the caller has to give it one.
std::shared_ptr<MCDisheBelongToPackage> MCDisheBelongToPackage::loadFromNib() {
    return std::make_shared<MCDisheBelongToPackage>();
}

MCDisheBelongToPackage::MCDisheBelongToPackage(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    tipContent_ = std::make_shared<UITextView>();
    tipContent_->setEditable(false);
    tipContent_->setFont(UIFont::systemFontOfSize(15));
    tipContent_->setTextColor(UIColor::colorWithWhite(0, 0.8));
    addSubview(tipContent_);

    soldOutCancelBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    soldOutCancelBtn_->setTitle("沽清套餐", UIControlStateNormal);
    soldOutCancelBtn_->setTitleColor(rgb(88, 88, 88), UIControlStateNormal);
    soldOutCancelBtn_->setBackgroundColor(UIColor::whiteColor());
    soldOutCancelBtn_->layer()->setBorderWidth(0.5);
    soldOutCancelBtn_->layer()->setBorderColor(rgb(214, 214, 214));
    soldOutCancelBtn_->addTarget(this, [this](UIControl&) { soldOutCancel(*soldOutCancelBtn_); }, UIControlEventTouchUpInside);
    addSubview(soldOutCancelBtn_);

    soldOutPackageBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    soldOutPackageBtn_->setTitle("不沽清套餐", UIControlStateNormal);
    soldOutPackageBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    soldOutPackageBtn_->setBackgroundColor(rgb(50, 177, 108));
    soldOutPackageBtn_->addTarget(this, [this](UIControl&) { soldOutPackage(*soldOutPackageBtn_); }, UIControlEventTouchUpInside);
    addSubview(soldOutPackageBtn_);
}

void MCDisheBelongToPackage::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    // In a tip 200 high the text gets 136 points and ends at 146, 10 above the buttons at 156. The
    // clamp matters for small frames: at a height of 50 the sum is 50 - 44 - 20 = -14, which
    // becomes 0.
    tipContent_->setFrame(CGRectMake(15, 10, std::max(0.0, w - 30), std::max(0.0, h - kDisheBelongToPackageButtonHeight - 20)));
    soldOutCancelBtn_->setFrame(CGRectMake(0, h - kDisheBelongToPackageButtonHeight, w / 2, kDisheBelongToPackageButtonHeight));
    soldOutPackageBtn_->setFrame(CGRectMake(w / 2, h - kDisheBelongToPackageButtonHeight, w / 2, kDisheBelongToPackageButtonHeight));
}

void MCDisheBelongToPackage::soldOutPackage(UIButton&) { setHidden(true); }

void MCDisheBelongToPackage::soldOutCancel(UIButton&) {
    setHidden(true);
    // The delegate is held weakly; once it is gone, the press does no more than hide the tip.
    if (auto d = delegate_.lock()) d->soldOutDishesForceUpdate(*this);
}
