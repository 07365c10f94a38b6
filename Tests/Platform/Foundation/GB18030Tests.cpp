#include "Platform/Foundation/TextEncoding.h"

#include <gtest/gtest.h>

namespace {
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}
} // namespace

// The store server reads GB18030: one-, two- and four-byte forms of the texts
// the app sends (dish names, yen prices, remarks with emoji).
TEST(GB18030, BytesOfChineseTexts) {
    struct Case { const char* text; const char* bytes; };
    const Case cases[] = {
        {"宫保鸡丁", "B9ACB1A3BCA6B6A1"},
        {"￥12.50", "A3A431322E3530"},
        {"鱻", "F780"},
        {"ㄅ", "A8C5"},
        {"·", "A1A4"},
        {"😀", "9439FC36"},
        {"abc", "616263"},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto bytes = TextEncoding::fromUtf8(c.text, "GB18030");
        ASSERT_TRUE(bytes) << c.text;
        EXPECT_EQ(hex(*bytes), c.bytes) << c.text;
        EXPECT_EQ(TextEncoding::toUtf8(*bytes, "GB18030"), c.text);
    }
    // A cut two-byte character is no GB18030 text.
    EXPECT_FALSE(TextEncoding::toUtf8("\xB9", "GB18030"));
}
