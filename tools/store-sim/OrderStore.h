#pragma once
// The order data of the stores, shared by the order routes: each store's
// orders, desks, serving labels and menu live in the world's data under
// "orderStores" (RoutesOrder.cpp reads them from fixtures/orders/<entId>.json
// on first use). Every change a route makes goes there.

#include "Sim.h"

#include <string>

namespace sim {

// The store's menu (RoutesMenu.cpp: the back office's, fixtures/menu/<entId>.json,
// kept under "menuStores") in the form table-side ordering reads it:
// {"groupInfo", "allDishJa" (on sale), "soldOutDishes"}. Ordering, the batch
// screens and the back office read and change this one menu.
Json orderingMenu(World& w, const std::string& entId);

// The order data of one store (read from its fixture file on first use).
Json& orderStore(World& w, const std::string& entId);
// An order of the store by id; nullptr for "" or an unknown id.
Json* findOrder(Json& store, const std::string& orderId);
// Tells the store's other devices that a request changed an order: push 1113
// ("order status changed elsewhere", with the order's id) to every device of
// the session's store but the one that sent it (pushToOtherDevices).
void orderChanged(const Call& c, World& w, const std::string& orderId);
// An order's amount field in whole fen, whether it is kept as a number or as
// text (0 when missing or unreadable).
long long fenOf(const Json& order, const char* key);
// Now in China time, "yyyy-MM-dd HH:mm:ss".
std::string chinaNow();
// Marks a payment made, as the payment service tells the store server: the
// gathering of `code` (its amount, to its order), or `orderId` of store
// `entId` (default "E1001") with `money` fen (default: what is unpaid). The
// order's payAmount grows, unPayAmount falls, payFlag becomes "01" and
// payTime is now; a given `payDiscount` (fen) is kept. Answers
// {"orderId", "money", "userInfo"} with the 1109 push message to send, or
// {"error": text}.
Json markPaid(World& w, const Json& in);
// A member asks for a member price on order `orderId` (default
// "201612140002") of store `entId` (default "E1001"), as the diner's side
// tells the store server: the order waits for the store's answer
// (grantStatus "1") with its privileges (those kept for it, else two member
// discounts of its total now). Answers {"orderId", "userInfo"} with the 1112
// push message to send, or {"error": text} for an unknown, finished or
// cancelled order.
Json askPriceChange(World& w, const Json& in);
// Puts an order into a store's orders, as a test needs it: {"order": {...}
// with an "orderId"}, optional "entId" (default "E1001"). An order of that id
// is replaced, else the order is added first. Answers {"orderId"} or
// {"error": text}.
Json putOrder(World& w, const Json& in);

} // namespace sim
