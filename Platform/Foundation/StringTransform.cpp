#include "Platform/Foundation/StringTransform.h"

#include "Platform/Foundation/ICUText.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

icu::UnicodeString icuText(std::string_view s) { return icutext::fromUtf8(s); }
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}
std::string utf8Of(const icu::UnicodeString& s) { return icutext::toUtf8(s); }

// Transliterators are costly to build: one per id, kept (guarded, as they are
// not safe for concurrent use).
std::mutex g_transformMutex;
std::map<std::string, std::unique_ptr<icu::Transliterator>, std::less<>>& cache() {
    static std::map<std::string, std::unique_ptr<icu::Transliterator>, std::less<>> c;
    return c;
}

// ICU's "Han-Latin" is two steps: "Han-Spacedhan" (blanks between
// syllables and Latin words, cheap) and a rule set of about 1,500 rules, each
// reading one character of a set ("[...] > reading;"), preceded by a few
// readings that depend on the next character ("{重}' '?庆 > chóng;"). ICU tries
// every rule at every character, which costs tens of microseconds for a dish
// name. The same result comes from asking the rule set once for each
// character alone (no context rule can match a lone character) and applying
// the context rules by hand. The rules are read from the installed ICU; any
// rule of another form, or another structure, and the whole transform runs.
class HanLatin {
public:
    HanLatin() {
        UErrorCode status = U_ZERO_ERROR;
        whole_.reset(icu::Transliterator::createInstance(icuText("Han-Latin"), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !whole_) {
            whole_.reset();
            return;
        }
        fast_ = understand();
    }

    std::string apply(std::string_view text) {
        icu::UnicodeString s = icuText(text);
        if (!whole_) return std::string(text);
        if (!fast_) {
            whole_->transliterate(s);
            return utf8Of(s);
        }
        spacing_->transliterate(s);
        icu::UnicodeString out;
        const int32_t n = s.length();
        for (int32_t i = 0; i < n;) {
            const UChar32 c = s.char32At(i);
            const int32_t next = i + U16_LENGTH(c);
            if (const Context* hit = contextAt(s, c, next)) out.append(hit->reading);
            else out.append(readingOf(c));
            i = next;
        }
        return utf8Of(out);
    }

    // apply() with the diacritics folded away, or nullopt where that cannot
    // be put together from pieces. Each piece of apply()'s output (a
    // reading, or a character that passes through) is folded once and
    // remembered. Folding a whole text is folding its pieces one by one when
    // no piece interacts with its neighbours under normalisation: every
    // folded reading is ASCII (a reading starts with a letter, so nothing
    // reorders across its start), and every character that passes through is
    // ASCII or inert under both NFD and NFC and unchanged by folding.
    std::optional<std::string> applyFolded(std::string_view text) {
        if (!fast_) return std::nullopt;
        icu::UnicodeString s = icuText(text);
        spacing_->transliterate(s);
        std::string out;
        out.reserve(text.size() * 2);
        const int32_t n = s.length();
        for (int32_t i = 0; i < n;) {
            const UChar32 c = s.char32At(i);
            const int32_t next = i + U16_LENGTH(c);
            i = next;
            if (c < 0x80) { // a Latin word, digits, blanks: they pass through as they are
                out.push_back(static_cast<char>(c));
                continue;
            }
            const Folded* piece = nullptr;
            if (const Context* hit = contextAt(s, c, next)) piece = &hit->folded;
            else piece = &foldedOf(c);
            if (!piece->simple) return std::nullopt;
            out += piece->text;
        }
        return out;
    }

    bool isFast() const { return fast_; }

private:
    struct Folded {
        std::string text;    // the piece, folded
        bool simple = false; // folds apart from its neighbours (above)
    };
    struct Context {
        UChar32 key;
        UChar32 follower;
        icu::UnicodeString reading;
        Folded folded;
    };

    const Context* contextAt(const icu::UnicodeString& s, UChar32 c, int32_t next) const {
        const int32_t n = s.length();
        for (const auto& ctx : contexts_) {
            if (ctx.key != c) continue;
            int32_t j = next;
            if (j < n && s.charAt(j) == u' ') ++j;
            if (j < n && s.char32At(j) == ctx.follower) return &ctx;
        }
        return nullptr;
    }

    // A reading folded: simple when ASCII.
    static Folded foldReading(const icu::UnicodeString& reading) {
        Folded f;
        f.text = StringTransform::foldDiacritics(utf8Of(reading));
        f.simple = isAscii(f.text);
        return f;
    }

    const Folded& foldedOf(UChar32 c) {
        auto it = folded_.find(c);
        if (it != folded_.end()) return it->second;
        const icu::UnicodeString& reading = readingOf(c);
        Folded f;
        if (reading != icu::UnicodeString(c)) {
            f = foldReading(reading);
        } else {
            // Passes through: simple when nothing around it can change it and
            // it cannot change anything around it.
            UErrorCode status = U_ZERO_ERROR;
            const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
            const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
            f.text = utf8Of(reading);
            f.simple = U_SUCCESS(status) && nfd->isInert(c) && nfc->isInert(c) &&
                       u_charType(c) != U_NON_SPACING_MARK && StringTransform::foldDiacritics(f.text) == f.text;
        }
        if (folded_.size() >= kMaxRemembered) {
            scratchFolded_ = std::move(f);
            return scratchFolded_;
        }
        return folded_.emplace(c, std::move(f)).first->second;
    }

    bool understand() {
        if (whole_->getFilter() || whole_->countElements() != 2) return false;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Transliterator& first = whole_->getElement(0, status);
        const icu::Transliterator& second = whole_->getElement(1, status);
        if (U_FAILURE(status) || second.getFilter() || second.countElements() != 0) return false;
        if (first.getID().indexOf(icuText("Han-Spacedhan")) != 0) return false;
        spacing_ = &first;
        pass_ = &second;
        icu::UnicodeString rules;
        pass_->toRules(rules, false);
        bool setsBegun = false;
        std::size_t setRules = 0;
        int32_t start = 0;
        while (start < rules.length()) {
            int32_t end = rules.indexOf(u'\n', start);
            if (end < 0) end = rules.length();
            const icu::UnicodeString line = rules.tempSubStringBetween(start, end);
            start = end + 1;
            if (line.isEmpty()) continue;
            if (isSetRule(line)) {
                setsBegun = true;
                ++setRules;
                continue;
            }
            // Context rules come first, or a set rule could read the character before them.
            if (setsBegun || !addContextRule(line)) return false;
        }
        return setRules > 0;
    }

    // "[...] > reading;": one character of the set becomes the reading.
    static bool isSetRule(const icu::UnicodeString& line) {
        if (line.isEmpty() || line.charAt(0) != u'[' || line.charAt(line.length() - 1) != u';') return false;
        const int32_t arrow = line.lastIndexOf(icuText("] > "));
        if (arrow < 0) return false;
        const icu::UnicodeString set = line.tempSubStringBetween(1, arrow);
        const icu::UnicodeString reading = line.tempSubStringBetween(arrow + 4, line.length() - 1);
        // Strings, variables, quoting and escapes inside the set could match
        // more than one character: not this form.
        for (const char16_t special : {u'{', u'}', u'$', u'\'', u'\\'})
            if (set.indexOf(special) >= 0) return false;
        if (reading.isEmpty()) return false;
        for (int32_t i = 0; i < reading.length();) {
            const UChar32 c = reading.char32At(i);
            if (!u_isalpha(c) && u_charType(c) != U_NON_SPACING_MARK) return false;
            i += U16_LENGTH(c);
        }
        return true;
    }

    // "{X}' '?Y > reading;": X before Y, a blank between them or not.
    bool addContextRule(const icu::UnicodeString& line) {
        if (line.length() < 2 || line.charAt(0) != u'{') return false;
        int32_t i = 1;
        const UChar32 key = line.char32At(i);
        i += U16_LENGTH(key);
        const icu::UnicodeString middle = icuText("}' '?");
        if (line.compare(i, middle.length(), middle) != 0) return false;
        i += middle.length();
        if (i >= line.length()) return false;
        const UChar32 follower = line.char32At(i);
        i += U16_LENGTH(follower);
        const icu::UnicodeString arrow = icuText(" > ");
        if (line.compare(i, arrow.length(), arrow) != 0 || line.charAt(line.length() - 1) != u';') return false;
        i += arrow.length();
        const icu::UnicodeString reading = line.tempSubStringBetween(i, line.length() - 1);
        if (reading.isEmpty()) return false;
        for (int32_t k = 0; k < reading.length();) {
            const UChar32 c = reading.char32At(k);
            if (!u_isalpha(c) && u_charType(c) != U_NON_SPACING_MARK) return false;
            k += U16_LENGTH(c);
        }
        // reading aliases the rules' text, which goes away: the copy owns its characters.
        Folded folded = foldReading(reading);
        contexts_.push_back({key, follower, icu::UnicodeString(reading), std::move(folded)});
        return true;
    }

    const icu::UnicodeString& readingOf(UChar32 c) {
        auto it = readings_.find(c);
        if (it != readings_.end()) return it->second;
        icu::UnicodeString one(c);
        pass_->transliterate(one);
        // Every character ever seen is at most the code space; a bound keeps
        // a flood of distinct characters from growing the table further.
        if (readings_.size() >= kMaxRemembered) {
            scratch_ = one;
            return scratch_;
        }
        return readings_.emplace(c, one).first->second;
    }

    static constexpr std::size_t kMaxRemembered = 100000;
    std::unique_ptr<icu::Transliterator> whole_;
    const icu::Transliterator* spacing_ = nullptr;
    const icu::Transliterator* pass_ = nullptr;
    std::vector<Context> contexts_;
    std::unordered_map<UChar32, icu::UnicodeString> readings_;
    std::unordered_map<UChar32, Folded> folded_;
    icu::UnicodeString scratch_;
    Folded scratchFolded_;
    bool fast_ = false;
};

std::mutex g_hanMutex;
HanLatin& hanLatin() {
    static HanLatin h;
    return h;
}

} // namespace

