/*
 * Turns numbers into text by way of their decimal value. Currency text is tied to one fixed
 * locale, while decimal and percent text follow the device's, so the two kinds may use different
 * separators on the same device.
 */
#include "Classes/kits/NSNumber+KQExtension.h"

#include "Platform/Foundation/NSLocale.h"
#include "Platform/Foundation/NSNumberFormatter.h"

NSDecimalNumber kq_decimalNumberByMultiplyingByPowerOf10(const NSNumber& number, std::int16_t power) {
    return number.decimalValue().multiplyingByPowerOf10(power);
}

std::string kq_toCurrencyString(const NSNumber& number) {
    return NSNumberFormatter::currencyString(number.decimalValue(), "zh_Hans_CN");
}

std::string mc_toCurrencyStringByPowerMH(const NSNumber& fen) {
    // Power -2 moves the point two places before formatting: 5 fen becomes 0.05 yuan.
    return kq_toCurrencyString(NSNumber(kq_decimalNumberByMultiplyingByPowerOf10(fen, -2)));
}

std::string kq_toDecimalStringMinFloatCount(const NSNumber& number, int count) {
    return NSNumberFormatter::decimalString(number.decimalValue(), count, NSLocale::currentLocaleIdentifier());
}

std::string kq_toDecimalString(const NSNumber& number) { return kq_toDecimalStringMinFloatCount(number, 2); }

std::string kq_toPercentStringMinFloatCount(const NSNumber& number, int count) {
    return NSNumberFormatter::percentString(number.decimalValue(), count, NSLocale::currentLocaleIdentifier());
}
