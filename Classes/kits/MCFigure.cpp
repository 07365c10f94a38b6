/*
 * Lets only JSON numbers through to the NSNumber overload, which checks the range.
 */
#include "Classes/kits/MCFigure.h"

#include "Platform/Foundation/Json.h"

std::optional<NSInteger> checkedInteger(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const auto n = NSNumber::fromJson(v);
    return n ? checkedInteger(*n) : std::nullopt;
}
