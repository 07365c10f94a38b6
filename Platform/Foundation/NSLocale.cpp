/*
 * Reads the locale and time zone identifiers, letting a non-empty environment variable win over
 * what ICU reports.
 */
#include "Platform/Foundation/NSLocale.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

std::string NSLocale::currentLocaleIdentifier() {
    if (const char* env = std::getenv("MERCHANT_LOCALE"); env && *env) return env;
    return icu::Locale::getDefault().getName();
}

std::string NSTimeZone::localTimeZoneIdentifier() {
    if (const char* env = std::getenv("MERCHANT_TIME_ZONE"); env && *env) return env;
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (tz) tz->getID(id);
    std::string out;
    id.toUTF8String(out);
    // If ICU detects no zone, the text stays empty and UTC is returned.
    return out.empty() ? "UTC" : out;
}
