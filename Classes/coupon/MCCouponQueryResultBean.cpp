/*
 * Turns a coupon's kind and prize codes into the texts shown for it.
 */
#include "Classes/coupon/MCCouponQueryResultBean.h"

#include <array>
#include "Classes/kits/KTRecordDefinition.h"

std::string MCCouponPrizeName(const std::optional<std::string>& prizeLevel) {
    static const std::array<const char*, 10> names = {"特等奖", "一等奖", "二等奖", "三等奖", "四等奖",
                                                      "五等奖", "六等奖", "七等奖", "八等奖", "九等奖"};
    // The length is tested first, so "10" gives "" and is not read as level 1.
    if (!prizeLevel || prizeLevel->size() != 1) return "";
    const char c = (*prizeLevel)[0];
    if (c < '0' || c > '9') return "";
    // The level is the index into the table: '3' - '0' = 3 picks "三等奖".
    return names[static_cast<std::size_t>(c - '0')];
}

std::string MCCouponKindName(const std::optional<std::string>& couponType) {
    if (couponType == "1") return "代金券";
    if (couponType == "2") return "折扣券";
    if (couponType == "3") return "实物券";
    if (couponType == "4") return "抽奖券";
    return "优惠券";
}

MCCouponTypeTexts MCCouponTypeAndContent(const MCCouponQueryResultBean& coupon) {
    const std::string detail = coupon.couponDetail.value_or("");
    const std::string title = coupon.title.value_or("");
    const auto& type = coupon.couponType;
    if (type == "1") return {"￥" + detail + "元", "代金券"};
    if (type == "2") return {detail + "折", "折扣券"};
    if (type == "3") return {detail, "实物券"};
    // An unknown prize level leaves the title followed by a bare line break.
    if (type == "4") return {title + "\n" + MCCouponPrizeName(coupon.prizeLevel), "抽奖券"};
    // An empty kind shows the title, while a missing or unknown one, such as "9", falls through to
    // the detail.
    if (type && type->empty()) return {title, "优惠券"};
    return {detail, "优惠券"};
}

KT_RECORD_DEFINE(MCCouponQueryResultBean)
