#include "Classes/core/MCEmptyView.h"

#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"

MCEmptyView::MCEmptyView(const CGRect&)
    : UIView(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kHeight)) {
    setup();
}

void MCEmptyView::setup() {
    auto iv = std::make_shared<UIImageView>();
    iv->setContentMode(UIViewContentMode::Center);
    addSubview(iv);
    imageView_ = iv;
    auto l = std::make_shared<UILabel>();
    l->setFont(UIFont::systemFontOfSize(15));
    l->setTextColor(UIColor::colorWithWhite(0, 0.56));
    addSubview(l);
    label_ = l;
    setNeedsLayout();
}

// The image at its natural size pinned to the top and centred; the label at
// its natural size centred, its bottom 30 points above the view's bottom.
void MCEmptyView::layoutSubviews() {
    UIView::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    if (auto iv = imageView_.lock()) {
        const CGSize s = iv->image() ? iv->image()->size() : CGSizeZero;
        iv->setFrame(CGRectMake((W - s.width) / 2, 0, s.width, s.height));
    }
    if (auto l = label_.lock()) {
        const CGSize s = l->sizeThatFits(CGSizeMake(W, H));
        l->setFrame(CGRectMake((W - s.width) / 2, H - 30 - s.height, s.width, s.height));
    }
}
