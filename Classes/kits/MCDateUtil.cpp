/*
 * Reads, writes and shortens dates through one shared instance, built on first request, whose
 * formatters are filled in the same lazy way. converDateStr makes its own formatter for each call,
 * and the order-time methods cut the text by position without parsing it.
 */
#include "Classes/kits/MCDateUtil.h"

#include "Platform/Foundation/UTF16.h"

#include <cmath>

namespace {
std::shared_ptr<MCDateUtil>& instance() {
    static std::shared_ptr<MCDateUtil> s;
    return s;
}

// Pattern and locale count only while the slot is empty; later calls return the kept formatter
// unchanged.
const NSDateFormatter& lazy(std::unique_ptr<NSDateFormatter>& slot, const char* pattern, const char* locale) {
    if (!slot) {
        slot = std::make_unique<NSDateFormatter>(pattern);
        if (locale) slot->setLocaleIdentifier(locale);
    }
    return *slot;
}
} // namespace

std::shared_ptr<MCDateUtil> MCDateUtil::sharedInstance() {
    auto& s = instance();
    if (!s) s = std::make_shared<MCDateUtil>(Token{});
    return s;
}

void MCDateUtil::resetForTesting() { instance().reset(); }

const NSDateFormatter& MCDateUtil::weekShortDayFormat() { return lazy(week_, "E", "zh_Hans_CN"); }
const NSDateFormatter& MCDateUtil::lineDateFormatter() { return lazy(line_, "yyyy-MM-dd", nullptr); }
const NSDateFormatter& MCDateUtil::noLineDateFormatter() { return lazy(noLine_, "yyyyMMdd", nullptr); }
const NSDateFormatter& MCDateUtil::dateTimeFormatter() { return lazy(dateTime_, "yyyy-MM-dd HH:mm:ss", nullptr); }

std::string MCDateUtil::currentDateWithLineFormat() {
    const NSDate now = NSDate::now();
    const double second = std::floor(now.timeIntervalSince1970());
    // An empty todayAtSecond_ equals no number, so the first call formats too.
    if (todayAtSecond_ != second) {
        todayText_ = lineDateFormatter().stringFromDate(now);
        todayAtSecond_ = second;
    }
    return todayText_;
}

std::optional<NSDate> MCDateUtil::noLineDateFormat(const std::string& text) {
    return noLineDateFormatter().dateFromString(text);
}

std::optional<std::string> MCDateUtil::converDateStr(const std::string& text, const std::string& fromFormat,
                                                     const std::string& toFormat,
                                                     const std::optional<std::string>& localeId) {
    NSDateFormatter formatter(fromFormat);
    if (localeId) formatter.setLocaleIdentifier(*localeId);
    auto date = formatter.dateFromString(text);
    if (!date) return std::nullopt;
    // The pattern is swapped only after the read; the same formatter, and so the same locale,
    // serves both directions.
    formatter.setDateFormat(toFormat);
    return formatter.stringFromDate(*date);
}

// Works by fixed positions: "2024-03-05 12:30:00" has '0' at units 5 and 8, so month is "3", day
// "5", clock "12:30", giving "3-5 12:30", or just "12:30" when the first ten units equal today's
// text.
std::string MCDateUtil::getMealTime(const std::string& time) {
    if (UTF16::length(time) < 11) return "";
    auto cut = [&](std::size_t from, std::size_t len) { return UTF16::substring(time, from, len); };
    const auto month = UTF16::unitAt(time, 5) == u'0' ? cut(6, 1) : cut(5, 2);
    const auto day = UTF16::unitAt(time, 8) == u'0' ? cut(9, 1) : cut(8, 2);
    const auto clock = cut(11, 5);
    const auto date = cut(0, 10);
    if (!month || !day || !clock || !date) return "";
    if (*date == currentDateWithLineFormat()) return *clock;
    return *month + "-" + *day + " " + *clock;
}

std::string MCDateUtil::longDate(const std::string& time) {
    // A full time loses its seconds, "2024-03-05 12:30:00" becoming "2024-03-05 12:30"; a text
    // already cut to 16 units gives "".
    if (UTF16::length(time) < 17) return "";
    return UTF16::prefix(time, 16);
}
