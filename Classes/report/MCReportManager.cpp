/*
 * Sends the report requests and turns their JSON replies into typed records. Each load method
 * hands its path and parameters to post, which builds the URL, sends it through MCHttpUtil and
 * reduces both outcomes to a code text and a reply pointer, null after a transport failure. The
 * helpers at the top then map the whole reply, or the value under one key, and the caller's
 * callback receives the result. The manager holds no state of its own, so requests do not affect
 * each other here.
 */
#include "Classes/report/MCReportManager.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Platform/Foundation/Json.h"

namespace {

// Brings the code to text whichever JSON type it has: "00" stays "00", while the number 0 becomes
// "0" and so does not equal "00". A missing code or one of another type gives an empty text.
std::string reportManagerCodeText(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    if (code.is_number()) return code.dump();
    return "";
}

// A record made from the reply itself (fresh when there is no reply).
template <class R>
std::shared_ptr<R> wholeRecord(const Json* reply) {
    // A null reply gives a null record, so receivers must test the pointer before reading fields.
    return reply ? R::kt_instanceWithDictionary(*reply) : nullptr;
}

// A record made from the value under key (a fresh one when it is missing).
template <class R>
std::shared_ptr<R> keyRecord(const Json* reply, const char* key) {
    // Null only stands for a missing reply here; with a reply, whatever lies under the key goes to
    // the mapping.
    return reply ? R::kt_instanceWithDictionary(kt_valueForKey(reply, key)) : nullptr;
}

// There is no null test as in the two helpers above: after a transport failure the null reply goes
// straight into kt_valueForKey.
template <class R>
MCRecordList<R> keyList(const Json* reply, const char* key) {
    return R::kt_instanceArrayWithArray(kt_valueForKey(reply, key));
}

} // namespace

std::shared_ptr<MCReportManager> MCReportManager::sharedInstance() {
    // A function-local static is built on the first call, once even if several threads arrive
    // together.
    static const auto shared = std::make_shared<MCReportManager>();
    return shared;
}

MCReportManager::Operation MCReportManager::post(const std::string& path, const Json& param,
                                                 std::function<void(const std::string&, const Json*)> done) {
    // The server address is read from the current account at each request, so a change of session
    // takes effect with the next call.
    const std::string url = MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), path);
    return MCHttpUtil::postRequestJsonNeedLogin(
        url, param, [done](const Json& reply) { done(reportManagerCodeText(kt_returnCode(reply)), &reply); },
        [done](const std::shared_ptr<NSError>& error) { done(kq_codeStr(error), nullptr); });
}

MCReportManager::Operation MCReportManager::loadBossReport(NSInteger couponType, BossReportCallback callback) {
    return post("/web/catering/getBossStatistics.action", Json{{"couponType", couponType}},
                [callback](const std::string& code, const Json* reply) {
                    // Calling an empty std::function throws, so every method here tests its
                    // callback first and thereby accepts callers that want no answer.
                    if (callback) callback(code, wholeRecord<MCBossReportInfo>(reply));
                });
}

MCReportManager::Operation MCReportManager::loadOrderReport(OrderReportCallback callback) {
    // A null Json stands for a request without parameters.
    return post("/web/catering/getOrderStatistics.action", Json(), [callback](const std::string& code, const Json* reply) {
        if (callback) callback(code, wholeRecord<MCBossOrderReportInfo>(reply));
    });
}

// startIndex counts records, not pages: with a pageSize of 20 the history screen asks for 1 and,
// after a full page, for 21.
MCReportManager::Operation MCReportManager::loadCouponStatistics(NSInteger couponType, NSInteger startIndex,
                                                                 NSInteger pageSize, NSInteger cycle,
                                                                 BossReportCallback callback) {
    return post("/web/catering/couponStatistics.action",
                Json{{"couponType", couponType}, {"startIndex", startIndex}, {"pageSize", pageSize}, {"cycle", cycle}},
                [callback](const std::string& code, const Json* reply) {
                    if (callback) callback(code, wholeRecord<MCBossReportInfo>(reply));
                });
}

MCReportManager::Operation MCReportManager::loadOrderHistory(NSInteger startIndex, NSInteger pageSize,
                                                             OrderHistoryCallback callback) {
    return post("/web/catering/getOrderHistory.action", Json{{"startIndex", startIndex}, {"pageSize", pageSize}},
                [callback](const std::string& code, const Json* reply) {
                    // Unlike couponStatistics, whose whole reply becomes one record, this takes
                    // just the list under "data".
                    if (callback) callback(code, keyList<MCOrderReportHistory>(reply, "data"));
                });
}

