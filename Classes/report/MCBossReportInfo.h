#pragma once
// The boss's coupon statistics (whole reply): today's and this week's
// counters and one item per day, newest first.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <memory>
#include <vector>

class MCBossReportInfoItem : public KTObject {
public:
    std::optional<std::string> dateTime; // "yyyyMMdd"
    NSInteger sendNum = 0;
    NSInteger verifyNum = 0;
    NSInteger verifyRate = 0;

    KT_RECORD(MCBossReportInfoItem, KTObject, dateTime, sendNum, verifyNum, verifyRate)
};

class MCBossReportInfo : public KTObject {
public:
    NSInteger todaySendNum = 0;
    NSInteger todayVerifyNum = 0;
    NSInteger weekSendNum = 0;
    NSInteger weekVerifyNum = 0;
    std::optional<std::vector<std::shared_ptr<MCBossReportInfoItem>>> data;

    KT_RECORD(MCBossReportInfo, KTObject, todaySendNum, todayVerifyNum, weekSendNum, weekVerifyNum, data)
};
