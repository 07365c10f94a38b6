#pragma once
// The order search ("toSearch" of the order list): a search field in the
// navigation bar takes an order number or a desk number (at most 4 typed
// characters; a paste into a field of 3 or fewer is taken whole), the Search
// key sends it, and the orders found show as order cells with the searched
// text marked and the list's actions on their buttons. An order action that
// changes an order ("MCOrderStatusChange") searches again with the field's
// text, also when it is empty.
//
// Kitchen tickets ("打印厨房单") print on the Bluetooth kitchen printer only,
// as on the order list (the reprint choice, the print mark after a printed
// ticket) but never on the store's cloud terminal; without a connected
// kitchen printer the print settings open at once.
//
// Only the reply to the latest search is shown: a reply to an older search
// that arrives later is dropped, so two quick searches never both append
// their rows.

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQSearchTextField.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderIndexCell.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWebView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MCOrderSearchVC : public MCBaseVC,
                        public UITableViewDataSource,
                        public UITableViewDelegate,
                        public UITextFieldDelegate,
                        public MCOrderIndexCellDelegate {
public:
    MCOrderSearchVC() = default;
    ~MCOrderSearchVC() override;

    // Registers "MCOrderSearchVC" in the storyboard "Order" with its segues (once).
    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    std::string className() const override { return "MCOrderSearchVC"; }

    void setupNavigationBar();
    void setupTableView();
    void doSearch(const std::string& text);
    void updateTableView(const MCOrderInfoList& orders);

    // ---- search field ----
    bool textFieldShouldChangeCharacters(UITextField& textField, NSRange range, const std::string& string) override;
    bool textFieldShouldReturn(UITextField& textField) override;

    // ---- table ----
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    // ---- cells ----
    void orderIndexCell(MCOrderIndexCell& cell, UIButton& didClickBtn, NSInteger withType) override;

    // When set, takes the kitchen ticket of a found order in place of the
    // screen's own printing.
    std::function<void(MCOrderSearchVC&, const std::shared_ptr<MCOrderInfo>&)> kitchenTicketPrinter;
    // "打印厨房单" of a found order.
    void printCookingTicket(const std::shared_ptr<MCOrderInfo>& order);
    // The kitchen ticket's reprint choice and its dim layer, made on first use.
    MCOrderPrintActions::KitchenTicketFlow& kitchenTicketFlow();

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    KQSearchTextField* searchField() const { return searchField_.lock().get(); }
    const std::vector<std::shared_ptr<MCOrderIndexCellFrame>>& dataSource() const { return dataSource_; }
    KQLoadingHud* noticeHudIfMade() const { return noticeHud_.lock().get(); }
    bool isSearching() const { return searching_; }
    MCOrderPrinterChooseVC* printChooseVCIfMade() const {
        return kitchenTicketFlow_ ? kitchenTicketFlow_->printChooseVCIfMade() : nullptr;
    }

private:
    void notificationHandler(const NSNotification& note);
    void searchReply(unsigned serial, const std::shared_ptr<ProgressHud>& hud, const std::string& code,
                     const MCOrderInfoList& orders);
    void dropRows();
    KQLoadingHud& noticeHud();

    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<KQSearchTextField> searchField_;
    std::vector<std::shared_ptr<MCOrderIndexCellFrame>> dataSource_;
    std::weak_ptr<KQLoadingHud> noticeHud_;
    std::weak_ptr<UIWebView> callPhone_;
    unsigned searchSerial_ = 0; // the latest search; replies to earlier ones are dropped
    bool searching_ = false;
    std::vector<NSNotificationCenter::Token> observers_;
    std::shared_ptr<MCOrderPrintActions::KitchenTicketFlow> kitchenTicketFlow_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
