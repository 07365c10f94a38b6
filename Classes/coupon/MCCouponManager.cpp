/*
 * Posts the coupon requests and turns replies into records or a bare code text for the caller's
 * callback. Two flows sit on top of these calls. The refresh chains one or two activity requests
 * and writes the results to the local database and the user defaults. The download polls with a
 * timer: a firing sends a page request, the answer is filtered and stored, and the size of the
 * page decides whether polling goes on. The timer, the page counter and run_ are its shared state,
 * and an answer is checked against all three before it may move the counter.
 */
#include "Classes/coupon/MCCouponManager.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCFigure.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <set>

namespace {

// Hands out the pointer by reference so that sharedInstance() can fill it and resetForTesting()
// can empty it; the next sharedInstance() then builds a fresh manager.
std::shared_ptr<MCCouponManager>& instance() {
    static std::shared_ptr<MCCouponManager> shared;
    return shared;
}

// A number is written out as JSON text, so 12 becomes "12"; null or any other JSON type becomes
// "".
std::string codeText(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    if (code.is_number()) return code.dump();
    return "";
}

// The address is read from the current account on each call, so requests follow a change of
// account without any reset here.
std::string serverURL(const std::string& path) {
    return MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), path);
}

// A version as a whole number (digits only); nullopt for anything else.
std::optional<std::int64_t> versionNumber(const std::optional<std::string>& text) {
    return digitsInteger(text.value_or(""));
}

} // namespace

std::shared_ptr<MCCouponManager> MCCouponManager::sharedInstance() {
    auto& shared = instance();
    // The manager has to be owned by a shared_ptr: the refresh calls weak_from_this(), which
    // yields an empty pointer on an object created any other way.
    if (!shared) shared = std::make_shared<MCCouponManager>();
    return shared;
}

void MCCouponManager::resetForTesting() {
    // Another holder may keep the old manager alive after the pointer is dropped, so its timer is
    // stopped first.
    if (auto& shared = instance()) shared->stopDownloadReturnCouponHistory();
    instance().reset();
}

// ---- requests ----------------------------------------------------------------

namespace {
const Json& replyData(const Json& reply) { return kt_valueForKey(reply, "data"); }
} // namespace

MCCouponManager::Operation MCCouponManager::codeRequest(const MCSendPermit& permit, const std::string& path,
                                                       const Json& form, CodeCallback callback) {
    // The lambdas below call the callback unguarded, and calling an empty std::function throws, so
    // an empty one is turned away before anything is sent.
    if (!callback) return MCSentRequest::none();
    return MCHttpUtil::postChangeJsonNeedLogin(
        permit, serverURL(path), form, [callback](const Json& reply) { callback(codeText(kt_returnCode(reply))); },
        [callback](const std::shared_ptr<NSError>& error) { callback(kq_codeStr(error)); });
}

