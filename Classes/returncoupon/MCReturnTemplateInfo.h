#pragma once
// One template of the promotion page.

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCReturnTemplateInfo : public KTObject {
public:
    std::optional<std::string> id;
    std::optional<std::string> themeName;
    std::optional<std::string> templateImageUrl;
    std::optional<std::string> iconImageUrl;
    std::optional<std::string> headImageUrl;
    std::optional<std::string> editTextColor;
    std::optional<std::string> activityRuleIconUrl;
    std::optional<std::string> baseColor;
    std::optional<std::string> fontColor;
    bool isSelected = false;

    KT_RECORD(MCReturnTemplateInfo, KTObject, id, themeName, templateImageUrl, iconImageUrl, headImageUrl,
              editTextColor, activityRuleIconUrl, baseColor, fontColor, isSelected)
};
