#pragma once
// Number texts in a locale (ICU), from exact decimals, so money is never
// rounded through binary floating point. All round half to even.

#include "Platform/Foundation/NSDecimalNumber.h"

#include <string>
#include <string_view>

namespace NSNumberFormatter {

// The locale's currency text: its currency sign, grouping and the currency's
// decimals ("zh_Hans_CN": "¥1,234.56", "-¥0.05"). No-break spaces the locale
// puts in (U+00A0, U+202F) are removed.
std::string currencyString(const NSDecimalNumber& value, std::string_view localeId);

// Plain decimal text: at least one integer digit, exactly `fractionDigits`
// decimals, no grouping ("3.00", "2"). Where the locale writes such texts with
// ASCII digits, '.' and '-' (zh_Hans_CN, en_US...), the text is written
// directly, without ICU, to the same characters ICU gives.
std::string decimalString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId);

// decimalString always through ICU: what the direct texts are checked against.
std::string icuDecimalString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId);

// The locale's percent text of value x 100 with exactly `fractionDigits`
// decimals ("12.50%").
std::string percentString(const NSDecimalNumber& value, int fractionDigits, std::string_view localeId);

} // namespace NSNumberFormatter
