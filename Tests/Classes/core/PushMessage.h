#pragma once
// A push message as the push service hands it to the app: the alert and the
// app's own data.

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Types.h"

#include <utility>

inline Json pushMessage(Json data) { return {{"aps", {{"alert", "鹭禾商户"}}}, {"data", std::move(data)}}; }
