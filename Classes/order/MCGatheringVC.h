#pragma once
// Payment collection ("在线收款"): the staff type the amount in yuan on the
// coupon keypad (type "4"), and "collect" asks the store server for the
// payment link of that amount (and of the order, when one was given), then
// shows it as a QR code on MCGatheringCodeVC ("在线付款", the segue
// "toGatheringCodeVC").
//
// The amount field is filled only by the keypad (the desktop keyboard types
// nothing into it): a "." may come once, at most two fraction digits, at most
// 8 characters; the delete key removes the last character. An order's unpaid
// amount fills it at start ("25.50" for 2550 fen). The button looks active
// (white on RGB 50,177,108) while the field holds text, idle (RGB 184,225,201
// on 89,191,136) while it is empty; it can be touched in both looks.
//
// An amount that is empty, no number (a lone "."), or not above zero ("0",
// "0.", "0.00") is refused with "请输入收款金额！" and nothing is sent. For an
// order, the order is read first under the same busy HUD: found cancelled or
// finished (the opener's row may be stale), it says 订单现为已取消，不能收款
// (已完成) and asks for no link; read otherwise than the opener knew it,
// the screens showing it are told ("MCOrderStatusChange"); a read that
// fails is a failure to get a link. The amount travels in whole fen (0.5
// gives 50); the code screen shows it as typed ("0.5"). A failed request, or an answer without a link, shows
// "生成二维码失败，请稍候重试!" and the amount stays for another try.
//
// An order found paid in full is refused as a closed one is (订单现为已付清，
// 不能收款): a payment code of a paid order could be paid a second time.
//
// Once a payment for the amount has arrived (the payment push), the field is
// emptied, so the paid amount cannot be asked for a second time with one tap:
// on the screen of an order, a payment of that order; on a screen without an
// order, any payment while the field still holds the amount of the last code
// it made (the push names an order this screen does not know).

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/coupon/MCCouponKeyBoard.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <string>

class MCGatheringVC : public MCBaseVC, public MCOrderScreenInput, public KeyBoardDelegate, public UITextFieldDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCGatheringVC";
    static constexpr const char* kCodeSegueIdentifier = "toGatheringCodeVC";

    // Registers this screen and MCGatheringCodeVC in the storyboard "Order",
    // the segues "toGatheringVC" of the order list and the order detail, and
    // "toGatheringCodeVC" (once).
    static void registerStoryboard();

    MCGatheringVC() = default;
    ~MCGatheringVC() override;

    // The order to be paid; nil for a payment that belongs to no order. Set
    // before the screen loads.
    std::shared_ptr<MCOrderInfo> orderInfo;
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }

    UIView* titleView() const { return titleView_.get(); }
    UITextField* amount() const { return amount_.get(); }
    UIButton* gatheringBtn() const { return gatheringBtn_.get(); }
    MCCouponKeyBoard* keyBoard() const { return keyBoard_.get(); }

    // Whether `input` may be appended to `text`.
    static bool isAddNumber(const std::string& text, const std::string& input);
    // The typed yuan as whole fen when it is a number above zero with at most
    // two decimals; nullopt otherwise.
    static std::optional<NSDecimalNumber> collectableFen(const std::string& text);

    void gatheringClick();
    // A payment of the order `orderId` has arrived.
    void paymentArrived(const std::string& orderId);

    void loadView() override;
    void viewDidLoad() override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

    // KeyBoardDelegate
    void btnClick(MCCouponKeyBoard& view, UIButton& btn, const std::string& text) override;
    // UITextFieldDelegate: only the keypad changes the amount.
    bool textFieldShouldChangeCharacters(UITextField&, NSRange, const std::string&) override { return false; }

    std::string className() const override { return "MCGatheringVC"; }

private:
    void setAmountText(const std::string& text);
    void updateButtonLook();

    std::shared_ptr<UIView> titleView_;
    std::shared_ptr<UITextField> amount_;
    std::shared_ptr<UIButton> gatheringBtn_;
    std::shared_ptr<MCCouponKeyBoard> keyBoard_;
    MCHarmlessOutcome outcome_;               // the link's request: one at a time, with its way out
    std::optional<std::string> codeAmount_; // the amount of the last code made, as typed
};

// The QR code of the payment link for the diner to scan ("在线付款").
//
// A code of an order is not left live once the order is paid: when the
// payment push names its order, or when the order read as the screen comes
// into view again (back on top, or the program active again) or every
// kReadSeconds while it stays on top in an active program is paid in full
// (payFlag "01"), the code goes and the panel says 订单已付清 with
// 查看付款结果, which opens the payment result of the order. The push can be
// lost (the diner paid another device's code, and only that device heard
// it), so a screen that stays in view does not wait for it. A read that
// fails leaves the code as it was and the next one comes an interval later;
// one read at a time, the next an interval after the last one answered. The
// reads stop while the screen is covered or left, or the program is not
// active, and a code known paid is not read again. A code without an order
// cannot be told paid (the push names an order) and stays.
class MCGatheringCodeVC : public MCBaseVC {
public:
    static constexpr const char* kStoryboardIdentifier = "MCGatheringCodeVC";
    static constexpr double kCodeSide = 200;
    static constexpr const char* kPaidText = "订单已付清";
    static constexpr const char* kToResultTitle = "查看付款结果";
    // How long a code in view waits between two reads of its order. A code
    // left live for a paid order can be scanned and paid a second time,
    // which only the store server could refuse: 3 s is less than a diner
    // takes to open a payment app's scanner and aim it, so a code paid
    // elsewhere is gone before most second scans, while one small read every
    // 3 s, only while the code is in view (the minute or so a payment
    // takes), costs the store server little. Shorter would add reads without
    // closing what stays open: a code scanned or paid within the interval.
    static constexpr double kReadSeconds = 3;

    MCGatheringCodeVC() = default;
    ~MCGatheringCodeVC() override;

    std::string url;     // the payment link
    std::string money;   // the amount as typed (yuan)
    std::string orderId; // the order the link pays; "" for none

    UILabel* amount() const { return amount_.get(); }
    UIImageView* codeImage() const { return codeImage_.get(); }
    UILabel* paidLabel() const { return paidLabel_.get(); }
    UIButton* resultBtn() const { return resultBtn_.get(); }
    // The code panel's height and the code's distance from its top.
    double viewHeight() const { return viewHeight_; }
    double codeImageTop() const { return codeImageTop_; }
    // The order is known paid: the code is no longer shown.
    bool isPaid() const { return paid_; }

    // A payment of the order `paidOrderId` has arrived.
    void paymentArrived(const std::string& paidOrderId);
    // Opens the payment result of the order.
    void toResult();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::string className() const override { return "MCGatheringCodeVC"; }

private:
    void layoutPanel();
    // Reads the order and shows it paid when it is; nothing while a read is
    // out (its answer comes).
    void checkPaid();
    // The next read, kReadSeconds from now, while the screen is in view and
    // the program active.
    void readLater();
    void stopReading();
    void showPaid();

    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UILabel> amount_;
    std::shared_ptr<UIImageView> codeImage_;
    std::shared_ptr<UILabel> paidLabel_;
    std::shared_ptr<UIButton> resultBtn_;
    double viewHeight_ = 440;
    double codeImageTop_ = 40;
    bool paid_ = false;
    bool appeared_ = false; // it has been in view once
    bool inView_ = false;   // on top, from its appearance to its going
    bool active_ = true;    // the program is active (told by its notifications)
    bool reading_ = false;  // a read of the order is out
    RunLoop::TaskId nextRead_ = 0;
};
