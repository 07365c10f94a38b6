#pragma once
// Counting and cutting texts in UTF-16 code units, as the phone counts text
// length: a Chinese character is one unit, an emoji or other character
// outside the basic plane is two. Texts are UTF-8; invalid bytes count as one
// unit each (U+FFFD). A cut never splits a character made of two units: a
// boundary that falls inside one moves to before it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace UTF16 {

std::size_t length(std::string_view utf8);

// The units [location, location + length) as UTF-8; nullopt when the range
// runs past the end of the text (the phone raises there).
std::optional<std::string> substring(std::string_view utf8, std::size_t location, std::size_t length);
// The first `count` units (the whole text when shorter).
std::string prefix(std::string_view utf8, std::size_t count);
// The character boundary at or before unit `unit`, in units: `unit` itself
// unless it falls between the two units of one character; the text's length
// when `unit` is past the end.
std::size_t boundary(std::string_view utf8, std::size_t unit);
// The text with the units [location, location + length) replaced; the range is
// clipped to the text and both ends moved to character boundaries.
std::string replace(std::string_view utf8, std::size_t location, std::size_t length, std::string_view replacement);
// The unit at `index` (a surrogate for characters outside the basic plane);
// nullopt past the end.
std::optional<char16_t> unitAt(std::string_view utf8, std::size_t index);

std::u16string toUTF16(std::string_view utf8);
std::string fromUTF16(std::u16string_view utf16);

} // namespace UTF16
