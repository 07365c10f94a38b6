#pragma once
// One diner's coupon as a coupon query answers it. Every field is text, also
// where it carries a number or a code, and codes are compared as text:
//
//   useStatus    "1" usable now, "2" used, "3" not yet valid, "4" rejected,
//                "5" barred by the use limits, "6" expired
//   couponType   "1" cash voucher, "2" discount coupon, "3" goods coupon,
//                "4" lottery coupon; anything else: a coupon without a kind
//   verifyType   "2" a net coupon; anything else a face coupon
//   useLimit     "0" combinable with other coupons; anything else one-of
//   isMyOwn      "1" the queried diner's own coupon; anything else another
//                diner's at the same desk
//   actKeyType   "2" coupons are alike when their couponDetail is; anything
//                else when they come from the same activity (and prize level)
//   prizeLevel   "0" to "9", a lottery coupon's prize
//
// `endTime` of a coupon sent without one is "2050-12-12 00:00:00" by the time
// a screen sees it (the coupon manager's query sets it). `count` is written
// by the result screen (how many coupons the entry stands for).

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <cstdint>

class MCCouponQueryResultBean : public KTObject {
public:
    std::optional<std::string> id; // sent as "actkeyId" when verifying
    std::optional<std::string> couponStatus;
    std::optional<std::string> useStatus;
    std::optional<std::string> couponsValue; // the coupon's number
    std::optional<std::string> startTime;    // "yyyy-MM-dd HH:mm:ss"
    std::optional<std::string> endTime;      // "yyyy-MM-dd HH:mm:ss"
    std::optional<std::string> phone;
    std::optional<std::string> sendTime;
    std::optional<std::string> title;
    std::optional<std::string> isMyOwn;
    std::optional<std::string> actKeyType;
    std::optional<std::string> couponType;
    std::optional<std::string> couponDetail; // yuan of a voucher, the discount, the goods
    std::optional<std::string> useLimit;
    std::optional<std::string> marketingActivityId;
    std::optional<std::string> returnCouponId;
    std::optional<std::string> verifyType;
    std::optional<std::string> prizeLevel;
    std::optional<std::string> count;
    std::int32_t isGray = 0;

    // ---- the codes ----
    bool isUsableNow() const { return useStatus == "1"; }
    bool isNetCoupon() const { return verifyType == "2"; }
    bool isCombinable() const { return useLimit == "0"; }
    bool isMyOwnCoupon() const { return isMyOwn == "1"; }
    bool isAlikeByDetail() const { return actKeyType == "2"; }
    bool isLottery() const { return couponType == "4"; }

    KT_RECORD(MCCouponQueryResultBean, KTObject, id, couponStatus, useStatus, couponsValue, startTime, endTime, phone,
              sendTime, title, isMyOwn, actKeyType, couponType, couponDetail, useLimit, marketingActivityId,
              returnCouponId, verifyType, prizeLevel, count, isGray)
};

// The end of validity given to a coupon sent without one.
inline constexpr const char* kMCCouponDefaultEndTime = "2050-12-12 00:00:00";

// The prize name of a lottery coupon's level: "特等奖" for "0", "一等奖" to
// "九等奖" for "1" to "9"; "" for any other level, none included.
std::string MCCouponPrizeName(const std::optional<std::string>& prizeLevel);

// What a coupon row shows for the coupon's kind: its value and the kind's name.
struct MCCouponTypeTexts {
    std::string value; // "￥10元", "8.5折", the goods, "title\nprize", the title
    std::string kind;  // "代金券", "折扣券", "实物券", "抽奖券", "优惠券"
    bool operator==(const MCCouponTypeTexts&) const = default;
};
MCCouponTypeTexts MCCouponTypeAndContent(const MCCouponQueryResultBean& coupon);
// The name of a coupon kind: "代金券" for "1", "折扣券" for "2", "实物券" for
// "3", "抽奖券" for "4", "优惠券" for any other kind or none.
std::string MCCouponKindName(const std::optional<std::string>& couponType);
