/*
 * Creates a button and a hairline once, then sizes both from the bounds at each layout. The view
 * tree owns them and the members are weak, hence the lock before use. Taps reach the owner's
 * callback through onClick.
 */
#include "Classes/core/MCBottomButtonWrapper.h"

#include "Platform/UIKit/UIFont.h"

MCBottomButtonWrapper::MCBottomButtonWrapper(const CGRect& frame) : UIView(frame) { setup(); }

void MCBottomButtonWrapper::setup() {
    setBackgroundColor(UIColor::whiteColor());
    auto b = UIButton::buttonWithType(UIButtonType::System);
    b->setBackgroundColor(UIColor::colorWithRed(91 / 255.0, 175 / 255.0, 114 / 255.0, 1));
    b->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    b->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    b->addTarget(this, [this](UIControl& c) { onClick(static_cast<UIButton&>(c)); }, UIControlEventTouchUpInside);
    addSubview(b);
    button_ = b;
    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
    addSubview(line);
    separtorLine_ = line;
    layoutSubviews();
}

void MCBottomButtonWrapper::onClick(UIButton& sender) {
    if (onClick_) {
        // Called through a copy, so a callback that replaces onClick_ does not destroy itself
        // while running.
        auto f = onClick_;
        f(sender);
    }
}

void MCBottomButtonWrapper::layoutSubviews() {
    UIView::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    // A 320 by 64 bar gives a 290 by 44 button.
    if (auto b = button_.lock()) b->setFrame(CGRectMake(15, 10, W - 30, H - 20));
    if (auto l = separtorLine_.lock()) l->setFrame(CGRectMake(0, 0, W, 0.5));
}
