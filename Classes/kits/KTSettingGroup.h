#pragma once
// One section of a settings table: header and footer titles and its rows.

#include "Classes/kits/KTSettingItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KTSettingGroup {
public:
    std::optional<std::string> headerText;
    std::optional<std::string> footerText;
    std::vector<std::shared_ptr<KTSettingItem>> settingItems;
};
