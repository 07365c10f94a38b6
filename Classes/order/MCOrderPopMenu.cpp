/*
 * Styles the given buttons and stacks them as equal rows. The constructor and later callers both
 * go through addSubview, which records each button in the list that layoutSubviews divides the
 * height by.
 */
#include "Classes/order/MCOrderPopMenu.h"

#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIColor.h"

MCOrderPopMenu::MCOrderPopMenu(const std::vector<std::shared_ptr<UIButton>>& buttons, const CGRect& frame)
    : UIView(frame) {
    for (const auto& b : buttons) {
        if (!b) continue;
        b->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        b->setContentEdgeInsets(UIEdgeInsets{0, 20, 0, 0});
        b->layer()->setBorderWidth(0.3);
        b->layer()->setBorderColor(UIColor::lightGrayColor());
        addSubview(b);
    }
    layer()->setCornerRadius(5);
    // Without clipping, the square corners of the first and last button would stick out over the
    // rounded border.
    setClipsToBounds(true);
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(UIColor::lightGrayColor());
}

void MCOrderPopMenu::addSubview(const std::shared_ptr<UIView>& view) {
    auto button = std::dynamic_pointer_cast<UIButton>(view);
    // Null also ends here, as the cast yields null for it.
    if (!button) return;
    UIView::addSubview(button);
    buttons_.push_back(button);
}

void MCOrderPopMenu::layoutSubviews() {
    UIView::layoutSubviews();
    // Avoids a division by zero below. Three buttons in a height of 132 get 44 each, at 0, 44 and
    // 88.
    if (buttons_.empty()) return;
    const double W = bounds().size.width;
    const double h = bounds().size.height / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setFrame(CGRectMake(0, h * static_cast<double>(i), W, h));
}
