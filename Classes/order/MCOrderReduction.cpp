/*
 * Decides whether a sent dish reduction landed by comparing two snapshots of the order, portions
 * per dish and refunded fen: the baseline taken when it was sent and the order read back.
 * `sending` fixes the baseline, reductionFound measures the growth and readBack turns it into a
 * judgement. Two maps, emptied when the account session changes, link the checks: finds that raise
 * later baselines, and finds that may be another device's. Copies of a Sent share one SendTrack,
 * so a flag set through one is seen through the others. toJson and fromJson carry the measurement
 * through disk.
 */
#include "Classes/order/MCOrderReduction.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIWindow.h"

#include <cstdio>
#include <utility>

namespace {

// The parts are joined by the 0x1f separator, and an absent name or attribute text counts as
// empty. addedOnServer splits the key at these separators, and kept reductions store keys on disk,
// so a change of order or format must reach both.
std::string dishKey(const MCOrderDetailDishList& line) {
    return line.dishName.value_or("") + '\x1f' + line.attrCombo.value_or("") + '\x1f' + std::to_string(line.groupType);
}

// An order without a refund amount counts as zero fen, so the subtractions and comparisons need no
// null case.
NSDecimalNumber reducedFenOf(const std::optional<NSNumber>& n) { return n ? n->decimalValue() : NSDecimalNumber::zero(); }

// `a` holds at least what `b` holds: the later state of the same order.
bool holdsAtLeast(const MCOrderReduction::OnServer& a, const MCOrderReduction::OnServer& b) {
    if (a.refundedFen < b.refundedFen) return false;
    // Only the dishes in `b` are compared; one missing from `a` counts as 0 and extra ones in `a`
    // do not matter. {A:2, B:1} holds at least {A:2}, but not the other way round.
    for (const auto& [key, count] : b.reduced) {
        const auto it = a.reduced.find(key);
        if ((it == a.reduced.end() ? 0 : it->second) < count) return false;
    }
    return true;
}

// What this session's checks found made, by order.
struct Found {
    MCOrderReduction::OnServer onServer;
    MCFoundReduction reduction;
    // Taken from one counter shared by the orders and starting at 1, so a later find on the same
    // order gets a different number, not necessarily the next one.
    std::uint64_t count = 0;
};

// A reduction found that may be another device's, by order: the send it
// was found for, and what the server held then (its own landing is measured
// from there).
struct MaybeOthers {
    MCOrderReduction::Sent sent;
    MCOrderReduction::OnServer heldThen;
};

// The map is emptied on the first call after the session generation changes, so go through this
// function each time instead of keeping the reference across a session change.
std::map<std::string, MaybeOthers>& maybeOthersThisSession() {
    static std::map<std::string, MaybeOthers> found;
    static std::uint64_t session = 0;
    if (session != MCAccount::sessionGeneration()) {
        session = MCAccount::sessionGeneration();
        found.clear();
    }
    return found;
}

// Emptied in the same way, with its own remembered generation, so neither map relies on the other
// being asked first.
std::map<std::string, Found>& foundThisSession() {
    static std::map<std::string, Found> found;
    static std::uint64_t session = 0;
    if (session != MCAccount::sessionGeneration()) {
        session = MCAccount::sessionGeneration();
        found.clear();
    }
    return found;
}

// The order read back: did `sent` land? One found moves what the server is
// known to hold on and tells the order screens.
MCChangeOutcome::Check readBack(const MCOrderReduction::Sent& sent) {
    if (sent.orderId.empty()) return nullptr;
    // The copy lets the check outlive its caller, while the track inside it stays shared with the
    // caller's Sent.
    return [sent](MCChangeOutcome::Found found) {
        return MCReadOrderBack(
            sent.orderId,
            [sent](const MCOrderInfo& now) -> MCOrderJudgement {
                // Named already where the person was: nothing more to find.
                if (sent.track->lateFound) return {MCFound::Happened, ""};
                // Looked up when the order arrives, not when the check is built, because a send or
                // another check may have changed the entry meanwhile.
                auto& others = maybeOthersThisSession();
                const auto other = others.find(sent.orderId);
                // The order id alone does not tell whose find this is. Comparing track pointers
                // matches only copies of the same send.
                const bool afterOthers = other != others.end() && other->second.sent.track == sent.track;
                MCOrderReduction::Sent measured = sent;
                // With 0 reduced before and 2 sent, a first read showing 2 is noted as maybe
                // another's. From then on the baseline is 2, so a read still showing 2 is not
                // found and one showing 4 is this send's own.
                if (afterOthers) measured.before = other->second.heldThen;
                const MCFound f = MCOrderReduction::reductionFound(measured, now);
                if (f != MCFound::Happened) return {f, ""};
                static std::uint64_t counter = 0;
                // The server's whole state is stored, not just this send's part, so that lastKnown
                // can use it as the next baseline.
                foundThisSession()[sent.orderId] = {MCOrderReduction::onServerOf(now),
                                                    MCOrderReduction::foundReductionOf(now), ++counter};
                // Learnt from a check, not from an answer (the manager
                // tells them only of an answer).
                NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
                if (afterOthers) {
                    // A second identical reduction: this device's own.
                    others.erase(other);
                    return {MCFound::Happened, ""};
                }
                // Found after this device's answer, or at a start: what the
                // server added goes with it (a start names it), and that it
                // may be another device's when it is not what was sent.
                if (sent.track->answered) {
                    // Stricter than reductionFound, which accepts any growth of at least what was
                    // sent. If 2 portions were sent and 3 were added, the reduction is found but
                    // `asSent` is false, and the report adds that it may be another device's.
                    const MCOrderReduction::OnServer is = MCOrderReduction::onServerOf(now);
                    const bool asSent = is.refundedFen.subtracting(measured.before.refundedFen) ==
                                            measured.refundFen.value_or(NSDecimalNumber::zero()) &&
                                        MCOrderReduction::reducedSince(measured, now) == measured.portions;
                    return {MCFound::Happened, asSent ? MCOrderReduction::addedOnServer(measured, now)
                                                      : MCOrderReduction::maybeOtherReport(measured, now)};
                }
                // Its own may still arrive: the one found may be another
                // device's.
                others[sent.orderId] = {sent, MCOrderReduction::onServerOf(now)};
                // The report is measured from the send's original baseline. The entry just stored
                // moves only later checks on.
                return {MCFound::CannotTell, MCOrderReduction::maybeOtherReport(sent, now)};
            },
            std::move(found));
    };
}

Json portionsJson(const MCOrderReduction::Portions& portions) {
    // Starting from an object keeps empty portions as {} instead of null, which portionsFrom would
    // refuse.
    Json out = Json::object();
    for (const auto& [key, count] : portions) out[key] = count;
    return out;
}

std::optional<MCOrderReduction::Portions> portionsFrom(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    MCOrderReduction::Portions out;
    for (const auto& [key, count] : json.items()) {
        // One bad count refuses the whole set, since a partial one would make the check look for
        // less than was sent.
        if (!count.is_number_integer()) return std::nullopt;
        out[key] = count.get<long long>();
    }
    return out;
}

std::optional<NSDecimalNumber> fenFrom(const Json& o, const char* key) {
    const auto it = o.find(key);
    // Amounts are stored as strings by toJson; a JSON number is refused like a missing key.
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return NSDecimalNumber::fromString(it->get<std::string>());
}

} // namespace

