#pragma once
// The refund of a reduction ("退菜退款"): what is taken off ("退菜3道，
// 餐位费1份"), the order's total and discount, what the diner has paid
// ("顾客已支付：" the paid amount less earlier refunds), the reduction's total
// ("合计："), and the refund amount in yuan, typed on the screen's own number
// pad. The amount starts as the smaller of the paid amount and the
// reduction's total, then becomes the server's suggestion ("0.00" when there
// is none).
//
// Submit checks the amount and sends nothing when it is refused:
// - no number, a second point or more than two decimals:
//   "请输入正确的退款金额";
// - below 0: "退款金额不能小于0";
// - above the whole paid amount: "退款金额不能超过顾客实付金额" (earlier
//   refunds are not taken off; the server refuses a refund it cannot make).
// Then the reduction goes with the refund in whole fen, under a busy HUD over
// the whole window (nothing acts, the screen stays until the answer): "00"
// opens the success page with the refund, "20" returns to the order detail
// with the server's message, "03" (the order changed meanwhile) returns to it
// with "退款失败，请重试", so it shows the order as it is now; anything else
// says "退款失败，请重试" and keeps the amount. A lost answer (a time-out, a
// cut connection) is found out by reading the order back: the dishes reduced
// and the refund grown by the amount is the success (the success page,
// once); else 未查到, the amount stays, and the next submit reads the order
// again before it sends. A refund found made late after the amount was
// changed is named (the dishes and counts reduced, the amount that went
// back), nothing is sent, and the screen goes back to the reduce screen,
// which reads the order again and offers only what it still holds: the
// lines and the paid amount this screen was given are those of the order
// before that refund, so a further refund starts from the reduce screen. A
// reduction of the order found made since this screen opened, by a check of
// another screen or while the window was free, leads back there the same
// way at the next submit, nothing sent. A refund found while this screen's
// own may still arrive (its wait stopped) may be another device's: it is
// named so, never as this screen's success (MCOrderReduction). The outcome
// belongs to the order, not to this screen (MCOrderReduction, shared with
// the reduce screen's reduction without money): a refund screen opened
// afresh checks the earlier one first, and asks before sending while it may
// still arrive.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/order/MCMinusDishSuccessInput.h"
#include "Classes/kits/KQNumberPad.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class MCOrderRefundVC : public MCBaseVC, public MCOrderScreenInput, public KQNumberPadDelegate, public UITextFieldDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCOrderRefundVC";

    MCOrderRefundVC() = default;

    // ---- inputs (before the view loads) ----
    std::shared_ptr<MCOrderInfo> orderInfo;
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }
    const MCOrderDetailDishListArray& cancelDish() const { return cancelDish_; }
    void setCancelDish(const MCOrderDetailDishListArray& lines) { cancelDish_ = lines; }

    // The typed yuan as whole fen: a plain number (digits with at most one
    // point and at most two decimals); nullopt for anything else.
    static std::optional<NSDecimalNumber> refundFenFromText(const std::string& text);

    // ---- outlets ----
    UIView* topWrapper() const { return topWrapper_.get(); }
    UIView* centerWrapper() const { return centerWrapper_.get(); }
    UITextField* amountTextField() const { return amountTextField_.get(); }
    UILabel* headerTitleLabel() const { return headerTitleLabel_.get(); }
    UILabel* subTitleLabel() const { return subTitleLabel_.get(); }
    UILabel* payedNumber() const { return payedNumber_.get(); }
    UILabel* amountLabel() const { return amountLabel_.get(); }
    KQNumberPad* numberPad() const { return numberPad_.get(); }
    UIButton* submitBtn() const { return submitBtn_.get(); }
    double numberPadH() const { return numberPadH_; }
    double btnMarginTop() const { return btnMarginTop_; }

    // ---- actions ----
    void btnClick();
    void backToOrderDetail();
    // Back to the reduce screen below (else to the order detail) when a
    // reduction of the order was found made since this screen opened; true
    // when it went back.
    bool backIfReducedElsewhere();
    void loadRefundPrice();

    // ---- screen ----
    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCOrderRefundVC"; }

    // KQNumberPadDelegate
    void numberPad(KQNumberPad& pad, const std::shared_ptr<KQNumberPadItem>& item) override;
    // Only the number pad changes the amount.
    bool textFieldShouldChangeCharacters(UITextField&, NSRange, const std::string&) override { return false; }

private:
    void adjustContent();
    void layoutParts();
    void showRefundPage(const NSDecimalNumber& fen);

    MCOrderDetailDishListArray cancelDish_;
    std::shared_ptr<UIView> topWrapper_, centerWrapper_;
    std::shared_ptr<UITextField> amountTextField_;
    std::shared_ptr<UILabel> headerTitleLabel_, subTitleLabel_, payedNumber_, amountLabel_;
    std::shared_ptr<KQNumberPad> numberPad_;
    std::shared_ptr<UIButton> submitBtn_;
    double numberPadH_ = 216;
    double btnMarginTop_ = 30;
    bool answered_ = false; // the last refund was answered "00" (the manager told the order screens)
    // The reductions of the order found made by checks when this screen
    // opened (MCOrderReduction::foundCount).
    std::uint64_t foundSeen_ = 0;
    std::string refundContent(const NSDecimalNumber& refundFen) const;
    // Names a refund: the dishes and counts reduced, the amount.
    std::string refundLabel(const NSDecimalNumber& refundFen) const;
};
