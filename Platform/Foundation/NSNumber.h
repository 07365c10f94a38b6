#pragma once
// A boxed number as the app's values carry it: a bool, a whole number
// (signed or unsigned 64-bit), a fractional number (double) or an exact
// decimal. It keeps which of these it is, so a reply's 7 stays a whole
// number, 7.5 stays fractional and a money text read with numberFromString()
// stays exact.
//
// Texts: stringValue() is the number's description: decimal digits, a point
// only where there is a fraction ("7", "7.5", "0.05"), bools "1" and "0",
// doubles in their shortest form.

#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/Types.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class NSNumber {
public:
    enum class Kind : std::uint8_t { Bool, Integer, Unsigned, Double, Decimal };

    NSNumber() = default; // integer 0
    NSNumber(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    template <std::signed_integral T>
    NSNumber(T v) : kind_(Kind::Integer), i_(static_cast<std::int64_t>(v)) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    NSNumber(T v) : kind_(Kind::Unsigned), u_(static_cast<std::uint64_t>(v)) {}
    NSNumber(double v) : kind_(Kind::Double), d_(v) {}
    NSNumber(float v) : kind_(Kind::Double), d_(v) {}
    NSNumber(const NSDecimalNumber& v) : kind_(Kind::Decimal), dec_(v) {}

    // A JSON number or bool; nullopt for anything else.
    static std::optional<NSNumber> fromJson(const Json& value);
    // The app's reading of a number text: optional sign, digits with an
    // optional fraction, optional exponent ("12", "-3.5", ".5", "1e3").
    // Whole texts without point or exponent that fit 64 bits give a whole
    // number; everything else an exact decimal. Empty text, blanks, grouping
    // or trailing characters give nullopt.
    static std::optional<NSNumber> numberFromString(std::string_view text);

    Kind kind() const { return kind_; }
    bool isBool() const { return kind_ == Kind::Bool; }
    // True for a double or a decimal with digits after the point.
    bool hasFraction() const;

    bool boolValue() const;
    int intValue() const;                       // truncated toward zero, clamped
    std::int64_t longLongValue() const;         // truncated toward zero, clamped
    std::uint64_t unsignedLongLongValue() const; // negative values give 0
    double doubleValue() const;
    // Exact for whole numbers and decimals; a double gives its shortest text's value.
    NSDecimalNumber decimalValue() const;

    std::string stringValue() const;
    // A JSON number (bool for a bool). A decimal becomes a whole JSON number
    // when it is whole and fits, else a double.
    Json toJson() const;

    // Numeric comparison across kinds (exact for whole numbers and decimals).
    bool operator==(const NSNumber& other) const;

private:
    Kind kind_ = Kind::Integer;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    double d_ = 0;
    NSDecimalNumber dec_;
};

// The number's description as NSNumber writes it; nullopt for non-numbers.
std::optional<std::string> jsonNumberDescription(const Json& value);
