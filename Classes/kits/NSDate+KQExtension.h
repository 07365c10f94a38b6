#pragma once
// Weekday names for the report charts.

#include "Platform/Foundation/NSDate.h"

#include <string>

// The short weekday name in "zh_Hans_CN" ("周一"), by MCDateUtil's weekShortDayFormat.
std::string kq_shortWeekName(const NSDate& date);
