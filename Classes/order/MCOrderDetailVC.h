#pragma once
// The order detail ("未入座", "未就餐", "就餐中", "已完成", "已取消"; "订单详情"
// for any other status): one order in full, fetched afresh each time the
// screen comes into view, the application becomes active or
// "MCOrderStatusChange" is posted. A load as it comes into view (or becomes
// active) that reads the order otherwise than the screen knew it (another
// status, note, label or total; from its opener, a list row, at first)
// posts "MCOrderStatusChange" itself, so the list and
// the search showing the order follow. Sections: the header row, the dish
// sections ("已选菜品", one "加菜" per batch of added dishes, "退菜") with the
// totals under the last, the remark row and the time rows. Actions: seat
// (desk choice or without a desk), leave, collect, add dishes, reduce
// dishes, change desk, cancel, print, remarks, side dishes, call the diner.
// Cancel, seat without a desk and leave each cover the whole window with
// their busy HUD until they have ended. Leave reads the order first: read
// with another status, total or pay state than the screen shows (dishes
// added elsewhere, unpaid), the screen reloads and nothing is sent
// (订单已更新，请核对后再操作). A seat or leave the server took
// ("00"), and any of them refused because the order changed meanwhile
// ("03"), end only once the order is loaded again, so the screen never
// offers an action on the order as it was.
//
// Printing: the kitchen ticket ("打印厨房单") and the receipt ("打印小票") go to
// the store's cloud terminal when it has one, else to the Bluetooth printer
// of their role; a Bluetooth kitchen ticket marks the order printed. A
// kitchen ticket printed before, with dishes added since, asks whether to
// print the added dishes or the whole order (a cloud reprint fetches the
// order first). Without a printer the "打印机未连接" alert leads to the print
// settings; in the printer test the screen goes back to them instead. A
// cloud print whose answer was lost belongs to the order and its ticket, not
// to this screen: a detail opened afresh, or a row, asks before printing that
// ticket again (MCOrderPrintActions::printOnCloudTerminal).
//
// Loading: each load has its number; only the answer to the latest load is
// shown (an earlier one arriving late is dropped). A failed load keeps the
// content already shown and says "获取订单详情失败...".
//
// Printer-test mode (isForPrinterTest, set before the view loads): the sample
// order of the print settings ("打印测试"), built once, never loaded; no menu,
// no header buttons, no "加菜"; the cloud terminal prints the order
// "testprint" and nothing is ever marked printed.

#include "Classes/core/MCPushOrderScreen.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/order/MCOrderDetailInfoCell.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UITableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KQButtonGroup;
class KQLoadingHud;
class KQPopupView;
class KQTableGroupData;
class MCGetOrderDetailResult;
class MCOrderInfo;
class MCOrderPrinterChooseVC;
class ProgressHud;
class UIWebView;

// The screen's buttons, by tag: the bottom bar's three, the "more" button
// of the navigation bar and the three of its menu.
namespace MCOrderDetailButton {
inline constexpr NSInteger PrintKitchen = 0;
inline constexpr NSInteger PrintReceipt = 1;
inline constexpr NSInteger AddDish = 2;
inline constexpr NSInteger More = 3;
inline constexpr NSInteger MinusDish = 4;
inline constexpr NSInteger ChangeTable = 5;
inline constexpr NSInteger Cancel = 6;
} // namespace MCOrderDetailButton

