/*
 * Builds full picture addresses from a template's paths, using either the given node address or
 * the mobile site's host, and defines the record declared in the header.
 */
#include "Classes/returncoupon/MCReturnTemplateInfo.h"

#include "Classes/core/MCHttpUtil.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Classes/kits/KTRecordDefinition.h"

std::optional<std::string> MCReturnTemplateInfo::nodePictureURL(const std::optional<std::string>& appNodeUrl,
                                                                const std::optional<std::string>& path) {
    // Checked before joining, so a missing path never yields a bare host address.
    if (!appNodeUrl || appNodeUrl->empty() || !path || path->empty()) return std::nullopt;
    return MCHttpUtil::URLWithPath(*appNodeUrl, *path);
}

std::optional<std::string> MCReturnTemplateInfo::mobileSitePictureURL(const std::optional<std::string>& path) {
    if (!path || path->empty()) return std::nullopt;
    return MCHttpUtil::URLWithPath(BuildSettings::mobileSiteHost(), *path);
}

KT_RECORD_DEFINE(MCReturnTemplateInfo)
