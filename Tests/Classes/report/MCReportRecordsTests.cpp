// The report records: mapping of replies (64-bit integers, numbers given for
// texts, missing lists) and the texts derived by the setters.

#include "Classes/report/MCBossOrderReportInfo.h"
#include "Classes/report/MCBossReportInfo.h"
#include "Classes/report/MCCouponEffectStatisticsItem.h"
#include "Classes/report/MCReturnCouponEffectStatistics.h"
#include "Classes/report/MCSummaryDetailOrderRecordInfo.h"
#include "Classes/report/MCTodaySumCouponDetail.h"
#include "Classes/report/MCVerifyCouponRecordInfoSummaryDetail.h"
#include "Classes/returncoupon/MCUnusedReturnCoupon.h"
#include "Platform/Foundation/Json.h"

#include <gtest/gtest.h>

// Maps small JSON texts with the records' kt_instanceWithDictionary and compares the fields, with
// no simulator or network involved. The replies mix in awkward values such as numbers written as
// texts, nulls, fractions and entries of the wrong kind, and each of them must end as a converted
// value, a zero or an absent field without spoiling the rest of the record. The last two tests
// also call setters directly, because the display texts for an amount and a time are derived when
// the raw value is set.
TEST(MCReportRecords, BossReportKeepsSixtyFourBitCountsAndItsDays) {
    auto info = MCBossReportInfo::kt_instanceWithDictionary(Json::parse(R"({
        "returnCode": "00", "todaySendNum": 9007199254740993, "todayVerifyNum": "12",
        "weekSendNum": 3.9, "weekVerifyNum": null,
        "data": [{"dateTime": 20161201, "sendNum": 5, "verifyNum": "4", "verifyRate": 80}, "junk"]})"));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; a detour through
    // double would give ...992.
    EXPECT_EQ(info->todaySendNum, 9007199254740993LL);
    EXPECT_EQ(info->todayVerifyNum, 12);
    // The fraction is cut off, not rounded: 3.9 gives 3. The null below gives 0.
    EXPECT_EQ(info->weekSendNum, 3);
    EXPECT_EQ(info->weekVerifyNum, 0);
    ASSERT_TRUE(info->data);
    // The text "junk" is no object, so it is dropped and the one real day remains.
    ASSERT_EQ(info->data->size(), 1u);
    EXPECT_EQ((*info->data)[0]->dateTime, "20161201"); // a number given for a text
    EXPECT_EQ((*info->data)[0]->verifyNum, 4);
    EXPECT_EQ((*info->data)[0]->verifyRate, 80);

    auto empty = MCBossReportInfo::kt_instanceWithDictionary(Json::parse(R"({"returnCode": "00"})"));
    EXPECT_FALSE(empty->data); // no list at all, not an empty one
    EXPECT_EQ(empty->todaySendNum + empty->todayVerifyNum + empty->weekSendNum + empty->weekVerifyNum, 0);
}

TEST(MCReportRecords, OrderReportTakesFenTextsAndAmountNumbers) {
    auto info = MCBossOrderReportInfo::kt_instanceWithDictionary(Json::parse(R"({
        "todayOrderCount": 3, "todayConsumeAmountByFen": 1500, "thisWeekConsumeAmountByFen": "",
        "orderData": [{"statisticsDate": "20161201", "orderCount": 7}],
        "consumeAmountData": [{"statisticsDate": "20161201", "consumeAmountByFen": "1234"},
                              {"statisticsDate": "20161202", "consumeAmountByFen": "abc"},
                              {"statisticsDate": "20161203", "consumeAmountByFen": 12.5}]})"));
    EXPECT_EQ(info->todayConsumeAmountByFen, "1500");
    EXPECT_EQ(info->thisWeekConsumeAmountByFen, ""); // empty stays apart from nil
    // A count missing from the reply stays absent here, unlike the plain counts of
    // MCBossReportInfo, which fall back to 0.
    EXPECT_FALSE(info->thisWeekOrderCount);
    ASSERT_TRUE(info->consumeAmountData);
    const auto& a = *info->consumeAmountData;
    // An amount that cannot be read does not remove its day: "abc" leaves the second record in
    // place with an absent amount.
    ASSERT_EQ(a.size(), 3u);
    ASSERT_TRUE(a[0]->consumeAmountByFen);
    EXPECT_EQ(a[0]->consumeAmountByFen->longLongValue(), 1234);
    EXPECT_FALSE(a[1]->consumeAmountByFen); // no number
    EXPECT_EQ(a[2]->consumeAmountByFen->decimalValue().stringValue(), "12.5");
}

