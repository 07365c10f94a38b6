// Measuring a line by remembered advances must give exactly the size the text
// layout gives (labels draw with the layout), for every text it takes on;
// the texts it cannot vouch for are left to the layout.

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIFontAdvances.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

CGSize laidOut(const std::string& text, const UIFontPtr& font) {
    NSTextAttributes attrs;
    attrs.font = font;
    return UITextLayoutText(NSAttributedString(text, attrs), 0, 0, NSLineBreakMode::ByClipping).size;
}

// Characters that kern in the fixed font (Latin letters, digits, points,
// brackets), that do not (Han, full-width forms), blanks and mixtures of
// scripts, so that kerned pairs, pairs across script runs and overhanging
// last letters all occur; with every printable ASCII character besides.
const std::vector<std::string> kChosen = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", ",", ":", "-", "/", "(", ")", "|", "x", " ", "¥", "￥",
    "：", "，", "。", "（", "）", "A", "V", "W", "T", "Y", "L", "P", "F", "f", "r", "t", "y", "v", "w", "o", "e",
    "a", "j", "'", "\"", "&", "%", "#", "@", "!", "?", ";", "今", "天", "道", "菜", "份", "主", "食", "餐", "位",
    "顾", "客", "实", "付", "沙", "茶", "面", "海", "蛎", "煎", "米", "饭", "号", "桌", "区", "未", "入", "座", "Ж", "λ"};

const std::vector<std::string>& pool() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> p = kChosen;
        for (char c = '!'; c <= '~'; ++c) p.emplace_back(1, c);
        return p;
    }();
    return all;
}

const std::vector<UIFontPtr>& fonts() {
    static const std::vector<UIFontPtr> all = {UIFont::systemFontOfSize(12),     UIFont::systemFontOfSize(13),
                                               UIFont::systemFontOfSize(14),     UIFont::boldSystemFontOfSize(14),
                                               UIFont::boldSystemFontOfSize(16), UIFont::systemFontOfSize(15.5)};
    return all;
}

TEST(UIFontAdvances, TheFixedFontIsMeasuredByAdvances) {
    for (const auto& font : fonts()) EXPECT_TRUE(UIFontAdvances::measuresByAdvances(*font)) << font->pointSize();
}

TEST(UIFontAdvances, SameSizeAsTheLayoutForManyTexts) {
    std::mt19937 random(20161214);
    std::uniform_int_distribution<std::size_t> pick(0, pool().size() - 1), length(1, 24);
    for (const auto& font : fonts()) {
        int measured = 0, tried = 0;
        for (int i = 0; i < 3000; ++i) {
            std::string text;
            for (std::size_t n = length(random); n > 0; --n) text += pool()[pick(random)];
            if (text.back() == ' ') continue;
            ++tried;
            const auto size = UIFontAdvances::lineSize(text, *font);
            if (!size) continue;
            ++measured;
            ASSERT_EQ(*size, laidOut(text, font)) << "'" << text << "' @" << font->pointSize();
        }
        EXPECT_EQ(measured, tried) << "every character of the pool is one the font draws alone";
    }
    for (const char* text : {"¥128.00", "今天 11:32", "A区 3号桌", "3道菜 2份主食 2份餐位", "顾客实付：¥128.00",
                                   "AVAWAy To fi ff", "  leading blanks", "WA.1", "Ж区λ"})
        for (const auto& font : fonts()) {
            const auto size = UIFontAdvances::lineSize(text, *font);
            ASSERT_TRUE(size) << text;
            EXPECT_EQ(*size, laidOut(text, font)) << text << " @" << font->pointSize();
        }
}

TEST(UIFontAdvances, TextsItCannotVouchForAreLeftToTheLayout) {
    const UIFontPtr font = UIFont::systemFontOfSize(14);
    for (const std::string& text : {
             std::string(), std::string("trailing "), std::string("emoji 😀"), std::string("two units 𠀀"),
             std::string("مرحبا"), std::string("combining e\xCC\x81"), std::string("tab\there"),
             std::string("no\xC2\xA0" "break"), std::string("ideographic\xE3\x80\x80space"),
             std::string("soft\xC2\xADhyphen"), std::string("joiner\xE2\x80\x8D"), std::string("bad \xFF bytes"),
             std::string("cut \xE4\xB8"), std::string("line\nbreak")}) {
        EXPECT_FALSE(UIFontAdvances::lineSize(text, *font)) << text;
        if (!text.empty()) {
            EXPECT_EQ(sizeWithFont(text, font), laidOut(text, font)) << text;
        }
    }
}

} // namespace
