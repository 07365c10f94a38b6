#pragma once
// The submits of one ordering session: the menu of a desk (a new order) or of
// a running order (added dishes), with every confirmation its cart bar opens.
// The cart bar builds a new confirmation each time; what a submit leaves
// behind lives here, with the menu, instead:
//
// - a submit whose answer was lost stays unknown (its record's outcome),
//   with what it sent and the desk's orders read before the first new order
//   went, so that a confirmation opened again checks before it sends:
//   leaving the
//   confirmation after 未查到 or after stopping the wait, coming back and
//   submitting never makes the order twice;
// - the success outcome of a submit found out by a check (the order-placed
//   page, 加菜成功 back over the order) runs here, on the navigation stack of
//   the menu while the person is there, so it shows even when the
//   confirmation that sent has gone, and at most once per order or batch,
//   whichever way it was learnt. A finding is the outcome of what was sent:
//   a cart changed since keeps only what it holds beyond that, and what
//   landed is named rather than called this cart's success; a batch found
//   while this send may still arrive (its wait stopped) may be another
//   device's: it is named with its print mark, and the submit stays kept
//   as one that may still arrive, looking beyond that batch;
// - an order found is settled only once the person has seen its page (an
//   action on it once filled, a back tap or a swipe only once it has stood
//   in view a moment, or its ticket printed): until then it stays kept, a
//   page taken away before that is named again where the person is,
//   and so is a finding made while the person is elsewhere (another tab, a
//   screen below the menu).

// The menu holds the session; confirmations and the dish search share it.
// Nothing here holds a screen: the host is held weakly, and a check's answer
// that comes after the session has gone names what landed where the person
// is.
//
// A submit is a change like any other creation: it is sent through
// MCChangeOutcome::change under its record (MCRecordKey::newOrder for the
// desk, MCRecordKey::addedDishes for the running order), whose outcome
// (MCRecordOutcome) holds it while it is unknown, asks before a send that
// may make it twice and says what it found in the same words as every
// change. The session holds no outcome: it gives the change its check
// (checkOf) and its success (happened), and names what landed. What is
// unknown (or an order found that the person has not seen) is also kept on
// disk for its desk or order (MCPendingCartSubmits, in MCKeptCreations):
// taken up into the record's outcome before the next submit for that desk or
// order, and found out at the next start of the program (or the next sign-in
// of the same account to the same store), which names the order found where
// the person is, with its page, where its kitchen ticket can be printed.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCCartSubmitCheck.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class MCOrderInfo;
class UINavigationController;

class MCCartSubmitSession : public std::enable_shared_from_this<MCCartSubmitSession> {
public:
    // An order found, named where the person is.
    static std::string placedText(const std::string& number) { return "上次提交的订单已下单（订单号：" + number + "）"; }
    // The button of the card that names what a start found.
    static inline const std::string kReadIt = "知道了";

    // `host`: a screen on the ordering session's navigation stack (the menu).
    static std::shared_ptr<MCCartSubmitSession> make(std::weak_ptr<UIViewController> host);

    MCCartSubmitSession(const MCCartSubmitSession&) = delete;
    MCCartSubmitSession& operator=(const MCCartSubmitSession&) = delete;

    // The record of the last submit (or of the submit taken up) has an
    // unknown outcome.
    bool pending() const;
    // What the last submit sent.
    MCCartSubmitSent sent;
    // A submit goes: what it sends is kept, here and on disk, until its
    // outcome is known.
    void sending(MCCartSubmitSent sending);
    // Its outcome is known (an answer, or nothing was sent).
    void settled();
    // The request of the last submit went out and its answer is awaited.
    void requestOut() { requestOut_ = true; }
    // Its answer came with `code` (whatever it says). The transport's
    // outcome decides: an unknown one (MCHttpUtil::outcomeOfCode: its own
    // time-out, the connection cut after the request went out, a gateway
    // that gave up) leaves the submit one that may still arrive, kept so,
    // also for the next start.
    void answered(const std::string& code);
    // The change ended without its answer (MCChangeOutcome::Change::ended):
    // a wait stopped while the request was out (the person's 不再等待, the
    // screen gone) ends as its time-out would (MCHttpUtil::stoppedWaitingCode);
    // one stopped before its request left needs nothing.
    void stoppedWaiting();
    // The last submit is still kept: its outcome unknown, or an order found
    // whose page the person has not seen yet. The next submit checks first.
    bool stillKept() const;
    // Takes up a submit of an earlier session for the desk or order (the
    // key) whose outcome is still unknown: it becomes its record's outcome
    // (MCKeptCreations::takeUp), is checked now, quietly, and again before
    // the next submit.
    void takeUp(const std::string& key);
    // The ids of the desk's orders read before the first new order of the
    // session went (nullopt: that read was answered with a failure).
    std::optional<std::set<std::string>> deskOrdersBefore;

