#pragma once
// UTF-8 texts to and from ICU's UTF-16 strings, for the parts of Foundation
// that hand texts to ICU (regular expressions, transliteration).

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace icutext {

inline icu::UnicodeString fromUtf8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace icutext
