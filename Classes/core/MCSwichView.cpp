/*
 * Builds the row's four controls at fixed places and swaps the two arrows when one is pressed. The
 * subview list keeps the controls alive; the members only refer to them weakly.
 */
#include "Classes/core/MCSwichView.h"

MCSwichView::MCSwichView(const CGRect& frame) : UIView(frame) {
    // The layout file's controls: the two arrows share one place at the left,
    // the colour switch and the platform switch follow.
    auto makeArrow = [this](const char* image, bool hidden) {
        auto b = std::make_shared<UIButton>(CGRectMake(10, 7, 30, 30));
        b->setImage(UIImage::imageNamed(image), UIControlStateNormal);
        b->setHidden(hidden);
        b->addTarget(this, [this](UIControl& c) { click(static_cast<UIButton&>(c)); }, UIControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    // The starting state, down shown and up hidden, is what click() then keeps flipping.
    down_ = makeArrow("swich_arrow_down", false);
    up_ = makeArrow("swich_arrow_up", true);
    auto cs = std::make_shared<MCColorSwitch>(CGRectMake(50, 7, 51, 31));
    addSubview(cs);
    colorSwitch_ = cs;
    auto sw = std::make_shared<UISwitch>(CGRectMake(115, 7, 51, 31));
    addSubview(sw);
    switchBtn_ = sw;
}

// The pressed arrow is toggled and the other takes the opposite state, so the two cannot end up
// alike. Any sender other than the up arrow is treated as the down arrow.
void MCSwichView::click(UIButton& sender) {
    auto up = up_.lock(), down = down_.lock();
    if (!up || !down) return;
    if (&sender == up.get()) {
        up->setHidden(!up->isHidden());
        down->setHidden(!up->isHidden());
    } else {
        down->setHidden(!down->isHidden());
        up->setHidden(!down->isHidden());
    }
}
