#include "Platform/Foundation/NSNumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <array>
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

struct Kept {
    std::unique_ptr<icu::NumberFormat> fmt;
    // Plain decimal texts of this formatter are written without ICU (see
    // plainDecimal): set only where that was shown to give ICU's own text.
    bool plain = false;
};

// The plain decimal text: the value rounded half to even to exactly
// `fractionDigits` decimals, ASCII digits, '.' before the decimals, '-' before
// a negative value (even one that rounds to zero, as ICU writes it), no
// grouping.
std::string plainDecimal(const NSDecimalNumber& value, int fractionDigits) {
    const NSDecimalNumber r = value.rounding(fractionDigits, NSRoundingMode::Bankers);
    __int128 m = r.mantissa();
    if (m < 0) m = -m;
    // r == m x 10^e with e >= -fractionDigits: the text is the digits of
    // m x 10^(e + fractionDigits) with the point before the last decimals.
    std::array<char, 48> buf{};
    std::size_t n = 0;
    do {
        buf[n++] = static_cast<char>('0' + static_cast<int>(m % 10));
        m /= 10;
    } while (m != 0);
    std::string out;
    const int shift = r.isZero() ? 0 : r.exponent() + fractionDigits;
    const std::size_t width = n + static_cast<std::size_t>(shift);
    const std::size_t digits = std::max(width, static_cast<std::size_t>(fractionDigits) + 1);
    out.reserve(digits + 2);
    if (value.isNegative()) out.push_back('-');
    std::string body(digits - width, '0');
    while (n > 0) body.push_back(buf[--n]);
    body.append(static_cast<std::size_t>(shift), '0');
    if (fractionDigits > 0) {
        out.append(body, 0, body.size() - static_cast<std::size_t>(fractionDigits));
        out.push_back('.');
        out.append(body, body.size() - static_cast<std::size_t>(fractionDigits), std::string::npos);
    } else {
        out += body;
    }
    return out;
}

// Whether a plain decimal formatter (no grouping, set digits, half to even)
// writes exactly plainDecimal's text: its symbols are ASCII '0'-'9', '.' and
// '-', nothing stands before or after a positive number and only the minus
// before a negative one; and, as a check on all that, its texts of a set of
// amounts across signs, rounding ties and lengths are plainDecimal's.
bool writesPlainDecimals(icu::NumberFormat& fmt, int fractionDigits) {
    const auto* dec = dynamic_cast<const icu::DecimalFormat*>(&fmt);
    if (!dec || dec->isGroupingUsed()) return false;
    const icu::DecimalFormatSymbols* sym = dec->getDecimalFormatSymbols();
    if (!sym) return false;
    using S = icu::DecimalFormatSymbols;
    if (sym->getSymbol(S::kDecimalSeparatorSymbol) != icu::UnicodeString(u".") ||
        sym->getSymbol(S::kMinusSignSymbol) != icu::UnicodeString(u"-"))
        return false;
    const S::ENumberFormatSymbol digitSymbols[] = {
        S::kZeroDigitSymbol, S::kOneDigitSymbol,   S::kTwoDigitSymbol,   S::kThreeDigitSymbol,
        S::kFourDigitSymbol, S::kFiveDigitSymbol,  S::kSixDigitSymbol,   S::kSevenDigitSymbol,
        S::kEightDigitSymbol, S::kNineDigitSymbol};
    for (int d = 0; d < 10; ++d)
        if (sym->getSymbol(digitSymbols[d]) != icu::UnicodeString(static_cast<UChar>(u'0' + d))) return false;
    icu::UnicodeString text;
    if (!dec->getPositivePrefix(text).isEmpty() || !dec->getPositiveSuffix(text).isEmpty() ||
        dec->getNegativePrefix(text) != icu::UnicodeString(u"-") || !dec->getNegativeSuffix(text).isEmpty())
        return false;
    static const char* const probes[] = {"0", "1", "-1", "0.5", "-0.5", "1.5", "2.5", "-2.5", "0.005", "0.015",
                                         "-0.005", "0.001", "-0.001", "12345678901234567890.125", "-99.995",
                                         "9.995", "0.125", "1234567.891"};
    for (const char* p : probes) {
        const NSDecimalNumber v = *NSDecimalNumber::fromString(p);
        if (format(&fmt, v) != plainDecimal(v, fractionDigits)) return false;
    }
    return true;
}

Kept& keptFormatter(UNumberFormatStyle style, std::string_view localeId, int fractionDigits, Configure configure) {
    struct Key {
        int style;
        std::string locale;
        int digits;
        bool operator<(const Key& o) const {
            return std::tie(style, locale, digits) < std::tie(o.style, o.locale, o.digits);
        }
    };
    thread_local std::map<Key, Kept> formatters;
    Key key{static_cast<int>(style), std::string(localeId), fractionDigits};
    if (auto it = formatters.find(key); it != formatters.end()) return it->second;
    constexpr std::size_t kMostKept = 64; // a few locales and digit counts are in use at a time
    if (formatters.size() >= kMostKept) formatters.clear();
    Kept kept;
    kept.fmt = make(localeId, style);
    if (kept.fmt && configure) configure(*kept.fmt, fractionDigits);
    if (kept.fmt && style == UNUM_DECIMAL) kept.plain = writesPlainDecimals(*kept.fmt, fractionDigits);
    return formatters.emplace(std::move(key), std::move(kept)).first->second;
}

void configureDecimal(icu::NumberFormat& fmt, int digits) {
    fmt.setGroupingUsed(false);
    fmt.setMinimumIntegerDigits(1);
    fmt.setMinimumFractionDigits(digits);
    fmt.setMaximumFractionDigits(digits);
}

} // namespace

namespace NSNumberFormatter {

std::string currencyString(const NSDecimalNumber& value, std::string_view localeId) {
    return format(keptFormatter(UNUM_CURRENCY, localeId, 0, nullptr).fmt.get(), value);
}

std::string decimalString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId) {
    fractionDigits = std::clamp(fractionDigits, 0, 30);
    const Kept& kept = keptFormatter(UNUM_DECIMAL, localeId, fractionDigits, configureDecimal);
    if (kept.plain) return plainDecimal(value, fractionDigits);
    return format(kept.fmt.get(), value);
}

std::string percentString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId) {
    fractionDigits = std::clamp(fractionDigits, 0, 30);
    return format(keptFormatter(UNUM_PERCENT, localeId, fractionDigits,
                       [](icu::NumberFormat& fmt, int digits) {
                           fmt.setMinimumFractionDigits(digits);
                           fmt.setMaximumFractionDigits(digits);
                       }).fmt.get(),
                  value);
}

std::string icuDecimalString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId) {
    fractionDigits = std::clamp(fractionDigits, 0, 30);
    return format(keptFormatter(UNUM_DECIMAL, localeId, fractionDigits, configureDecimal).fmt.get(), value);
}

} // namespace NSNumberFormatter