namespace StringTransform {

std::string hanToLatin(std::string_view text) {
    std::lock_guard lock(g_hanMutex);
    return hanLatin().apply(text);
}

std::string hanToPlainLatin(std::string_view text) {
    {
        std::lock_guard lock(g_hanMutex);
        if (auto folded = hanLatin().applyFolded(text)) return std::move(*folded);
    }
    return foldDiacritics(hanToLatin(text));
}

bool hanToLatinIsFast() {
    std::lock_guard lock(g_hanMutex);
    return hanLatin().isFast();
}

std::optional<std::string> transliterate(std::string_view text, std::string_view transformId) {
    std::lock_guard lock(g_transformMutex);
    auto it = cache().find(transformId);
    if (it == cache().end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
            icu::Transliterator::createInstance(icuText(transformId), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !t) return std::nullopt;
        it = cache().emplace(std::string(transformId), std::move(t)).first;
    }
    icu::UnicodeString s = icuText(text);
    it->second->transliterate(s);
    return utf8Of(s);
}

std::string toLatin(std::string_view text) { return transliterate(text, "Any-Latin").value_or(std::string(text)); }

std::string foldDiacritics(std::string_view text) {
    return transliterate(text, "NFD; [:Nonspacing Mark:] Remove; NFC").value_or(std::string(text));
}

std::string foldCaseAndDiacritics(std::string_view text) {
    const icu::UnicodeString s = icuText(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed;
    if (U_SUCCESS(status)) decomposed = nfd->normalize(s, status);
    if (U_FAILURE(status)) decomposed = s;
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    }
    out.foldCase(U_FOLD_CASE_DEFAULT);
    return utf8Of(out);
}

std::string capitalized(std::string_view text) {
    // ASCII (pinyin, Latin words) needs no UTF-16 round trip; ICU's own
    // properties still decide, so both ways give the same text.
    if (isAscii(text)) {
        std::string out(text);
        bool wordStart = true;
        for (char& ch : out) {
            const UChar32 c = static_cast<unsigned char>(ch);
            if (u_isWhitespace(c)) {
                wordStart = true;
                continue;
            }
            ch = static_cast<char>(wordStart ? u_toupper(c) : u_tolower(c));
            wordStart = false;
        }
        return out;
    }
    const icu::UnicodeString s = icuText(text);
    icu::UnicodeString out;
    bool wordStart = true;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        if (u_isWhitespace(c)) { // blanks, tabs and line breaks among them
            out.append(c);
            wordStart = true;
            continue;
        }
        out.append(wordStart ? u_toupper(c) : u_tolower(c));
        wordStart = false;
    }
    return utf8Of(out);
}

} // namespace StringTransform
