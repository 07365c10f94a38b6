#pragma once
// Text transforms by ICU transliteration and case mapping.

#include <optional>
#include <string>
#include <string_view>

namespace StringTransform {

// Applies an ICU transform ("Any-Latin", "Latin-ASCII", ...); nullopt when
// the transform id is unknown.
std::optional<std::string> transliterate(std::string_view text, std::string_view transformId);

// To Latin letters: Chinese characters become pinyin syllables with tone
// marks, separated by blanks ("宫保鸡丁" -> "gōng bǎo jī dīng").
std::string toLatin(std::string_view text);

// Removes diacritics (tone marks, accents); other characters stay.
std::string foldDiacritics(std::string_view text);

// First letter of every word upper-case, the rest lower-case; words are
// separated by blanks, tabs and line breaks.
std::string capitalized(std::string_view text);

} // namespace StringTransform
