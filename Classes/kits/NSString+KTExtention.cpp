/*
 * Stateless checks and conversions on UTF-8 texts, which report failure through the return value:
 * false from the validators, nullopt from the JSON functions. The validators hand a pattern to
 * NSStringMatchesPattern, while lengths are counted in UTF-16 units rather than bytes. Initials
 * come from a chain, pinYinStr and then pinYinInitials, so a caller that already holds the pinyin
 * can enter at the second step. JSON goes out through a check of the value and then a strict dump.
 * getUUID keeps a random generator per thread between calls.
 */
#include "Classes/kits/NSString+KTExtention.h"

#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSRegularExpression.h"
#include "Platform/Foundation/StringTransform.h"
#include "Platform/Foundation/UTF16.h"

#include <cmath>
#include <random>

bool isMCHttpSucces(const std::string& code) { return code == MCHttpSuccessCode; }
bool isMCHttpSucces(const std::optional<std::string>& code) { return code && *code == MCHttpSuccessCode; }
// The type test must come first, since get_ref throws on a value that is not a string; a numeric 0
// is therefore no success.
bool isMCHttpSucces(const Json& code) { return code.is_string() && code.get_ref<const std::string&>() == MCHttpSuccessCode; }

// At least one digit must precede the point, so "", ".5" and "-1" fail, as does "12.345".
bool isNumber(const std::string& text) { return NSStringMatchesPattern(text, "^[0-9]+\\.?[0-9]{0,2}$"); }

bool isValidCode(const std::string& text) { return NSStringMatchesPattern(text, "\\b([0-9]{6})\\b"); }

bool isMobilePhoneNumber(const std::string& text) {
    if (UTF16::length(text) < 11) return false;
    // Character classes list their ranges without separators: a "," inside
    // brackets would be a character the class accepts.
    static const char* const patterns[] = {
        "^((13[4-9])|(147)|(15[0-27-9])|(178)|(18[2-47-8]))\\d{8}|(1705)\\d{7}$",
        "^((13[0-2])|(145)|(15[5-6])|(176)|(18[56]))\\d{8}|(1709)\\d{7}$",
        "^((133)|(153)|(177)|(18[019]))\\d{8}$",
    };
    for (const char* p : patterns) {
        if (NSStringMatchesPattern(text, p)) return true;
    }
    return false;
}

std::string stringOrEmptyStr(const std::optional<std::string>& text) {
    return text && !text->empty() ? *text : std::string();
}

std::string stringOrEmptyStr(const std::optional<std::string>& text, const std::string& replaceString) {
    return text && !text->empty() ? *text : replaceString;
}

std::size_t kt_halfStringLength(const std::string& text) {
    std::size_t n = 0;
    // "A可" gives 1 + 2 = 3; a character outside the basic plane is two surrogate units and gives
    // 4.
    for (char16_t unit : UTF16::toUTF16(text)) n += unit < 127 ? 1 : 2;
    return n;
}

CGSize kt_sizeWithFont(const std::string& text, const UIFontPtr& font) { return sizeWithFont(text, font); }

CGSize kt_sizeWithMaxSize(const std::string& text, const CGSize& maxSize, const NSTextAttributes& attributes) {
    return boundingRectWithSize(text, maxSize,
                                NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading, attributes)
        .size;
}

std::string pinYinStr(const std::string& text) {
    return StringTransform::hanToPlainLatin(text);
}

std::string pinYinHeadStr(const std::string& text) { return pinYinInitials(pinYinStr(text)); }

std::string pinYinInitials(const std::string& pinyin) {
    std::string out;
    for (char c : StringTransform::capitalized(pinyin)) {
        // Relies on capitalized leaving upper case at word starts: "gong bao" becomes "Gong Bao"
        // and yields "GB". Blanks, digits and the bytes of non-ASCII characters are dropped.
        if (c >= 'A' && c <= 'Z') out.push_back(c);
    }
    return out;
}

namespace {
// Needed before dump, which does not throw for these values: it would write NaN or infinity as
// null. One unwritable element at any depth rejects the whole tree.
bool writableAsJson(const Json& v) {
    switch (v.type()) {
    case Json::value_t::binary:
    case Json::value_t::discarded: return false;
    case Json::value_t::number_float: return std::isfinite(v.get<double>());
    case Json::value_t::array:
    case Json::value_t::object:
        for (const auto& e : v) {
            if (!writableAsJson(e)) return false;
        }
        return true;
    default: return true;
    }
}

bool validUtf8(const std::string& s) {
    try {
        (void)Json(s).dump(); // throws on invalid UTF-8
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}
} // namespace

std::optional<std::string> prettyPrintedJson(const Json& object) {
    if (!object.is_object() && !object.is_array()) return std::nullopt;
    if (!writableAsJson(object)) return std::nullopt;
    try {
        return object.dump(); // strict: invalid UTF-8 inside fails
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> prettyPrintedJson(const Bytes& utf8) {
    std::string s(utf8.begin(), utf8.end());
    if (!validUtf8(s)) return std::nullopt;
    return s;
}

std::optional<Json> JSONValue(const std::string& text) {
    auto r = parseJson(text);
    // ok() is tested before the value is read; a bare scalar such as 7 parses but is refused.
    if (!r.ok() || !(r.value->is_object() || r.value->is_array())) return std::nullopt;
    return std::move(r.value);
}

std::string getUUID() {
    static thread_local std::random_device rd;
    static thread_local std::mt19937_64 gen(((std::uint64_t)rd() << 32) ^ rd());
    std::uint64_t hi = gen(), lo = gen();
    // Clears bits 12 to 15 and sets them to 4, so the 13th digit printed is "4".
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull; // version 4
    // The top two bits become 10, so the 17th digit is 8, 9, A or B.
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull; // variant 1
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Highest four bits first, which keeps leading zeros and gives 16 digits per half.
    for (int i = 15; i >= 0; --i) out.push_back(hex[(hi >> (i * 4)) & 0xF]);
    for (int i = 15; i >= 0; --i) out.push_back(hex[(lo >> (i * 4)) & 0xF]);
    return out;
}
