#pragma once
// Error codes as text.

#include "Platform/Foundation/NSError.h"

#include <cstdint>
#include <memory>
#include <string>

// The error's code as decimal text, read as a 32-bit signed number ("%i").
inline std::string kq_codeStr(const NSError& error) {
    return std::to_string(static_cast<std::int32_t>(error.code()));
}
inline std::string kq_codeStr(const std::shared_ptr<NSError>& error) {
    return error ? kq_codeStr(*error) : std::string("0");
}
