#pragma once
// The one shared holder of date formatters, so every screen formats and reads
// dates alike (order times, report days, ticket time lines, weekday names).
// Each formatter is made on first use and kept; all use the device's time
// zone (NSLocale.h). Main thread only.

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDateFormatter.h"

#include <memory>
#include <optional>
#include <string>

class MCDateUtil {
public:
    static std::shared_ptr<MCDateUtil> sharedInstance();
    // Test-only: drops the instance, so formatters are made anew (after a
    // test changed the locale or time zone).
    static void resetForTesting();

    const NSDateFormatter& weekShortDayFormat();  // "E", locale "zh_Hans_CN"
    const NSDateFormatter& lineDateFormatter();   // "yyyy-MM-dd", device locale
    const NSDateFormatter& noLineDateFormatter(); // "yyyyMMdd", device locale
    const NSDateFormatter& dateTimeFormatter();   // "yyyy-MM-dd HH:mm:ss", device locale

    // Today (the device clock) as "yyyy-MM-dd".
    std::string currentDateWithLineFormat();
    // The date "yyyyMMdd" reads from the text; nullopt when it does not.
    std::optional<NSDate> noLineDateFormat(const std::string& text);

    // Reads `text` with the first pattern and writes it with the second, in
    // `localeId` (the device's when none); nullopt when the text does not read.
    std::optional<std::string> converDateStr(const std::string& text, const std::string& fromFormat,
                                             const std::string& toFormat,
                                             const std::optional<std::string>& localeId = std::nullopt);

    // Short form of an order time "yyyy-MM-dd HH:mm:ss": "HH:mm" when it is
    // today, else "M-d HH:mm" (no leading zeros); "" for a text too short.
    std::string getMealTime(const std::string& time);
    // The first 16 characters of a time of 17 or more, else "".
    std::string longDate(const std::string& time);

private:
    struct Token {};

public:
    // Only sharedInstance() can make one (the token is private).
    explicit MCDateUtil(Token) {}

private:
    std::unique_ptr<NSDateFormatter> week_, line_, noLine_, dateTime_;
    // Today's text and the clock second it was made at: a list formats the
    // times of many orders at once, and the day changes only with the clock.
    std::optional<double> todayAtSecond_;
    std::string todayText_;
};
