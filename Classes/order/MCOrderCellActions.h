#pragma once
// The actions behind the buttons of an order cell, shared by the screens that
// show order cells with actions (the order list and the order search): open a
// screen of the storyboard "Order" for the order, decline a member's price
// change, seat the diner without a desk, and the diner leaving. Each shows
// its busy HUD in the screen's view and its failure text there; the order
// manager posts "MCOrderStatusChange" when an order changed.

#include "Classes/order/MCOrderInfo.h"

#include <any>
#include <memory>
#include <string>

class UIStoryboardSegue;
class UITableView;
class UITableViewDataSource;
class UITableViewDelegate;
class UIViewController;
class UIWebView;

namespace MCOrderCellActions {

// Makes the screen by identifier from the storyboard "Order", hands it the
// order (or only the order's id) and pushes it on the screen's navigation.
void pushOrderScreen(UIViewController& screen, const std::string& identifier,
                     const std::shared_ptr<MCOrderInfo>& order, bool idOnly);
// "不是会员,原价支付": the store declines the member price (deal type 3).
void declineMemberPrice(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order);
// "入座" in a store that does not tell its desks apart.
void seatWithoutDesk(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order);
// "离店".
void leaveShop(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order);

// Dials the diner's phone when it may be dialled (`MCOrderIndexVC::isDialablePhone`)
// through an invisible web view in the screen's view, made on first use and
// kept weakly in `dialer`. An empty number or one that may not be dialled
// does nothing.
void callPhone(UIViewController& screen, std::weak_ptr<UIWebView>& dialer, const std::string& phone);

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
