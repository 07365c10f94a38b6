/*
 * Checks the date helper's formatting and cutting of date texts against a pinned clock. The
 * fixture resets the shared instance and fixes the current time before a test body runs, so
 * results that depend on today do not change with the day the suite runs, and it releases the
 * clock afterwards. Some helpers cut the text by position, while others parse it and report
 * failure as an empty optional.
 */
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSDate+KQExtension.h"

#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
// 2016-03-07 12:30:05 in Asia/Shanghai (a Monday).
const NSDate kToday = NSDate::dateWithTimeIntervalSince1970(1457325005.0);

class MCDateUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        MCDateUtil::resetForTesting();
        NSDate::setNowForTesting(kToday);
    }
    void TearDown() override { NSDate::clearNowForTesting(); }
    MCDateUtil& util() { return *MCDateUtil::sharedInstance(); }
};

TEST_F(MCDateUtilTest, SharedInstanceIsOne) {
    EXPECT_EQ(MCDateUtil::sharedInstance(), MCDateUtil::sharedInstance());
    EXPECT_EQ(&util().lineDateFormatter(), &util().lineDateFormatter());
}

TEST_F(MCDateUtilTest, TodayFollowsThePinnedClock) {
    EXPECT_EQ(util().currentDateWithLineFormat(), "2016-03-07");
    // The pinned time is 12:30:05, so twelve more hours give 00:30:05 on the 8th. The second call
    // has to read the clock again instead of reusing the first answer.
    testenv::advance(12 * 3600); // past midnight in Shanghai
    EXPECT_EQ(util().currentDateWithLineFormat(), "2016-03-08");
}

TEST_F(MCDateUtilTest, MealTime) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"2016-03-07 12:30:00", "12:30"},       // today: the time alone
        {"2016-03-07 12:30", "12:30"},          // 16 characters are enough
        {"2015-03-07 12:30:00", "3-7 12:30"},   // another year, same day: month-day
        {"2016-12-25 08:05:00", "12-25 08:05"}, // two-digit month and day
        {"2016-10-01 23:59:59", "10-1 23:59"},
        {"2016-03-07 1", ""},                   // 13 characters: the cut runs past the end
        {"2016-03-07 12:3", ""},                // 15 characters
        {"2016-03-07", ""},                     // fewer than 11
        {"", ""},
        {"２０１６-03-07 12:30:00", "3-7 12:30"}, // full-width digits count one unit each
    };
    for (const auto& c : cases) EXPECT_EQ(util().getMealTime(c.in), c.out) << c.in;
}

TEST_F(MCDateUtilTest, LongDate) {
    EXPECT_EQ(util().longDate("2016-03-07 12:30:05"), "2016-03-07 12:30");
    EXPECT_EQ(util().longDate("2016-03-07 12:30:"), "2016-03-07 12:30"); // 17
    // Sixteen characters would hold the whole result, yet they are refused: the input must be
    // longer than the part kept, whereas getMealTime accepts 16.
    EXPECT_EQ(util().longDate("2016-03-07 12:30"), "");                  // 16
    EXPECT_EQ(util().longDate(""), "");
    // Eighteen characters of three UTF-8 bytes each, of which the first sixteen are kept. A cut
    // counted in bytes would fail here.
    EXPECT_EQ(util().longDate("二〇一六年三月七日十二点三十分五秒整"), "二〇一六年三月七日十二点三十分五"); // UTF-16 units
}

TEST_F(MCDateUtilTest, ConvertAndRead) {
    EXPECT_EQ(util().converDateStr("20160307", "yyyyMMdd", "yyyy-MM-dd"), "2016-03-07");
    EXPECT_EQ(util().converDateStr("2016-03-07 12:30:05", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd E",
                                   std::string("zh_Hans_CN")),
              "2016-03-07 周一");
    // The dashes do not fit the input pattern, which gives no value rather than an empty string.
    EXPECT_FALSE(util().converDateStr("2016-03-07", "yyyyMMdd", "yyyy-MM-dd"));
    EXPECT_FALSE(util().noLineDateFormat("bad"));
    ASSERT_TRUE(util().noLineDateFormat("20160307"));
    EXPECT_EQ(util().lineDateFormatter().stringFromDate(*util().noLineDateFormat("20160307")), "2016-03-07");
    EXPECT_EQ(util().dateTimeFormatter().stringFromDate(kToday), "2016-03-07 12:30:05");
    EXPECT_EQ(kq_shortWeekName(kToday), "周一");
}

} // namespace
