#pragma once
// Whether a submit of the cart whose answer was lost reached the store
// server, read from what the server reports afterwards:
//
// - A new order: among the orders of its desk (the order search by the desk
//   number, or without a desk the first page of current orders), an order
//   that was not among the desk's orders read just before it was sent, not
//   cancelled, placed from the menu, with the same dish lines (name,
//   attributes, portions), total and remark. One such order: it was placed
//   (its id opens the order-placed page). None: not placed. Two or more, or
//   one while the desk's earlier orders could not be read: an identical
//   order placed at that desk meanwhile cannot be told from this one, and
//   the finding says so with their numbers.
// - Added dishes: among the batches of the running order (its detail's
//   subOrderList), a batch the screen did not know when it sent, with the
//   same dish lines, total and remark. One: added; none: not added; two or
//   more: cannot tell.
//
// The server's replies carry no request id, so nothing finer is possible.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/Foundation/NSDecimalNumber.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What a submit sent, as the server's records show it again.
struct MCCartSubmitSent {
    struct Line {
        std::string name;
        std::string attrCombo;
        NSInteger num = 0;
        auto operator<=>(const Line&) const = default;
    };
    std::vector<Line> lines; // sorted
    std::optional<NSDecimalNumber> total; // fen
    std::string remark;
    bool addedDishes = false; // dishes added to a running order (else a new order)
    std::optional<std::string> orderId; // the running order of added dishes
    std::string deskNo;      // a new order's desk ("" none)
    std::string orderSource; // a new order's source
    // The ids of the desk's orders (new order) or of the running order's
    // batches (added dishes) before the send; nullopt when they could not be
    // read.
    std::optional<std::set<std::string>> before;
    // A new order or added dishes whose request may still reach the server
    // after a check found nothing: its answer was unknown (its time-out, the
    // connection cut after it went out, its wait stopped, the screen gone),
    // or the program ended while it waited (MCCartSubmitSession::answered).
    bool mayStillArrive = false;
    // While this send may still arrive, a check found what it would have
    // made and named it as perhaps another device's (an identical batch, or
    // identical orders at a start): those are among `before`, so a later
    // check looks beyond them, and the next send asks first.
    bool sameNamed = false;
    // Identical orders found at the desk in a session, not yet named at a
    // start: the next start names them on its card, with their print marks.
    std::set<std::string> sameToTell;

    // What the submit is kept under: its desk (a new order) or its running
    // order (added dishes).
    std::string key() const { return addedDishes ? keyOfOrder(orderId.value_or("")) : keyOfDesk(deskNo); }
    static std::string keyOfDesk(const std::string& deskNo) { return MCRecordKey::newOrder(deskNo).key(); }
    static std::string keyOfOrder(const std::string& orderId) {
        const auto record = MCRecordKey::addedDishes(orderId);
        return record ? record->key() : std::string();
    }

    static MCCartSubmitSent ofCart(const MCMerchantMenuDishArray& cart, const std::optional<NSDecimalNumber>& total,
                                   const std::string& remark);
};

struct MCCartSubmitFinding {
    MCFound found = MCFound::CannotTell;
    std::string orderId; // the order placed, or the batch added (Happened)
    std::string number;  // the order's number for people (Happened)
    std::string report;  // shown with "cannot tell"; empty when the server could not be read
    // The order placed, or the batch added, as the server reports it
    // (Happened): its print mark and time.
    std::shared_ptr<MCOrderInfo> record;
    // The ids of the identical orders or batches a "cannot tell" names.
    std::set<std::string> same;
};

// The ids of the orders at the desk among orders a query returned.
std::set<std::string> MCDeskOrderIds(const std::string& deskNo,
                                     const std::optional<std::vector<std::shared_ptr<MCOrderInfo>>>& orders);
// The ids of an order's batches of added dishes.
std::set<std::string> MCSubOrderIds(const MCOrderInfo* order);

// The desk and the dishes sent, for people: 桌位3：海蛎煎×1、面线糊(大份)×2.
std::string MCDescribeSent(const MCCartSubmitSent& sent);
// The dishes alone: 海蛎煎×1、面线糊(大份)×2.
std::string MCDescribeLines(const std::vector<MCCartSubmitSent::Line>& lines);

// What landed came from this cart, which the person changed since: each line
// (a dish with its options) keeps only what it holds beyond what was sent;
// a line sent whole goes, with its side dishes. A dish the person removed or
// reduced after the send stays landed: nothing is added back. The menu's
// records that count the portions of their lines (`menu`) count again.
// Returns what stayed, as lines.
std::vector<MCCartSubmitSent::Line> MCKeepBeyondSent(MCMerchantMenuDishArray& cart, const MCMerchantMenuDishArray& menu,
                                                     const MCCartSubmitSent& sent);

// Identical new orders at the desk of `sent`, named each with its kitchen
// ticket's mark (已打印厨房单, or 厨房单未打印，可在订单详情打印).
std::string MCIdenticalOrdersText(const MCCartSubmitSent& sent, const std::vector<const MCOrderInfo*>& orders);

MCCartSubmitFinding MCFindPlacedOrder(const MCCartSubmitSent& sent,
                                      const std::optional<std::vector<std::shared_ptr<MCOrderInfo>>>& deskOrders);
MCCartSubmitFinding MCFindAddedDishes(const MCCartSubmitSent& sent, const MCOrderInfo& order);
