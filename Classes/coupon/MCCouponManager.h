#pragma once
// The coupon manager: the store server's coupon requests (coupon queries by
// code or mobile number, verification, pages of verification records, the
// return-coupon activity and its defaults, sending returned coupons, pages of
// returned-coupon records), the refresh of the stored activity and rules, and
// the background download that keeps the local returned-coupon records up to
// date.
//
// Each request posts its record's fields as the form (unset fields left out)
// to the session's store server (`appNodeUrl`) joined with its path under
// "web/catering/".
//
// Requests: session requests (MCHttpUtil::postRequestJsonNeedLogin) to the
// session's store server. A nil callback sends nothing; without a session
// nothing is sent and no callback runs (the call returns NothingSent; with no
// network the callback has run with "-501" before it returns). A reply gives its "returnCode" text
// whatever it is; a transport failure gives the error's code text and no
// record. Callbacks run on the main thread.
//
// The download: a repeating 5 s timer on the main run loop (common modes).
// Each firing asks for the page after the highest version stored locally
// (pageSize "20", startIndex = the page counter) and stores what comes. A full
// page moves the page counter on; a short page (or an empty one) ends the
// download; any failure changes nothing and the next firing asks again.
// Records already stored (version not above the highest stored version, read
// when the page arrives) and repeats within a page are left out, so pages that
// overlap - a slow answer arriving after the next firing's - never store a
// record twice; a record whose version is no whole number is left out too (it
// would break the cursor). Stopping cancels the request in flight; answers of
// requests sent before a stop are ignored.

#include "Classes/core/MCSendPermit.h"
#include "Classes/core/MCSentRequest.h"
#include "Classes/coupon/CheckCouponParam.h"
#include "Classes/coupon/GetReturnCouponRecordParam.h"
#include "Classes/coupon/GetVertifyCouponRecordParam.h"
#include "Classes/coupon/MCAllCouponsFromQuery.h"
#include "Classes/coupon/MCVertifyCouponInfo.h"
#include "Classes/coupon/SendCouponParam.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/NSTimer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The user-defaults key of the last known return-coupon activity status.
inline constexpr const char* kMCActivityStatusKey = "activity_status";

class MCCouponManager : public std::enable_shared_from_this<MCCouponManager> {
public:
    using Operation = MCSentRequest;
    using ActivityCallback =
        std::function<void(const std::shared_ptr<MCReturnCouponInfo>& activity, const std::string& code)>;
    using RecordsCallback = std::function<void(
        const std::optional<std::vector<std::shared_ptr<MCSendCouponInfo>>>& records, const std::string& code)>;
    using QueryCallback =
        std::function<void(const std::shared_ptr<MCAllCouponsFromQuery>& coupons, const std::string& code)>;
    using VertifyRecordsCallback = std::function<void(
        const std::optional<std::vector<std::shared_ptr<MCVertifyCouponInfo>>>& records, const std::string& code)>;
    using CodeCallback = std::function<void(const std::string& code)>;

    static constexpr double kDownloadInterval = 5.0;
    static constexpr int kDownloadPageSize = 20;
    static constexpr double kRecordPageTimeout = 5.0;

    static std::shared_ptr<MCCouponManager> sharedInstance();
    // Test-only: stops the download and forgets the instance.
    static void resetForTesting();

    // ---- requests ----------------------------------------------------------
    // "web/catering/checkCoupons.action", form "coupons" = the code or mobile
    // number ("" for none): "data" as the query record (an empty one when the
    // reply has none), with the end-time defaults and the list counts set.
    void queryCouponsByPhoneOrKeyValue(const std::optional<std::string>& keyValue, QueryCallback callback);
    // "web/catering/useMarketingCouponsNewForReturnCoupon.action": the
    // verification ("data", and the desk when set). Returns what was done
    // (a request sent can be given up). A change: sent only under a permit
    // (MCSendPermit, from a change()'s reply).
    Operation checkCoupon(const MCSendPermit& permit, const CheckCouponParam& param, CodeCallback callback);
    // "web/catering/queryVerifyCouponRecord.action": "data" as a list of
    // verifications (nullopt unless it is a list).
    void getVertifyCouponRecord(const GetVertifyCouponRecordParam& param, VertifyRecordsCallback callback);
    // "web/catering/uploadCouponRuleRecord.action": returned coupons sent to a
    // diner. Returns what was done. A change, under a permit.
    Operation sendCoupon(const MCSendPermit& permit, const SendCouponParam& param, CodeCallback callback);
    // "web/catering/getReturnCouponActivityInfo.action": "data" as the activity
    // (an empty record when the reply has none).
    void getReturnCouponActivityInfoWithCallback(ActivityCallback callback);
    // "web/catering/returnCouponDefaultInfo.action": the default activity of a
    // store that never set one up.
    void getReturnCouponActivityInfoDefaultWithCallback(ActivityCallback callback);
    // "web/catering/downloadCouponRuleRecord.action" (5 s): "data" as a list of
    // records (nullopt unless it is a list). Returns the request, or nullptr
    // when nothing was sent.
    Operation getReturnCouponRecord(const GetReturnCouponRecordParam& param, RecordsCallback callback);

    // ---- the stored activity ---------------------------------------------
    // Fetches the activity; on "00" stores it, then for status "0" (never set
    // up) writes "0" under "activity_status" and stores the default activity's
    // rules (when that answers "00"), otherwise writes the status and stores
    // the activity's own rules. `done` (may be nil) gets the activity's code
    // once everything is stored; nothing is stored on another code. Nothing
    // happens without a session.
    void refreshReturnCouponActivity(std::function<void(const std::string& code)> done = nullptr);
    // The same refresh; `stored` tells whether rules were stored for the
    // screens to read back: the activity's own, or for status "0" the default
    // activity's (false when the default was not answered "00", or when
    // nothing was stored at all).
    using ActivityRefreshCallback = std::function<void(const std::string& code, bool stored)>;
    void refreshReturnCouponActivityReportingRules(ActivityRefreshCallback done);

    // ---- the download ------------------------------------------------------
    // With reset: stop, then page counter 0. Then start the timer unless one
    // runs or nobody is signed in.
    void startDownloadReturnCouponHistoryNeedReset(bool reset);
    void startDownloadReturnCouponHistory() { startDownloadReturnCouponHistoryNeedReset(false); }
    // Drops the timer and cancels the request in flight (when a timer runs).
    void stopDownloadReturnCouponHistory();
    // Stops, deletes every stored returned-coupon record, page counter 0.
    void cleanDownloadReturnCouponHistory();
    // One step of the download (the timer's action).
    void downloadReturnCouponRecord();

    const std::shared_ptr<NSTimer>& downloadCouponTimer() const { return downloadCouponTimer_; }
    std::int64_t returnCouponRecordDownPageIndex() const { return returnCouponRecordDownPageIndex_; }
    const Operation& downloadReturnCouponRecordOperation() const { return downloadReturnCouponRecordOperation_; }

private:
    Operation codeRequest(const MCSendPermit& permit, const std::string& path, const Json& form,
                          CodeCallback callback);
    void activityRequest(const std::string& path, ActivityCallback callback);
    void pageArrived(std::uint64_t run, std::int64_t pageIndex,
                     const std::optional<std::vector<std::shared_ptr<MCSendCouponInfo>>>& records,
                     const std::string& code);

    std::shared_ptr<NSTimer> downloadCouponTimer_;
    std::int64_t returnCouponRecordDownPageIndex_ = 0;
    Operation downloadReturnCouponRecordOperation_;
    std::uint64_t run_ = 0; // moves on every stop: answers of an earlier run are ignored
};
