#pragma once
// One verification as the store server keeps it (an entry of the
// verification-record reply's "data" list).

#include "Classes/coupon/MCVertifyRuleInfo.h"

#include <memory>
#include <vector>

class MCVertifyCouponInfo : public KTObject {
public:
    std::optional<std::string> phone;
    std::optional<std::string> useTime;            // "yyyy-MM-dd HH:mm:ss"
    std::optional<std::string> deskNo;             // empty or absent without a desk
    std::optional<std::string> couponCount;        // coupons used in this verification
    std::optional<std::string> sameDaycouponCount; // coupons verified that day
    std::optional<std::vector<std::shared_ptr<MCVertifyRuleInfo>>> couponDesc;
    std::optional<std::vector<std::string>> phoneList; // the diners of this verification

    KT_RECORD(MCVertifyCouponInfo, KTObject, phone, useTime, deskNo, couponCount, sameDaycouponCount, couponDesc,
              phoneList)
};