MCOrderReduction::Portions MCOrderReduction::sentPortions(const MCOrderDetailDishListArray& sent) {
    Portions out;
    // Lines with the same key add up: two lines of one dish taking off 1 and 2 give 3. Null lines
    // are skipped.
    for (const auto& line : sent)
        if (line) out[dishKey(*line)] += line->cancellNum;
    return out;
}

std::string MCOrderReduction::reductionLabel(const MCOrderDetailDishListArray& sent) {
    std::string out;
    // Lines are not merged here as they are in sentPortions; a dish on two lines is named twice.
    for (const auto& line : sent) {
        if (!line) continue;
        if (!out.empty()) out += "、";
        out += line->dishName.value_or("") + "x" + std::to_string(line->cancellNum);
    }
    return out;
}

MCFoundReduction MCOrderReduction::foundReductionOf(const MCOrderInfo& now) {
    return {now.orderNo.value_or(now.orderId.value_or("")), now.updateTime.value_or("")};
}

MCOrderReduction::OnServer MCOrderReduction::onServerOf(const MCOrderInfo& order) {
    OnServer out;
    // These lines are already the reduced ones, so their `num` counts, not `cancellNum`. An order
    // without the list holds no reductions.
    for (const auto& line : order.reduceDishList.value_or(MCOrderDetailDishListArray{}))
        if (line) out.reduced[dishKey(*line)] += line->num;
    out.refundedFen = reducedFenOf(order.refundAmount);
    return out;
}

