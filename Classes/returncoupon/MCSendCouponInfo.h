#pragma once
// A returned-coupon line and record. As the upload line of a send it carries
// the snake-case fields; as a record downloaded from the server and kept in
// the local database it carries the camel-case ones. The reply keys are the
// field names.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Platform/Foundation/Json.h"

class MCSendCouponInfo : public KTObject {
public:
    std::optional<std::string> id;              // the send's id
    std::optional<std::string> couponItemid;
    std::optional<std::string> amount;          // upload: the rule's threshold
    std::optional<std::string> couponContent;
    std::optional<std::string> count;           // upload: coupons of the line
    std::optional<std::string> linkmanName;
    std::optional<std::string> linkmanTel;      // the diner's phone
    std::optional<std::string> creatTime;       // "yyyy-MM-dd HH:mm:ss"
    std::optional<std::string> consumeCount;    // the amount spent, as the server gives it
    std::optional<std::string> version;         // the server's record version (download cursor)
    // The record's coupon lines: an array in a reply; the JSON text of that
    // array when read back from the local database.
    Json coupons;
    std::optional<std::string> linkman_tel;
    std::optional<std::string> create_time;
    std::optional<std::string> coupon_item_id;
    std::optional<std::string> coupon_content;
    std::optional<std::string> linkman_name;
    Json couponDescs;
    std::optional<std::string> totalCost;
    bool showTitle = false;

    KT_RECORD(MCSendCouponInfo, KTObject, id, couponItemid, amount, couponContent, count, linkmanName, linkmanTel,
              creatTime, consumeCount, version, coupons, linkman_tel, create_time, coupon_item_id, coupon_content,
              linkman_name, couponDescs, totalCost, showTitle)
};
