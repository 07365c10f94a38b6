/*
 * Checks how text becomes a colour and how text is measured. Six hex digits, with an optional # or
 * 0x and blanks around them, give an opaque colour, while the malformed texts here give the clear
 * colour and not null.
 */
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/UIColor+KQExtension.h"

#include <gtest/gtest.h>

TEST(UIColorKQExtension, HexadecimalTexts) {
    const auto blue = UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1);
    for (const char* text : {"#165EB5", "0X165EB5", "0x165eb5", "165eb5", " \n#165EB5\t"}) {
        auto c = colorWithString(text);
        ASSERT_TRUE(c) << text;
        EXPECT_TRUE(c->isEqual(*blue)) << text;
        EXPECT_TRUE(kq_parse(text)->isEqual(*blue)) << text;
    }
    // Three digits are not expanded to six, and the prefixes # and 0X do not combine.
    for (const char* text : {"#FFF", "FFF", "", "#1234567", "GGGGGG", "#0X165EB5"}) {
        auto c = colorWithString(text);
        ASSERT_TRUE(c) << text;
        EXPECT_TRUE(c->isClear()) << text;
    }
}

TEST(NSStringKTExtention, MeasuresWithTheFixedFont) {
    auto font = UIFont::systemFontOfSize(15);
    const CGSize one = kt_sizeWithFont("宫保鸡丁", font);
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    NSTextAttributes attrs;
    attrs.font = font;
    const CGSize wrapped = kt_sizeWithMaxSize("宫保鸡丁宫保鸡丁宫保鸡丁宫保鸡丁", CGSize{60, 1000}, attrs);
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, one.height); // more than one line
}