MCReportManager::Operation MCReportManager::loadReturnCouponEffectStatistics(ReturnCouponEffectCallback callback) {
    return post("/web/catering/returnCouponEffectStatistics.action", Json(),
                [callback](const std::string& code, const Json* reply) {
                    if (callback) callback(code, wholeRecord<MCReturnCouponEffectStatistics>(reply));
                });
}

MCReportManager::Operation MCReportManager::loadCouponEffectStatistics(CouponEffectCallback callback) {
    return post("/web/catering/couponEffectStatistics.action", Json(),
                [callback](const std::string& code, const Json* reply) {
                    // Both lists have the same type, so swapping them would still compile; the
                    // order must match CouponEffectCallback.
                    if (callback)
                        callback(code, keyList<MCCouponEffectStatisticsItem>(reply, "nomalList"),
                                 keyList<MCCouponEffectStatisticsItem>(reply, "expiredList"));
                });
}

MCReportManager::Operation MCReportManager::loadUnusedReturnCouponList(NSInteger startIndex, NSInteger pageSize,
                                                                       UnusedCouponsCallback callback) {
    return post("/web/catering/getNotUsedReturnCouponList.action",
                Json{{"startIndex", startIndex}, {"pageSize", pageSize}},
                [callback](const std::string& code, const Json* reply) {
                    // The coupons and their summary come from the same reply, so one code covers
                    // both.
                    if (callback)
                        callback(code, keyList<MCUnusedReturnCoupon>(reply, "data"),
                                 keyList<MCNotUsedReturnCouponStatisticsByCycle>(reply, "summary"));
                });
}

MCReportManager::Operation MCReportManager::sendRemindReturnCouponEndWithScope(NSInteger remindScope,
                                                                               CodeCallback result) {
    return post("/web/catering/remindReturnCouponEnd.action", Json{{"remindScope", remindScope}},
                [result](const std::string& code, const Json*) {
                    // Only the code is handed on; the reply's body is ignored.
                    if (result) result(code);
                });
}

MCReportManager::Operation MCReportManager::loadToadySummary(TodaySummaryCallback callback) {
    return post("/web/catering/getTodaySum.action", Json(), [callback](const std::string& code, const Json* reply) {
        // One reply is split into three records by key. After a transport failure all three are
        // null.
        if (callback)
            callback(code, keyRecord<MCTodaySummaryReturnCouponDetail>(reply, "returnCouponDetail"),
                     keyRecord<MCTodaySumCouponDetail>(reply, "couponDetail"),
                     keyRecord<MCTodaySummaryOrderDetail>(reply, "orderDetail"));
    });
}

// Needs no request or instance, so a reply can be mapped on its own. The type picks both the key
// and the member to fill: 1 and 3 both fill sendRecords, but from "returnCouponData" and
// "couponData".
MCTodaySummaryDetailList MCReportManager::detailListFromReply(NSInteger type, const Json& reply) {
    MCTodaySummaryDetailList out;
    out.type = type;
    const Json& data = kt_valueForKey(reply, "data");
    switch (type) {
    case 1: out.sendRecords = keyList<MCSendCouponRecordInfoSumaryDetail>(&data, "returnCouponData"); break;
    case 2: out.verifyRecords = keyList<MCVerifyCouponRecordInfoSummaryDetail>(&data, "verifyReturnCouponData"); break;
    case 3: out.sendRecords = keyList<MCSendCouponRecordInfoSumaryDetail>(&data, "couponData"); break;
    case 4: out.verifyRecords = keyList<MCVerifyCouponRecordInfoSummaryDetail>(&data, "verifyCouponData"); break;
    case 5: out.orderRecords = keyList<MCSummaryDetailOrderRecordInfo>(&data, "orderData"); break;
    // An unknown type leaves every list nil but still carries its number back.
    default: break;
    }
    return out;
}

MCReportManager::Operation MCReportManager::loadTodaySumaryDetailList(NSInteger type, TodayDetailCallback callback) {
    // This path has no leading slash, unlike the others, and relies on URLWithPath to put one in
    // when joining.
    return post("web/catering/getTodaySummaryDetail.action", Json{{"type", type}},
                [callback, type](const std::string& code, const Json* reply) {
                    // Tested first here, so that no list is mapped when nobody is waiting for it.
                    if (!callback) return;
                    if (!reply) {
                        MCTodaySummaryDetailList none;
                        // The type is filled in even without a reply, so the receiver can still
                        // tell which list failed.
                        none.type = type;
                        callback(code, none);
                        return;
                    }
                    callback(code, detailListFromReply(type, *reply));
                });
}
