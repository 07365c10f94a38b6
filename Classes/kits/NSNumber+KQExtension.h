#pragma once
// Money and number texts. Amounts travel as whole fen and are shown in yuan;
// every conversion is exact decimal arithmetic, rounding half to even.
//
//   mc_toCurrencyStringByPowerMH(123456)   -> "¥1,234.56"
//   kq_toDecimalString(NSNumber(3))        -> "3.00"
//   kq_decimalNumberByMultiplyingByPowerOf10(yuan, 2)  -> fen, exactly

#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSNumber.h"

#include <cstdint>
#include <string>

// The number's exact decimal value times ten to the power.
NSDecimalNumber kq_decimalNumberByMultiplyingByPowerOf10(const NSNumber& number, std::int16_t power);

// The currency text of locale "zh_Hans_CN": "¥" in front, comma grouping,
// exactly two decimals, "-¥" for negative amounts, no no-break spaces.
std::string kq_toCurrencyString(const NSNumber& number);
// Fen to the yuan currency text (123456 -> "¥1,234.56").
std::string mc_toCurrencyStringByPowerMH(const NSNumber& fen);

// Plain decimal text in the device's locale: at least one integer digit,
// exactly `count` decimals, no grouping.
std::string kq_toDecimalStringMinFloatCount(const NSNumber& number, int count);
std::string kq_toDecimalString(const NSNumber& number);
// The device locale's percent text (value x 100) with exactly `count` decimals.
std::string kq_toPercentStringMinFloatCount(const NSNumber& number, int count);
