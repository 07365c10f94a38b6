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

// Chinese characters to pinyin syllables with tone marks, exactly as ICU's
// "Han-Latin" transform writes them: one blank between two syllables and
// between a syllable and a Latin word ("可乐Coke" -> "kě lè Coke"); the few
// readings that depend on the next character follow it ("重庆" -> "chóng
// qìng", "重" alone -> "zhòng"); everything else passes through. The
// transform's own rules are applied by hand (each character's reading asked
// of ICU once, then remembered), which is many times faster than running the
// rule set over every text; where the installed ICU's rules are not of the
// expected simple form, the whole transform runs instead.
std::string hanToLatin(std::string_view text);
// foldDiacritics(hanToLatin(text)), the pinyin a search matches against
// ("宫保鸡丁" -> "gong bao ji ding"): each reading is folded once and
// remembered, where the pieces of the text fold apart from each other (the
// whole text is folded otherwise).
std::string hanToPlainLatin(std::string_view text);
// Whether hanToLatin applies the rules by hand (false: ICU runs them).
bool hanToLatinIsFast();

// Removes diacritics (tone marks, accents); other characters stay.
std::string foldDiacritics(std::string_view text);

// A key for comparing texts without regard to case and diacritics: the text
// decomposed, its combining marks removed, then case-folded ("Gōng BAO" ->
// "gong bao"). Two texts compare equal, or one contains the other, as keys
// exactly when they do so ignoring case and diacritics.
std::string foldCaseAndDiacritics(std::string_view text);

// First letter of every word upper-case, the rest lower-case; words are
// separated by blanks, tabs and line breaks.
std::string capitalized(std::string_view text);

} // namespace StringTransform