TEST(MCReportRecords, EffectRecordsKeepRatesExact) {
    auto effect = MCReturnCouponEffectStatistics::kt_instanceWithDictionary(Json::parse(R"({
        "presentMonthVerifyRate": 0.25, "notUsedNum": 40, "averageRate": "0.3", "monthSendNum": 8,
        "data": [{"dateTime": "201612", "verifyRate": 0.5, "verifyNum": 2, "sendNum": 4}]})"));
    EXPECT_DOUBLE_EQ(effect->presentMonthVerifyRate->doubleValue(), 0.25);
    // 0.3 has no exact binary form, so its decimal text is compared. 0.25 is exact, which is why
    // the double comparison above is enough there.
    EXPECT_EQ(effect->averageRate->decimalValue().stringValue(), "0.3");
    ASSERT_TRUE(effect->data);
    EXPECT_EQ((*effect->data)[0]->dateTime, "201612");

    auto item = MCCouponEffectStatisticsItem::kt_instanceWithDictionary(
        Json::parse(R"({"activityName": "开业", "couponType": "2", "verifyRate": "0.125", "sendNum": 8})"));
    EXPECT_EQ(item->couponType, 2);
    ASSERT_TRUE(item->verifyRate);
    EXPECT_EQ(item->verifyRate->stringValue(), "0.125");

    auto today = MCTodaySumCouponDetail::kt_instanceWithDictionary(
        Json::parse(R"({"sendNum": 3, "list": [{"activityName": "A", "sendNum": 2, "verifyNum": 1}]})"));
    ASSERT_TRUE(today->list);
    EXPECT_EQ((*today->list)[0]->activityName, "A");

    auto coupon = MCUnusedReturnCoupon::kt_instanceWithDictionary(Json::parse(
        R"({"couponType": 3, "couponDetail": "饮料", "validityPeriod": "2016-12-31", "phone": 13900001234, "expiredDays": "2"})"));
    EXPECT_EQ(coupon->couponType, 3);
    EXPECT_EQ(coupon->couponDetail, "饮料");
    EXPECT_EQ(coupon->validityPeriod, "2016-12-31");
    EXPECT_EQ(coupon->phone, "13900001234");
    EXPECT_EQ(coupon->expiredDays, 2);
}

TEST(MCReportRecords, ConsumeAmountIsExactYuanWithTwoDecimals) {
    // The fen are split into yuan and two padded digits behind a plus sign: 1234 gives "+12.34"
    // and 5 gives "+0.05". An empty text and null count as zero. The last case is 2^53 + 1 again,
    // whose final digit 3 would be lost in a double.
    const std::vector<std::pair<Json, std::string>> cases = {
        {1234, "+12.34"},   {5, "+0.05"},      {100000, "+1000.00"}, {0, "+0.00"},
        {"", "+0.00"},      {nullptr, "+0.00"}, {"1999", "+19.99"},   {9007199254740993LL, "+90071992547409.93"},
    };
    for (const auto& [fen, text] : cases) {
        SCOPED_TRACE(fen.dump());
        auto order = MCSummaryDetailOrderRecordInfo::kt_instanceWithDictionary(
            Json{{"phone", "139"}, {"consumeAmountByFen", fen}});
        EXPECT_EQ(order->fConsumeAmount(), text);
    }
    MCSummaryDetailOrderRecordInfo order;
    // Without a call of the setter there is no text at all; setting nullopt, as further below,
    // does derive one and gives "+0.00".
    EXPECT_FALSE(order.fConsumeAmount()); // never set
    order.setConsumeAmountByFen(NSNumber(1234));
    EXPECT_EQ(order.fConsumeAmount(), "+12.34");
    order.setConsumeAmountByFen(std::nullopt);
    EXPECT_EQ(order.fConsumeAmount(), "+0.00");
}

TEST(MCReportRecords, UseDateAndTimeComeOnlyFromADateAndATime) {
    MCVerifyCouponRecordInfoSummaryDetail r;
    r.setUseTime(std::string("2016-05-12 12:30:45"));
    EXPECT_EQ(r.fUseDate(), "05-12");
    EXPECT_EQ(r.fUseTime(), "12:30");
    // Anything else keeps what was derived before.
    for (const char* bad : {"2016-05-12", "", "2016-05-12  12:30:45", "2016-05-12 12:30 +0800"}) {
        SCOPED_TRACE(bad);
        r.setUseTime(std::string(bad));
        EXPECT_EQ(r.fUseDate(), "05-12");
        EXPECT_EQ(r.fUseTime(), "12:30");
        // The raw text is replaced even when nothing can be derived from it, so useTime() and the
        // two derived texts can belong to different values.
        EXPECT_EQ(r.useTime(), bad);
    }
    r.setUseTime(std::string("20160601 0930"));
    EXPECT_EQ(r.fUseDate(), "20160601"); // parts without "-" or ":" are taken whole
    EXPECT_EQ(r.fUseTime(), "0930");

    auto mapped = MCVerifyCouponRecordInfoSummaryDetail::kt_instanceWithDictionary(Json::parse(R"({
        "useTime": "2016-12-01 08:05:09", "deskNo": "A3", "couponCount": "2", "phoneList": ["139", 138],
        "couponDesc": [{"title": "5元券", "count": 2, "couponType": 1}]})"));
    EXPECT_EQ(mapped->fUseDate(), "12-01");
    EXPECT_EQ(mapped->fUseTime(), "08:05");
    EXPECT_EQ(mapped->couponCount, 2);
    // The phone given as the number 138 becomes a text like its neighbour.
    EXPECT_EQ(mapped->phoneList, (std::vector<std::string>{"139", "138"}));
    ASSERT_TRUE(mapped->couponDesc);
    EXPECT_EQ((*mapped->couponDesc)[0]->title, "5元券");
}
