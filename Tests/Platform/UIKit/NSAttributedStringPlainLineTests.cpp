// One-line measuring of a plain text (one font, no line breaks) takes a
// shorter road than the general layout: it must give exactly the size the
// general layout gives, which labels use to draw.

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NSAttributedStringPlainLineTest, SameSizeAsTheGeneralLayout) {
    const std::vector<std::string> texts = {
        "未入座", "就餐中", "会员等待改价", "¥1,234.56", "顾客 139-1234-5678", "订单号：20161214110001",
        "沙茶面(大份|微辣 配菜:加卤蛋 加大肠x2) 海蛎煎x4", "12-10 11:45", "AVAWAy To fi ff", "a", " ", "  两个空格  ",
        "emoji 😀 and 𠀀 (two units)", "Tab\there", "الْعَرَبِيَّة mixed", "combining é and é"};
    const std::vector<UIFontPtr> fonts = {UIFont::systemFontOfSize(12), UIFont::systemFontOfSize(13),
                                          UIFont::systemFontOfSize(14), UIFont::boldSystemFontOfSize(16),
                                          UIFont::systemFontOfSize(15.5), nullptr};
    for (const auto& font : fonts) {
        for (const auto& text : texts) {
            SCOPED_TRACE(text + " @" + (font ? std::to_string(font->pointSize()) : "default"));
            NSTextAttributes attrs;
            attrs.font = font;
            const CGSize general = UITextLayoutText(NSAttributedString(text, attrs), 0, 0, NSLineBreakMode::ByClipping).size;
            EXPECT_EQ(sizeWithFont(text, font), general);
            attrs.foregroundColor = UIColor::redColor(); // colours do not change sizes
            EXPECT_EQ(sizeWithAttributes(text, attrs), general);
        }
    }
    // Texts the short road leaves to the general layout still measure alike.
    NSTextAttributes kerned;
    kerned.font = UIFont::systemFontOfSize(14);
    kerned.kern = 2;
    EXPECT_EQ(sizeWithAttributes("两行\n文字", kerned),
              UITextLayoutText(NSAttributedString("两行\n文字", kerned), 0, 0, NSLineBreakMode::ByClipping).size);
    EXPECT_EQ(sizeWithFont("", UIFont::systemFontOfSize(14)), CGSizeZero);
}

// Sizes are remembered by text, font and wrapping width: a size remembered
// for one of them is never given for another, and sizes stay right while old
// ones are dropped to make room.
TEST(NSAttributedStringPlainLineTest, RememberedSizesAreKeptApartAndStayRight) {
    forgetMeasuredTextSizes();
    const std::string text = "沙茶面(大份|微辣 配菜:加卤蛋 加大肠x2) 海蛎煎x4 AVAWAy";
    const std::vector<UIFontPtr> fonts = {UIFont::systemFontOfSize(14), UIFont::boldSystemFontOfSize(14),
                                          UIFont::systemFontOfSize(16)};
    const unsigned wrap = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& font : fonts) {
            NSTextAttributes attrs;
            attrs.font = font;
            const NSAttributedString styled(text, attrs);
            EXPECT_EQ(sizeWithFont(text, font), UITextLayoutText(styled, 0, 0, NSLineBreakMode::ByClipping).size);
            for (double width : {40.0, 90.0, 300.0})
                EXPECT_EQ(boundingRectWithSize(text, CGSize{width, 1e7}, wrap, attrs),
                          boundingRectWithSize(styled, CGSize{width, 1e7}, wrap))
                    << width;
        }
    };
    check("first measure");
    check("remembered");
    EXPECT_NE(sizeWithFont(text, fonts[0]), sizeWithFont(text, fonts[1]));
    NSTextAttributes attrs;
    attrs.font = fonts[0];
    EXPECT_NE(boundingRectWithSize(text, CGSize{40, 1e7}, wrap, attrs).size.height,
              boundingRectWithSize(text, CGSize{300, 1e7}, wrap, attrs).size.height);
    for (int i = 0; i < 5000; ++i) sizeWithFont(std::to_string(i), fonts[0]); // more than is kept
    check("after older sizes were dropped");
    forgetMeasuredTextSizes();
    check("forgotten");
}

} // namespace
