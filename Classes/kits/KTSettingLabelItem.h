#pragma once
// A settings row with a label on the right. A zero labelFrame keeps the
// label's own frame (150 x 30 on a new cell).

#include "Classes/kits/KTSettingItem.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/NSAttributedString.h"

class KTSettingLabelItem : public KTSettingItem, public KTSettingItemMakers<KTSettingLabelItem> {
public:
    using KTSettingItemMakers<KTSettingLabelItem>::itemWithTitle;
    using KTSettingItemMakers<KTSettingLabelItem>::itemWithIcon;
    std::optional<std::string> labelText;
    UIFontPtr labelFont;
    UIColorPtr labelTextColor;
    NSTextAlignment labelTextAligment = NSTextAlignment::Left;
    NSInteger labelLineNumber = 1;
    CGRect labelFrame = CGRectZero;
};
