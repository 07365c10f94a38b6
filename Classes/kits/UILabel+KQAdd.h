#pragma once
// A label of the given font size, colour and alignment added to `parent`,
// as the report cells lay out their text.

#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

inline std::shared_ptr<UILabel> kq_addLabel(UIView& parent, double size, const UIColorPtr& color,
                                            NSTextAlignment alignment = NSTextAlignment::Left) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label;
}
