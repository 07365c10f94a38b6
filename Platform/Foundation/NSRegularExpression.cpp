/*
 * Compiles ICU patterns and runs them over UTF-8 text. Copies of an expression share one compiled
 * pattern, while each call converts its text to UTF-16 and makes its own matcher, which holds the
 * search state. An ICU failure is not reported: it reads as no match, or leaves the text
 * unreplaced.
 */
#include "Platform/Foundation/NSRegularExpression.h"

#include "Platform/Foundation/ICUText.h"

#include <unicode/regex.h>

struct NSRegularExpression::Pattern {
    std::unique_ptr<icu::RegexPattern> regex;
};

namespace {
icu::UnicodeString u(std::string_view s) { return icutext::fromUtf8(s); }
std::string utf8(const icu::UnicodeString& s) { return icutext::toUtf8(s); }
} // namespace

std::optional<NSRegularExpression> NSRegularExpression::regularExpressionWithPattern(std::string_view pattern,
                                                                                     unsigned options) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError perr;
    uint32_t flags = 0;
    if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    auto p = std::make_shared<Pattern>();
    p->regex.reset(icu::RegexPattern::compile(u(pattern), flags, perr, status));
    if (U_FAILURE(status) || !p->regex) return std::nullopt;
    return NSRegularExpression(std::move(p));
}

bool NSRegularExpression::matchesEntireString(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it must be a named variable that
    // outlives the matcher.
    const icu::UnicodeString input = u(text);
    std::unique_ptr<icu::RegexMatcher> m(pattern_->regex->matcher(input, status));
    if (U_FAILURE(status)) return false;
    const bool r = m->matches(status);
    return U_SUCCESS(status) && r;
}

bool NSRegularExpression::containsMatch(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = u(text);
    std::unique_ptr<icu::RegexMatcher> m(pattern_->regex->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // Unlike matches(), find() is not tied to the ends of the text: \d+ is found in "a12" but does
    // not match all of it.
    return m->find(0, status) && U_SUCCESS(status);
}

// Matches do not overlap: \d+ over "a12b3" gives "12" and "3". An empty match adds an empty
// string.
std::vector<std::string> NSRegularExpression::matchedStrings(std::string_view text) const {
    std::vector<std::string> out;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = u(text);
    std::unique_ptr<icu::RegexMatcher> m(pattern_->regex->matcher(input, status));
    if (U_FAILURE(status)) return out;
    while (m->find(status) && U_SUCCESS(status)) out.push_back(utf8(m->group(status)));
    return out;
}

std::string NSRegularExpression::stringByReplacingMatches(std::string_view text, std::string_view replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = u(text);
    std::unique_ptr<icu::RegexMatcher> m(pattern_->regex->matcher(input, status));
    if (U_FAILURE(status)) return std::string(text);
    // ICU reads $ and backslash in the replacement specially, so literal ones need a backslash
    // before them. Naming a group the pattern lacks is an error, and the original text is
    // returned.
    icu::UnicodeString r = m->replaceAll(u(replacement), status);
    if (U_FAILURE(status)) return std::string(text);
    return utf8(r);
}

bool NSStringMatchesPattern(std::string_view text, std::string_view pattern) {
    // The pattern is compiled anew on each call; for repeated use, keep an NSRegularExpression.
    auto re = NSRegularExpression::regularExpressionWithPattern(pattern);
    return re && re->matchesEntireString(text);
}
