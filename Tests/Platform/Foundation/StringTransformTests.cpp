// Han characters to pinyin: the hand-applied rules give exactly what ICU's
// own "Han-Latin" transform gives.

#include "Platform/Foundation/StringTransform.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The characters of a UTF-8 text, each as its own text.
std::vector<std::string> charactersOf(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string icuHanLatin(const std::string& text) {
    auto out = StringTransform::transliterate(text, "Han-Latin");
    EXPECT_TRUE(out.has_value());
    return out.value_or("");
}

TEST(StringTransformHanToLatin, ReadingsAndBlanks) {
    // The rules are applied by hand on this machine's ICU; otherwise the
    // comparisons below would only compare ICU with itself.
    EXPECT_TRUE(StringTransform::hanToLatinIsFast());
    struct Case { const char* text; const char* latin; };
    const Case cases[] = {
        {"宫保鸡丁", "gōng bǎo jī dīng"},
        {"可乐Coke 330ml", "kě lè Coke 330ml"},   // a blank before the Latin word
        {"iPhone套餐", "iPhone tào cān"},
        {"重庆小面", "chóng qìng xiǎo miàn"},     // read with the next character
        {"重", "zhòng"},                          // alone: the ordinary reading
        {"重 庆", "chóng qìng"},                  // the blank between is allowed
        {"重阳", "zhòng yáng"},
        {"（大份）微辣", "（dà fèn） wēi là"},
        {"牛肉炒河粉(中)", "niú ròu chǎo hé fěn (zhōng)"},
        {"", ""},
        {"Plain text 12", "Plain text 12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringTransform::hanToLatin(c.text), c.latin) << c.text;
        EXPECT_EQ(StringTransform::hanToLatin(c.text), icuHanLatin(c.text)) << c.text;
    }
}

TEST(StringTransformHanToLatin, AgreesWithIcuOnMixedTexts) {
    // Texts drawn from Han characters (common, rare, outside the basic
    // plane, and the ones with context readings with their followers),
    // Latin letters, digits, blanks and ASCII and full-width punctuation.
    const std::string pool =
        "宫保鸡丁沙茶面海蛎煎土笋冻姜母鸭荔枝肉银行长沙乐了藏文重庆沈阳秘鲁绿豆汤餐位费套𠼞𥥩𨉚㐌䶵龘鿫"
        "aZqQ09 \t!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~（）【】，。、：；！？“”‘’《》·～—…　￥ＡａＨ０①Ⅰ";
    const std::vector<std::string> chars = charactersOf(pool);
    std::mt19937 random(20261214);
    std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += chars[pick(random)];
        ASSERT_EQ(StringTransform::hanToLatin(text), icuHanLatin(text)) << text;
    }
}

TEST(StringTransformHanToLatin, PlainReadingsAreTheFoldedTextWhateverSurroundsThem) {
    // The pinyin a search matches is the folded transform of the whole text,
    // also where pieces could interact under normalisation: combining marks
    // after a Han character or a letter, Hangul jamo that compose once a mark
    // between them is gone, precomposed and compatibility characters,
    // separators, full-width forms and characters outside the basic plane.
    const std::string pool =
        "宫保鸡丁重庆乐绿女略𠼞龘鿫aeuAZ09 \t\x1c\x1f.()（）【】，。ÀéüǖΩﬁ①Ｈａ０　\u00a0"
        "\u0301\u0308\u0327\u0903\u0b47\u0b3e\u1100\u1161\u11a8가각ᄀ😀";
    const std::vector<std::string> chars = charactersOf(pool);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1);
    std::uniform_int_distribution<int> length(0, 10);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += chars[pick(random)];
        ASSERT_EQ(StringTransform::hanToPlainLatin(text), StringTransform::foldDiacritics(icuHanLatin(text)))
            << text;
    }
    EXPECT_EQ(StringTransform::hanToPlainLatin("绿茶女儿红 Café"), "lu cha nu er hong Cafe");
}

TEST(StringTransformCapitalized, AsciiAndOtherTextsAlike) {
    struct Case { const char* text; const char* capitalized; };
    const Case cases[] = {
        {"gong bao ji ding", "Gong Bao Ji Ding"},
        {"iPHONE tao\tcan\nX", "Iphone Tao\tCan\nX"},
        {"a\x1c" "b\x1f" "c\vd", "A\x1c" "B\x1f" "C\vD"}, // ICU counts the separators as blanks
        {"  lead", "  Lead"},
        {"", ""},
        {"zhōng guó", "Zhōng Guó"},
        {"ǖ café", "Ǖ Café"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringTransform::capitalized(c.text), c.capitalized) << c.text;
}

} // namespace
