#pragma once
// Figures read from replies (counts, amounts, sizes): sums and conversions
// that refuse what a 64-bit integer cannot hold instead of wrapping, clamping
// or reaching undefined behaviour. A refused figure is nullopt, which a
// screen shows as kMCNoFigure ("--") or answers with its failure text.
//
// The record mapping keeps a number past NSInteger at NSInteger's ends, so an
// end value is no figure either: it stands for a number nobody can show.
//
//   checkedAdd(a, b)             nullopt when either is no figure or the sum is past them
//   checkedInteger(1e30)         nullopt; checkedInteger(12.7) == 12 (cut toward zero)
//   figureText(std::nullopt)     "--"
//   leadingInteger(" -42abc")    -42; leadingInteger("abc") == 0; nullopt past 64 bits
//   digitsInteger("007")         7; nullopt for "", "+7", "7 ", "1e3" or past 64 bits

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/NSIndexPath.h" // NSInteger

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kMCNoFigure = "--";

// The value, unless it sits at NSInteger's ends.
constexpr std::optional<NSInteger> checkedFigure(NSInteger v) {
    if (v == std::numeric_limits<NSInteger>::max() || v == std::numeric_limits<NSInteger>::min()) return std::nullopt;
    return v;
}

inline std::optional<NSInteger> checkedAdd(std::optional<NSInteger> a, std::optional<NSInteger> b) {
    if (!a || !b || !checkedFigure(*a) || !checkedFigure(*b)) return std::nullopt;
    NSInteger sum = 0;
    if (__builtin_add_overflow(*a, *b, &sum)) return std::nullopt;
    return checkedFigure(sum);
}

inline std::optional<NSInteger> checkedMul(std::optional<NSInteger> a, std::optional<NSInteger> b) {
    if (!a || !b || !checkedFigure(*a) || !checkedFigure(*b)) return std::nullopt;
    NSInteger product = 0;
    if (__builtin_mul_overflow(*a, *b, &product)) return std::nullopt;
    return checkedFigure(product);
}

// The whole part of a floating-point value (cut toward zero) when it is
// finite and lies strictly between NSInteger's ends.
inline std::optional<NSInteger> checkedInteger(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double whole = std::trunc(v);
    // 2^63 is exact in double; every double below it converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(whole > -kLimit && whole < kLimit)) return std::nullopt;
    return checkedFigure(static_cast<NSInteger>(whole));
}

// The whole-number value of a number (a fraction cut toward zero).
inline std::optional<NSInteger> checkedInteger(const NSNumber& n) {
    switch (n.kind()) {
    case NSNumber::Kind::Bool:
    case NSNumber::Kind::Integer: return checkedFigure(n.longLongValue());
    case NSNumber::Kind::Unsigned:
        if (n.unsignedLongLongValue() >= static_cast<std::uint64_t>(std::numeric_limits<NSInteger>::max()))
            return std::nullopt;
        return static_cast<NSInteger>(n.unsignedLongLongValue());
    case NSNumber::Kind::Double: return checkedInteger(n.doubleValue());
    case NSNumber::Kind::Decimal: {
        const NSDecimalNumber d = n.decimalValue();
        const auto whole = d.rounding(0, d.isNegative() ? NSRoundingMode::Up : NSRoundingMode::Down).int64Value();
        return whole ? checkedFigure(*whole) : std::nullopt;
    }
    }
    return std::nullopt;
}

// The whole-number value of a JSON number; nullopt for anything else.
std::optional<NSInteger> checkedInteger(const Json& v);

// Decimal text of a figure, or "--".
inline std::string figureText(std::optional<NSInteger> v) {
    const auto f = v ? checkedFigure(*v) : std::nullopt;
    return f ? std::to_string(*f) : std::string(kMCNoFigure);
}

namespace MCFigureDetail {
// The digits at text[i...] up to the first other character, as a magnitude
// with the sign `negative`; nullopt past what NSInteger holds (or at its ends).
// `i` ends after the last digit read.
inline std::optional<NSInteger> readDigits(std::string_view text, std::size_t& i, bool negative) {
    NSInteger value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value))
            return std::nullopt;
    }
    return checkedFigure(value);
}
} // namespace MCFigureDetail

// The leading whole number of a text, as the phone's integerValue reads it:
// blanks skipped, an optional sign, then the digits up to the first other
// character; 0 when there are none. nullopt when the digits are past what
// NSInteger holds (or at its ends), never a wrapped or clamped value.
inline std::optional<NSInteger> leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    return MCFigureDetail::readDigits(text, i, negative);
}

// A text made of digits only (leading zeros allowed; no sign, blank or other
// character) as a whole number; nullopt for the empty text, any other
// character, or a number past what NSInteger holds.
inline std::optional<NSInteger> digitsInteger(std::string_view text) {
    std::size_t i = 0;
    const auto value = MCFigureDetail::readDigits(text, i, false);
    if (text.empty() || i != text.size()) return std::nullopt;
    return value;
}
