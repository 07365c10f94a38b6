/*
 * Takes its formatter from the shared MCDateUtil, so no locale is set here.
 */
#include "Classes/kits/NSDate+KQExtension.h"

#include "Classes/kits/MCDateUtil.h"

std::string kq_shortWeekName(const NSDate& date) {
    return MCDateUtil::sharedInstance()->weekShortDayFormat().stringFromDate(date);
}
