/*
 * Reads a six-digit hexadecimal text as an opaque colour and answers other texts with the clear
 * colour rather than an error.
 */
#include "Classes/kits/UIColor+KQExtension.h"

#include <cctype>

UIColorPtr colorWithString(const std::string& text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    std::string s = text.substr(b, e - b);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.size() > 5) {
        if (s.rfind("0X", 0) == 0) s.erase(0, 2);
        if (s.rfind("#", 0) == 0) s.erase(0, 1);
    }
    if (s.size() != 6) return UIColor::clearColor();
    // All digits are checked first because stoul throws on a bad first character and silently
    // stops at a later one.
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return UIColor::clearColor();
    }
    const unsigned long rgb = std::stoul(s, nullptr, 16);
    // "165EB5" splits into 22, 94 and 181, each divided by 255.
    return UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0);
}

UIColorPtr kq_parse(const std::string& text) { return colorWithString(text); }
