#pragma once
// Exact decimal numbers (money).
//
// A value is mantissa x 10^exponent with a mantissa of up to 38 decimal
// digits, so fen and yuan convert exactly by powers of ten and sums of amounts
// never pick up the binary rounding errors of double. Values are kept
// normalised (no trailing zeros in the mantissa), so equal numbers compare
// equal whatever text they were read from ("12.50" == "12.5").
//
//   auto yuan = NSDecimalNumber::fromString("12.34");         // exact
//   auto fen  = yuan->multiplyingByPowerOf10(2);               // 1234
//   fen.rounding(0, NSRoundingMode::Bankers).int64Value();     // 1234
//   NSDecimalNumber(5).multiplyingByPowerOf10(-2).stringValue() // "0.05"
//
// Results that would need more than 38 digits are rounded half to even to
// 38 significant digits (as the platform's decimal type does).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class NSRoundingMode {
    Plain,   // half away from zero
    Down,    // toward negative infinity
    Up,      // toward positive infinity
    Bankers, // half to even
};

class NSDecimalNumber {
public:
    NSDecimalNumber() = default;                         // 0
    NSDecimalNumber(std::int64_t value) : NSDecimalNumber(value, 0) {} // NOLINT: implicit on purpose
    NSDecimalNumber(std::int64_t mantissa, int exponent); // mantissa x 10^exponent

    static NSDecimalNumber zero() { return {}; }
    static NSDecimalNumber one() { return NSDecimalNumber(1); }

    // Reads "-12.345", "+7", ".5", "3.", "1.5e3". Surrounding blanks, grouping
    // separators, a second point or anything else gives nullopt; so does a
    // number of more than 38 significant digits or an exponent beyond +-128.
    static std::optional<NSDecimalNumber> fromString(std::string_view text);
    // The exact decimal value of a double's shortest text (0.1 -> 0.1); nullopt
    // for infinities and NaN.
    static std::optional<NSDecimalNumber> fromDouble(double value);

    // Plain decimal text without exponent and without trailing zeros:
    // "1234.56", "0.05", "-3", "0".
    std::string stringValue() const;
    double doubleValue() const;
    // The integer value when the number is whole and fits, else nullopt.
    std::optional<std::int64_t> int64Value() const;

    NSDecimalNumber multiplyingByPowerOf10(int power) const;
    NSDecimalNumber adding(const NSDecimalNumber& other) const;
    NSDecimalNumber subtracting(const NSDecimalNumber& other) const;
    NSDecimalNumber multiplying(const NSDecimalNumber& other) const;
    // this / other rounded to `scale` decimals; nullopt when dividing by zero
    // or when the quotient does not fit.
    std::optional<NSDecimalNumber> dividing(const NSDecimalNumber& other, int scale,
                                            NSRoundingMode mode = NSRoundingMode::Bankers) const;
    // Rounds to `scale` decimals (negative: to tens, hundreds...).
    NSDecimalNumber rounding(int scale, NSRoundingMode mode) const;
    NSDecimalNumber negated() const;

    bool isZero() const { return mantissa_ == 0; }
    bool isNegative() const { return mantissa_ < 0; }
    // Digits after the point in stringValue().
    int decimalPlaces() const { return exponent_ < 0 ? -exponent_ : 0; }

    std::strong_ordering operator<=>(const NSDecimalNumber& other) const;
    bool operator==(const NSDecimalNumber& other) const {
        return mantissa_ == other.mantissa_ && exponent_ == other.exponent_;
    }

    // Raw parts (normalised), for serialisers.
    __int128 mantissa() const { return mantissa_; }
    int exponent() const { return exponent_; }

private:
    // The number mantissa x 10^exponent, normalised.
    static NSDecimalNumber fromParts(__int128 mantissa, int exponent);
    void normalise();
    __int128 mantissa_ = 0;
    int exponent_ = 0;
};
