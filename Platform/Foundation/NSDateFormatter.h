#pragma once
// Date texts by pattern (ICU date patterns: "yyyy-MM-dd HH:mm:ss", "E",
// "yyyyMMdd"...), in a locale and a time zone, with the Gregorian calendar.
//
// A new formatter uses the device's locale and time zone (NSLocale.h); either
// can be set. Reading is strict: the whole text must match the pattern
// ("2016-03-07" does not read as "yyyyMMdd"), and fields the pattern lacks
// take their 1970-01-01 00:00:00 values in the formatter's time zone.

#include "Platform/Foundation/NSDate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class NSDateFormatter {
public:
    NSDateFormatter();
    explicit NSDateFormatter(std::string dateFormat);
    ~NSDateFormatter();
    NSDateFormatter(const NSDateFormatter&) = delete;
    NSDateFormatter& operator=(const NSDateFormatter&) = delete;

    void setDateFormat(std::string pattern);
    const std::string& dateFormat() const { return pattern_; }
    void setLocaleIdentifier(std::string localeId);
    const std::string& localeIdentifier() const { return locale_; }
    void setTimeZoneIdentifier(std::string zoneId);
    const std::string& timeZoneIdentifier() const { return zone_; }

    std::string stringFromDate(const NSDate& date) const;
    std::optional<NSDate> dateFromString(std::string_view text) const;

private:
    struct Impl;
    void rebuild() const;
    std::string pattern_;
    std::string locale_;
    std::string zone_;
    mutable std::unique_ptr<Impl> impl_;
};
