#pragma once
// "会员改价": the staff answer a member's request for a member price on an
// order. The screen shows whom the order belongs to and its total before the
// discount, the count line and the dish rows, the privileges the store
// server offers (each with the total it would give) and the custom amount
// row "自定义支付金额". One row may be chosen (touching the chosen row's mark
// again clears the choice); confirm grants it (deal type 2), decline keeps the
// undiscounted price (deal type 3).
//
// Opened from the order list and search with an order id (the screen loads
// the request itself; a failed load leaves it empty, the user can only go
// back) or from the price-change popup with the loaded request.
//
// Confirm and decline wait for the answer under the busy HUD over the whole
// window, as every screen that changes an order does. Sending has the list
// screens below reload ("MCOrderStatusChange"). "00" and "03" (answered
// elsewhere) show their text, have the screens reload again and close the
// screen; any other answer shows the failure text and the screen stays with
// the chosen row and a typed amount, ready to send again. A lost answer (a
// time-out, a cut connection) is found out by reading the order back: its
// grant status holds the answer sent (the success, as on "00"), still waits
// (未查到, and the next confirm or decline reads it again first), or was
// answered otherwise (said so). The answer belongs to the order
// (MCRecordOutcome), as a row's 原价支付 does. Every answer, the back step
// and leaving the screen clear "is_pop_change_price_view", so the next
// request may raise its popup again.
//
// The custom amount: digits and one "." with at most two decimals, kept in
// its row; an empty amount or one that is no number ("." alone) is refused
// with "请输入价格!" and nothing is sent. 12.5 goes as grantPrice "1250".
// Nothing is checked against the order's total. The one-month option
// (twoWeeksFlag) has no room in the rows: it cannot be touched and goes out
// false.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCChangePriceCell.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Classes/order/MCOrderDishCellFrame.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCChangePriceDetailVC : public MCBaseVC,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public MCChangePriceCellDelegate,
                              public MCOrderScreenInput,
                              public MCPushOrderScreen,
                              public KQBackHandling {
public:
    static constexpr const char* kStoryboardIdentifier = "MCChangePriceDetailVC";

    MCChangePriceDetailVC() = default;
    ~MCChangePriceDetailVC() override;

    // Registers the screen in the storyboard "Order" (once).
    static void registerStoryboard();

    // ---- inputs (before the view loads): one of the two ----
    std::optional<std::string> orderId;
    std::shared_ptr<MCGetEntMemberPrivilegeResult> resultInfo;
    void setOrderId(const std::string& id) override { orderId = id; }
    void setPushedOrderId(const std::string& id) override { orderId = id; }
    void setPushedPrivilegeResult(const std::shared_ptr<MCGetEntMemberPrivilegeResult>& result) override {
        resultInfo = result;
    }

    // ---- what is shown ----
    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    const std::string& sectionTitle() const { return sectionTitle_; }
    const std::vector<std::shared_ptr<MCOrderDishCellFrame>>& dishSource() const { return dishSource_; }
    const std::vector<std::shared_ptr<MCChangePriceCellFrame>>& privilegeSource() const { return privilegeSource_; }
    UITableView* tableView() const { return tableView_.get(); }
    UILabel* titleLabel() const { return titleLabel_.get(); }
    UIButton* noSureBtn() const { return noSureBtn_.get(); }
    UIButton* sureBtn() const { return sureBtn_.get(); }
    // The distance of the button area from the bottom of the view (10, or
    // above the keyboard).
    double viewBottom() const { return viewBottom_; }

    // Whom the order belongs to: the diner's phone without a desk type,
    // "包间-N", "大厅-N", else the desk number.
    static std::string whomText(const MCOrderInfo& order);
    // "3道菜,2份餐位" from the order's blocks, or "N道菜" of its dish lines.
    static std::string countLine(const MCOrderInfo& order);

    // ---- actions ----
    void surebtnClick();
    void noSurebtnClick();
    void backAndSet();
    void back() override { backAndSet(); }

    // ---- screen ----
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "MCChangePriceDetailVC"; }

    // ---- table ----
    NSInteger numberOfSectionsInTableView(UITableView&) override { return 2; }
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 1; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return std::nullopt;
    }

    // ---- rows ----
    void changePriceCellDidClickBtn(MCChangePriceCell& cell, UIButton& btn, NSInteger type) override;

private:
    void fill();
    void layoutContent();
    void keyboardWillChangeFrame(const NSNotification& n);
    void sendAnswer(const MCUpdateGrantStatusParam& param, const char* success, const char* failure);

    std::shared_ptr<MCOrderInfo> orderInfo_;
    std::optional<std::vector<std::shared_ptr<MCPrivilegeDetail>>> privilegeList_;
    std::string sectionTitle_;
    std::vector<std::shared_ptr<MCOrderDishCellFrame>> dishSource_;
    std::vector<std::shared_ptr<MCChangePriceCellFrame>> privilegeSource_;

    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIView> buttonArea_;
    std::shared_ptr<UIButton> noSureBtn_, sureBtn_;
    double viewBottom_ = 10;
    bool answered_ = false; // answered: the screen is going
    void leave();
    MCOrderManager::Operation load_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
