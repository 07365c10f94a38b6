#pragma once
// The actions behind the buttons of an order cell, shared by the screens that
// show order cells with actions (the order list and the order search): open a
// screen of the storyboard "Order" for the order, decline a member's price
// change, seat the diner without a desk, and the diner leaving. Each covers
// the whole window with its busy HUD until the answer (showChangeHud), which
// then shows the outcome's text, and sends nothing while another action of
// the same screen runs; "MCOrderStatusChange" is posted when the order
// changed or had changed meanwhile ("00", "03"), so the lists reload.

#include "Classes/order/MCOrderInfo.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

class KQLoadingHud;
class MCUpdateGrantStatusParam;
class ProgressHud;
class UIStoryboardSegue;
class UITableView;
class UITableViewDataSource;
class UITableViewDelegate;
class UIView;
class UIViewController;
class UIWebView;

namespace MCOrderCellActions {

// Makes the screen by identifier from the storyboard "Order", hands it the
// order (or only the order's id) and pushes it on the screen's navigation.
void pushOrderScreen(UIViewController& screen, const std::string& identifier,
                     const std::shared_ptr<MCOrderInfo>& order, bool idOnly);
// The store's answer to a member's request for a member price ("会员改价":
// grant it, deal type 2, or decline it, 3), sent like the other actions under
// "正在提交，请稍候!". The HUD then shows `success`, "订单已被处理!" when the
// request had been answered meanwhile ("03"), else `failure`; and the next
// request may raise its popup again ("is_pop_change_price_view" cleared).
// False when nothing was sent (the HUD gone at once, the flag kept).
bool sendGrantAnswer(UIViewController& screen, const MCUpdateGrantStatusParam& param, const std::string& success,
                     const std::string& failure);
// "不是会员,原价支付": the store declines the member price (deal type 3).
void declineMemberPrice(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order);
// "入座" in a store that does not tell its desks apart.
void seatWithoutDesk(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order);
// "离店": the order is read first; read with another status, total or pay
// state than the row shows, the screens showing it reload and nothing is
// sent (订单已更新，请核对后再操作).
void leaveShop(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order);

// Ends an action's HUD: hidden on success, else turned into the failure text for 0.65 s.
void endActionHud(const std::shared_ptr<ProgressHud>& hud, bool ok, const std::string& failure);

// Dials the diner's phone when it may be dialled (`MCOrderIndexVC::isDialablePhone`)
// through an invisible web view in the screen's view, made on first use and
// kept weakly in `dialer`. An empty number or one that may not be dialled
// does nothing.
void callPhone(UIViewController& screen, std::weak_ptr<UIWebView>& dialer, const std::string& phone);

// What a list of order rows does its own way when a row's button is touched.
struct RowButtonSteps {
    // "打印厨房单"
    std::function<void(const std::shared_ptr<MCOrderInfo>&)> printKitchenTicket;
    // "收款"
    std::function<void(const std::shared_ptr<MCOrderInfo>&)> gather;
    // Before whatever the third button does (it may do nothing).
    std::function<void()> beforeThirdButton;
};
// A row's button of the kind `type`, titled `title`: 1 dials the diner; 2
// prints the kitchen ticket, declines the member price or adds dishes; 3
// gathers the payment, seats the diner (through the desk choice, segue
// "toChooseDesk", where the store tells its desks apart), changes the price
// or lets the diner leave; 4 opens the remarks (segue "toOrderRemark").
void rowButtonTouched(UIViewController& screen, std::weak_ptr<UIWebView>& dialer,
                      const std::shared_ptr<MCOrderInfo>& order, const std::string& title, NSInteger type,
                      const RowButtonSteps& steps);

// The notice of an empty or failed list: 200 high across the screen, in the
// middle of the table (of the view without a table), made on first use with
// `configure` and the status 1 (hidden), and kept weakly in `slot`.
KQLoadingHud& listNoticeHud(std::weak_ptr<KQLoadingHud>& slot, UITableView* table, UIView& view,
                            const std::function<void(KQLoadingHud&)>& configure = {});

// A list whose load failed says so, never that there is nothing: the notice
// goes to its failed status (3) with `title` (how to try again) over the
// empty-list picture, without a button. The empty status keeps its own text.
void showListLoadFailed(KQLoadingHud& hud, const std::string& title);
// What the order list and the history say when their first page failed.
inline constexpr const char* kMCListLoadFailedPullDown = "加载失败，下拉重新加载";

// Hands the sender, when it is an order, to the segue's destination.
void handOrderToSegue(UIStoryboardSegue& segue, const std::any& sender);

// The view of a screen that lists orders: a grey (245) root of the screen's
// size holding a plain table without separators that fills it and follows
// its size. Sets the screen's view and returns the table.
std::shared_ptr<UITableView> loadOrderTableView(UIViewController& screen, UITableViewDataSource* dataSource,
                                                UITableViewDelegate* delegate);
// The table's grey background and its empty header and footer of 0.1 x 0.1.
void setupOrderTableView(UITableView* table);

} // namespace MCOrderCellActions
