/*
 * Turns an order detail reply into the texts, colours and rectangles of the totals block.
 * setOrderDetailResult stores the reply, setupTexts fills or clears the optional texts, and
 * setupFrames then places the rows. The last two steps share nothing but the members, so the texts
 * must be current before the rectangles are computed: a text that is missing or empty takes its
 * row's height and gap away.
 */
#include "Classes/order/MCOrderDishFooterFrame.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIFont.h"

namespace {

// The same font serves the coupon contents and the row height measured in setupFrames; changing
// one without the other would cut or loosen the coupon row.
UIFontPtr font14() {
    static const UIFontPtr f = UIFont::systemFontOfSize(14);
    return f;
}

UIColorPtr black95() {
    static const UIColorPtr c = UIColor::colorWithRed(0, 0, 0, 0.95);
    return c;
}

UIColorPtr black56() {
    static const UIColorPtr c = UIColor::colorWithRed(0, 0, 0, 0.56);
    return c;
}

NSNumber amountOf(const std::optional<NSNumber>& fen) { return fen.value_or(NSNumber(0)); }

// Fen as yuan with at least two decimals ("5.00").
std::string decimalYuan(const NSDecimalNumber& fen) {
    // Shifts the decimal point two places instead of dividing: 1250 fen becomes 12.5 and prints as
    // "12.50".
    return kq_toDecimalString(NSNumber(fen.multiplyingByPowerOf10(-2)));
}

std::string couponTitle(const std::optional<std::string>& privilegeType) {
    // A missing type is read as empty text, which matches no case, so missing and unknown types
    // both give an empty title.
    const std::string t = privilegeType.value_or("");
    if (t == "1") return "优惠券：";
    if (t == "2") return "在线点菜：";
    if (t == "3") return "会员价：";
    if (t == "4") return "直接收款";
    return "";
}

bool shown(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

void MCOrderDishFooterFrame::setOrderDetailResult(const std::shared_ptr<MCGetOrderDetailResult>& result,
                                                  bool forPrintTest) {
    // A null reply is replaced by an empty one, so the later steps can dereference
    // orderDetailResult_ without a check.
    orderDetailResult_ = result ? result : std::make_shared<MCGetOrderDetailResult>();
    setupFormatDataAndFrame(forPrintTest);
}

void MCOrderDishFooterFrame::setupFormatDataAndFrame(bool forPrintTest) {
    setupTexts(forPrintTest);
    setupFrames();
}

void MCOrderDishFooterFrame::setupTexts(bool forPrintTest) {
    // Stands in when the reply has no order. It is static because `order` is a reference, and
    // amountOf then turns each unset amount into 0.
    static const MCOrderInfo noOrder;
    const MCOrderInfo& order = orderDetailResult_->orderInfo ? *orderDetailResult_->orderInfo : noOrder;

    fTotalAmountText_ = "合计金额 " + mc_toCurrencyStringByPowerMH(amountOf(order.summaryPriceByFen));

    fDiscountAmountText_.reset();
    const NSDecimalNumber discount = amountOf(order.payDiscount).decimalValue();
    if (!discount.isZero()) {
        // The minus sign is part of the literal, so the number printed must itself be positive; a
        // negative discount is therefore negated first.
        fDiscountAmountText_ = discount.isNegative() ? "优惠金额 ￥" + decimalYuan(discount.negated())
                                                     : "优惠金额 ￥-" + decimalYuan(discount);
    }

    fPayAmountText_.reset();
    fRefundAmountText_.reset();
    const std::string status = order.status.value_or("");
    // A missing status becomes "" and so counts as a running order, which gives the red.
    const UIColorPtr moneyColor =
        status == MCOrderStatus::Cancelled || status == MCOrderStatus::Finished ? black95() : UIColor::colorWithRed(229 / 255.0, 6 / 255.0, 7 / 255.0, 1);
    fPayAmountColor_ = moneyColor;
    fRefundAmountColor_ = moneyColor;
    // Both texts were reset above, so failing this test leaves the two rows out even after an
    // earlier call had set them. For the printer test the account is not read at all.
    if (!forPrintTest && MCAccount::currentAccountForReading()->hasFuncType("pay")) {
        fPayAmountText_ = "顾客实付 " + mc_toCurrencyStringByPowerMH(amountOf(order.payAmount));
        const NSDecimalNumber refund = amountOf(order.refundAmount).decimalValue();
        // Compared in fen, before the conversion to yuan: 0 or a negative refund leaves the row
        // out, 1 gives "￥-0.01".
        if (refund >= NSDecimalNumber(1)) fRefundAmountText_ = "退款金额 ￥-" + decimalYuan(refund);
    }

    fCouponText_.reset();
    const auto& coupons = orderDetailResult_->orderCoupon;
    if (coupons && !coupons->empty()) {
        auto text = std::make_shared<NSAttributedString>();
        NSTextAttributes title, content, count;
        title.font = font14();
        title.foregroundColor = black56();
        content.font = font14();
        content.foregroundColor = black95();
        count.font = UIFont::systemFontOfSize(11);
        count.foregroundColor = black56();
        const auto& first = coupons->front();
        // Only the first coupon chooses the title; later coupons of other types are listed under
        // it. A null first entry gives an empty title.
        text->appendString(couponTitle(first ? first->privilegeType : std::nullopt), title);
        for (const auto& coupon : *coupons) {
            if (!coupon) continue;
            text->appendString(coupon->content.value_or(""), content);
            // The trailing space parts this coupon from the next: contents "A" with num 2 and "B"
            // with num 0 read "Ax2 B".
            if (coupon->num != 0) text->appendString("x" + std::to_string(coupon->num) + " ", count);
        }
        fCouponText_ = text;
    }
}

void MCOrderDishFooterFrame::setupFrames() {
    const double W = contentSize.width;
    const double h = kt_sizeWithFont(fTotalAmountText_.value_or(""), font14()).height;
    const double x = 10, w = W - 25;
    // Each row starts at the bottom of the one before, 10 lower when shown.
    double bottom = 0;
    // `bottom` is carried from call to call, so the order of the calls below is the order on
    // screen. With h = 17, the total takes y 10 to 27, a hidden discount sits at 27 with no
    // height, and a shown paid row takes 37 to 54.
    auto row = [&](bool isShown, double height) {
        const CGRect r = isShown ? CGRectMake(x, bottom + 10, w, height) : CGRectMake(x, bottom, w, 0);
        bottom = CGRectGetMaxY(r);
        return r;
    };
    // The coupon row shows when its text has any width: some piece of it
    // measures wider than nothing.
    bool couponShown = false;
    // The text can exist and still be blank, for instance with an unknown type and empty contents,
    // so it is measured run by run, each with its own font.
    if (fCouponText_) {
        const std::string& s = fCouponText_->string();
        for (const auto& run : fCouponText_->runs()) {
            const std::string piece = utf16Substring(s, run.range);
            if (!piece.empty() && sizeWithAttributes(piece, run.attributes).width > 0) {
                couponShown = true;
                break;
            }
        }
    }
    fTotalAmountRect_ = row(shown(fTotalAmountText_), h);
    fDiscountAmountRect_ = row(shown(fDiscountAmountText_), h);
    fPayAmountRect_ = row(shown(fPayAmountText_), h);
    fRefundAmountRect_ = row(shown(fRefundAmountText_), h);
    fCouponLineRect_ = row(couponShown, 0.5);
    fCouponRect_ = row(couponShown, h);
    fBottomLineRect_ = CGRectMake(0, bottom + 10, W, 0.5);
    // Only the height changes; the width is kept, so a second pass starts from the same input.
    // With the total row alone and h = 17, the line is at y 37 and the height is 37.5.
    contentSize = CGSize{W, CGRectGetMaxY(fBottomLineRect_)};
}
