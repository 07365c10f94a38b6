/*
 * Runs one table of texts through two integer readers and checks both answers for each row.
 * leadingInteger passes over blanks, takes one sign and stops at the first character that is not
 * an ASCII digit; digitsInteger wants nothing but such digits. Both refuse a figure that does not
 * fit.
 */
#include "Classes/kits/MCFigure.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* text;
    // Zero can mean that no number starts the text, as for "abc"; nullopt means that one does but
    // is out of range.
    std::optional<NSInteger> leading; // leadingInteger
    std::optional<NSInteger> digits;  // digitsInteger
};

TEST(MCFigureText, ReadersRefuseWhatDoesNotFitAndTellSignsBlanksAndOtherCharactersApart) {
    // kMax itself is refused, so the largest figure read is kMax - 1.
    constexpr NSInteger kMax = std::numeric_limits<NSInteger>::max();
    const TextCase cases[] = {
        {"", 0, std::nullopt},
        {"0", 0, 0},
        {"1990", 1990, 1990},
        {"007", 7, 7},
        {"  42", 42, std::nullopt},
        {"\t\n42", 42, std::nullopt},
        {"42 ", 42, std::nullopt},
        {"+7", 7, std::nullopt},
        {"-250", -250, std::nullopt},
        {"-", 0, std::nullopt},
        {"+-3", 0, std::nullopt},
        {"12ab", 12, std::nullopt},
        {"1990.75", 1990, std::nullopt},
        {"1e3", 1, std::nullopt},
        {"abc", 0, std::nullopt},
        {"１２", 0, std::nullopt}, // full-width digits are no digits
        // The largest and smallest figures, then one past: NSInteger's ends
        // stand for numbers nobody can show.
        {"9223372036854775806", kMax - 1, kMax - 1},
        {"-9223372036854775807", -kMax, std::nullopt},
        {"9223372036854775807", std::nullopt, std::nullopt},
        {"-9223372036854775808", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"-99999999999999999999", std::nullopt, std::nullopt},
        {"0000000000000000000000042", 42, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingInteger(c.text), c.leading);
        EXPECT_EQ(digitsInteger(c.text), c.digits);
    }
}

} // namespace
