/*
 * Converts text between UTF-8 and named charsets through ICU, and writes and reads percent-escaped
 * form data. Both charset directions go through convert(), which gives up with nullopt rather than
 * replace a character it cannot map. The form encoder builds on this: each name and value is
 * turned into text, converted to the target charset, and only then escaped byte by byte. The
 * escapes therefore stand for bytes of that charset, not of UTF-8.
 */
#include "Platform/Foundation/TextEncoding.h"

#include "Platform/Foundation/Json.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace TextEncoding {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open(const std::string& charset) {
    UErrorCode err = U_ZERO_ERROR;
    Converter c(ucnv_open(charset.c_str(), &err));
    if (U_FAILURE(err)) return nullptr;
    // Refuse what cannot be converted instead of writing substitutes.
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // ICU substitutes by default in both directions, so both callbacks are replaced: one for
    // malformed input, one for characters the target charset lacks.
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) return nullptr;
    return c;
}

std::optional<std::string> convert(std::string_view in, const std::string& from, const std::string& to) {
    if (in.empty()) {
        // Both converters are still opened for empty input, so an unknown charset is reported
        // whatever the text.
        if (!open(from) || !open(to)) return std::nullopt;
        return std::string();
    }
    Converter src = open(from), dst = open(to);
    if (!src || !dst) return std::nullopt;
    // A first guess, not a limit: 3 input bytes get 28 bytes of room, and the loop below doubles
    // that when it runs out.
    std::string out(in.size() * 4 + 16, '\0');
    // ICU converts by way of UTF-16; this buffer holds the units between the two converters, and
    // its two pointers keep their place from one call to the next.
    std::vector<UChar> pivot(1024);
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    char* target = out.data();
    const char* source = in.data();
    UErrorCode err = U_ZERO_ERROR;
    for (;;) {
        ucnv_convertEx(dst.get(), src.get(), &target, out.data() + out.size(), &source,
                       in.data() + in.size(), pivot.data(), &pivotSource, &pivotTarget,
                       pivot.data() + pivot.size(), pivotSource == pivot.data(), true, &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            // Resizing may move the storage, so the write position is kept as an offset and
            // rebuilt afterwards. The error must be cleared too, as ICU functions do nothing when
            // entered with a failure code.
            const auto used = target - out.data();
            out.resize(out.size() * 2);
            target = out.data() + used;
            err = U_ZERO_ERROR;
            continue;
        }
        break;
    }
    if (U_FAILURE(err)) return std::nullopt;
    // Cuts off the unused room after the last byte written.
    out.resize(static_cast<size_t>(target - out.data()));
    return out;
}

bool isUtf8Name(const std::string& charset) {
    std::string lc = charset;
    std::transform(lc.begin(), lc.end(), lc.begin(), [](unsigned char c) { return std::tolower(c); });
    return lc == "utf-8" || lc == "utf8";
}

} // namespace

std::optional<std::string> fromUtf8(std::string_view utf8, const std::string& charset) {
    return convert(utf8, "UTF-8", charset);
}

std::optional<std::string> toUtf8(std::string_view bytes, const std::string& charset) {
    if (isUtf8Name(charset)) return convert(bytes, "UTF-8", "UTF-8"); // validates
    return convert(bytes, charset, "UTF-8");
}

// Letters, digits and "-._~" stay; any other byte becomes three characters, upper-case hex. Byte
// 0xE9 gives "%E9": 0xE9 >> 4 is 14, the digit E, and 0xE9 & 15 is 9. A blank becomes "%20", never
// "+".
std::string percentEscape(std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Reads "+" as a blank and "%" with two hex digits as one byte, so "a+b%21" gives "a b!". A "%"
// without two hex digits after it stays as it is: "100%" comes back unchanged. The result is raw
// bytes, in whatever charset they were escaped from.
std::string percentUnescape(std::string_view text) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> formURLEncoded(const Json& params, const std::string& charset) {
    // Null means no parameters and gives an empty string; any other value that is not an object is
    // refused.
    if (params.is_null()) return std::string();
    if (!params.is_object()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto it = params.begin(); it != params.end(); ++it) {
        const Json& v = it.value();
        std::string text;
        if (v.is_string())
            text = v.get<std::string>();
        else if (v.is_boolean())
            text = v.get<bool>() ? "1" : "0";
        else if (v.is_null())
            text = "";
        else
            text = v.dump(); // numbers as written; arrays and dictionaries compact
        auto name = fromUtf8(it.key(), charset);
        auto value = fromUtf8(text, charset);
        // One name or value that the charset cannot express fails the whole encoding, so no
        // partial form is returned.
        if (!name || !value) return std::nullopt;
        pairs.emplace_back(percentEscape(*name), percentEscape(*value));
    }
    // Ordered by escaped name, so the output does not depend on the object's own order: {"b":
    // true, "a": "x y"} gives "a=x%20y&b=1".
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [k, v] : pairs) {
        if (!out.empty()) out += '&';
        out += k + '=' + v;
    }
    return out;
}

} // namespace TextEncoding
