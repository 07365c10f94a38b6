#pragma once
// The submits of one ordering session: the menu of a desk (a new order) or of
// a running order (added dishes), with every confirmation its cart bar opens.
// The cart bar builds a new confirmation each time; what a submit leaves
// behind lives here, with the menu, instead:
//
// - a submit whose answer was lost stays unknown (the outcome), with what it
//   sent and the desk's orders read before the first new order went, so that
//   a confirmation opened again checks before it sends: leaving the
//   confirmation after 未查到 or after stopping the wait, coming back and
//   submitting never makes the order twice;
// - the success outcome of a submit found out by a check (the order-placed
//   page, 加菜成功 back over the order) runs here, on the navigation stack of
//   the menu, so it shows even when the confirmation that sent has gone, and
//   at most once per order or batch, whichever way it was learnt.
//
// The menu holds the session; confirmations and the dish search share it.
// Nothing here holds a screen: the host is held weakly, and a check's answer
// that comes after the session has gone is dropped.
//
// A submit whose outcome is unknown is also kept on disk for its desk or
// order (MCPendingCartSubmits) until it is found out: the session of the next
// menu for that desk or order takes it up, and the next start of the program
// (or the next sign-in of the same account to the same store) finds out what
// is left, names the order found and opens its detail, where its kitchen
// ticket can be printed.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCCartSubmitCheck.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class UINavigationController;

class MCCartSubmitSession : public std::enable_shared_from_this<MCCartSubmitSession> {
public:
    // A new order whose request may still reach the server (its wait was
    // stopped, or the program ended while it waited) and that no check has
    // found: 未查到 says so instead of inviting a retry, and the desk's next
    // 提交订单 asks before it sends again.
    static inline const std::string kNotFoundMayArrive = "未查到此次操作，上次请求可能仍会到达";
    static inline const std::string kResendMayDuplicate = "上次请求可能仍会到达，再次提交可能重复，是否继续？";

    // `host`: a screen on the ordering session's navigation stack (the menu).
    static std::shared_ptr<MCCartSubmitSession> make(std::weak_ptr<UIViewController> host);

    MCCartSubmitSession(const MCCartSubmitSession&) = delete;
    MCCartSubmitSession& operator=(const MCCartSubmitSession&) = delete;

    // The outcome of the last submit; its check reads the desk's orders (a
    // new order) or the running order's batches (added dishes).
    MCChangeOutcome& outcome() { return outcome_; }
    // What the last submit sent.
    MCCartSubmitSent sent;
    // A submit goes: what it sends is kept, here and on disk, until its
    // outcome is known.
    void sending(MCCartSubmitSent sending);
    // Its outcome is known (an answer, or nothing was sent).
    void settled();
    // The request of the last submit went out and its answer is awaited.
    void requestOut() { requestOut_ = true; }
    // Its answer came (whatever it says).
    void answered() { requestOut_ = false; }
    // The person stopped waiting: a new order whose request was out may
    // still arrive (kept so, also for the desk's next menu and the next
    // start); one stopped before its request left needs nothing.
    void stoppedWaiting();
    // The last new order may still arrive and no check has found it.
    bool mayStillArrive() { return outcome_.pending() && !sent.addedDishes && sent.mayStillArrive; }
    // Takes up a submit of an earlier session for the desk or order (the
    // key) whose outcome is still unknown: it is checked now, quietly, and
    // again before the next submit.
    void takeUp(const std::string& key);
    // The ids of the desk's orders read before the first new order of the
    // session went (nullopt: that read was answered with a failure).
    std::optional<std::set<std::string>> deskOrdersBefore;

    // The success outcome of a submit its check found (see MCChangeOutcome):
    // the order-placed page of the order found, or 加菜成功 and back to the
    // order; once per order or batch.
    MCChangeOutcome::Happened happened();
    // The order-placed page of `orderId`, pushed once per order. While the
    // navigation slides (a push then would be dropped, a pop's end would take
    // the page away again) it waits until the slide has ended.
    // `found`: learnt from a check, not from the answer: the order may be
    // another device's identical one, and the page asks before it prints.
    void showPlacedOrder(const std::optional<std::string>& orderId, bool found = false);
    // An order found whose page waits for a slide to end: its outcome is not
    // settled until the page has opened, so nothing is sent meanwhile.
    bool placedPageWaiting() const { return pageWaiting_.has_value(); }
    // After dishes were added: back to the first order detail of the stack,
    // else to the last order list, else nowhere.
    void backToOrder();

    // Whether what `sent` sent reached the server, read from the desk's
    // orders or the running order's batches (a failed read: cannot tell).
    static MCOrderManager::Operation findOut(const MCCartSubmitSent& sent,
                                             std::function<void(const MCCartSubmitFinding& finding)> done);
    // At start: finds out the submits left unknown by an earlier run under
    // the account and store signed in; one that happened is named and its
    // order's detail opens once the window is free. From then on the same at
    // each sign-in, for what an ended session of that account and store left.
    static void findOutAtLaunch();

    // The desk's orders, by the order search (the desk number) or, without a
    // desk, the first page of the current orders; `done` gets the code and
    // the orders.
    static MCOrderManager::Operation readDeskOrders(
        const std::string& deskNo, std::function<void(const std::string& code, const MCOrderInfoList& orders)> done);

private:
    // The submits kept under the account and store signed in, found out now.
    static void findOutLeft();
    explicit MCCartSubmitSession(std::weak_ptr<UIViewController> host) : host_(std::move(host)) {}
    bool check(const MCChangeOutcome::Found& found);
    // The can-retry text the outcome has just shown becomes kNotFoundMayArrive.
    void sayMayStillArrive();
    UINavigationController* navigation() const;

    std::weak_ptr<UIViewController> host_;
    MCChangeOutcome outcome_;
    bool requestOut_ = false;
    std::string found_;           // the order or batch the last check found
    std::set<std::string> shown_; // the orders and batches whose success has shown
    // The order whose page waits for a slide to end, and whether it was found.
    std::optional<std::pair<std::optional<std::string>, bool>> pageWaiting_;
};
