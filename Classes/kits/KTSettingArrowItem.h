#pragma once
// A settings row with a grey arrow: a tap runs `option`, else pushes the
// destination screen.

#include "Classes/kits/KTSettingItem.h"

class KTSettingArrowItem : public KTSettingItem, public KTSettingItemMakers<KTSettingArrowItem> {
public:
    using KTSettingItemMakers<KTSettingArrowItem>::itemWithTitle;
    using KTSettingItemMakers<KTSettingArrowItem>::itemWithIcon;
    static std::shared_ptr<KTSettingArrowItem> itemWithIcon(const std::optional<std::string>& icon,
                                                            const std::string& title,
                                                            std::function<UIViewController::Ptr()> destControllerClass) {
        auto item = itemWithIcon(icon, title);
        item->destControllerClass = std::move(destControllerClass);
        return item;
    }
};
