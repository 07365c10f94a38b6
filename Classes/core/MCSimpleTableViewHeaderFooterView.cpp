/*
 * Makes two labels of the same look and positions them by hand on each layout pass. The subtitle
 * is measured first and the title gets the width that is left. The members are weak references, so
 * layout checks that each label is still there.
 */
#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"

#include "Platform/UIKit/UIFont.h"

MCSimpleTableViewHeaderFooterView::MCSimpleTableViewHeaderFooterView(const std::string& reuseIdentifier)
    : UITableViewHeaderFooterView(reuseIdentifier) {
    auto make = [this] {
        auto l = std::make_shared<UILabel>();
        l->setFont(UIFont::systemFontOfSize(14));
        l->setTextColor(UIColor::colorWithWhite(0, 0.56));
        l->setBackgroundColor(UIColor::clearColor());
        contentView()->addSubview(l);
        return l;
    };
    titleLabel_ = make();
    subTitleLabel_ = make();
}

void MCSimpleTableViewHeaderFooterView::layoutSubviews() {
    UITableViewHeaderFooterView::layoutSubviews();
    const double p = titleLabelPadding_;
    const double W = contentView()->bounds().size.width, H = contentView()->bounds().size.height;
    auto sub = subTitleLabel_.lock();
    auto title = titleLabel_.lock();
    const double s = sub ? sub->sizeThatFits(CGSizeZero).width : 0;
    if (sub) sub->setFrame(CGRectMake(W - p - s, 0, s, H));
    // With W 320, p 10 and s 60, the subtitle starts at 250 and the title runs from 10 to 240.
    if (title) title->setFrame(CGRectMake(p, 0, (W - p - s) - 2 * p, H));
}
