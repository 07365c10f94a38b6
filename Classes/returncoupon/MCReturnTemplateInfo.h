#pragma once
// One template of the promotion page. Colours are texts that colorWithString
// reads ("#RRGGBB"); the template's large picture and thumbnail are paths on
// the store server (`appNodeUrl`), its default header picture and rule icon
// paths on the mobile site (the build setting mobileSiteHost).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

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

    // A picture path on the store server: the node address joined with the
    // path (one "/" between). Nothing for a missing or empty path or node.
    static std::optional<std::string> nodePictureURL(const std::optional<std::string>& appNodeUrl,
                                                     const std::optional<std::string>& path);
    // A picture path of the promotion page: the mobile-site base joined with
    // the path. Nothing for a missing or empty path.
    static std::optional<std::string> mobileSitePictureURL(const std::optional<std::string>& path);

    KT_RECORD(MCReturnTemplateInfo, KTObject, id, themeName, templateImageUrl, iconImageUrl, headImageUrl,
              editTextColor, activityRuleIconUrl, baseColor, fontColor, isSelected)
};
