#pragma once
// The order detail reply, mapped whole: the store's name, address and phone
// (printed on the bill), the order, and the privileges and payments applied to
// it. Screens also make one holding only an order to hand it to printing.

#include "Classes/coupon/MCOrderCouponItem.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCOrderInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCGetOrderDetailResult : public KTObject {
public:
    std::optional<std::string> entName;
    std::optional<std::string> entAddress;
    std::optional<std::string> entPhone;
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::optional<std::vector<std::shared_ptr<MCOrderCouponItem>>> orderCoupon;
    std::optional<std::vector<std::shared_ptr<MCOrderCouponItem>>> orderCouponItems;

    KT_RECORD(MCGetOrderDetailResult, KTObject, entName, entAddress, entPhone, orderInfo, orderCoupon,
              orderCouponItems)
};