MCOrderReduction::OnServer MCOrderReduction::lastKnown(const MCOrderInfo& loaded) {
    OnServer known = onServerOf(loaded);
    auto& found = foundThisSession();
    // The found state is taken only when it is no lower in the refund and in every loaded dish;
    // otherwise the loaded order is used whole, and the two are never mixed. Loaded 1 against
    // found 3 gives 3; loaded 4 gives 4.
    if (const auto it = found.find(loaded.orderId.value_or("")); it != found.end() && holdsAtLeast(it->second.onServer, known))
        return it->second.onServer;
    return known;
}

MCOrderReduction::Sent MCOrderReduction::sending(const MCOrderInfo& order, const MCOrderDetailDishListArray& lines,
                                                 std::optional<NSDecimalNumber> refundFen, std::string content,
                                                 std::string label) {
    // `track` is left to its default, so each call makes a new send with flags of its own.
    return {order.orderId.value_or(""), order.orderNo.value_or(order.orderId.value_or("")), lastKnown(order),
            sentPortions(lines),        std::move(refundFen),   std::move(content), std::move(label)};
}

MCFound MCOrderReduction::reductionFound(const Sent& sent, const MCOrderInfo& now) {
    const OnServer is = onServerOf(now);
    // A refund that has not grown enough settles it before the dishes are looked at, so reduced
    // dishes without their money are not found.
    if (sent.refundFen && is.refundedFen.subtracting(sent.before.refundedFen) < *sent.refundFen) return MCFound::NotFound;
    for (const auto& [key, count] : sent.portions) {
        const auto w = sent.before.reduced.find(key);
        const auto i = is.reduced.find(key);
        // A dish absent on either side counts as 0. With 1 before and 2 sent, 3 now is growth of 2
        // and found; 2 now is growth of 1 and not found.
        const long long grew = (i == is.reduced.end() ? 0 : i->second) - (w == sent.before.reduced.end() ? 0 : w->second);
        if (grew < count) return MCFound::NotFound;
    }
    return MCFound::Happened;
}

MCChangeOutcome::Check MCOrderReduction::check(const Sent& sent) { return readBack(sent); }

std::optional<MCKeptCreation> MCOrderReduction::kept(const Sent& sent) {
    const auto record = MCRecordKey::orderReduction(sent.orderId);
    if (!record) return std::nullopt;
    const std::string what = std::string(sent.refundFen ? "退菜退款" : "退菜") + "（订单号：" + sent.orderNo + "）";
    return MCKeptCreation{*record, kKind, sent.content, sent.label, what, toJson(sent)};
}

// Erased by order, whichever send the entry was stored for.
void MCOrderReduction::goes(const Sent& sent) { maybeOthersThisSession().erase(sent.orderId); }

void MCOrderReduction::keep(const Sent& sent) {
    const auto keeping = kept(sent);
    // Without a record key nothing is written, and a find waiting for the order stays as it was.
    if (!keeping) return;
    goes(sent);
    MCKeptCreations::keep(*keeping);
}

// Written through the shared track, so a check already built from a copy of `sent` sees it too.
void MCOrderReduction::reached(const Sent& sent) { sent.track->answered = true; }

