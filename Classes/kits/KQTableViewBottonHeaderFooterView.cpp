/*
 * Builds a table section's header or footer from one button that fills the content view and a thin
 * line over its bottom edge. A request from a table tries the reuse queue first and constructs a
 * view only on a miss; the constructor has added both subviews by the time config sees them. The
 * view tree owns the subviews and the class keeps only weak pointers to them. A tap goes from the
 * button's target through onClick to clickAction.
 */
#include "Classes/kits/KQTableViewBottonHeaderFooterView.h"

#include <cmath>

void KQTableViewBottonHeaderFooterViewButton::layoutSubviews() {
    UIButton::layoutSubviews();
    auto title = titleLabel();
    auto image = imageView();
    title->sizeToFit();
    const double imageWidth = image->frame().size.width;
    double group = title->frame().size.width;
    if (imageWidth > 0) group += 10 + imageWidth;
    CGRect tf = title->frame();
    // With bounds 320 wide, a title of 60 and an image of 20, the group is 90: the title starts at
    // 115 and the image at 115 + 60 + 10 = 185. An image of zero width adds no gap, so the title
    // alone is centred.
    tf.origin.x = (bounds().size.width - group) / 2;
    title->setFrame(tf);
    CGRect imf = image->frame();
    imf.origin.x = CGRectGetMaxX(tf) + 10;
    image->setFrame(imf);
}

std::shared_ptr<KQTableViewBottonHeaderFooterView> KQTableViewBottonHeaderFooterView::bottomHeaderFooterWithTable(
    UITableView& table, const Config& config) {
    // The cast also turns down a queued view of another class, and a new one is made instead.
    if (auto v = std::dynamic_pointer_cast<KQTableViewBottonHeaderFooterView>(
            table.dequeueReusableHeaderFooterViewWithIdentifier(kReuseIdentifier)))
        return v;
    return initWithReuseIdentifier(kReuseIdentifier, config);
}

std::shared_ptr<KQTableViewBottonHeaderFooterView> KQTableViewBottonHeaderFooterView::initWithReuseIdentifier(
    const std::string& identifier, const Config& config) {
    auto v = std::make_shared<KQTableViewBottonHeaderFooterView>(identifier);
    if (config)
        if (auto* b = v->button()) config(*v, *b);
    return v;
}

KQTableViewBottonHeaderFooterView::KQTableViewBottonHeaderFooterView(const std::string& reuseIdentifier)
    : UITableViewHeaderFooterView(reuseIdentifier) {
    setup();
}

void KQTableViewBottonHeaderFooterView::setup() {
    const CGRect b = contentView()->bounds();
    auto button = std::make_shared<KQTableViewBottonHeaderFooterViewButton>(b);
    button->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The view owns the button through its content view, so a strong capture here would form a
    // cycle and neither would be freed.
    const UIWeakView<KQTableViewBottonHeaderFooterView> weakMe(this);
    button->addTarget(this, [weakMe](UIControl& sender) {
        if (auto* me = weakMe.get()) me->onClick(static_cast<UIButton&>(sender));
    }, UIControlEventTouchUpInside);
    contentView()->addSubview(button);
    button_ = button;

    auto line = std::make_shared<UIImageView>(CGRectMake(0, CGRectGetMaxY(button->frame()) - 0.5, b.size.width, 0.5));
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    // The flexible top margin keeps the line on the bottom edge when the content view's height
    // changes.
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    contentView()->addSubview(line);
    underLine_ = line;
}

void KQTableViewBottonHeaderFooterView::onClick(UIButton& button) {
    if (clickAction) clickAction(button);
}
