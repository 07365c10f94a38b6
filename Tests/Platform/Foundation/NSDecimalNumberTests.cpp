/*
 * Checks NSDecimalNumber, which does exact decimal arithmetic for money, and NSNumber, which holds
 * values of several kinds. Most checks go from text through one operation and back to text, so a
 * result that is off by one digit shows. Operations that may have no answer, such as reading bad
 * text or dividing by zero, return an empty optional.
 */
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSNumber.h"

#include <gtest/gtest.h>

namespace {
// A text that cannot be read fails the test but gives a default number, so the caller goes on
// without dereferencing an empty optional.
NSDecimalNumber D(const char* s) {
    auto d = NSDecimalNumber::fromString(s);
    EXPECT_TRUE(d) << s;
    return d.value_or(NSDecimalNumber());
}
} // namespace

TEST(NSDecimalNumber, ReadsAndWritesPlainText) {
    struct Case { const char* in; const char* out; };
    for (auto c : {Case{"12.50", "12.5"}, Case{"-0.05", "-0.05"}, Case{"+7", "7"}, Case{".5", "0.5"},
                   Case{"3.", "3"}, Case{"1.5e3", "1500"}, Case{"00012", "12"}, Case{"-0", "0"},
                   Case{"123456789012345678901234567890.12345678", "123456789012345678901234567890.12345678"}}) {
        // Written text is in shortest plain form: no trailing zeros, no plus sign, no exponent and
        // no negative zero.
        EXPECT_EQ(D(c.in).stringValue(), c.out) << c.in;
    }
    // The whole text must be a number in ASCII digits, without spaces or grouping. The last entry
    // has 39 digits, one more than the longest accepted above.
    for (const char* bad : {"", " 1", "1 ", "1,000", "1.2.3", "abc", "-", ".", "1e", "0x10", "１２",
                            "123456789012345678901234567890123456789"}) {
        EXPECT_FALSE(NSDecimalNumber::fromString(bad)) << bad;
    }
}

TEST(NSDecimalNumber, FenAndYuanByPowersOfTenAreExact) {
    EXPECT_EQ(NSDecimalNumber(123456).multiplyingByPowerOf10(-2).stringValue(), "1234.56");
    EXPECT_EQ(NSDecimalNumber(5).multiplyingByPowerOf10(-2).stringValue(), "0.05");
    EXPECT_EQ(D("0.1").multiplyingByPowerOf10(2).int64Value(), 10);
    // The classic binary trap: 0.1 + 0.2 is exactly 0.3 here.
    EXPECT_EQ(D("0.1").adding(D("0.2")), D("0.3"));
    EXPECT_EQ(D("19.99").multiplying(NSDecimalNumber(3)).stringValue(), "59.97");
    EXPECT_EQ(D("10").subtracting(D("0.01")).stringValue(), "9.99");
    // int64Value gives a result only for whole numbers; it does not cut off the fraction.
    EXPECT_FALSE(D("1.5").int64Value());
}

TEST(NSDecimalNumber, RoundingModes) {
    // The scale counts digits after the point, and a negative one rounds left of it: 1250 at -2 is
    // 12.5 hundreds, which Bankers takes to the even 12, so 1200. Plain takes ties away from zero.
    // Up and Down go towards positive and negative infinity, so -2.1 becomes -2 and -3. A scale
    // beyond the value's own digits adds nothing.
    struct Case { const char* v; int scale; NSRoundingMode mode; const char* out; };
    const Case cases[] = {
        {"2.5", 0, NSRoundingMode::Bankers, "2"},   {"3.5", 0, NSRoundingMode::Bankers, "4"},
        {"-2.5", 0, NSRoundingMode::Bankers, "-2"}, {"0.125", 2, NSRoundingMode::Bankers, "0.12"},
        {"0.135", 2, NSRoundingMode::Bankers, "0.14"}, {"0.1251", 2, NSRoundingMode::Bankers, "0.13"},
        {"2.5", 0, NSRoundingMode::Plain, "3"},     {"-2.5", 0, NSRoundingMode::Plain, "-3"},
        {"2.1", 0, NSRoundingMode::Up, "3"},        {"-2.1", 0, NSRoundingMode::Up, "-2"},
        {"2.9", 0, NSRoundingMode::Down, "2"},      {"-2.1", 0, NSRoundingMode::Down, "-3"},
        {"1250", -2, NSRoundingMode::Bankers, "1200"}, {"1.23", 5, NSRoundingMode::Bankers, "1.23"},
        {"0.000000000000000000000000000000000000000001", 2, NSRoundingMode::Up, "0.01"},
    };
    for (const auto& c : cases) EXPECT_EQ(D(c.v).rounding(c.scale, c.mode).stringValue(), c.out) << c.v;
}

