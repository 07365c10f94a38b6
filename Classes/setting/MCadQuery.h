#pragma once
// The store's rolling ad ("rollingAds" of the ads query): its id, text and
// running state, and the templates offered for the text.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCadQuerymoedel : public KTObject {
public:
    std::optional<std::string> idStr; // key "id"
    std::optional<std::string> title;
    std::optional<std::string> content;

    KT_RECORD(MCadQuerymoedel, KTObject, idStr, title, content)
};

class MCadQuery : public KTObject {
public:
    std::optional<std::string> adsId;
    std::optional<std::string> adsContent;
    std::optional<std::string> adsStatus;
    std::optional<std::vector<std::shared_ptr<MCadQuerymoedel>>> mouldAdsList;

    KT_RECORD(MCadQuery, KTObject, adsId, adsContent, adsStatus, mouldAdsList)
};
