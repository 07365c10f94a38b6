/*
 * The payload is handed out by reference, so a caller's edits stay in the item.
 */
#include "Classes/kits/KTSettingItem.h"

#include "Platform/Foundation/Json.h"

std::any& KTSettingItem::objectData() {
    if (!objectData_.has_value()) objectData_ = Json::object();
    return objectData_;
}
