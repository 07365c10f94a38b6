#include "Platform/Foundation/UTF16.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(UTF16, CountsUnitsAsThePhoneDoes) {
    EXPECT_EQ(UTF16::length(""), 0u);
    EXPECT_EQ(UTF16::length("ab"), 2u);
    EXPECT_EQ(UTF16::length("宫保鸡丁"), 4u);
    EXPECT_EQ(UTF16::length("a😀"), 3u); // outside the basic plane: two units
    EXPECT_EQ(UTF16::length("\xff\xfe"), 2u); // invalid bytes count one each
}

TEST(UTF16, CutsNeverSplitACharacter) {
    EXPECT_EQ(UTF16::prefix("宫保鸡丁", 2), "宫保");
    EXPECT_EQ(UTF16::prefix("a😀b", 2), "a"); // the cut would fall inside the emoji
    EXPECT_EQ(UTF16::prefix("a😀b", 3), "a😀");
    EXPECT_EQ(UTF16::prefix("ab", 10), "ab");
    EXPECT_EQ(UTF16::substring("2016-03-07 12:30:00", 11, 5), "12:30");
    EXPECT_EQ(UTF16::substring("abc", 3, 0), "");
    EXPECT_FALSE(UTF16::substring("abc", 2, 2)); // runs past the end
    EXPECT_FALSE(UTF16::substring("abc", 4, 0));
    EXPECT_EQ(UTF16::unitAt("a😀", 1), char16_t(0xD83D));
    EXPECT_EQ(UTF16::unitAt("a😀", 2), char16_t(0xDE00));
    EXPECT_FALSE(UTF16::unitAt("a", 1));
    EXPECT_EQ(UTF16::fromUTF16(UTF16::toUTF16("宫😀x")), "宫😀x");
}

TEST(UTF16, BoundariesAndReplacementsKeepCharactersWhole) {
    // "a😀b": a = unit 0, the emoji = units 1-2, b = unit 3.
    EXPECT_EQ(UTF16::boundary("a😀b", 1), 1u);
    EXPECT_EQ(UTF16::boundary("a😀b", 2), 1u) << "between the emoji's two units";
    EXPECT_EQ(UTF16::boundary("a😀b", 3), 3u);
    EXPECT_EQ(UTF16::boundary("a😀b", 99), 4u);

    struct Case {
        std::size_t location, length;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {1, 2, "", "ab"},          // the whole emoji
        {2, 1, "", "ab"},          // its second unit: the start moves to before the emoji
        {1, 1, "x", "ax😀b"},      // its first unit: the end moves back, nothing is cut out of it
        {2, 2, "", "a"},           // starts inside: the emoji goes with b
        {0, 99, "宫", "宫"},       // clipped to the text
        {99, 1, "!", "a😀b!"},     // past the end appends
        {3, 0, "保", "a😀保b"},
    };
    for (const auto& c : cases) {
        const std::string out = UTF16::replace("a😀b", c.location, c.length, c.replacement);
        EXPECT_EQ(out, c.expected) << c.location << "+" << c.length;
        EXPECT_EQ(UTF16::fromUTF16(UTF16::toUTF16(out)), out) << "no lone surrogate";
    }
    EXPECT_EQ(UTF16::replace("ab", 1, SIZE_MAX, "c"), "ac") << "a length up to the largest value";
}
