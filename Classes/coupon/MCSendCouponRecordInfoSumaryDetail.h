#pragma once
// One row of today's summary lists of sent coupons (returned coupons sent,
// marketing coupons sent), with three texts derived when its fields are set:
//
//   fCouponDesc  "titlexcount" per coupon line, joined by ","  ("A x2,B x1"
//                without the blanks); "" without lines
//   fSendDate    the date part of sendTime after its first "-" ("05-03")
//   fSendTime    the time part of sendTime up to its last ":" ("12:34")
//
// The date and time are derived only from a sendTime of one date and one time
// separated by one blank; any other sendTime leaves them as they were. A date
// part without "-" is taken whole, as is a time part without ":".
//
// "count" and "couponCount" feed one value: setting count sets couponCount,
// and count reads couponCount (the mapping sets "count" before
// "couponCount", so "couponCount" wins when a reply has both).

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/report/MCSummaryDetailCouponDesc.h"

#include <memory>
#include <vector>

class MCSendCouponRecordInfoSumaryDetail : public KTObject {
public:
    using CouponDescs = std::optional<std::vector<std::shared_ptr<MCSummaryDetailCouponDesc>>>;

    std::optional<std::string> phone;
    std::optional<NSNumber> consumeAmount; // the diner's consumption as the reply gives it
    std::optional<std::string> title;
    NSInteger couponCount = 0;

    const std::optional<std::string>& sendTime() const { return sendTime_; }
    void setSendTime(const std::optional<std::string>& sendTime);
    NSInteger count() const { return couponCount; }
    void setCount(NSInteger count);
    const CouponDescs& couponDesc() const { return couponDesc_; }
    void setCouponDesc(const CouponDescs& couponDesc);

    const std::optional<std::string>& fCouponDesc() const { return fCouponDesc_; }
    const std::optional<std::string>& fSendTime() const { return fSendTime_; }
    const std::optional<std::string>& fSendDate() const { return fSendDate_; }

    void kt_didSetValues(const Json& dictionary) override;

private:
    void deriveSendDateAndTime();
    void deriveCouponDesc();

    std::optional<std::string> sendTime_;
    NSInteger count_ = 0;
    CouponDescs couponDesc_;
    std::optional<std::string> fCouponDesc_;
    std::optional<std::string> fSendTime_;
    std::optional<std::string> fSendDate_;

public:
    KT_RECORD(MCSendCouponRecordInfoSumaryDetail, KTObject, phone, sendTime_, couponCount, consumeAmount, title,
              count_, couponDesc_)
};
