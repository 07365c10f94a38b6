/*
 * Measures and cuts UTF-8 texts by UTF-16 unit positions without converting them first. Every loop
 * over UTF-8 advances through decodeAt, so counting, cutting and converting agree on where a
 * character ends. boundaryAt turns a unit position into a byte offset and the cutting functions
 * copy bytes between such offsets, so invalid bytes survive a cut unchanged, while toUTF16 turns
 * them into U+FFFD. Nothing is kept between calls: each scans from the start of the text.
 */
#include "Platform/Foundation/UTF16.h"

#include <algorithm>
#include <cstdint>

namespace {

// One decoded character: its bytes [start, end) and its code point.
struct Char {
    std::size_t start, end;
    char32_t cp;
    int units() const { return cp >= 0x10000 ? 2 : 1; }
};

// Decodes the character at `i`; invalid sequences give U+FFFD for one byte.
Char decodeAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Tests the bound before reading, so a sequence cut off by the end of the text is rejected
    // without reading past it. `i` itself must lie inside the text.
    auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    auto bits = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k]) & 0x3F); };
    if (b0 < 0x80) return {i, i + 1, b0};
    // C0 and C1 are left out because they could only begin overlong forms. C3 A9 gives (3 << 6) |
    // 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(i + 1)) return {i, i + 2, ((b0 & 0x1Fu) << 6) | bits(i + 1)};
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(i + 1) && cont(i + 2)) {
        const char32_t cp = ((b0 & 0x0Fu) << 12) | (bits(i + 1) << 6) | bits(i + 2);
        // Overlong forms and encoded surrogates fall through to the one-byte result, so E0 80 80
        // counts as three units.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return {i, i + 3, cp};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        const char32_t cp = ((b0 & 0x07u) << 18) | (bits(i + 1) << 12) | (bits(i + 2) << 6) | bits(i + 3);
        if (cp >= 0x10000 && cp <= 0x10FFFF) return {i, i + 4, cp};
    }
    return {i, i + 1, 0xFFFD};
}

// The character boundary at or before `unit`: its byte offset and its place
// in units (the text's end when `unit` is past it).
struct Boundary {
    std::size_t byte, unit;
};
Boundary boundaryAt(std::string_view s, std::size_t unit) {
    std::size_t units = 0, i = 0;
    while (i < s.size()) {
        const Char c = decodeAt(s, i);
        // In "a🍜b", unit 2 lies inside the emoji: 1 + 2 > 2, so the answer is byte 1, unit 1.
        if (units + static_cast<std::size_t>(c.units()) > unit) return {i, units};
        units += static_cast<std::size_t>(c.units());
        i = c.end;
    }
    return {s.size(), units};
}

} // namespace

namespace UTF16 {

std::size_t length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        const Char c = decodeAt(s, i);
        units += static_cast<std::size_t>(c.units());
        i = c.end;
    }
    return units;
}

std::optional<std::string> substring(std::string_view s, std::size_t location, std::size_t len) {
    // Checking location first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow.
    if (location > length(s) || len > length(s) - location) return std::nullopt;
    const std::size_t from = boundaryAt(s, location).byte;
    // Both ends move back independently, so a range that starts inside a pair takes the whole
    // character: units [1, 2) of "🍜" give all four bytes, units [0, 1) give none.
    const std::size_t to = boundaryAt(s, location + len).byte;
    return std::string(s.substr(from, to - from));
}

std::string prefix(std::string_view s, std::size_t count) { return std::string(s.substr(0, boundaryAt(s, count).byte)); }

std::size_t boundary(std::string_view s, std::size_t unit) { return boundaryAt(s, unit).unit; }

std::string replace(std::string_view s, std::size_t location, std::size_t len, std::string_view replacement) {
    const std::size_t from = boundaryAt(s, location).byte;
    // A sum that would overflow becomes SIZE_MAX, which boundaryAt answers with the end of the
    // text. A zero len makes this an insertion at `from`.
    const std::size_t to = std::max(from, boundaryAt(s, len > SIZE_MAX - location ? SIZE_MAX : location + len).byte);
    std::string out;
    out.reserve(s.size() - (to - from) + replacement.size());
    out.append(s.substr(0, from)).append(replacement).append(s.substr(to));
    return out;
}

std::optional<char16_t> unitAt(std::string_view s, std::size_t index) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        const Char c = decodeAt(s, i);
        if (c.units() == 1) {
            if (units == index) return static_cast<char16_t>(c.cp);
        } else {
            // For U+1F35C, v is 0xF35C: the upper bits 0x3C give D83C, the lower ten bits 0x35C
            // give DF5C.
            const char32_t v = c.cp - 0x10000;
            if (units == index) return static_cast<char16_t>(0xD800 + (v >> 10));
            if (units + 1 == index) return static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
        units += static_cast<std::size_t>(c.units());
        i = c.end;
    }
    return std::nullopt;
}

std::u16string toUTF16(std::string_view s) {
    std::u16string out;
    // The byte count is always enough: one to three bytes make one unit, four bytes make two.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Char c = decodeAt(s, i);
        if (c.cp < 0x10000) {
            out.push_back(static_cast<char16_t>(c.cp));
        } else {
            const char32_t v = c.cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
        i = c.end;
    }
    return out;
}

std::string fromUTF16(std::u16string_view u) {
    std::string out;
    out.reserve(u.size());
    auto put = [&](char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < u.size(); ++i) {
        const char16_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            // The reverse of the split in toUTF16: D83C DF5C gives 0x10000 + (0x3C << 10) + 0x35C
            // = 0x1F35C. The extra increment below skips the low half just used.
            put(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (u[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            put(0xFFFD); // a lone surrogate
        } else {
            put(c);
        }
    }
    return out;
}

} // namespace UTF16