class MCOrderDetailVC : public MCBaseVC,
                        public UITableViewDataSource,
                        public UITableViewDelegate,
                        public MCMCOrderDetailInfoCellDelegate,
                        public MCOrderScreenInput,
                        public MCPushOrderScreen,
                        public KQBackHandling {
public:
    static constexpr const char* kStoryboardIdentifier = "MCOrderDetailVC";

    MCOrderDetailVC() = default;
    ~MCOrderDetailVC() override;

    // Registers the screen in the storyboard "Order" as "MCOrderDetailVC" with
    // its segues (once).
    static void registerStoryboard();
    // The first screen of the stack whose class is exactly this one (the
    // screens that end an order action return to it); nullptr when none.
    static UIViewController::Ptr firstInStack(const UINavigationController& nav);

    // ---- inputs (before the view loads) ----
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo) override { orderInfo_ = orderInfo; }
    // The push handling hands over a record holding only the order's id.
    void setPushedOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo) override { orderInfo_ = orderInfo; }
    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    bool isForPrinterTest() const { return isForPrinterTest_; }
    void setIsForPrinterTest(bool v) { isForPrinterTest_ = v; }
    bool isBackToRoot() const { return isBackToRoot_; }
    void setIsBackToRoot(bool v) override { isBackToRoot_ = v; }

    // ---- screen ----
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    void back() override;
    std::string className() const override { return "MCOrderDetailVC"; }

    // ---- operations ----
    void loadData();
    void setContentForOrderDetail(const std::shared_ptr<MCGetOrderDetailResult>& result);
    std::string changeVCTitle() const;
    // The screen's title for an order of `status` (订单详情 for an unknown one).
    static std::string titleOfStatus(const std::string& status);
    void setupButtonGroup();
    void setupPopupBtn();
    std::shared_ptr<UIButton> createBtnWithTitle(const std::string& title, const std::string& image, NSInteger type,
                                                 const UIFontPtr& font, const UIColorPtr& bgColor);
    void btnClickAction(UIButton& sender);
    // Links a side line to its main line among `mainDishes` (the last match
    // stays); a line without orderDishListId is left alone.
    static std::shared_ptr<MCOrderDetailDishList> getParentDishList(const MCOrderDetailDishListArray& mainDishes,
                                                                    const std::shared_ptr<MCOrderDetailDishList>& item);

    // ---- printing ----
    // The kitchen ticket button (tag 0) and the receipt button (tag 1). Each
    // prints nothing while its own ticket is under way (the request or job
    // and, for a Bluetooth job, MCOrderPrintActions::kPrintJobHoldSeconds).
    void printCookingTicket();
    void printReceipt();
    // Back to the print settings of a printer test, else the missing-printer
    // alert.
    void toPrinterSetting();
    // The kitchen ticket's reprint choice, its dim layer and the
    // missing-printer alert, made on first use.
    MCOrderPrintActions::KitchenTicketFlow& kitchenTicketFlow();

    // ---- table ----
    NSInteger numberOfSectionsInTableView(UITableView&) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    // ---- header row ----
    void orderDetailInfoCell(MCOrderDetailInfoCell& cell, UIButton& didClickBtn, NSInteger withType) override;

    // ---- state, for the screen's parts and tests ----
    const std::shared_ptr<MCGetOrderDetailResult>& detailResult() const { return detailResult_; }
    const std::vector<std::shared_ptr<KQTableGroupData>>& dataSource() const { return dataSource_; }
    UITableView* tableView() const { return tableView_.lock().get(); }
    UIView* bottomBarWrapper() const { return bottomBarWrapper_.lock().get(); }
    double bottomWrapperHeight() const { return bottomWrapperHeight_; }
    KQButtonGroup* buttonGroup() const { return buttonGroup_.lock().get(); }
    const std::shared_ptr<KQPopupView>& popupMenu() const { return popupMenu_; }
    UIWebView* callPhoneIfMade() const { return callPhone_.lock().get(); }
    bool isLoading() const { return pendingLoads_ > 0; }
    // The notice of an order that could not be loaded, with its retry button.
    KQLoadingHud* loadFailedNoticeIfMade() const { return loadFailedNotice_.lock().get(); }
    MCOrderPrinterChooseVC* printChooseVCIfMade() const {
        return kitchenTicketFlow_ ? kitchenTicketFlow_->printChooseVCIfMade() : nullptr;
    }
    KQPopupView* toPrintorSettingAlertIfMade() const {
        return kitchenTicketFlow_ ? kitchenTicketFlow_->toPrintorSettingAlertIfMade() : nullptr;
    }

