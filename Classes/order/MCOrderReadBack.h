#pragma once
// Finding out an order change whose answer was lost (MCChangeOutcome): the
// order's detail is read back, and `judge` says what the order as the server
// has it now tells of the change (happened, not found, or cannot tell with
// what to show). A detail that cannot be read cannot tell. False when
// nothing could be asked (then `found` is never called).
//
// Whatever screen sent the change, and whether or not it still shows, a
// read-back that finds the order moved (happened, or another state: cannot
// tell) tells the screens showing the order ("MCOrderStatusChange") before
// `found` runs, so the lists, the search and an open detail follow it.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/order/MCOrderInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

struct MCOrderJudgement {
    MCFound found;
    std::string report; // shown with "cannot tell" ("" for nothing to add)
};

bool MCReadOrderBack(const std::optional<std::string>& orderId,
                     std::function<MCOrderJudgement(const MCOrderInfo& now)> judge, MCChangeOutcome::Found found);

// What the read-back reports when the order was answered another way.
inline constexpr const char* kMCOrderHandledElsewhere = "订单已被处理!";

// An action that moves an order from status `before` to `after` (seat,
// leave, cancel), read back from the order's status: `after` happened,
// `before` is not found, and any other status (the order moved on elsewhere)
// cannot tell, said with the order's state (订单现为已取消). The same judgement wherever the action was sent from: the detail
// and the rows send an order's actions under one outcome.
bool MCReadOrderStatusBack(const std::string& orderId, const std::string& before, const std::string& after,
                           MCChangeOutcome::Found found);
// What a screen knew of an order (the order a list or search row handed
// over): its status, note, label, total and pay state. Unset fields are not
// known.
struct MCOrderKnown {
    std::optional<std::string> status, note, servingId, payFlag;
    std::optional<long long> total;
    static MCOrderKnown of(const std::shared_ptr<MCOrderInfo>& order);
    // Read afresh, the order differs in what was known.
    bool movedIn(const MCOrderInfo& now) const;
};
// An order read afresh by a screen that knew it as `known`: read otherwise,
// it was changed behind the screens' backs (a late landing, another device),
// and the screens showing it are told ("MCOrderStatusChange"). True when
// they were told. Nothing known (the order's id alone) tells nothing.
bool MCTellIfOrderMoved(const MCOrderKnown& known, const MCOrderInfo& now);

// An action sent on the order as a screen shows it (离店 from the detail or
// a row): the order is read first under the action's busy HUD, as 收款 reads
// it before it asks for a code. Read otherwise than `shown` (another status,
// total or pay state: a batch added or a payment made elsewhere, a late
// landing), the screens showing it are told ("MCOrderStatusChange"), so the
// person sees the order as it is now (an added batch unpaid, with 收款), and
// nothing is sent: kMCOrderUpdatedCheckFirst. Another note or label alone is
// told and does not stop the action. A read that fails sends nothing
// either (`failure`). Read as shown, `send` goes as the change's next step,
// which runs `ended` (the change's own) when it ends without success.
inline constexpr const char* kMCOrderUpdatedCheckFirst = "订单已更新，请核对后再操作";
MCHttpUtil::Operation MCSendIfOrderAsShown(const MCChangeOutcome::Reply& reply, const std::string& orderId,
                                           const MCOrderKnown& shown, const std::string& failure,
                                           MCChangeOutcome::Sender send, std::function<void()> ended = nullptr);

// The name of an order's status as the detail's title says it (订单详情 for
// a status it does not know).
std::string MCOrderStatusTitle(const std::string& status);

// The store's answer to a member's price-change request whose reply was lost
// (dealType "2" grant at grantPrice fen, "3" decline), read back from the
// order's grantStatus: still waiting ("1" or "4") is not found; the answer
// sent, and for a grant the granted total, happened; any other answer cannot
// be told (kMCOrderHandledElsewhere). A withdrawal ("4") cannot be read back at all:
// the order waits as before.
bool MCReadGrantAnswerBack(const std::string& orderId, const std::string& dealType, const std::string& grantPrice,
                           MCChangeOutcome::Found found);
