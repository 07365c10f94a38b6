#include "Platform/Foundation/NSNumberFormatter.h"

#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

std::string format(icu::NumberFormat* fmt, const NSDecimalNumber& value) {
    if (!fmt) return value.stringValue();
    UErrorCode status = U_ZERO_ERROR;
    const std::string digits = value.stringValue();
    icu::Formattable number(icu::StringPiece(digits), status);
    if (U_FAILURE(status)) return digits;
    icu::UnicodeString out;
    icu::FieldPosition pos;
    fmt->format(number, out, pos, status);
    if (U_FAILURE(status)) return digits;
    // No-break spaces out (most texts hold none: looked for first).
    for (const UChar blank : {static_cast<UChar>(0x00A0), static_cast<UChar>(0x202F)})
        if (out.indexOf(blank) >= 0) out.findAndReplace(icu::UnicodeString(blank), icu::UnicodeString());
    std::string s;
    out.toUTF8String(s);
    return s;
}

std::unique_ptr<icu::NumberFormat> make(std::string_view localeId, UNumberFormatStyle style) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string id(localeId);
    std::unique_ptr<icu::NumberFormat> fmt(icu::NumberFormat::createInstance(icu::Locale(id.c_str()), style, status));
    if (U_FAILURE(status)) return nullptr;
    // Set once: ICU builds the formatter again on every setting, even one
    // that changes nothing.
    fmt->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    return fmt;
}

// Making an ICU formatter and setting its digits costs far more than
// formatting with it (tens of microseconds against one or two), and lists
// format an amount per row: each thread keeps the formatters it made, one per
// style, locale and number of decimals, each set up once and never changed
// afterwards.
using Configure = void (*)(icu::NumberFormat&, int fractionDigits);

icu::NumberFormat* keptFormatter(UNumberFormatStyle style, std::string_view localeId, int fractionDigits,
                                 Configure configure) {
    struct Key {
        int style;
        std::string locale;
        int digits;
        bool operator<(const Key& o) const {
            return std::tie(style, locale, digits) < std::tie(o.style, o.locale, o.digits);
        }
    };
    thread_local std::map<Key, std::unique_ptr<icu::NumberFormat>> formatters;
    Key key{static_cast<int>(style), std::string(localeId), fractionDigits};
    if (auto it = formatters.find(key); it != formatters.end()) return it->second.get();
    constexpr std::size_t kMostKept = 64; // a few locales and digit counts are in use at a time
    if (formatters.size() >= kMostKept) formatters.clear();
    auto fmt = make(localeId, style);
    if (fmt && configure) configure(*fmt, fractionDigits);
    return formatters.emplace(std::move(key), std::move(fmt)).first->second.get();
}

} // namespace

namespace NSNumberFormatter {

std::string currencyString(const NSDecimalNumber& value, std::string_view localeId) {
    return format(keptFormatter(UNUM_CURRENCY, localeId, 0, nullptr), value);
}

std::string decimalString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId) {
    fractionDigits = std::clamp(fractionDigits, 0, 30);
    return format(keptFormatter(UNUM_DECIMAL, localeId, fractionDigits,
                       [](icu::NumberFormat& fmt, int digits) {
                           fmt.setGroupingUsed(false);
                           fmt.setMinimumIntegerDigits(1);
                           fmt.setMinimumFractionDigits(digits);
                           fmt.setMaximumFractionDigits(digits);
                       }),
                  value);
}

std::string percentString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId) {
    fractionDigits = std::clamp(fractionDigits, 0, 30);
    return format(keptFormatter(UNUM_PERCENT, localeId, fractionDigits,
                       [](icu::NumberFormat& fmt, int digits) {
                           fmt.setMinimumFractionDigits(digits);
                           fmt.setMaximumFractionDigits(digits);
                       }),
                  value);
}

} // namespace NSNumberFormatter
