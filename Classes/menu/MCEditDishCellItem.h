#pragma once
// A row of the edit dish table: title, subtitle on the right, the screen it
// opens (destControllerClass) and its record (objectData). The two margins
// are the left insets of the row's separator lines; a top margin of -1 means
// no top line.

#include "Classes/kits/KTSettingLabelItem.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

class MCEditDishCellItem : public KTSettingLabelItem, public KTSettingItemMakers<MCEditDishCellItem> {
public:
    using KTSettingItemMakers<MCEditDishCellItem>::itemWithTitle;
    using KTSettingItemMakers<MCEditDishCellItem>::itemWithIcon;

    double topLineLeftMargin = 0;
    double underLineLeftMargin = 0;

    static std::shared_ptr<MCEditDishCellItem> settingLabelItem(const std::string& title,
                                                                const std::optional<std::string>& subTitle,
                                                                std::function<UIViewController::Ptr()> destClass,
                                                                std::any extra = {}) {
        auto item = itemWithTitle(title);
        item->subTitle = subTitle;
        item->destControllerClass = std::move(destClass);
        if (extra.has_value()) item->setObjectData(std::move(extra));
        return item;
    }
};