private:
    void setBottomWrapperHeight(double h);
    // loadData; `tellIfMoved`: an order read otherwise than the
    // screen knew tells the screens showing it ("MCOrderStatusChange").
    void load(bool tellIfMoved);
    void notificationHandler(const NSNotification& note);
    void loadReply(unsigned long ticket, const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result);
    void showLoadFailed();
    void addDishGroup(const std::optional<MCOrderDetailDishListArray>& list, const std::string& title, bool cancelled,
                      const std::string& subTitle, const MCOrderDetailDishListArray& mainDishes);
    // Asks for the order's detail and shows it when it is the latest load;
    // `answered` runs with the order this load returned (nullptr when it did
    // not load), also when the screen has gone meanwhile or a later load
    // decides what the screen shows. False when nothing was sent (`answered`
    // never runs).
    bool requestDetail(std::function<void(const std::shared_ptr<MCOrderInfo>& loaded)> answered);
    void showCancelAlert();
    void cancelOrder();
    void seatWithoutDesk();
    void leaveShop();
    // An action on the order (`action`: cancel, seat without a desk, leave):
    // ignored while another runs; the busy HUD `working` covers the whole
    // window from the call until the action has ended, so nothing on the
    // screen acts (the menu, the back arrow, the header and bar buttons) and
    // the screen stays until its outcome shows. `answered` gets the code and
    // the HUD, and ends both; the HUD is nullptr for a success found out
    // after the user stopped waiting.
    // An answer lost on the way (MCChangeOutcome) is found out from the
    // order's reloaded status: `statusAfter` (the action happened), the
    // status it had (not found), or another (someone else moved the order:
    // said with the order's state). Found to have happened when the next
    // tap was another action, that one is sent as its own.
    // `send` gets the permit of the change it is part of. With a
    // `readFailure`, the order is read first and the action is sent only
    // when the server holds it as the screen shows it (MCSendIfOrderAsShown;
    // a read that fails says `readFailure`).
    using OrderActionSend =
        std::function<MCOrderManager::Operation(const MCSendPermit& permit, MCOrderManager::CodeCallback answered)>;
    void sendOrderAction(const std::string& action, const std::string& working, std::string_view statusAfter,
                         const OrderActionSend& send,
                         std::function<void(const std::string& code, const std::shared_ptr<ProgressHud>& hud)> answered,
                         const std::string& readFailure = "");
    // Seat without a desk and leave: "00" reloads the order under the HUD,
    // which then hides; "03" (the order changed meanwhile) reloads it too and
    // then shows `failure` for 0.65 s, as any other code does at once.
    void endStatusAction(const std::string& code, const std::shared_ptr<ProgressHud>& hud, const std::string& failure);
    // The order reloaded under the action's HUD, whose text turns to the
    // load's, so the screen shows the order's state before anything acts
    // again; then the action ends and `end` ends the HUD.
    void reloadAfterAction(const std::shared_ptr<ProgressHud>& hud,
                           std::function<void(const std::shared_ptr<MCOrderInfo>& loaded)> end);

    std::shared_ptr<MCOrderInfo> orderInfo_;
    std::shared_ptr<MCGetOrderDetailResult> detailResult_;
    std::vector<std::shared_ptr<KQTableGroupData>> dataSource_;
    // The main lines the side lines of the shown content point to (weakly).
    MCOrderDetailDishListArray mainDishes_;
    bool isForPrinterTest_ = false;
    bool isBackToRoot_ = false;
    bool printingReceipt_ = false;  // a Bluetooth receipt's job and hold (see printReceipt)
    // A receipt on the cloud terminal (KQChangeRunning); its lost answer
    // belongs to the order (MCOrderPrintActions::printOnCloudTerminal).
    std::shared_ptr<ProgressHud> receiptHud_;
    std::shared_ptr<KQPopupView> popupMenu_;
    std::weak_ptr<KQButtonGroup> buttonGroup_;
    std::weak_ptr<UIWebView> callPhone_;
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<UIView> bottomBarWrapper_;
    double bottomWrapperHeight_ = 0;
    unsigned long loadTicket_ = 0; // number of the latest load
    bool tellingMoved_ = false;    // posting a change its own load found
    int pendingLoads_ = 0;
    std::weak_ptr<KQLoadingHud> loadFailedNotice_;
    std::vector<NSNotificationCenter::Token> observers_;
    std::shared_ptr<MCOrderPrintActions::KitchenTicketFlow> kitchenTicketFlow_;
};
