/*
 * Keeps the derived texts of a summary row in step with its fields. Values arrive either through
 * the setters, which derive at once, or through the key mapping, which writes the fields directly
 * and leaves the deriving to kt_didSetValues.
 */
#include "Classes/coupon/MCSendCouponRecordInfoSumaryDetail.h"

#include "Classes/kits/MCFigure.h"

#include <cstdint>
#include "Classes/kits/KTRecordDefinition.h"

void MCSendCouponRecordInfoSumaryDetail::setSendTime(const std::optional<std::string>& sendTime) {
    sendTime_ = sendTime;
    deriveSendDateAndTime();
}

void MCSendCouponRecordInfoSumaryDetail::setCount(NSInteger count) {
    count_ = count;
    couponCount = count;
}

void MCSendCouponRecordInfoSumaryDetail::setCouponDesc(const CouponDescs& couponDesc) {
    couponDesc_ = couponDesc;
    deriveCouponDesc();
}

// A key that is missing or null counts as not sent, and what depends on it stays as it was.
void MCSendCouponRecordInfoSumaryDetail::kt_didSetValues(const Json& dictionary) {
    // The mapping stored the values themselves: their setters finish here.
    auto came = [&](const char* key) {
        const auto it = dictionary.find(key);
        return it != dictionary.end() && !it->is_null();
    };
    if (came("sendTime")) deriveSendDateAndTime();
    if (came("count") && !came("couponCount")) couponCount = count_; // "couponCount" is the later key
    if (came("couponDesc")) deriveCouponDesc();
}

// "2015-05-03 12:34:56" gives "05-03" and "12:34": the date is cut at its first dash, the time at
// its last colon.
void MCSendCouponRecordInfoSumaryDetail::deriveSendDateAndTime() {
    if (!sendTime_ || sendTime_->empty()) return;
    const std::string& text = *sendTime_;
    const auto blank = text.find(' ');
    if (blank == std::string::npos || text.find(' ', blank + 1) != std::string::npos) return;
    const std::string date = text.substr(0, blank);
    const std::string time = text.substr(blank + 1);
    const auto dash = date.find('-');
    fSendDate_ = dash == std::string::npos ? date : date.substr(dash + 1);
    const auto colon = time.rfind(':');
    fSendTime_ = colon == std::string::npos ? time : time.substr(0, colon);
}

void MCSendCouponRecordInfoSumaryDetail::deriveCouponDesc() {
    std::string text;
    if (couponDesc_) {
        bool first = true;
        for (const auto& line : *couponDesc_) {
            // Null lines are skipped before `first` changes, so they leave no stray comma.
            if (!line) continue;
            if (!first) text += ",";
            first = false;
            text += line->title.value_or("") + "x" + figureText(line->count);
        }
    }
    // Set even without a list, so the text is then empty rather than absent.
    fCouponDesc_ = std::move(text);
}

KT_RECORD_DEFINE(MCSendCouponRecordInfoSumaryDetail)
