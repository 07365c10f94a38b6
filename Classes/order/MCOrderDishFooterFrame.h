#pragma once
// The totals under the last dish section of the order detail, worked out once
// from the detail reply: the order's total, its discount, what the diner paid
// and what was refunded (these two only in a store with the function "pay",
// and never for the printer test), and the coupons and privileges applied.
// MCOrderDishFooter only copies these values; the table's footer height is
// height().
//
//   auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishFooterFrame>(375);
//   f->setOrderDetailResult(reply, isPrintTest);
//
// Texts (fen shown in yuan, exactly): "合计金额 ¥94.00" (currency text);
// "优惠金额 ￥-5.00" for a positive discount, "优惠金额 ￥5.00" for a negative
// one; "顾客实付 ¥50.00"; "退款金额 ￥-3.00" for a refund of 1 fen or more.
// The paid and refund rows are red while the order runs, black once it is
// finished ("06") or cancelled ("10"). The coupon row: a title by the first
// coupon's privilegeType ("1" "优惠券：", "2" "在线点菜：", "3" "会员价：",
// "4" "直接收款"), then each coupon's content and, when its num is not 0,
// "xN " in smaller grey type.
//
// Layout, W the content width: rows at x 10, W - 25 wide, one line high (h,
// the height of the total text); from y 10 down: total, discount, paid,
// refund, coupon separator (0.5 high), coupon row, each 10 below the one
// before; a row that is not shown is 0 high and adds no gap. Bottom line
// (0, below the coupon row + 10, W, 0.5); height to its bottom.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"

#include <memory>
#include <optional>
#include <string>

class MCOrderDishFooterFrame : public KQBaseCellFrame {
public:
    const std::shared_ptr<MCGetOrderDetailResult>& orderDetailResult() const { return orderDetailResult_; }
    // Keeps the reply and computes every text, colour and rectangle; reads
    // the signed-in store's functions. `forPrintTest`: the printer's sample
    // order (no paid or refund rows).
    void setOrderDetailResult(const std::shared_ptr<MCGetOrderDetailResult>& result, bool forPrintTest);
    void setOrderDetailResult(const std::shared_ptr<MCGetOrderDetailResult>& result) {
        setOrderDetailResult(result, false);
    }

    // nullopt: the row is not shown.
    const std::optional<std::string>& fTotalAmountText() const { return fTotalAmountText_; }
    const std::optional<std::string>& fDiscountAmountText() const { return fDiscountAmountText_; }
    const std::optional<std::string>& fRefundAmountText() const { return fRefundAmountText_; }
    const std::optional<std::string>& fPayAmountText() const { return fPayAmountText_; }
    // nullptr when the order has no coupons.
    const NSAttributedStringPtr& fCouponText() const { return fCouponText_; }

    const CGRect& fTotalAmountRect() const { return fTotalAmountRect_; }
    const CGRect& fDiscountAmountRect() const { return fDiscountAmountRect_; }
    const CGRect& fRefundAmountRect() const { return fRefundAmountRect_; }
    const CGRect& fPayAmountRect() const { return fPayAmountRect_; }
    const CGRect& fCouponRect() const { return fCouponRect_; }
    const CGRect& fCouponLineRect() const { return fCouponLineRect_; }
    const CGRect& fBottomLineRect() const { return fBottomLineRect_; }

    const UIColorPtr& fPayAmountColor() const { return fPayAmountColor_; }
    const UIColorPtr& fRefundAmountColor() const { return fRefundAmountColor_; }

private:
    void setupFormatDataAndFrame(bool forPrintTest);
    void setupTexts(bool forPrintTest);
    void setupFrames();

    std::shared_ptr<MCGetOrderDetailResult> orderDetailResult_;
    std::optional<std::string> fTotalAmountText_, fDiscountAmountText_, fRefundAmountText_, fPayAmountText_;
    NSAttributedStringPtr fCouponText_;
    CGRect fTotalAmountRect_{}, fDiscountAmountRect_{}, fRefundAmountRect_{}, fPayAmountRect_{}, fCouponRect_{},
        fCouponLineRect_{}, fBottomLineRect_{};
    UIColorPtr fPayAmountColor_, fRefundAmountColor_;
};
