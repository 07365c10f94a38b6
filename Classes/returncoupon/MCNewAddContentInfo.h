#pragma once
// One content block of the promotion page: type "1" text (`content` is the
// text), "0" picture (`content` is its path relative to the mobile-site base,
// empty until the picture is uploaded). `image` is a picture chosen on this
// phone and not sent yet; it is never mapped from or to a reply.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Platform/UIKit/UIImage.h"

class MCNewAddContentInfo : public KTObject {
public:
    static constexpr const char* kTypeText = "1";
    static constexpr const char* kTypePicture = "0";

    std::optional<std::string> type;
    std::optional<std::string> content;
    UIImagePtr image; // local only

    bool isText() const { return type && *type == kTypeText; }

    KT_RECORD(MCNewAddContentInfo, KTObject, type, content)
};
