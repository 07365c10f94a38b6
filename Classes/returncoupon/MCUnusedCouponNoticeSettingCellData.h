#pragma once
// One choice of the SMS reminder: its title, whether it is chosen, and the
// scope sent for it (1 coupons expiring within 3 days, 2 in 4 to 7 days).

#include "Platform/UIKit/NSIndexPath.h"

#include <string>

class MCUnusedCouponNoticeSettingCellData {
public:
    std::string title;
    bool selected = false;
    NSInteger remindScope = 0;
};
