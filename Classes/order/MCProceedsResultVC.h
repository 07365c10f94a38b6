#pragma once
// The payment result ("收到餐费"), opened by the push message of a paid order
// with the order's id: it loads the order's detail and shows the amount paid
// (payAmount), the order total (summaryPriceByFen), the discount (payDiscount,
// only when at least 1 fen; otherwise its line takes no room) and the payment
// time; for an order of category 0 also the desk, order number, diner's phone
// and order time, with a link to the order detail.
//
// The navigation bar has no back button and the swipe-back gesture is off
// while the screen shows. "完成" (back) returns to the last payment
// collection screen in the stack when the order's category is 0, otherwise to
// the root; "关闭" (finish) pops this screen only.

#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class MCProceedsResultVC : public MCBaseVC, public MCPushOrderScreen, public MCOrderScreenInput {
public:
    static constexpr const char* kStoryboardIdentifier = "MCProceedsResultVC";

    // Registers the screen in the storyboard "Order" (once).
    static void registerStoryboard();

    MCProceedsResultVC() = default;

    std::string orderId; // set by the opener
    std::shared_ptr<MCOrderInfo> orderInfo; // from the detail reply
    void setPushedOrderId(const std::string& id) override { orderId = id; }
    void setOrderId(const std::string& id) override { orderId = id; }

    UILabel* payedAmount() const { return payedAmount_.get(); }
    UILabel* totalAmount() const { return totalAmount_.get(); }
    UILabel* privilegeAmount() const { return privilegeAmount_.get(); }
    UILabel* privilegeAmountTitle() const { return privilegeAmountTitle_.get(); }
    double payTimeTopMargin() const { return payTimeTopMargin_; }
    UILabel* payTime() const { return payTime_.get(); }
    UILabel* deskNoLabel() const { return deskNoLabel_.get(); }
    UILabel* orderNoLabel() const { return orderNoLabel_.get(); }
    UILabel* customerPhoneLabel() const { return customerPhoneLabel_.get(); }
    UILabel* createTime() const { return createTime_.get(); }
    UIButton* toDetailBtn() const { return toDetailBtn_.get(); }
    UIButton* backBtn() const { return backBtn_.get(); }

    void back();
    void finish();
    void toDetail();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::string className() const override { return "MCProceedsResultVC"; }

private:
    void showOrder();
    void layoutLines();
    void setSwipeBack(bool enabled);

    std::shared_ptr<UILabel> payedAmount_, totalAmount_, privilegeAmount_, privilegeAmountTitle_, payTime_,
        payTimeTitle_, deskNoLabel_, orderNoLabel_, customerPhoneLabel_, createTime_;
    std::shared_ptr<UIButton> toDetailBtn_, backBtn_;
    double payTimeTopMargin_ = 10;
    std::shared_ptr<ProgressHud> hud_;
    MCOrderManager::Operation request_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
