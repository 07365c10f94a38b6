#pragma once
// The time row at the end of the order detail, worked out once when the order
// is given: "订单号码：" with the order's id, "下单时间：", "入座时间：" (the
// diner's own report for "01", the store's seating from "05" on), "离店时间："
// or "取消时间：", and "下单方式：" by who placed it. Times are cut to
// "yyyy-MM-dd HH:mm" (longDate: a text shorter than 17 characters gives "").
// Lines are 13-point, x 15, W - 30 wide, 15 apart; an absent line is 0 high
// and adds no gap, except the order type line, which always keeps the 15
// above and below it.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIFont.h"

#include <memory>
#include <optional>
#include <string>

class MCOrderDetailTimeCellFrame : public KQBaseCellFrame {
public:
    static UIFontPtr font();

    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo);

    const std::optional<std::string>& fOrderNoStr() const { return fOrderNoStr_; }
    const std::optional<std::string>& fOrderingTimeStr() const { return fOrderingTimeStr_; }
    const std::optional<std::string>& finMerchantStr() const { return finMerchantStr_; }
    const std::optional<std::string>& fFinishTimeStr() const { return fFinishTimeStr_; }
    const std::optional<std::string>& fOrderTypeStr() const { return fOrderTypeStr_; }

    const CGRect& orderNoLabelFrame() const { return orderNoLabelFrame_; }
    const CGRect& orderingTimeLabelFrame() const { return orderingTimeLabelFrame_; }
    const CGRect& inMerchantLabelFrame() const { return inMerchantLabelFrame_; }
    const CGRect& finishLabelFrame() const { return finishLabelFrame_; }
    const CGRect& orderTypeFrame() const { return orderTypeFrame_; }
    const CGRect& topLineFrame() const { return topLineFrame_; }
    const CGRect& bottomLineFrame() const { return bottomLineFrame_; }

private:
    std::shared_ptr<MCOrderInfo> orderInfo_;
    std::optional<std::string> fOrderNoStr_, fOrderingTimeStr_, finMerchantStr_, fFinishTimeStr_, fOrderTypeStr_;
    CGRect orderNoLabelFrame_{}, orderingTimeLabelFrame_{}, inMerchantLabelFrame_{}, finishLabelFrame_{},
        orderTypeFrame_{}, topLineFrame_{}, bottomLineFrame_{};
};
