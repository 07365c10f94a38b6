#include "Platform/Foundation/UTF16.h"

#include <gtest/gtest.h>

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
