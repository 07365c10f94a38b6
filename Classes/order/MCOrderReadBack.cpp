/*
 * Reads an order back from the server and judges it, either to settle a change whose answer was
 * lost or to make sure an order still stands as shown before something is sent. `MCReadOrderBack`
 * does the reading for the status and grant checks, which supply only the judgement.
 * `MCOrderKnown` holds what a screen knew of an order, and `MCSendIfOrderAsShown` compares it with
 * a fresh read before letting the real request go. When a read shows that the order moved,
 * `kOrderStatusChange` is posted before the caller gets its result.
 */
#include "Classes/order/MCOrderReadBack.h"

#include "Classes/kits/MCCommon.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Classes/order/MCGetOrderDetailResult.h"

bool MCReadOrderBack(const std::optional<std::string>& orderId,
                     std::function<MCOrderJudgement(const MCOrderInfo& now)> judge, MCChangeOutcome::Found found) {
    auto sent = MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId, [judge = std::move(judge), found = std::move(found)](
                     const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // A failed or empty read proves nothing about the change, so it is reported as
            // CannotTell and not as NotFound.
            if (code != "00" || !result || !result->orderInfo) {
                found(MCFound::CannotTell, "");
                return;
            }
            const MCOrderJudgement judged = judge(*result->orderInfo);
            // Found moved: what shows the order follows, whichever screen
            // sent the change and whether or not it is still there.
            if (judged.found != MCFound::NotFound)
                NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
            found(judged.found, judged.report);
        });
    // False means that no read went out, so the caller must not wait for an outcome.
    return !sent.nothingSent();
}

MCOrderKnown MCOrderKnown::of(const std::shared_ptr<MCOrderInfo>& order) {
    // Without a status nothing is taken over, not even the note or total; an empty record then
    // never reports a move.
    if (!order || !order->status) return {};
    std::optional<long long> total;
    if (order->summaryPriceByFen) total = order->summaryPriceByFen->longLongValue();
    return {order->status, order->note, order->servingId, order->payFlag, total};
}

bool MCOrderKnown::movedIn(const MCOrderInfo& now) const {
    // Values differ only when both sides have one. A known total of 5000 against 4500 is a move; a
    // known total against a missing one is not.
    auto differs = [](const auto& known, const auto& read) { return known && read && *known != *read; };
    std::optional<long long> total;
    if (now.summaryPriceByFen) total = now.summaryPriceByFen->longLongValue();
    return differs(status, now.status) || differs(note, now.note) || differs(servingId, now.servingId) ||
           differs(payFlag, now.payFlag) || differs(this->total, total);
}

bool MCTellIfOrderMoved(const MCOrderKnown& known, const MCOrderInfo& now) {
    if (!known.movedIn(now)) return false;
    NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
    return true;
}

MCHttpUtil::Operation MCSendIfOrderAsShown(const MCChangeOutcome::Reply& reply, const std::string& orderId,
                                           const MCOrderKnown& shown, const std::string& failure,
                                           MCChangeOutcome::Sender send, std::function<void()> ended) {
    return MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId, [reply, shown, failure, send = std::move(send), ended = std::move(ended)](
                     const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // A read changes nothing: a lost one is a failure like any other.
            if (code != "00" || !result || !result->orderInfo) return reply.failed(failure, 0.65);
            const MCOrderInfo& now = *result->orderInfo;
            // Compared with everything that was shown, so the lists are told even of a changed
            // note that does not stop the action.
            MCTellIfOrderMoved(shown, now);
            // A note or label of its own does not stop the action: what is
            // owed and where the order stands do.
            MCOrderKnown standing = shown;
            // An emptied field cannot differ. With only the note changed, the lists are told and
            // the request still goes; with the total changed from 5000 to 4500 it stops and the
            // user is asked to look first.
            standing.note.reset();
            standing.servingId.reset();
            if (standing.movedIn(now)) return reply.failed(kMCOrderUpdatedCheckFirst);
            // The real request starts only here, as the next step of the same change, so the reply
            // keeps its HUD and outcome.
            reply.next(send, ended);
        });
}

std::string MCOrderStatusTitle(const std::string& status) {
    if (status == MCOrderStatus::NotSeated) return "未入座";
    if (status == MCOrderStatus::Waiting) return "未就餐";
    if (status == MCOrderStatus::Dining) return "就餐中";
    if (status == MCOrderStatus::Finished) return "已完成";
    if (status == MCOrderStatus::Cancelled) return "已取消";
    // A status not listed above gets a neutral title.
    return "订单详情";
}

bool MCReadOrderStatusBack(const std::string& orderId, const std::string& before, const std::string& after,
                           MCChangeOutcome::Found found) {
    // No id means nothing can be read, and false tells the caller so.
    if (orderId.empty()) return false;
    return MCReadOrderBack(
        orderId,
        [before, after](const MCOrderInfo& now) -> MCOrderJudgement {
            const std::string status = now.status.value_or("");
            // The target is tested first, so the change counts as happened even if `before` and
            // `after` are equal.
            if (status == after) return {MCFound::Happened, ""};
            if (status == before) return {MCFound::NotFound, ""};
            // A third status means somebody else moved the order. Expecting Finished but reading
            // Dining reports "订单现为就餐中".
            return {MCFound::CannotTell, "订单现为" + MCOrderStatusTitle(status)};
        },
        std::move(found));
}

bool MCReadGrantAnswerBack(const std::string& orderId, const std::string& dealType, const std::string& grantPrice,
                           MCChangeOutcome::Found found) {
    if (orderId.empty()) return false;
    return MCReadOrderBack(
        orderId,
        [dealType, grantPrice](const MCOrderInfo& now) -> MCOrderJudgement {
            const std::string grant = now.grantStatus.value_or("");
            // In these two states the answer that was sent is not found on the order.
            if (grant == "1" || grant == "4") return {MCFound::NotFound, ""};
            // A grant keeps the order's total and gives the difference as its
            // discount: the price granted is the total less the discount.
            const auto fen = [](const std::optional<NSNumber>& n) { return n ? n->longLongValue() : 0LL; };
            // The price matters only for deal type "2". A total of 10000 less a discount of 1500
            // gives "8500", which must equal `grantPrice` as text, so that has to be whole fen
            // without a decimal point. A missing discount counts as 0; a missing total never
            // matches.
            const bool sameTotal = dealType != "2" || (now.summaryPriceByFen &&
                                                       std::to_string(fen(now.summaryPriceByFen) - fen(now.payDiscount)) ==
                                                           grantPrice);
            if (grant == dealType && sameTotal) return {MCFound::Happened, ""};
            // The order was answered, but with another decision or another price than the one
            // sent.
            return {MCFound::CannotTell, kMCOrderHandledElsewhere};
        },
        std::move(found));
}
