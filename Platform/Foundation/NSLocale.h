#pragma once
// The device's locale and time zone, read in one place.
//
// Locale: $MERCHANT_LOCALE (an ICU locale id such as "zh_Hans_CN"), else the
// system's (LANG / LC_ALL as ICU reads them). Time zone: $MERCHANT_TIME_ZONE
// (an IANA id such as "Asia/Shanghai"), else the system's. Read anew on each
// call, so tests that set the variables are followed.

#include <string>

struct NSLocale {
    static std::string currentLocaleIdentifier();
};

struct NSTimeZone {
    static std::string localTimeZoneIdentifier();
};
