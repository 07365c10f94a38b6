#pragma once
// The answers the member price-change popup sends (decline, grant, close),
// under the rule for requests that change data: one at a time, under the
// busy HUD over the whole window with its way out after 10 s. A lost answer
// is not shown as a failure:
//
// - a decline or a grant is found out from the order's grantStatus, read
//   back: it happened (its success, once; the popup goes), or 未查到 / 无法确认
//   and the popup stays for another try, which reads the order back first;
// - a close (the request withdrawn) cannot be found out: the order waits for
//   an answer either way. It is said plainly, the popup stays, and the next
//   close asks before sending again.
//
// The answers and the close belong to the order (MCRecordOutcome::order), as
// the price-change screen's and a row's answers do, not to the popup: the
// popup's close after a grant whose outcome is unknown checks that grant
// first (上次提交已保存 when it landed), and a later popup, the price-change
// screen or a row of the same order checks the popup's last answer before
// sending theirs.
//
// Every other answer ends as the popup always did: its text, and the popup
// goes (`done`). So does a decline or a grant found to have been answered
// another way meanwhile (another device's): 订单已被处理!, and the popup goes.
//
// What a read of the order finds (each read hands the orders it brings
// here, MCOrderManager: a list's rows, the detail, the member's request):
//
// - the popup standing over the order goes once a read finds the order
//   answered (another device answered, a list behind reloaded), with
//   订单已被处理!, instead of waiting for the next tap to be refused; while
//   an answer of its own whose wait was stopped is still unknown, its check
//   runs now and says which;
// - a decline or a grant whose wait was stopped and that × followed (the
//   close checked it first and found nothing: it was still on its way) may
//   still reach the server: it is kept for the order in this session, the
//   close's answer is followed by a read of the order, and the first read
//   that finds the order answered names it on the card that stays until
//   read (MCFoundAtStart): the order, what the member now pays and that it
//   may be another device's answer; the order's screens reload
//   ("MCOrderStatusChange"). A decline or grant of this device taken after
//   it (from a row, the price-change screen, a later popup) ends the
//   looking: the server refuses the stopped one once the order is answered.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/order/MCUpdateGrantStatusParam.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCOrderInfo;
class UIView;
class UIViewController;

class MCPricePopupAnswer : public std::enable_shared_from_this<MCPricePopupAnswer> {
public:
    struct Answer {
        MCUpdateGrantStatusParam param;
        std::string busy;    // the HUD while it is on its way
        std::string success; // on "00" ("" for none: the HUD just goes)
        std::string failure; // on a refusal
        bool clearRemind = false; // the order's reminder goes with the popup
    };
    // The request was answered (or found to be): the popup goes, with the
    // order's reminder when `clearRemind`.
    using Done = std::function<void(bool clearRemind)>;

    // The popup's answerer for the request of `orderId`.
    static std::shared_ptr<MCPricePopupAnswer> create(std::string orderId, Done done);

    // An answer to the order's member price request as a change of the
    // order, the same from the popup, a row (原价支付) and the price-change
    // screen, so each finds the others' late answer as its own: what it
    // carries, and whether the order read back holds it
    // (MCReadGrantAnswerBack).
    static std::string grantContent(const MCUpdateGrantStatusParam& param);
    static MCChangeOutcome::Check grantCheck(const MCUpdateGrantStatusParam& param);
    ~MCPricePopupAnswer();

    // Sends the answer under a busy HUD over `window`; ignored while an
    // answer is on its way or being found out.
    void send(const Answer& answer, const std::shared_ptr<UIView>& window);
    bool running() const;

    // An order as a read brought it (see above).
    static void orderRead(const MCOrderInfo& now);
    // A read of the order's request found none waiting (the price-change
    // screen's): while an answer may still arrive for the order, the order
    // itself is read, which names the answer if it came.
    static void lookAgain(const std::string& orderId);
    // This device's decline or grant of the order was taken ("00"): an
    // answer stopped before it, refused once it lands, is not looked for.
    static void answeredHere(const std::string& orderId);
    // The text that names an answer found after ×.
    static std::string lateAnswerText(const MCOrderInfo& now);

private:
    MCPricePopupAnswer(std::string orderId, Done done) : done_(std::move(done)), orderId_(std::move(orderId)) {}
    // The popup is no screen of its own: its answers are made for an empty
    // one that lies in the window while the popup's answers do and goes with
    // them.
    UIViewController* hostIn(const std::shared_ptr<UIView>& window);
    // The order was found answered another way: said on the finding's
    // message (`busy`, or the window's last), and the popup goes.
    void answeredElsewhere(const MCChangeOutcome::Hud& busy, const std::shared_ptr<UIView>& window, bool clearRemind);
    // A read found the order answered while the popup stands over it.
    void foundAnswered();

    Done done_;
    std::shared_ptr<UIViewController> host_;
    std::string orderId_; // the order the popup answers
    // The last decline or grant's wait was stopped and nothing has found it
    // since: it may still reach the server.
    bool mayStillArrive_ = false;
};
