#pragma once
// The Orders screen ("订单"), the initial screen of the storyboard "Order": the
// store's current orders (group status 0) page by page in order cells, with
// pull-down to reload and pull-up for the next page, the red marks of orders
// a push announced, and the actions of each cell's buttons (call the diner,
// kitchen ticket, decline a member price change, add dishes, collect payment,
// seat, change the price, the diner left, remarks). From its bars it opens
// the search, the history and the payment collection. A store without the
// ordering functions sees the not-open view in place of the list.
//
// Paging: one list request at a time (`task`); a load asked for meanwhile is
// dropped. Each reply carries the page it asked for: when a pull-down or a
// full reload has started over from page 1 while a later page was loading,
// that late reply is dropped and page 1 is asked for, so the later page never
// shows as the first.
//
// Kitchen tickets ("打印厨房单"): on the store's cloud terminal when it has
// one (the order is fetched afresh first, and its row is replaced by the
// fetched order), else on the Bluetooth kitchen printer, after which the
// order is marked printed. An order printed before with dishes added since
// asks whether to print the added dishes or the whole order. Without either
// printer the "打印机未连接" alert leads to the print settings.

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderIndexCell.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderNotOpenView.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/print/MCOrderPrinterChooseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWebView.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class MCOrderIndexVC : public MCBaseVC,
                       public UITableViewDataSource,
                       public UITableViewDelegate,
                       public MCOrderIndexCellDelegate {
public:
    MCOrderIndexVC() = default;
    ~MCOrderIndexVC() override;

    // Registers the screen as the initial screen "MCOrderIndexVC" of the
    // storyboard "Order" with its segues (once).
    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    std::string className() const override { return "MCOrderIndexVC"; }

    // ---- table ----
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    // ---- cells ----
    void orderIndexCell(MCOrderIndexCell& cell, UIButton& didClickBtn, NSInteger withType) override;

    // ---- operations ----
    // Builds the screen for the store's functions (read afresh).
    void setupTableView();
    // Full reload with the busy HUD.
    void refershData();
    // Page 1 again without the HUD (after the push registration was sent
    // again: at once while the list shows, else when it shows next).
    void reloadQuietly();
    // Asks for page pageIndex unless a list request is running.
    void loadCurrentOrderList();
    // Turns a reply into rows.
    void updateTableContent(const MCOrderInfoList& orders, const std::string& code);
    void setupRefershFooter();
    void clearRemind(const NSIndexPath& indexPath);
    bool isShowRemind() const;

    // ---- kitchen ticket ----
    // "打印厨房单" of a row's order (after its mark is cleared).
    void printCookingTicket(const std::shared_ptr<MCOrderInfo>& order);
    // The kitchen ticket's reprint choice, its dim layer and the alert, made
    // on first use.
    MCOrderPrintActions::KitchenTicketFlow& kitchenTicketFlow();
    const std::shared_ptr<UIView>& wrapperView() { return kitchenTicketFlow().wrapperView(); }

    // ---- state, for the screen's parts and tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::vector<std::shared_ptr<MCOrderIndexCellFrame>>& dataSource() const { return dataSource_; }
    NSInteger pageIndex() const { return pageIndex_; }
    bool isLoading() const { return static_cast<bool>(task_) || loading_; }
    const std::vector<std::shared_ptr<MCOrderInfo>>& remindInfos() const { return remindInfos_; }
    KQLoadingHud* noticeHudIfMade() const { return noticeHud_.lock().get(); }
    const std::shared_ptr<MCOrderNotOpenView>& notOpenView() const { return notOpenView_; }
    UIButton* toSearchBtn() const { return toSearchBtn_.lock().get(); }
    UIButton* toHistoryBtn() const { return toHistoryBtn_.lock().get(); }
    UIButton* toGatheringBtn() const { return toGatheringBtn_.lock().get(); }
    UIWebView* callPhoneIfMade() const { return callPhone_.lock().get(); }
    MCOrderPrinterChooseVC* printChooseVCIfMade() const {
        return kitchenTicketFlow_ ? kitchenTicketFlow_->printChooseVCIfMade() : nullptr;
    }
    KQPopupView* toPrintorSettingAlertIfMade() const {
        return kitchenTicketFlow_ ? kitchenTicketFlow_->toPrintorSettingAlertIfMade() : nullptr;
    }

    // Whether a phone number from the server may be dialled: digits with an
    // optional leading "+" and the separators "-", "(" and ")".
    static bool isDialablePhone(const std::string& phone);

private:
    void notificationHandler(const NSNotification& note);
    void onClick(UIButton& button);
    void pullDown();
    void listReply(NSInteger page, const std::string& code, const MCOrderInfoList& orders);
    void endLoading();
    KQLoadingHud& noticeHud();
    void markRows(const std::string& orderId, bool remind);
    std::optional<NSIndexPath> rowOfCell(const MCOrderIndexCell& cell) const;
    // Pushes a screen of the storyboard "Order" made by identifier, handing
    // it the order (or only the order's id).
    void pushOrderScreen(const std::string& identifier, const std::shared_ptr<MCOrderInfo>& order, bool idOnly);

    std::weak_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<MCOrderIndexCellFrame>> dataSource_;
    NSInteger pageIndex_ = 1;
    MCOrderManager::Operation task_;
    bool loading_ = false; // a request whose reply is awaited (task_ may be unset while the call runs)
    bool reloadWhenShown_ = false;
    std::vector<std::shared_ptr<MCOrderInfo>> remindInfos_;
    std::weak_ptr<KQLoadingHud> noticeHud_;
    std::weak_ptr<ProgressHud> hud_;
    std::weak_ptr<UIWebView> callPhone_;
    std::shared_ptr<MCOrderNotOpenView> notOpenView_;
    std::weak_ptr<UIButton> toSearchBtn_, toHistoryBtn_, toGatheringBtn_;
    std::vector<NSNotificationCenter::Token> observers_;
    std::shared_ptr<MCOrderPrintActions::KitchenTicketFlow> kitchenTicketFlow_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
