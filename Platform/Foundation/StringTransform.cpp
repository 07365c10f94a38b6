#include "Platform/Foundation/StringTransform.h"

#include "Platform/Foundation/ICUText.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

icu::UnicodeString u(std::string_view s) { return icutext::fromUtf8(s); }
std::string utf8(const icu::UnicodeString& s) { return icutext::toUtf8(s); }

// Transliterators are costly to build: one per id, kept (guarded, as they are
// not safe for concurrent use).
std::mutex g_mutex;
std::map<std::string, std::unique_ptr<icu::Transliterator>, std::less<>>& cache() {
    static std::map<std::string, std::unique_ptr<icu::Transliterator>, std::less<>> c;
    return c;
}

} // namespace

namespace StringTransform {

std::optional<std::string> transliterate(std::string_view text, std::string_view transformId) {
    std::lock_guard lock(g_mutex);
    auto it = cache().find(transformId);
    if (it == cache().end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
            icu::Transliterator::createInstance(u(transformId), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !t) return std::nullopt;
        it = cache().emplace(std::string(transformId), std::move(t)).first;
    }
    icu::UnicodeString s = u(text);
    it->second->transliterate(s);
    return utf8(s);
}

std::string toLatin(std::string_view text) { return transliterate(text, "Any-Latin").value_or(std::string(text)); }

std::string foldDiacritics(std::string_view text) {
    return transliterate(text, "NFD; [:Nonspacing Mark:] Remove; NFC").value_or(std::string(text));
}

std::string capitalized(std::string_view text) {
    const icu::UnicodeString s = u(text);
    icu::UnicodeString out;
    bool wordStart = true;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || u_isWhitespace(c)) {
            out.append(c);
            wordStart = true;
            continue;
        }
        out.append(wordStart ? u_toupper(c) : u_tolower(c));
        wordStart = false;
    }
    return utf8(out);
}

} // namespace StringTransform