TEST(NSDecimalNumber, DivisionAndComparison) {
    EXPECT_EQ(NSDecimalNumber(10).dividing(NSDecimalNumber(3), 2)->stringValue(), "3.33");
    EXPECT_EQ(NSDecimalNumber(1).dividing(NSDecimalNumber(8), 2)->stringValue(), "0.12"); // 0.125 half even
    EXPECT_EQ(NSDecimalNumber(-1).dividing(NSDecimalNumber(8), 2, NSRoundingMode::Plain)->stringValue(), "-0.13");
    EXPECT_FALSE(NSDecimalNumber(1).dividing(NSDecimalNumber(0), 2));
    EXPECT_LT(D("0.05"), D("0.5"));
    EXPECT_GT(D("-1"), D("-1.01"));
    EXPECT_EQ(D("12.50"), D("12.5"));
}

TEST(NSDecimalNumber, HugeValuesRoundInsteadOfOverflowing) {
    const auto big = D("99999999999999999999999999999999999999"); // 38 nines
    const auto sum = big.adding(NSDecimalNumber(1));
    // The exact sum is 10^38, a one followed by 38 zeros, so no digit is lost although the text is
    // longer than 38 digits.
    EXPECT_EQ(sum.stringValue(), "100000000000000000000000000000000000000");
    const auto product = big.multiplying(big);
    // The product needs about 76 digits, so only its order is checked and not its text.
    EXPECT_GT(product, big);
}

TEST(NSNumber, KindsAndDescriptions) {
    EXPECT_EQ(NSNumber(7).stringValue(), "7");
    EXPECT_EQ(NSNumber(7.5).stringValue(), "7.5");
    EXPECT_EQ(NSNumber(3.0).stringValue(), "3");
    EXPECT_EQ(NSNumber(0.1).stringValue(), "0.1");
    EXPECT_EQ(NSNumber(true).stringValue(), "1");
    EXPECT_EQ(NSNumber(std::uint64_t(18446744073709551615ull)).stringValue(), "18446744073709551615");
    EXPECT_EQ(NSNumber::numberFromString("12")->kind(), NSNumber::Kind::Integer);
    EXPECT_EQ(NSNumber::numberFromString("12.30")->kind(), NSNumber::Kind::Decimal);
    EXPECT_EQ(NSNumber::numberFromString("12.30")->stringValue(), "12.3");
    EXPECT_FALSE(NSNumber::numberFromString(""));
    EXPECT_FALSE(NSNumber::numberFromString("1,000"));
    EXPECT_EQ(NSNumber(2.9).intValue(), 2);
    EXPECT_EQ(NSNumber(-2.9).longLongValue(), -2);
    // Integer readers clamp instead of wrapping: a value too large gives the largest int, and a
    // negative one read as unsigned gives 0. Fractions are cut towards zero, as with -2.9 above.
    EXPECT_EQ(NSNumber(1e300).intValue(), INT32_MAX);
    EXPECT_EQ(NSNumber(-5).unsignedLongLongValue(), 0u);
    // The decimal is 0.1 itself, not the long binary expansion that the double really holds.
    EXPECT_EQ(NSNumber(0.1).decimalValue().stringValue(), "0.1");
    // Equality goes by value, so an integer and a decimal kind can be equal.
    EXPECT_EQ(NSNumber(1), NSNumber(*NSDecimalNumber::fromString("1.0")));
}
