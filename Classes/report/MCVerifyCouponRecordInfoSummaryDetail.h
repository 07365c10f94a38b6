#pragma once
// One coupon verification of today (summary detail lists 2 and 4). Setting
// useTime derives:
//
//   fUseDate  the date part after its first "-"   (2016-05-12 12:30:45 -> "05-12")
//   fUseTime  the time part up to its last ":"    (-> "12:30")
//
// Only a useTime of exactly two parts separated by one blank is read; any
// other (empty, date alone, more blanks) leaves both as they were. A date part
// without "-" is taken whole, as is a time part without ":".

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/report/MCSummaryDetailCouponDesc.h"

#include <memory>
#include <vector>

class MCVerifyCouponRecordInfoSummaryDetail : public KTObject {
public:
    std::optional<std::string> phone;
    std::optional<std::string> deskNo;
    NSInteger deskType = 0;
    NSInteger couponCount = 0;
    std::optional<std::string> sameDayCouponCount;
    std::optional<std::vector<std::shared_ptr<MCSummaryDetailCouponDesc>>> couponDesc;
    std::optional<std::vector<std::string>> phoneList;

    const std::optional<std::string>& useTime() const { return useTime_; }
    void setUseTime(const std::optional<std::string>& useTime);
    const std::optional<std::string>& fUseDate() const { return fUseDate_; }
    const std::optional<std::string>& fUseTime() const { return fUseTime_; }

    void kt_didSetValues(const Json& dictionary) override;

private:
    void deriveUseDateAndTime();

    std::optional<std::string> useTime_;
    std::optional<std::string> fUseDate_;
    std::optional<std::string> fUseTime_;

public:
    KT_RECORD(MCVerifyCouponRecordInfoSummaryDetail, KTObject, phone, useTime_, deskNo, deskType, couponCount,
              sameDayCouponCount, couponDesc, phoneList)
};
