/*
 * Formats and reads dates through an ICU formatter that is built on first use and kept until a
 * setting changes. The setters just store their value and drop the built formatter, so several can
 * be called in a row at the cost of one rebuild.
 */
#include "Platform/Foundation/NSDateFormatter.h"

#include "Platform/Foundation/NSLocale.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

struct NSDateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

NSDateFormatter::NSDateFormatter()
    : locale_(NSLocale::currentLocaleIdentifier()), zone_(NSTimeZone::localTimeZoneIdentifier()) {}

NSDateFormatter::NSDateFormatter(std::string dateFormat) : NSDateFormatter() { pattern_ = std::move(dateFormat); }

// Defined here because destroying the unique_ptr needs the complete Impl, which the header merely
// declares.
NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::setDateFormat(std::string pattern) {
    pattern_ = std::move(pattern);
    impl_.reset();
}
void NSDateFormatter::setLocaleIdentifier(std::string localeId) {
    locale_ = std::move(localeId);
    impl_.reset();
}
void NSDateFormatter::setTimeZoneIdentifier(std::string zoneId) {
    zone_ = std::move(zoneId);
    impl_.reset();
}

void NSDateFormatter::rebuild() const {
    if (impl_) return;
    // Set before anything can fail: an Impl with a null format records the failure, so it is not
    // retried until a setter resets it.
    impl_ = std::make_unique<Impl>();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(locale_.c_str());
    auto fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_), locale, status);
    if (U_FAILURE(status)) return; // a bad pattern formats to "" and reads nothing
    auto* cal = new icu::GregorianCalendar(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone_)), locale, status);
    if (U_FAILURE(status)) {
        delete cal;
        return;
    }
    // The formatter owns the calendar from here on. Strictness is set afterwards because it is
    // stored in the calendar, and a new one starts out lenient.
    fmt->adoptCalendar(cal);
    fmt->setLenient(false);
    impl_->format = std::move(fmt);
}

std::string NSDateFormatter::stringFromDate(const NSDate& date) const {
    rebuild();
    if (!impl_->format) return {};
    icu::UnicodeString out;
    // ICU counts milliseconds. Flooring keeps times before 1970 in the right one: -0.0005 s
    // becomes -1 ms, not 0.
    impl_->format->format(static_cast<UDate>(std::floor(date.timeIntervalSince1970() * 1000.0)), out);
    std::string s;
    out.toUTF8String(s);
    return s;
}

std::optional<NSDate> NSDateFormatter::dateFromString(std::string_view text) const {
    rebuild();
    if (!impl_->format) return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (input.isEmpty()) return std::nullopt;
    icu::ParsePosition pos(0);
    const UDate d = impl_->format->parse(input, pos);
    // Parsing stops quietly at the first character the pattern does not cover, so the end position
    // is compared too.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return NSDate::dateWithTimeIntervalSince1970(d / 1000.0);
}
