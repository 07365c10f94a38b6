/*
 * Pins the exact texts for money, decimals and percentages, the conversion between fen and yuan,
 * and the device identifier and model lookup. Rounding goes to the nearest last digit, with halves
 * going to the even one, and works on the decimal form of a number rather than its binary
 * approximation.
 */
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/UIDevice+KQExtension.h"

#include <gtest/gtest.h>

TEST(NSNumberKQExtension, FenToCurrencyText) {
    struct Case { NSNumber fen; const char* text; };
    const Case cases[] = {
        {NSNumber(123456), "¥1,234.56"},
        {NSNumber(5), "¥0.05"},
        {NSNumber(0), "¥0.00"},
        {NSNumber(-123456), "-¥1,234.56"},
        {NSNumber(100000000), "¥1,000,000.00"},
        {NSNumber(*NSDecimalNumber::fromString("12.5")), "¥0.12"},  // 0.125 yuan: half to even
        {NSNumber(*NSDecimalNumber::fromString("13.5")), "¥0.14"},  // 0.135 yuan
        {NSNumber(*NSDecimalNumber::fromString("-12.5")), "-¥0.12"},
        {NSNumber(std::int64_t(922337203685477580)), "¥9,223,372,036,854,775.80"},
    };
    for (const auto& c : cases) EXPECT_EQ(mc_toCurrencyStringByPowerMH(c.fen), c.text) << c.fen.stringValue();
    EXPECT_EQ(kq_toCurrencyString(NSNumber(2.675)), "¥2.68"); // the decimal 2.675, not the binary 2.67499...
}

TEST(NSNumberKQExtension, DecimalTexts) {
    EXPECT_EQ(kq_toDecimalString(NSNumber(3)), "3.00");
    // 2.5 and 3.5 both lie halfway; they go to the even neighbours 2 and 4, where rounding half up
    // would give 3 and 4.
    EXPECT_EQ(kq_toDecimalStringMinFloatCount(NSNumber(2.5), 0), "2");
    EXPECT_EQ(kq_toDecimalStringMinFloatCount(NSNumber(3.5), 0), "4");
    // Plain decimal texts have no thousands separators, unlike the currency texts.
    EXPECT_EQ(kq_toDecimalString(NSNumber(1234567.891)), "1234567.89");
    EXPECT_EQ(kq_toDecimalString(NSNumber(0.005)), "0.00");
    // Halfway between -0.01 and -0.02, and 2 is the even digit; the sign does not change the rule.
    EXPECT_EQ(kq_toDecimalString(NSNumber(-0.015)), "-0.02");
    EXPECT_EQ(kq_toPercentStringMinFloatCount(NSNumber(0.1234), 1), "12.3%");
    EXPECT_EQ(kq_toPercentStringMinFloatCount(NSNumber(1), 0), "100%");
}

TEST(NSNumberKQExtension, FenAndYuanConvertExactly) {
    // The power moves the decimal point: -2 turns 1999 fen into 19.99 yuan, and 2 turns it back
    // without loss.
    const auto yuan = kq_decimalNumberByMultiplyingByPowerOf10(NSNumber(1999), -2);
    EXPECT_EQ(yuan.stringValue(), "19.99");
    const auto fen = kq_decimalNumberByMultiplyingByPowerOf10(NSNumber(*NSDecimalNumber::fromString("19.99")), 2);
    EXPECT_EQ(fen.int64Value(), 1999);
    EXPECT_EQ(kq_decimalNumberByMultiplyingByPowerOf10(NSNumber(0.07), 2).int64Value(), 7);
}

TEST(UIDeviceKQExtension, DeviceValues) {
    const std::string id = kq_formatedIdentifierForVendor();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(kq_formatedIdentifierForVendor(), id);
    EXPECT_EQ(kq_deviceModelForMachine("iPhone7,2"), "iPhone 6");
    EXPECT_EQ(kq_deviceModelForMachine("iPad2,6"), "iPad Mini 1G");
    EXPECT_EQ(kq_deviceModelForMachine("x86_64"), "iPhone Simulator");
    // A machine name with no entry comes back unchanged, so an unknown device still has a model
    // text.
    EXPECT_EQ(kq_deviceModelForMachine("aarch64"), "aarch64");
    EXPECT_FALSE(kq_deviceModel().empty());
}
