#include "Platform/Foundation/NSNumberFormatter.h"

#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

std::string format(icu::NumberFormat* fmt, const NSDecimalNumber& value) {
    if (!fmt) return value.stringValue();
    fmt->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    UErrorCode status = U_ZERO_ERROR;
    const std::string digits = value.stringValue();
    icu::Formattable number(icu::StringPiece(digits), status);
    if (U_FAILURE(status)) return digits;
    icu::UnicodeString out;
    icu::FieldPosition pos;
    fmt->format(number, out, pos, status);
    if (U_FAILURE(status)) return digits;
    out.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), icu::UnicodeString());
    out.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString());
    std::string s;
    out.toUTF8String(s);
    return s;
}

std::unique_ptr<icu::NumberFormat> make(std::string_view localeId, UNumberFormatStyle style) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string id(localeId);
    std::unique_ptr<icu::NumberFormat> fmt(icu::NumberFormat::createInstance(icu::Locale(id.c_str()), style, status));
    if (U_FAILURE(status)) return nullptr;
    return fmt;
}

} // namespace

namespace NSNumberFormatter {

std::string currencyString(const NSDecimalNumber& value, std::string_view localeId) {
    // Making an ICU formatter costs far more than formatting with it, and
    // lists format an amount per row: each thread keeps the currency
    // formatter of the last locale it used.
    thread_local std::string cachedLocale;
    thread_local std::unique_ptr<icu::NumberFormat> cached;
    if (!cached || cachedLocale != localeId) {
        cached = make(localeId, UNUM_CURRENCY);
        cachedLocale = std::string(localeId);
    }
    return format(cached.get(), value);
}

std::string decimalString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId) {
    auto fmt = make(localeId, UNUM_DECIMAL);
    fractionDigits = std::clamp(fractionDigits, 0, 30);
    if (fmt) {
        fmt->setGroupingUsed(false);
        fmt->setMinimumIntegerDigits(1);
        fmt->setMinimumFractionDigits(fractionDigits);
        fmt->setMaximumFractionDigits(fractionDigits);
    }
    return format(fmt.get(), value);
}

std::string percentString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId) {
    auto fmt = make(localeId, UNUM_PERCENT);
    fractionDigits = std::clamp(fractionDigits, 0, 30);
    if (fmt) {
        fmt->setMinimumFractionDigits(fractionDigits);
        fmt->setMaximumFractionDigits(fractionDigits);
    }
    return format(fmt.get(), value);
}

} // namespace NSNumberFormatter
