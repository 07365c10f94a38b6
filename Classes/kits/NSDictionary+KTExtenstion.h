#pragma once
// Reply-envelope reading on a dictionary.

#include "Platform/Foundation/Types.h"

// The value under "returnCode", whatever it is; null when missing or when the
// reply is no dictionary.
inline Json kt_returnCode(const Json& dictionary) {
    if (!dictionary.is_object()) return Json();
    auto it = dictionary.find("returnCode");
    return it == dictionary.end() ? Json() : *it;
}