    // The check of a submit's change: whether what `sent` sent landed
    // (findOut), measured against the submit as it is kept then (a batch
    // named as perhaps another device's is looked beyond). What it finds
    // landed is what happened() names.
    static MCChangeOutcome::Check checkOf(const MCCartSubmitSent& sent);
    // The success of a submit its check found (MCChangeOutcome::Change's
    // happened, run also after the confirmation has gone): the order-placed
    // page of the order found, or 加菜成功 and back to the order; once per
    // order or batch. Once the session has gone what is kept for `key` (the
    // desk or order) is named where the person is.
    MCChangeOutcome::Happened happened(const std::string& key);
    // The order-placed page of `orderId` told by the answer, pushed once per
    // order. While the navigation slides (a push then would be dropped, a
    // pop's end would take the page away again) it waits until the slide has
    // ended.
    void showPlacedOrder(const std::optional<std::string>& orderId);
    // What a check found landed is named: the order-placed page (found: it
    // may be another device's identical order, and it reads the order's
    // print mark before it prints), or the dishes added; on the menu's stack
    // while the person is there, else where the person is. `hud`: the busy
    // HUD of a tap that checked first, which turns into a message (nullptr
    // when the window was free: named on the card that stays until read).
    void nameFound(const MCCartSubmitFinding& finding, const MCChangeOutcome::Hud& hud);
    // The desk's menu shows again: while the last submit's outcome is
    // unknown, its check runs once more, quietly.
    void lookAgain();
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
    // Names an order or batch found landed where the person is, once the
    // window is free, unless it is named already: a new order's page (found),
    // added dishes over the order's detail; named on the card that stays
    // until read (nobody waits for it: a start or a sign-in, a look, a
    // finding after 不再等待 or while the person is elsewhere).
    static void tellFound(const MCCartSubmitSent& sent, const MCCartSubmitFinding& finding);
    // Each kept submit is read once more, and one found landed is named where
    // the person is (the order list shows).
    static void lookForLeft();
    // At start: finds out the submits left unknown by an earlier run under
    // the account and store signed in; one that happened is named where the
    // person is once the window is free (tellFound). From then on the same at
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
    UINavigationController* navigation() const;
    // The menu's navigation is where the person is now.
    bool personIsHere() const;
    // The cart of the menu (or the confirmation) the session belongs to.
    MCMerchantMenuDishArray* cart() const;
    // After a new order landed from a cart the person changed since: the
    // menu and its confirmations add what stayed to that order.
    void becomeAddingTo(const std::shared_ptr<MCOrderInfo>& order);
    void openFoundPage(const MCCartSubmitFinding& finding, const std::string& keptNote);

    std::weak_ptr<UIViewController> host_;
    // The record whose outcome the last submit (or the one taken up) is.
    std::optional<MCRecordKey> record_;
    bool requestOut_ = false;
    bool looking_ = false;      // lookAgain's read is under way
    // A page waits for a slide to end: the order told by the answer, or the
    // one found (with the line naming what stayed in the cart).
    struct PageWaiting {
        std::optional<std::string> answered;
        std::optional<std::pair<MCCartSubmitFinding, std::string>> found;
    };
    std::optional<PageWaiting> pageWaiting_;
    // While `nav` slides, the page waits for the slide's end (true).
    bool waitForSlide(UINavigationController& nav, PageWaiting page);
};
