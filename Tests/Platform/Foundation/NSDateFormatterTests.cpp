/*
 * Checks the text side of the Foundation layer: dates, numbers, regular expressions and string
 * transforms, each against spelled-out results. The expected values rest on the test environment's
 * zone and locale, and on ICU's rules such as rounding ties to the even digit. Number formatters
 * are kept between calls and some decimal texts are written without ICU, so two tests compare many
 * mixed calls to show that neither shortcut changes a result.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSLocale.h"
#include "Platform/Foundation/NSNumberFormatter.h"
#include "Platform/Foundation/NSRegularExpression.h"
#include "Platform/Foundation/StringTransform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

TEST(NSDateFormatter, UsesTheDeviceZoneAndReadsStrictly) {
    // The seconds expected below hold only in this zone, eight hours ahead of UTC, so the test
    // stops here if the environment differs.
    ASSERT_EQ(NSTimeZone::localTimeZoneIdentifier(), "Asia/Shanghai");
    ASSERT_EQ(NSLocale::currentLocaleIdentifier(), "zh_Hans_CN");
    NSDateFormatter f("yyyy-MM-dd HH:mm:ss");
    auto d = f.dateFromString("2016-03-07 12:30:05");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->timeIntervalSince1970(), 1457325005.0); // 04:30:05 UTC
    EXPECT_EQ(f.stringFromDate(*d), "2016-03-07 12:30:05");

    // The pattern has to account for the whole input: separators it lacks, a trailing letter and
    // an empty text are refused, as is a month out of range.
    NSDateFormatter noLine("yyyyMMdd");
    EXPECT_FALSE(noLine.dateFromString("2016-03-07"));
    EXPECT_FALSE(noLine.dateFromString("20160307x"));
    EXPECT_FALSE(noLine.dateFromString("20161307")); // no 13th month
    EXPECT_FALSE(noLine.dateFromString(""));
    // With no time in the pattern the date is midnight in the device zone: 1457325005 less
    // 12:30:05, which is 45005 seconds, gives 1457280000.
    EXPECT_EQ(noLine.dateFromString("20160307")->timeIntervalSince1970(), 1457280000.0);

    NSDateFormatter week("E");
    week.setLocaleIdentifier("zh_Hans_CN");
    EXPECT_EQ(week.stringFromDate(*d), "周一");
    // A date is a point in time without a zone, so changing the formatter's zone changes the text
    // of the same date from 12:30:05 to 04:30:05.
    f.setTimeZoneIdentifier("UTC");
    EXPECT_EQ(f.stringFromDate(*d), "2016-03-07 04:30:05");
}

TEST(NSDateFormatter, PinnedClockMovesWithTheRunLoop) {
    NSDate::setNowForTesting(NSDate::dateWithTimeIntervalSince1970(1457325005.0));
    const NSDate before = NSDate::now();
    EXPECT_EQ(before.timeIntervalSince1970(), 1457325005.0);
    // Advancing the run loop by 86400 seconds moves the pinned time by the same amount, with no
    // real waiting.
    RunLoop::main().advance(86400);
    EXPECT_EQ(NSDate::now().timeIntervalSinceDate(before), 86400.0);
    // The pinned time is shared by the whole process, so it has to be cleared or later tests would
    // see it too.
    NSDate::clearNowForTesting();
    // 1.7e9 falls in November 2023, well after the pinned moment, so a clock that is still pinned
    // fails here.
    EXPECT_GT(NSDate::now().timeIntervalSince1970(), 1.7e9);
}

TEST(NSNumberFormatter, CurrencyDecimalAndPercentTexts) {
    auto D = [](const char* s) { return *NSDecimalNumber::fromString(s); };
    EXPECT_EQ(NSNumberFormatter::currencyString(D("1234.56"), "zh_Hans_CN"), "¥1,234.56");
    EXPECT_EQ(NSNumberFormatter::currencyString(D("-0.05"), "zh_Hans_CN"), "-¥0.05");
    // A tie goes to the even digit: 0.125 lies halfway between 0.12 and 0.13, and 2 is even. The
    // same rule turns 0.5 into 0 below.
    EXPECT_EQ(NSNumberFormatter::currencyString(D("0.125"), "zh_Hans_CN"), "¥0.12");
    EXPECT_EQ(NSNumberFormatter::currencyString(D("1234567.5"), "zh_Hans_CN"), "¥1,234,567.50");
    // Unlike the currency text, the decimal text has no grouping separators.
    EXPECT_EQ(NSNumberFormatter::decimalString(D("1234.5"), 2, "zh_Hans_CN"), "1234.50");
    EXPECT_EQ(NSNumberFormatter::decimalString(D("0.5"), 0, "zh_Hans_CN"), "0");
    EXPECT_EQ(NSNumberFormatter::percentString(D("0.125"), 1, "zh_Hans_CN"), "12.5%");
    // No no-break spaces even where a locale puts them.
    const std::string fr = NSNumberFormatter::currencyString(D("1234.56"), "fr_FR");
    // These bytes are the UTF-8 forms of U+00A0 and U+202F, the no-break space and its narrow
    // form, which French number formats use.
    EXPECT_EQ(fr.find("\xC2\xA0"), std::string::npos) << fr;
    EXPECT_EQ(fr.find("\xE2\x80\xAF"), std::string::npos) << fr;
}

TEST(NSNumberFormatter, KeptFormattersStayApartByStyleDigitsAndLocale) {
    // Formatters are kept between calls: each call must still get the
    // decimals, style and locale it asks for, in whatever order they come.
    auto D = [](const char* s) { return *NSDecimalNumber::fromString(s); };
    struct Case {
        char style; // d decimal, p percent, c currency
        const char* value;
        // Passed on for decimals and percents only; currencyString takes no digit count, so the 0
        // in the currency row has no effect and 3 still gives two decimals.
        int digits;
        const char* locale;
        const char* want;
    };
    const Case cases[] = {
        {'d', "2.675", 2, "zh_Hans_CN", "2.68"}, {'d', "2.675", 0, "zh_Hans_CN", "3"},
        {'d', "2.675", 3, "zh_Hans_CN", "2.675"}, {'d', "2.5", 2, "de_DE", "2,50"},
        {'d', "2.5", 2, "zh_Hans_CN", "2.50"},    {'p', "0.5", 0, "zh_Hans_CN", "50%"},
        {'d', "0.5", 1, "zh_Hans_CN", "0.5"},     {'c', "3", 0, "zh_Hans_CN", "¥3.00"},
        {'d', "1234567", 2, "zh_Hans_CN", "1234567.00"}, {'p', "0.5", 2, "zh_Hans_CN", "50.00%"},
    };
    // The first round meets each combination in mixed order; the second asks again once formatters
    // for all of them have been used, so a setting that leaked from one into another shows up.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const auto v = D(c.value);
            const std::string got = c.style == 'd'   ? NSNumberFormatter::decimalString(v, c.digits, c.locale)
                                    : c.style == 'p' ? NSNumberFormatter::percentString(v, c.digits, c.locale)
                                                     : NSNumberFormatter::currencyString(v, c.locale);
            EXPECT_EQ(got, c.want) << c.style << " " << c.value << " " << c.digits << " " << c.locale;
        }
    }
}

TEST(NSNumberFormatter, DirectDecimalTextsAreIcusOwn) {
    // Where decimal texts are written without ICU, every one must be ICU's:
    // zero, a fen, negatives, ties at every digit count (half to even), sums
    // past 2^24 fen and long values; in locales written directly and in
    // locales with other separators, minus signs or digits (always ICU).
    std::vector<std::string> values = {"0", "0.01", "-0.01", "0.005", "0.015", "0.025", "-0.005", "-0.015",
                                       "0.5", "1.5", "2.5", "-0.5", "-2.5", "0.049", "0.051", "-0.0001",
                                       "0.0000001", "9.995", "99.995", "-99.995", "999999.995", "1234567.891",
                                       "167772.17", "16777217", "-16777217", "0.125", "0.375", "2.675",
                                       "12345678901234567890.125", "-98765432109876543210.5",
                                       "12345678901234567890123456789012345678", "1e20", "-3e5", "7e-30",
                                       "0.1234567890123456789012345678905"};
    // Every fen amount in a range, as yuan, and their halves and thirds.
    for (int fen = -1200; fen <= 1200; fen += 7) {
        values.push_back(NSDecimalNumber(fen, -2).stringValue());
        // Five thousandths per fen is half the amount in yuan. An odd fen count then ends in 5 at
        // the third decimal: -1193 gives -5.965, a tie when two digits are asked for.
        values.push_back(NSDecimalNumber(fen * 5, -3).stringValue());
        values.push_back(NSDecimalNumber(fen * 333, -4).stringValue());
    }
    // The values run 999, 9999 and so on, so rounding has to carry through all the nines: 999
    // yields 9.99, -100 and 9.995. The bound keeps big * 10 + 9 and big * 10 + 5 inside 64 bits,
    // as the last value used has 17 digits.
    for (std::int64_t big = 999; big < 4'000'000'000'000'000'000LL / 10; big = big * 10 + 9) {
        values.push_back(NSDecimalNumber(big, -2).stringValue());
        values.push_back(NSDecimalNumber(-big - 1, -1).stringValue());
        values.push_back(NSDecimalNumber(big * 10 + 5, -3).stringValue());
    }
    const char* locales[] = {"zh_Hans_CN", "en_US", "de_DE", "fr_FR", "ar_EG", "fa_IR", "hi_IN@numbers=deva"};
    for (const char* locale : locales) {
        // Thirty digits is more than nearly all the values have, so the zeros added at the end are
        // compared as well.
        for (int digits : {0, 1, 2, 3, 5, 30}) {
            for (const auto& text : values) {
                const auto v = NSDecimalNumber::fromString(text);
                ASSERT_TRUE(v) << text;
                // icuDecimalString is the reference; decimalString may take the direct way, and
                // the two texts must be equal byte for byte.
                EXPECT_EQ(NSNumberFormatter::decimalString(*v, digits, locale),
                          NSNumberFormatter::icuDecimalString(*v, digits, locale))
                    << text << " " << digits << " " << locale;
            }
        }
    }
    // And what the journal shows, spelled out.
    auto D = [](const char* s) { return *NSDecimalNumber::fromString(s); };
    EXPECT_EQ(NSNumberFormatter::decimalString(D("167772.17"), 2, "zh_Hans_CN"), "167772.17");
    // Ties again go to the even digit, whatever the sign: -0.015 becomes -0.02 because 1 is odd,
    // while 0.025 stays at 0.02.
    EXPECT_EQ(NSNumberFormatter::decimalString(D("-0.015"), 2, "zh_Hans_CN"), "-0.02");
    EXPECT_EQ(NSNumberFormatter::decimalString(D("0.025"), 2, "zh_Hans_CN"), "0.02");
    EXPECT_EQ(NSNumberFormatter::decimalString(D("12.5"), 0, "zh_Hans_CN"), "12");
    EXPECT_EQ(NSNumberFormatter::decimalString(D("1e20"), 1, "zh_Hans_CN"), "100000000000000000000.0");
    EXPECT_EQ(NSNumberFormatter::decimalString(D("-1234.5"), 2, "de_DE"), "-1234,50");
}

TEST(NSRegularExpression, IcuSyntaxAndWholeMatches) {
    // A pattern that ICU cannot compile gives an empty result, so callers have to test it before
    // use.
    EXPECT_FALSE(NSRegularExpression::regularExpressionWithPattern("([a-"));
    auto re = NSRegularExpression::regularExpressionWithPattern("\\d{2}");
    ASSERT_TRUE(re);
    EXPECT_TRUE(re->matchesEntireString("12"));
    EXPECT_FALSE(re->matchesEntireString("123"));
    EXPECT_TRUE(re->containsMatch("a12b"));
    // Matches do not overlap and the lone 5 is too short for two digits, so it is left out.
    EXPECT_EQ(re->matchedStrings("12a34b5"), (std::vector<std::string>{"12", "34"}));
    EXPECT_EQ(re->stringByReplacingMatches("12a34", "#"), "#a#");
    EXPECT_TRUE(NSStringMatchesPattern("宫保", "\\p{Han}+"));
    // The one-call form has no way to report a bad pattern; it answers false, as for a text that
    // does not match.
    EXPECT_FALSE(NSStringMatchesPattern("x", "("));
}

TEST(StringTransform, LatinFoldingAndCapitals) {
    EXPECT_EQ(StringTransform::toLatin("宫保鸡丁"), "gōng bǎo jī dīng");
    EXPECT_EQ(StringTransform::foldDiacritics("gōng bǎo café"), "gong bao cafe");
    // Letters after the first are lowered, so bAO becomes Bao, and the tab separates words and is
    // kept as it is.
    EXPECT_EQ(StringTransform::capitalized("gong bAO\tji"), "Gong Bao\tJi");
    EXPECT_FALSE(StringTransform::transliterate("x", "No-Such-Transform"));
}
