/*
 * Trims blanks, reads the rest as a decimal and shifts it two places to get yuan; text that cannot
 * be read becomes a placeholder.
 */
#include "Classes/report/NSString+MCAmount.h"

#include "Classes/kits/NSNumber+KQExtension.h"

#include <string_view>

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

} // namespace

std::optional<NSDecimalNumber> mc_fenFromText(const std::optional<std::string>& text) {
    if (!text) return NSDecimalNumber::zero();
    std::string_view s = *text;
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return NSDecimalNumber::zero();
    // For " 12 " first is 1 and the last non-blank is 2, so the length is 2 - 1 + 1 = 2.
    s = s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
    return NSDecimalNumber::fromString(s);
}

std::string mc_yuanTextFromFenText(const std::optional<std::string>& fen) {
    const auto value = mc_fenFromText(fen);
    if (!value) return "--";
    return kq_toDecimalString(NSNumber(value->multiplyingByPowerOf10(-2)));
}
