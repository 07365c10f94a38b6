#pragma once
// The platform's signed integer of a pointer's width, as the app's code
// names it (tags, rows and sections, counts).

#include <cstdint>
#include <type_traits>

using NSInteger = long;
// The records read and write it as a 64-bit integer.
static_assert(std::is_same_v<NSInteger, std::int64_t> || sizeof(NSInteger) == sizeof(std::int64_t));
