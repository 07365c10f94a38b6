#pragma once
// One notification as observers receive it (NSNotificationCenter.h).

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <memory>
#include <string>

struct NSNotification {
    std::string name;
    std::shared_ptr<void> object;      // the sender, if any
    Json userInfo;                     // null when there is none
};
