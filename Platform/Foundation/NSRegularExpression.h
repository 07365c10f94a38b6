#pragma once
// Regular expressions in ICU syntax (the syntax the app's patterns are
// written in), over UTF-8 texts.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NSRegularExpression {
public:
    enum Options : unsigned { None = 0, CaseInsensitive = 1 };

    // nullopt when the pattern does not compile.
    static std::optional<NSRegularExpression> regularExpressionWithPattern(std::string_view pattern,
                                                                           unsigned options = None);

    // Whether the whole text matches (the predicate "SELF MATCHES pattern").
    bool matchesEntireString(std::string_view text) const;
    // Whether any part of the text matches.
    bool containsMatch(std::string_view text) const;
    // The matched texts, in order.
    std::vector<std::string> matchedStrings(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const { return matchedStrings(text).size(); }
    // Every match replaced by `replacement` ("$1" refers to groups).
    std::string stringByReplacingMatches(std::string_view text, std::string_view replacement) const;

private:
    struct Pattern;
    explicit NSRegularExpression(std::shared_ptr<const Pattern> p) : pattern_(std::move(p)) {}
    std::shared_ptr<const Pattern> pattern_;
};

// Shorthand: does the whole text match the pattern? False for a bad pattern.
bool NSStringMatchesPattern(std::string_view text, std::string_view pattern);
