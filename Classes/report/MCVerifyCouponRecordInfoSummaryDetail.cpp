/*
 * Splits a verification's useTime into a short date and a short time. The setter and the filling
 * from a dictionary both end in deriveUseDateAndTime.
 */
#include "Classes/report/MCVerifyCouponRecordInfoSummaryDetail.h"
#include "Classes/kits/KTRecordDefinition.h"

void MCVerifyCouponRecordInfoSummaryDetail::setUseTime(const std::optional<std::string>& useTime) {
    useTime_ = useTime;
    deriveUseDateAndTime();
}

void MCVerifyCouponRecordInfoSummaryDetail::kt_didSetValues(const Json& dictionary) {
    // The record's field list names useTime_ itself, so filling does not pass through setUseTime
    // and the parts are derived here.
    const auto it = dictionary.find("useTime");
    if (it != dictionary.end() && !it->is_null()) deriveUseDateAndTime();
}

void MCVerifyCouponRecordInfoSummaryDetail::deriveUseDateAndTime() {
    if (!useTime_ || useTime_->empty()) return;
    const std::string& text = *useTime_;
    const auto blank = text.find(' ');
    if (blank == std::string::npos || text.find(' ', blank + 1) != std::string::npos) return;
    const std::string date = text.substr(0, blank);
    const std::string time = text.substr(blank + 1);
    const auto dash = date.find('-');
    fUseDate_ = dash == std::string::npos ? date : date.substr(dash + 1);
    // The last colon is the cut, so "12:30" without seconds becomes "12".
    const auto colon = time.rfind(':');
    fUseTime_ = colon == std::string::npos ? time : time.substr(0, colon);
}

KT_RECORD_DEFINE(MCVerifyCouponRecordInfoSummaryDetail)
