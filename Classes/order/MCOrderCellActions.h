#pragma once
// The actions behind the buttons of an order cell, shared by the screens that
// show order cells with actions (the order list and the order search): open a
// screen of the storyboard "Order" for the order, decline a member's price
// change, seat the diner without a desk, and the diner leaving. Each shows
// its busy HUD in the screen's view and its failure text there; the order
// manager posts "MCOrderStatusChange" when an order changed.

#include "Classes/order/MCOrderInfo.h"

#include <memory>
#include <string>

class UIViewController;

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

} // namespace MCOrderCellActions