MCOrderReduction::Portions MCOrderReduction::reducedSince(const Sent& sent, const MCOrderInfo& now) {
    Portions out;
    for (const auto& [key, count] : onServerOf(now).reduced) {
        const auto was = sent.before.reduced.find(key);
        const long long grew = count - (was == sent.before.reduced.end() ? 0 : was->second);
        // Only growth is listed. {A:1} before and {A:3, B:1} now give {A:2, B:1}; an unchanged
        // dish is left out.
        if (grew > 0) out[key] = grew;
    }
    return out;
}

std::string MCOrderReduction::addedOnServer(const Sent& sent, const MCOrderInfo& now) {
    std::string dishes;
    for (const auto& [key, count] : reducedSince(sent, now)) {
        // The key: the dish's name, its attributes, its kind.
        const auto nameEnd = key.find('\x1f');
        // When the first separator is missing, the search starts at npos and finds nothing, so the
        // attributes stay empty and the whole key is shown as the name.
        const auto attrEnd = key.find('\x1f', nameEnd == std::string::npos ? nameEnd : nameEnd + 1);
        const std::string attrs = nameEnd == std::string::npos || attrEnd == std::string::npos
                                      ? ""
                                      : key.substr(nameEnd + 1, attrEnd - nameEnd - 1);
        if (!dishes.empty()) dishes += "、";
        dishes += key.substr(0, nameEnd) + (attrs.empty() ? "" : "（" + attrs + "）") + "x" + std::to_string(count);
    }
    const OnServer is = onServerOf(now);
    std::string out = "服务器上已有：" + dishes;
    const NSDecimalNumber refunded = is.refundedFen.subtracting(sent.before.refundedFen);
    if (refunded > NSDecimalNumber::zero()) {
        const long long fen = refunded.int64Value().value_or(0);
        char yuan[32];
        // Fen become yuan by integer division, and the padding keeps the zero: 1405 gives 14.05.
        std::snprintf(yuan, sizeof yuan, "%lld.%02lld", fen / 100, fen % 100);
        out += (dishes.empty() ? "" : "，") + std::string("退款") + yuan + "元";
    }
    const MCFoundReduction found = foundReductionOf(now);
    return out + "（订单号：" + found.orderNo + "，退菜时间：" + found.time + "）";
}

std::string MCOrderReduction::maybeOtherReport(const Sent& sent, const MCOrderInfo& now) {
    // The closing sentence follows whether this send had a refund, not whether the server shows
    // one.
    return addedOnServer(sent, now) + "\n" + (sent.refundFen ? kMaybeOtherRefund : kMaybeOtherReduce);
}

bool MCOrderReduction::mayBeOthers(const std::string& orderId) {
    return maybeOthersThisSession().count(orderId) > 0;
}

void MCOrderReduction::lookForLateLanding(UIViewController& screen, const std::string& orderId,
                                          std::function<void()> then) {
    auto& others = maybeOthersThisSession();
    const auto other = others.find(orderId);
    // Nothing is read unless a find is waiting, so opening a screen normally costs no request.
    if (other == others.end()) return;
    const auto key = MCRecordKey::orderReduction(orderId);
    if (!key) return;
    MCChangeOutcome& out = key->outcome();
    if (out.running()) return; // a send's own check finds it
    if (!out.pending()) {
        others.erase(other); // settled otherwise
        return;
    }
    // Copied because readBack erases the map entry on a find, before the callback below runs.
    const Sent sent = other->second.sent;
    std::weak_ptr<UIViewController> weak = screen.weak_from_this();
    // The check is not null here: entries are stored only by readBack's own judgement, which needs
    // an order id.
    readBack(sent)([weak, sent, then = std::move(then)](MCFound found, const std::string&) {
        // Two screens may each have a read under way. The first to finish sets `lateFound`, and
        // the second stops here, so the landing is named once.
        if (found != MCFound::Happened || sent.track->lateFound) return;
        const auto key = MCRecordKey::orderReduction(sent.orderId);
        if (!key) return;
        sent.track->lateFound = true;
        MCChangeOutcome& out = key->outcome();
        // An outcome that started running during the read belongs to a send in progress and is
        // left alone.
        if (!out.running()) out.clear();
        MCKeptCreations::forget(*key, sent.content);
        // Found while the window is free: named on the card that stays
        // until read, as the outcome names what a kept creation found.
        auto screen = weak.lock();
        // The outcome and the kept record are settled above even when the screen is gone; only the
        // naming and `then` need it.
        if (!screen || !screen->isViewLoaded()) return;
        MCFoundAtStart::tell("found:" + sent.label, MCChangeOutcome::landedText(sent.label));
        if (then) then();
    });
}

