#pragma once
// A reduction of an order's dishes (退菜) and its refund belong to the order
// they change, not to the screen that sends them, as the order's other
// actions do. The reduce screen's 退菜 without money and the refund screen's
// 确认退款 send the same request (entReduceDishes) and are one kind of
// creation of the order: both go under one outcome kept for the order
// (MCRecordKey::orderReduction), whichever screen sends it (the
// reduce or refund screen it sent from, or one opened afresh from the detail,
// a list or the search). So after 不再等待 a later send for that order checks
// the earlier one first: found made with the same dishes (and amount), the
// success, nothing sent; found made with others, it names what landed and
// sends nothing; not found while it may still arrive, the question. Another
// order's reduction goes at once.
//
// A lost reduction is measured against the reduced dishes and refund the
// server was last known to hold: the order as the screen loaded it, or what
// a check found made since in this session, whichever is later (a screen
// opened afresh while an earlier reduction was on its way loaded the order
// without it). A reduction found made moves that on, is named on the success
// page as found (the order's number and the time), counts as a change the
// reduce screens take up (foundCount: they show the order as it is now), and
// the order screens are told (kOrderStatusChange).
//
// The order's record names no device: a reduction found by a check while
// this device's own request may still arrive (its wait was stopped, so its
// answer never reached this device) may be another device's identical one.
// It is not shown as this device's success: the check cannot tell, and says
// what the server added since this device's send was measured (its dishes,
// the amount, with the order's number and time: not what this device sent)
// and that it may be another device's identical operation (kMaybeOtherRefund, kMaybeOtherReduce, as a start
// names an identical order). The outcome stays "may still arrive" and is
// measured from then on against what the server held when it was found: the
// next send for the order asks first, and this device's own landing late (a
// second identical reduction) is looked for when the order's detail, the
// reduce or the refund screen opens (lookForLateLanding) and named there. It
// ends when a send goes (the question answered), or the landing is found.
//
// From just before it goes until its outcome is known, it is kept on disk
// (MCKeptCreations, kind kKind), so that a program ended meanwhile finds it
// out at its next start.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/order/MCMinusDishSuccessInput.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace MCOrderReduction {

inline constexpr const char* kKind = "reduce";

// Portions of each dish (name, attributes, kind).
using Portions = std::map<std::string, long long>;
// Portions taken off by reduced lines, as sent: the lines' cancellNum taken
// now (the lines change with later presses).
Portions sentPortions(const MCOrderDetailDishListArray& sent);
// Names a reduction for the person ("面线糊x2、五香卷x1").
std::string reductionLabel(const MCOrderDetailDishListArray& sent);
// The reduction found on the order read back, as the success page names it:
// the order's number and the time of its last change.
MCFoundReduction foundReductionOf(const MCOrderInfo& now);

// What the server holds of an order's reductions: the portions among its
// reduced dishes and the amount refunded (fen).
struct OnServer {
    Portions reduced;
    NSDecimalNumber refundedFen = NSDecimalNumber::zero();
};
OnServer onServerOf(const MCOrderInfo& order);
// What the server was last known to hold: `loaded`, or what a check found
// made since, whichever is later.
OnServer lastKnown(const MCOrderInfo& loaded);

inline constexpr const char* kMaybeOtherRefund = "此退款可能是其他设备的相同操作";
inline constexpr const char* kMaybeOtherReduce = "此退菜可能是其他设备的相同操作";

// What becomes known of one send, shared by the copies its checks hold.
struct SendTrack {
    bool answered = false;  // its answer reached this device (else it may still arrive)
    bool lateFound = false; // its late landing was found after one that may be another device's
};

// One reduction as sent.
struct Sent {
    std::string orderId;
    std::string orderNo;
    OnServer before;                          // measured against
    Portions portions;                        // taken off
    std::optional<NSDecimalNumber> refundFen; // with a refund
    std::string content;                      // MCChangeOutcome::Change::content
    std::string label;                        // names it (the dishes, the amount)
    std::shared_ptr<SendTrack> track = std::make_shared<SendTrack>();
};
// The reduction of `lines` (and the refund) from `order` now.
Sent sending(const MCOrderInfo& order, const MCOrderDetailDishListArray& lines,
             std::optional<NSDecimalNumber> refundFen, std::string content, std::string label);

// Whether the order now shows the reduction (and refund) of `sent` made
// since `before`: each dish reduced by at least as many more portions as
// were sent, and the refund grown by at least the amount.
MCFound reductionFound(const Sent& sent, const MCOrderInfo& now);

// Did `sent` land? The order read back by itself (no screen needed).
MCChangeOutcome::Check check(const Sent& sent);
// What is kept on disk of `sent` while its outcome is unknown
// (MCKeptCreations::send; nullopt without an order id).
std::optional<MCKeptCreation> kept(const Sent& sent);
// A send goes: a reduction found before that may be another device's is no
// longer waited for.
void goes(const Sent& sent);
// Both: kept on disk as it goes.
void keep(const Sent& sent);
// Its answer reached this device (an answer or a lost one): it will not
// arrive later.
void reached(const Sent& sent);

// The portions of each dish reduced on the server since `sent` was
// measured (`sent.before`), as the order `now` holds them.
Portions reducedSince(const Sent& sent, const MCOrderInfo& now);
// What the server added since `sent` was measured, whoever sent it: its
// dishes and counts, the amount refunded since, the order's number and the
// time (服务器上已有：四果汤x1、米饭x1，退款14.00元（订单号：…，退菜时间：…）).
// Never what this device sent: another device's reduction may differ.
std::string addedOnServer(const Sent& sent, const MCOrderInfo& now);
// What a reduction found that may be another device's is said with:
// addedOnServer, then kMaybeOther….
std::string maybeOtherReport(const Sent& sent, const MCOrderInfo& now);
// Whether a reduction of the order found that may be another device's is
// waiting for this device's own to land.
bool mayBeOthers(const std::string& orderId);
// The order's detail, reduce or refund screen opens: while this device's
// reduction may still land after one that may be another device's, the order
// is read; found landed, it is named on the screen's window (landedText),
// the order's outcome ends, and `then` runs while the screen lives.
void lookForLateLanding(UIViewController& screen, const std::string& orderId, std::function<void()> then = nullptr);

// Held by the block of a reduction's answer: when the request ends with no
// answer reaching the block (its session ended meanwhile, so nothing of it
// answers), the busy HUD still goes with the block. The block sets the flag
// as the answer reaches it.
std::shared_ptr<bool> hudGoesUnanswered(const MCChangeOutcome::Hud& hud);

// Moves on with each reduction of the order a check found made.
std::uint64_t foundCount(const std::string& orderId);
// The reduction a check found last on the order (this session).
std::optional<MCFoundReduction> lastFound(const std::string& orderId);

// What a kept reduction's check needs, as stored, and back (nullopt: not
// one); the check of a kept one (MCKeptCreations kinds).
Json toJson(const Sent& sent);
std::optional<Sent> fromJson(const Json& check);
MCChangeOutcome::Check keptCheck(const Json& check);

// Tests: the program ends (what this run's checks found goes).
void resetForTesting();

} // namespace MCOrderReduction
