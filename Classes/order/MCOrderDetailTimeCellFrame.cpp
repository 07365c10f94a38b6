/*
 * Works out the lines of the time row and their rectangles in one call. setOrderInfo first chooses
 * the texts by status and by which times are present, then stacks them downwards and writes the
 * total height. The width in contentSize must be set beforehand.
 */
#include "Classes/order/MCOrderDetailTimeCellFrame.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"

namespace {


} // namespace

UIFontPtr MCOrderDetailTimeCellFrame::font() { return UIFont::systemFontOfSize(13); }

void MCOrderDetailTimeCellFrame::setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo) {
    orderInfo_ = orderInfo;
    // Cleared first, since the tests below only ever set a line.
    fOrderNoStr_ = fOrderingTimeStr_ = finMerchantStr_ = fFinishTimeStr_ = fOrderTypeStr_ = std::nullopt;
    if (orderInfo_) {
        const MCOrderInfo& o = *orderInfo_;
        auto& dates = *MCDateUtil::sharedInstance();
        const std::string status = text(o.status);
        if (!text(o.orderId).empty()) fOrderNoStr_ = "订单号码：" + *o.orderId;
        if (!text(o.receiveOrderTime).empty()) fOrderingTimeStr_ = "下单时间：" + dates.longDate(*o.receiveOrderTime);
        // The order of this test and the next matters: both write the same text, so for a dining
        // order with both times arrivedTime replaces the diner's, while a waiting order keeps
        // userClickSeatedTime.
        if (!text(o.userClickSeatedTime).empty() && status != MCOrderStatus::NotSeated)
            finMerchantStr_ = "入座时间：" + dates.longDate(*o.userClickSeatedTime);
        if (!text(o.arrivedTime).empty() && status != MCOrderStatus::NotSeated && status != MCOrderStatus::Waiting)
            finMerchantStr_ = "入座时间：" + dates.longDate(*o.arrivedTime);
        if (!text(o.leaveShopTime).empty() && status == MCOrderStatus::Finished)
            fFinishTimeStr_ = "离店时间：" + dates.longDate(*o.leaveShopTime);
        else if (status == MCOrderStatus::Cancelled && !text(o.updateTime).empty())
            fFinishTimeStr_ = "取消时间：" + dates.longDate(*o.updateTime);
        const std::string op = text(o.operator_);
        if (op == "0") fOrderTypeStr_ = "下单方式：服务员下单";
        else if (op == "1") fOrderTypeStr_ = "下单方式：顾客下单";
    }

    const double W = contentSize.width;
    const UIFontPtr f = font();
    auto measure = [&](const std::optional<std::string>& t) { return t ? kt_sizeWithFont(*t, f) : CGSize{0, 0}; };
    topLineFrame_ = CGRectMake(0, 0, W, 0.5);
    orderNoLabelFrame_ = CGRectMake(15, 15, W - 30, measure(fOrderNoStr_).height);
    CGRect previous = orderNoLabelFrame_;
    // Each call starts from the bottom of the one before, so the calls must follow the order on
    // screen. After a line ending at 31, a text 16 high gets y 46 and ends at 62; an absent one
    // gets y 31 and height 0, and the next text still starts at 46.
    auto next = [&](const std::optional<std::string>& t) {
        const CGSize s = measure(t);
        const bool present = s.width != 0;
        previous = CGRectMake(15, CGRectGetMaxY(previous) + (present ? 15 : 0), W - 30, present ? s.height : 0);
        return previous;
    };
    orderingTimeLabelFrame_ = next(fOrderingTimeStr_);
    inMerchantLabelFrame_ = next(finMerchantStr_);
    finishLabelFrame_ = next(fFinishTimeStr_);
    const CGSize typeSize = measure(fOrderTypeStr_);
    // Not placed through next(), which would drop the gap for an absent text.
    orderTypeFrame_ = CGRectMake(15, CGRectGetMaxY(finishLabelFrame_) + 15, W - 30, typeSize.width != 0 ? typeSize.height : 0);
    bottomLineFrame_ = CGRectMake(0, CGRectGetMaxY(orderTypeFrame_) + 15, W, 0.5);
    contentSize = CGSize{W, CGRectGetMaxY(bottomLineFrame_)};
}