void MCCouponManager::queryCouponsByPhoneOrKeyValue(const std::optional<std::string>& keyValue,
                                                   QueryCallback callback) {
    if (!callback) return;
    MCHttpUtil::postRequestJsonNeedLogin(
        serverURL("web/catering/checkCoupons.action"), Json{{"coupons", keyValue.value_or("")}},
        [callback](const Json& reply) {
            auto coupons = MCAllCouponsFromQuery::kt_instanceWithDictionary(replyData(reply));
            coupons->applyEndTimeDefaultsAndCounts();
            callback(coupons, codeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) { callback(nullptr, kq_codeStr(error)); });
}

MCCouponManager::Operation MCCouponManager::checkCoupon(const MCSendPermit& permit, const CheckCouponParam& param,
                                                       CodeCallback callback) {
    return codeRequest(permit, "web/catering/useMarketingCouponsNewForReturnCoupon.action", kt_dictionary(param),
                std::move(callback));
}

void MCCouponManager::getVertifyCouponRecord(const GetVertifyCouponRecordParam& param,
                                            VertifyRecordsCallback callback) {
    if (!callback) return;
    MCHttpUtil::postRequestJsonNeedLogin(
        serverURL("web/catering/queryVerifyCouponRecord.action"), kt_dictionary(param),
        [callback](const Json& reply) {
            callback(MCVertifyCouponInfo::kt_instanceArrayWithArray(replyData(reply)), codeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) { callback(std::nullopt, kq_codeStr(error)); });
}

MCCouponManager::Operation MCCouponManager::sendCoupon(const MCSendPermit& permit, const SendCouponParam& param,
                                                      CodeCallback callback) {
    return codeRequest(permit, "web/catering/uploadCouponRuleRecord.action", kt_dictionary(param), std::move(callback));
}

// Any reply yields a record, even one with a refusing code; only a transport failure yields
// nullptr. Callers therefore have to test the code and not just the pointer.
void MCCouponManager::activityRequest(const std::string& path, ActivityCallback callback) {
    if (!callback) return;
    MCHttpUtil::postRequestJsonNeedLogin(
        serverURL(path), Json::object(),
        [callback](const Json& reply) {
            callback(MCReturnCouponInfo::kt_instanceWithDictionary(replyData(reply)), codeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) { callback(nullptr, kq_codeStr(error)); });
}

void MCCouponManager::getReturnCouponActivityInfoWithCallback(ActivityCallback callback) {
    activityRequest("web/catering/getReturnCouponActivityInfo.action", std::move(callback));
}

void MCCouponManager::getReturnCouponActivityInfoDefaultWithCallback(ActivityCallback callback) {
    activityRequest("web/catering/returnCouponDefaultInfo.action", std::move(callback));
}

MCCouponManager::Operation MCCouponManager::getReturnCouponRecord(const GetReturnCouponRecordParam& param,
                                                                  RecordsCallback callback) {
    if (!callback) return MCSentRequest::none();
    return MCHttpUtil::postRequestJsonNeedLogin(
        serverURL("web/catering/downloadCouponRuleRecord.action"), kt_dictionary(param),
        [callback](const Json& reply) {
            callback(MCSendCouponInfo::kt_instanceArrayWithArray(replyData(reply)), codeText(kt_returnCode(reply)));
        },
        [callback](const std::shared_ptr<NSError>& error) { callback(std::nullopt, kq_codeStr(error)); },
        kRecordPageTimeout);
}

// ---- the stored activity -------------------------------------------------------

void MCCouponManager::refreshReturnCouponActivity(std::function<void(const std::string& code)> done) {
    // The wrapper passed on is never empty, so a nil `done` has to be tested inside it.
    refreshReturnCouponActivityReportingRules([done](const std::string& code, bool) {
        if (done) done(code);
    });
}

void MCCouponManager::refreshReturnCouponActivityReportingRules(ActivityRefreshCallback done) {
    if (MCAccount::currentAccount()->loginType == MCLoginTypeNone) return;
    // Only a weak pointer is captured, so a pending request does not keep the manager alive.
    getReturnCouponActivityInfoWithCallback([weak = weak_from_this(), done](const std::shared_ptr<MCReturnCouponInfo>& activity,
                                                         const std::string& code) {
        auto self = weak.lock();
        // If the manager is gone, `done` still runs and may get a success code together with
        // stored = false.
        if (!self || !isMCHttpSucces(code) || !activity) {
            if (done) done(code, false);
            return;
        }
        auto db = MCDBManager::sharedInstance();
        db->deleteAndInsertCouponInfo(activity);
        auto defaults = NSUserDefaults::standardUserDefaults();
        if (activity->status == "0") {
            // The status is saved before the second request goes out, so it stands even if the
            // default activity cannot be fetched.
            defaults->setString("0", kMCActivityStatusKey);
            defaults->synchronize();
            self->getReturnCouponActivityInfoDefaultWithCallback(
                [done, code](const std::shared_ptr<MCReturnCouponInfo>& fallback, const std::string& defaultCode) {
                    const bool stored = isMCHttpSucces(defaultCode) && fallback;
                    // When the default request fails, the rules already in the database stay as
                    // they are.
                    if (stored)
                        MCDBManager::sharedInstance()->deleteAndInsertCouponRules(fallback->rules.value_or(
                            std::vector<std::shared_ptr<MCCouponRuleInfo>>{}));
                    // `code` is the first request's code, not defaultCode: a failed default is
                    // reported as a success code with stored = false.
                    if (done) done(code, stored);
                });
            // The inner callback reports for this branch; going on would store the activity's own
            // rules and call `done` twice.
            return;
        }
        // A missing status removes the key, so a status from an earlier refresh does not linger.
        if (activity->status)
            defaults->setString(*activity->status, kMCActivityStatusKey);
        else
            defaults->removeObjectForKey(kMCActivityStatusKey);
        defaults->synchronize();
        db->deleteAndInsertCouponRules(activity->rules.value_or(std::vector<std::shared_ptr<MCCouponRuleInfo>>{}));
        if (done) done(code, true);
    });
}

// ---- the download ----------------------------------------------------------------

void MCCouponManager::startDownloadReturnCouponHistoryNeedReset(bool reset) {
    if (reset) {
        // Stopping a running download moves run_ on, so a late answer counted from the old page
        // cannot touch the counter that restarts at 0.
        stopDownloadReturnCouponHistory();
        returnCouponRecordDownPageIndex_ = 0;
    }
    // After a reset the timer is gone and a new one is made; without a reset a running download
    // simply carries on.
    if (downloadCouponTimer_) return;
    if (MCAccount::currentAccount()->loginType == MCLoginTypeNone) return;
    downloadCouponTimer_ = NSTimer::timerWithTimeInterval(
        kDownloadInterval, true,
        KQWhileAlive(this, [](const auto& self, NSTimer&) { self->downloadReturnCouponRecord(); }));
    downloadCouponTimer_->addToRunLoop(RunLoopMode::Common);
}

void MCCouponManager::stopDownloadReturnCouponHistory() {
    if (!downloadCouponTimer_) return;
    // Moved on before cancel(), so an answer delivered during the cancelling already fails the run
    // check in pageArrived().
    ++run_;
    downloadCouponTimer_->invalidate();
    downloadCouponTimer_.reset();
    if (downloadReturnCouponRecordOperation_) downloadReturnCouponRecordOperation_->cancel();
    downloadReturnCouponRecordOperation_.reset();
}

void MCCouponManager::cleanDownloadReturnCouponHistory() {
    // Stopping comes before the deletion, so a page still under way cannot refill the emptied
    // records.
    stopDownloadReturnCouponHistory();
    MCDBManager::sharedInstance()->deleteAllReturnCouponHistory();
    returnCouponRecordDownPageIndex_ = 0;
}

void MCCouponManager::downloadReturnCouponRecord() {
    if (!downloadCouponTimer_) return;
    GetReturnCouponRecordParam param;
    param.version = MCDBManager::sharedInstance()->getVersion();
    param.pageSize = std::to_string(kDownloadPageSize);
    param.startIndex = std::to_string(returnCouponRecordDownPageIndex_);
    // The run and page are copied as they stand at sending. If two firings both ask for page 3 and
    // the first full answer moves the counter to 4, the second still carries 3 and cannot push it
    // to 5, which would skip page 4.
    const std::uint64_t run = run_;
    const std::int64_t pageIndex = returnCouponRecordDownPageIndex_;
    downloadReturnCouponRecordOperation_ = getReturnCouponRecord(
        param, KQWhileAlive(this, [run, pageIndex](const auto& self, const auto& records, const std::string& code) {
            self->pageArrived(run, pageIndex, records, code);
        }));
}

// Works in two stages: new records are stored first, then the counter or the timer is changed. An
// overlapping answer for an older page thus still gets its new records stored.
void MCCouponManager::pageArrived(std::uint64_t run, std::int64_t pageIndex,
                                  const std::optional<std::vector<std::shared_ptr<MCSendCouponInfo>>>& records,
                                  const std::string& code) {
    // The timer test is needed besides the run test, because a download that ends on a short page
    // drops the timer without moving run_.
    if (run != run_ || !downloadCouponTimer_) return; // stopped since it was sent
    if (!isMCHttpSucces(code)) return;                // the next firing asks again
    // Counts what the server sent, before any filtering, because this number decides whether more
    // pages follow. No list counts as 0 and so ends the download.
    const size_t received = records ? records->size() : 0;

    if (received > 0) {
        auto db = MCDBManager::sharedInstance();
        // Read once, before this page is saved, so the page's own records do not raise the limit
        // they are tested against. Without a usable stored version the limit is 0.
        const std::int64_t stored = versionNumber(db->getVersion()).value_or(0);
        std::vector<std::shared_ptr<MCSendCouponInfo>> fresh;
        std::set<std::string> ids;
        for (const auto& r : *records) {
            if (!r) continue;
            const auto version = versionNumber(r->version);
            if (!version || *version <= stored) continue;
            // The first record of an id wins, and records without an id are not compared. With 40
            // stored, versions 39, 41 and 41 under one id leave a single 41.
            if (r->id && !ids.insert(*r->id).second) continue;
            fresh.push_back(r);
        }
        // A page that cannot be stored (a full disk, say) is asked for again.
        if (!fresh.empty() && !db->saveReturnCouponRecordToDB(fresh)) return;
    }

    // An overlapping answer for a page already moved past changes nothing more.
    if (pageIndex != returnCouponRecordDownPageIndex_) return;
    // 20 records move the counter on, even if all were filtered out; 19 end the download.
    if (received >= static_cast<size_t>(kDownloadPageSize)) {
        ++returnCouponRecordDownPageIndex_;
        return;
    }
    // The counter stays on this last page, so a later start without a reset asks from the same
    // index.
    downloadCouponTimer_->invalidate();
    downloadCouponTimer_.reset();
    downloadReturnCouponRecordOperation_.reset();
}