std::shared_ptr<bool> MCOrderReduction::hudGoesUnanswered(const MCChangeOutcome::Hud& hud) {
    // The custom deleter runs when the last holder lets go of the flag, which is how a request
    // dropped without an answer is noticed. It must also free the bool itself.
    return std::shared_ptr<bool>(new bool(false), [hud](bool* reached) {
        // A HUD in text mode is showing a message rather than waiting, so it is left up.
        if (!*reached && hud && hud->isShown() && hud->mode() != ProgressHudMode::Text) hud->hide(false);
        delete reached;
    });
}

std::uint64_t MCOrderReduction::foundCount(const std::string& orderId) {
    const auto& found = foundThisSession();
    const auto it = found.find(orderId);
    // 0 means nothing found, as real counts start at 1. Compare with a remembered value for a
    // difference, not for a step of one.
    return it == found.end() ? 0 : it->second.count;
}

std::optional<MCFoundReduction> MCOrderReduction::lastFound(const std::string& orderId) {
    const auto& found = foundThisSession();
    const auto it = found.find(orderId);
    if (it == found.end()) return std::nullopt;
    return it->second.reduction;
}

Json MCOrderReduction::toJson(const Sent& sent) {
    Json out = {{"orderId", sent.orderId},
                {"orderNo", sent.orderNo},
                {"reducedBefore", portionsJson(sent.before.reduced)},
                {"refundedBefore", sent.before.refundedFen.stringValue()},
                {"portions", portionsJson(sent.portions)}};
    // Written only for a send with a refund; fromJson takes a missing key as a reduction without
    // money. The content and label are not stored here, as `kept` passes them separately.
    if (sent.refundFen) out["refund"] = sent.refundFen->stringValue();
    return out;
}

std::optional<MCOrderReduction::Sent> MCOrderReduction::fromJson(const Json& check) {
    if (!check.is_object()) return std::nullopt;
    Sent sent;
    const auto orderId = check.find("orderId");
    const auto orderNo = check.find("orderNo");
    if (orderId == check.end() || !orderId->is_string() || orderNo == check.end() || !orderNo->is_string())
        return std::nullopt;
    sent.orderId = orderId->get<std::string>();
    sent.orderNo = orderNo->get<std::string>();
    if (sent.orderId.empty()) return std::nullopt;
    // A missing key yields null, which portionsFrom refuses, so it is treated like a damaged one.
    auto before = portionsFrom(check.value("reducedBefore", Json()));
    auto portions = portionsFrom(check.value("portions", Json()));
    auto refunded = fenFrom(check, "refundedBefore");
    // Empty portions are refused because reductionFound would have no dish to test and, without a
    // refund, would report the reduction as made.
    if (!before || !portions || portions->empty() || !refunded) return std::nullopt;
    sent.before = {std::move(*before), *refunded};
    // Left by an earlier run: the start names what it finds its own way.
    sent.track->answered = true;
    sent.portions = std::move(*portions);
    if (check.contains("refund")) {
        sent.refundFen = fenFrom(check, "refund");
        // A refund that is present but unreadable refuses the record; dropping it would let the
        // dishes alone count as success.
        if (!sent.refundFen) return std::nullopt;
    }
    return sent;
}

MCChangeOutcome::Check MCOrderReduction::keptCheck(const Json& check) {
    const auto sent = fromJson(check);
    // The restored Sent has no content or label, and the check uses neither. Data that cannot be
    // restored gives no check.
    return sent ? readBack(*sent) : nullptr;
}

void MCOrderReduction::resetForTesting() { foundThisSession().clear(); }
