#pragma once
// The report requests: the boss statistics of coupons and orders and their
// histories, the effect statistics of return coupons and of marketing
// coupons, the unused returned coupons with their expiry reminder, and the
// summary of today with its five detail lists.
//
// Each request posts its integer parameters (as decimal text) through the
// session post of MCHttpUtil to the session's store server (`appNodeUrl`)
// joined with its path by exactly one "/"; the four requests without
// parameters post no form at all. Whatever "returnCode" a reply carries, its
// records are mapped and handed on with the code; the screens decide by the
// code. A transport failure gives the error's code as text and no records.
//
// Every callback gets the code first and runs on the main thread. The
// returned request may be kept while it runs; it says what the call did:
// sent, answered already (no network: the callback has already run with
// "-501") or nothing sent (nobody signed in: no callback ever runs).

#include "Classes/core/MCSentRequest.h"
#include "Classes/coupon/MCSendCouponRecordInfoSumaryDetail.h"
#include "Classes/report/MCBossOrderReportInfo.h"
#include "Classes/report/MCBossReportInfo.h"
#include "Classes/report/MCCouponEffectStatisticsItem.h"
#include "Classes/report/MCNotUsedReturnCouponStatisticsByCycle.h"
#include "Classes/report/MCOrderReportHistory.h"
#include "Classes/report/MCReturnCouponEffectStatistics.h"
#include "Classes/report/MCSummaryDetailOrderRecordInfo.h"
#include "Classes/report/MCTodaySumCouponDetail.h"
#include "Classes/report/MCTodaySummaryOrderDetail.h"
#include "Classes/report/MCTodaySummaryReturnCouponDetail.h"
#include "Classes/report/MCVerifyCouponRecordInfoSummaryDetail.h"
#include "Classes/returncoupon/MCUnusedReturnCoupon.h"
#include "Platform/Foundation/HTTPClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class R>
using MCRecordList = std::optional<std::vector<std::shared_ptr<R>>>;

// The detail list of today's summary, by its type: 1 and 3 sent coupons, 2
// and 4 verifications, 5 orders; the list of the type's kind is set, the
// others stay nil (all nil for an unknown type, a failure or a reply without
// that list).
struct MCTodaySummaryDetailList {
    NSInteger type = 0;
    MCRecordList<MCSendCouponRecordInfoSumaryDetail> sendRecords;
    MCRecordList<MCVerifyCouponRecordInfoSummaryDetail> verifyRecords;
    MCRecordList<MCSummaryDetailOrderRecordInfo> orderRecords;
};

class MCReportManager {
public:
    using Operation = MCSentRequest;
    using BossReportCallback = std::function<void(const std::string& code, const std::shared_ptr<MCBossReportInfo>&)>;
    using OrderReportCallback =
        std::function<void(const std::string& code, const std::shared_ptr<MCBossOrderReportInfo>&)>;
    using OrderHistoryCallback =
        std::function<void(const std::string& code, const MCRecordList<MCOrderReportHistory>&)>;
    using ReturnCouponEffectCallback =
        std::function<void(const std::string& code, const std::shared_ptr<MCReturnCouponEffectStatistics>&)>;
    using CouponEffectCallback =
        std::function<void(const std::string& code, const MCRecordList<MCCouponEffectStatisticsItem>& nomalList,
                           const MCRecordList<MCCouponEffectStatisticsItem>& expiredList)>;
    using UnusedCouponsCallback =
        std::function<void(const std::string& code, const MCRecordList<MCUnusedReturnCoupon>& coupons,
                           const MCRecordList<MCNotUsedReturnCouponStatisticsByCycle>& summary)>;
    using CodeCallback = std::function<void(const std::string& code)>;
    using TodaySummaryCallback =
        std::function<void(const std::string& code, const std::shared_ptr<MCTodaySummaryReturnCouponDetail>&,
                           const std::shared_ptr<MCTodaySumCouponDetail>&,
                           const std::shared_ptr<MCTodaySummaryOrderDetail>&)>;
    using TodayDetailCallback = std::function<void(const std::string& code, const MCTodaySummaryDetailList&)>;

    static std::shared_ptr<MCReportManager> sharedInstance();

    // "/web/catering/getBossStatistics.action", couponType (1 marketing, 2 return coupons).
    Operation loadBossReport(NSInteger couponType, BossReportCallback callback);
    // "/web/catering/getOrderStatistics.action", no parameters.
    Operation loadOrderReport(OrderReportCallback callback);
    // "/web/catering/couponStatistics.action".
    Operation loadCouponStatistics(NSInteger couponType, NSInteger startIndex, NSInteger pageSize, NSInteger cycle,
                                   BossReportCallback callback);
    // "/web/catering/getOrderHistory.action": the days of "data".
    Operation loadOrderHistory(NSInteger startIndex, NSInteger pageSize, OrderHistoryCallback callback);
    // "/web/catering/returnCouponEffectStatistics.action", no parameters.
    Operation loadReturnCouponEffectStatistics(ReturnCouponEffectCallback callback);
    // "/web/catering/couponEffectStatistics.action", no parameters: "nomalList", then "expiredList".
    Operation loadCouponEffectStatistics(CouponEffectCallback callback);
    // "/web/catering/getNotUsedReturnCouponList.action": "data", then "summary".
    Operation loadUnusedReturnCouponList(NSInteger startIndex, NSInteger pageSize, UnusedCouponsCallback callback);
    // "/web/catering/remindReturnCouponEnd.action", remindScope.
    Operation sendRemindReturnCouponEndWithScope(NSInteger remindScope, CodeCallback result);
    // "/web/catering/getTodaySum.action", no parameters.
    Operation loadToadySummary(TodaySummaryCallback callback);
    // "web/catering/getTodaySummaryDetail.action", type: one list of "data".
    Operation loadTodaySumaryDetailList(NSInteger type, TodayDetailCallback callback);

    // The list of "data" of a detail reply chosen by type.
    static MCTodaySummaryDetailList detailListFromReply(NSInteger type, const Json& reply);

private:
    Operation post(const std::string& path, const Json& param, std::function<void(const std::string&, const Json*)> done);
};
