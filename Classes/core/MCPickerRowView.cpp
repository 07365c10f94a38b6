/*
 * Builds a picker row around one label that resizes with it; the row holds that label only weakly,
 * so the view tree keeps it alive.
 */
#include "Classes/core/MCPickerRowView.h"

#include "Platform/UIKit/UIFont.h"

MCPickerRowView::MCPickerRowView(const CGRect& frame) : UIView(frame) {
    auto l = std::make_shared<UILabel>(bounds());
    l->setFont(UIFont::systemFontOfSize(17));
    l->setTextAlignment(NSTextAlignment::Center);
    l->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(l);
    rowLabel_ = l;
}

std::shared_ptr<MCPickerRowView> MCPickerRowView::rowWithPickerView(const void*) {
    return std::make_shared<MCPickerRowView>();
}

void MCPickerRowView::setStr(const std::optional<std::string>& s) {
    str_ = s;
    // With the label gone, str_ still takes the new value.
    if (auto l = rowLabel_.lock()) l->setText(s);
}
